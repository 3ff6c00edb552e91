// The editor with a picture and two areas, shown on a real display for an accessibility client
// to read; it runs until the client's driver ends it.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "editor/hotspot.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Tfrmtavrel form;
    form.Image1->SetPicture(Striped({400, 300}));
    form.eName->setText("doors");
    form.show();
    form.activateWindow();
    // A sanitizer build on a busy machine can take many seconds to get here and be shown.
    if (!QTest::qWaitForWindowExposed(&form, 60000))
        return 1;
    form.ScrollBox1->setFocus();
    QTest::keyClick(form.ScrollBox1, Qt::Key_Insert);
    form.eURL->setText("a.html");
    form.eAlt->setText("Door");
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, {390, 290});
    form.cbShape->setCurrentIndex(1);
    DragOn(form.Image1, {20, 20}, {61, 60});
    form.eURL->setText("b.html");
    form.ScrollBox1->setFocus();
    QTest::keyClick(form.ScrollBox1, Qt::Key_Backtab, Qt::ShiftModifier); // the first area, by keys
    return form.exec();
}
