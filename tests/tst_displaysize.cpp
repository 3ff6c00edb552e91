// The size the page shows the picture at, through the dialog: the two fields, the numbers the
// user reads, Open Map and OK; and a picture of another size put under the hotspots.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "editor/hotspot.h"

#include <QAccessible>
#include <QTemporaryDir>

class TestDisplaySize : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fieldsGiveTheMarkupItsSize();
    void numbersReadAreThePages();
    void openMapThenOkGivesThePageBack_data();
    void openMapThenOkGivesThePageBack();
    void anotherPictureUnderTheHotSpots();

private:
    QString Bitmap(const char *name, QSize size);
    QStringList Findings() const;
    Tfrmtavrel *Form = nullptr;
    QTemporaryDir Dir;
};

void TestDisplaySize::init()
{
    // Every test starts from a new editor whose map is named "m".
    Form = OpenEditor({}, QStringLiteral("m"), {700, 600});
}

void TestDisplaySize::cleanup()
{
    CloseEditor(Form);
}

QString TestDisplaySize::Bitmap(const char *name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString path = Dir.filePath(QLatin1String(name));
    image.save(path, "BMP");
    return path;
}

QStringList TestDisplaySize::Findings() const
{
    QStringList texts;
    for (int i = 0; i < Form->lbMapCheck->count(); ++i)
        texts << Form->lbMapCheck->item(i)->text();
    return texts;
}

void TestDisplaySize::fieldsGiveTheMarkupItsSize()
{
    ChooseFileThrough(Form, "actOpenImage", Bitmap("p.bmp", {600, 400}));
    Form->cbIncludeImage->setChecked(true);
    DragOn(Form->Image1, {40, 80}, {100, 120});
    const QByteArray own = Form->BuildMapMarkup();
    QVERIFY2(own.contains("width=\"600\" height=\"400\"") && own.contains("COORDS=\"40,80,100,120\""), own.constData());

    // Empty by default, the ratio kept: typing one fills the other.
    QVERIFY(Form->eDisplayWidth->text().isEmpty() && Form->eDisplayHeight->text().isEmpty());
    QVERIFY(Form->tbDisplayRatio->isChecked());
    QTest::keyClicks(Form->eDisplayWidth, "150");
    // With the ratio kept, a width of 150 on a 600 wide picture is a quarter, so the height
    // becomes 400/4=100.
    QCOMPARE(Form->eDisplayHeight->text(), QStringLiteral("100"));
    QByteArray shown = Form->BuildMapMarkup();
    // Coordinates scale by the same quarter: 40,80,100,120 becomes 10,20,25,30.
    QVERIFY2(shown.contains("width=\"150\" height=\"100\"") && shown.contains("COORDS=\"10,20,25,30\""), shown.constData());
    Form->eDisplayHeight->selectAll();
    QTest::keyClicks(Form->eDisplayHeight, "200");
    // A height of 200 is half of 400, so the width becomes 600/2=300.
    QCOMPARE(Form->eDisplayWidth->text(), QStringLiteral("300"));

    // Out of ratio once the lock is off; letters never go in.
    QTest::mouseClick(Form->tbDisplayRatio, Qt::LeftButton);
    QVERIFY(!Form->tbDisplayRatio->isChecked());
    Form->eDisplayHeight->selectAll();
    QTest::keyClicks(Form->eDisplayHeight, "1x00");
    // The "x" is refused and the digits go in, giving 100. The width stays 300 now that the ratio
    // is off.
    QCOMPARE(Form->eDisplayHeight->text(), QStringLiteral("100"));
    QCOMPARE(Form->eDisplayWidth->text(), QStringLiteral("300"));
    shown = Form->BuildMapMarkup();
    // Width scales by 300/600 and height by 100/400: 40,80,100,120 becomes 20,20,50,30.
    QVERIFY2(shown.contains("width=\"300\" height=\"100\"") && shown.contains("COORDS=\"20,20,50,30\""), shown.constData());

    // Emptied, the markup is the picture's own again, byte for byte.
    Form->eDisplayWidth->clear();
    // Clearing the width alone is enough to go back to the picture's own size, even with a height
    // still typed.
    QCOMPARE(Form->BuildMapMarkup(), own);
}

void TestDisplaySize::numbersReadAreThePages()
{
    // The coordinates field, the pointer's place and the map check speak the page's pixels,
    // and say so.
    ChooseFileThrough(Form, "actOpenImage", Bitmap("p.bmp", {600, 400}));
    DragOn(Form->Image1, {40, 80}, {120, 200});
    QTest::keyClicks(Form->eDisplayWidth, "150");
    SpinIdle();
    // The 600 wide picture is shown at 150, a quarter, so 40,80,120,200 reads 10,20,30,50.
    QCOMPARE(Form->eCoord->text(), QStringLiteral("10,20,30,50 (shown at 150 × 100)"));
    QCOMPARE(QAccessible::queryAccessibleInterface(Form->HotSpots().value(0))->text(QAccessible::Name),
             QStringLiteral("Area 1, rectangle 10,20,30,50 (shown at 150 × 100), link none, alt none"));
    QTest::mouseMove(Form->windowHandle(), Form->Image1->mapTo(Form, QPoint(10, 10)));
    QTest::mouseMove(Form->windowHandle(), Form->Image1->mapTo(Form, QPoint(161, 242)));
    // The pointer at picture pixel 161,242 reads as 40x61: 161/4 is 40.25, shown as 40, and 242/4
    // is 60.5, shown as 61.
    QCOMPARE(Form->StatusBar1->panelText(1), QStringLiteral("40x61"));
    // At the shown size the area is 20 by 30, narrower than 24, so the check reports it. The loop
    // below gives the check up to 300 short idle spins to say so.
    const QString small = QStringLiteral("Area 1: it is smaller than 24 by 24 pixels, less than a pointer target should be, as shown at 150 × 100");
    for (int i = 0; i < 300 && !Findings().contains(small); ++i)
        SpinIdle(10);
    QVERIFY2(Findings().contains(small), qPrintable(Findings().join(QStringLiteral(" | "))));
    Form->eDisplayWidth->clear();
    SpinIdle();
    QCOMPARE(Form->eCoord->text(), QStringLiteral("40,80,120,200"));
}

void TestDisplaySize::openMapThenOkGivesThePageBack_data()
{
    QTest::addColumn<QByteArray>("page");
    // Each row gives a page and the first hotspot's bounds in picture pixels, after the 600 by 400
    // picture is matched to the size the page gives.
    QTest::addColumn<QRect>("first"); // the first hotspot's picture bounds
    QTest::newRow("a quarter") << QByteArray("<IMG src=\"p.bmp\" border=\"0\" width=\"150\" height=\"100\" usemap=\"#m\">\n"
                                             "<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"10,20,25,30\" HREF=\"a.html\">\n"
                                             "<AREA SHAPE=\"CIRCLE\" COORDS=\"50,50,10\" HREF=\"b.html\">\n</MAP>\n")
                               << QRect(40, 80, 60, 40);
    // 200/600 makes x three times larger: 7 to 21 and 101 to 303, a width of 282. y scales by
    // 400/133: 11 to 33 and 67 to 202, a height of 169.
    QTest::newRow("a third, odd numbers")
        << QByteArray("<IMG src=\"p.bmp\" border=\"0\" width=\"200\" height=\"133\" usemap=\"#m\">\n"
                      "<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"7,11,101,67\" HREF=\"a.html\">\n</MAP>\n")
        << QRect(21, 33, 282, 169);
    // Shown at twice the size, coordinates halve: 2,4,10,16 becomes 1,2,5,8, which is 4 by 6.
    QTest::newRow("twice the size") << QByteArray("<IMG src=\"p.bmp\" border=\"0\" width=\"1200\" height=\"800\" usemap=\"#m\">\n"
                                                  "<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"2,4,10,16\" HREF=\"a.html\">\n</MAP>\n")
                                    << QRect(1, 2, 4, 6);
}

void TestDisplaySize::openMapThenOkGivesThePageBack()
{
    QFETCH(QByteArray, page);
    QFETCH(QRect, first);
    Bitmap("p.bmp", {600, 400});
    const QString path = Dir.filePath("page.html");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(page) == page.size());
    file.close();
    ChooseFileThrough(Form, "actOpen", path);
    QCOMPARE(Form->Image1->Picture().size(), QSize(600, 400));
    // Takes the width attribute's value, the text after width=" up to the next quote, which the
    // width field must show.
    const QByteArray size = page.mid(page.indexOf("width=\"") + 7).split('"').value(0);
    QCOMPARE(Form->eDisplayWidth->text().toLatin1(), size);
    QCOMPARE(Form->HotSpots().value(0)->ImageBounds(), first);
    // Open then OK must write the page back byte for byte, so the scaling loses nothing in either
    // direction.
    QCOMPARE(Form->BuildMapMarkup(), page);
}

void TestDisplaySize::anotherPictureUnderTheHotSpots()
{
    ChooseFileThrough(Form, "actOpenImage", Bitmap("big.bmp", {600, 400}));
    DragOn(Form->Image1, {10, 10}, {50, 50});
    DragOn(Form->Image1, {500, 300}, {580, 381});
    const QByteArray drawn = Form->BuildMapMarkup();

    // Kept where they are, as always; the hint says what that did to them.
    ChooseFileThrough(Form, "actOpenImage", Bitmap("small.bmp", {300, 200}));
    // Loading another picture moves no hotspot, so the markup is unchanged. The second hotspot, at
    // 500..580, now lies beyond the new 300 width.
    QCOMPARE(Form->BuildMapMarkup(), drawn);
    QCOMPARE(Form->StatusBar1->panelText(0),
             QStringLiteral("1 hotspot(s) now lie partly or wholly outside the picture; Ctrl+Shift+I scales them to it"));

    // Scaled to the new picture as one step, by its key.
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form));
    Form->ScrollBox1->setFocus();
    SpinIdle(); // the command is enabled when the dialog is idle
    QTest::keyClick(Form->ScrollBox1, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    const QByteArray scaled = Form->BuildMapMarkup();
    // Scaling to the half-size picture halves each number: 10,10,50,50 becomes 5,5,25,25, and
    // 500,300,580,381 becomes 250,150,290,191, with 190.5 going to 191.
    QVERIFY2(scaled.contains("COORDS=\"5,5,25,25\"") && scaled.contains("COORDS=\"250,150,290,191\""), scaled.constData());
    // The update handlers are called directly so that enabled states are current without waiting
    // for idle.
    Form->actScaleHotSpotsUpdate();
    QVERIFY(!Form->actScaleHotSpots->isEnabled()); // they belong to this picture now
    Form->actUndoUpdate();
    Form->actUndo->trigger();
    QCOMPARE(Form->BuildMapMarkup(), drawn);
    Form->actRedoUpdate();
    Form->actRedo->trigger();
    QCOMPARE(Form->BuildMapMarkup(), scaled);

    // A larger picture leaves every hotspot on it, and still offers to scale them.
    ChooseFileThrough(Form, "actOpenImage", Bitmap("larger.bmp", {600, 400}));
    QCOMPARE(Form->StatusBar1->panelText(0),
             QStringLiteral("The hotspots were drawn on a picture of 300 × 200; Ctrl+Shift+I scales them to this one"));
    SpinIdle();
    Form->actScaleHotSpots->trigger();
    // Scaling back doubles each number, so 191 becomes 382. The rounding from the halving stays,
    // and only 381 changes to 382.
    QCOMPARE(Form->BuildMapMarkup(), QByteArray(drawn).replace("580,381", "580,382"));
}

QTEST_MAIN(TestDisplaySize)
#include "tst_displaysize.moc"
