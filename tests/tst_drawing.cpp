// Drawing, selecting, moving, resizing and deleting hotspots, and the status read-outs,
// driven through real input events on the dialog.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "model/coords.h"
#include "model/hotspot.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace {
// Sent straight to the widget: going through the window would add a move to the release point.
void Send(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    const QPointF local(pos);
    QMouseEvent event(type, local, widget->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QImage Striped(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    return image;
}
} // namespace

class TestDrawing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragSize_data();
    void dragSize();
    void dragLeavingThePicture();
    void newHotSpotTakesThePickers();
    void selectByClickAndReplace();
    void topmostWins();
    void deleteHotSpot();
    void handleBoundsOnAttach();
    void arrowKeysAndResizeToZero();
    void handleDragMoves();
    void scrollingKeepsTheMarkup();
    void readOuts_data();
    void readOuts();
    void bandLeavesNoTrace_data();
    void bandLeavesNoTrace();

private:
    Tfrmtavrel *Form = nullptr;
};

void TestDrawing::init()
{
    FailOnConnectionWarnings();
    Form = new Tfrmtavrel;
    Form->Image1->SetPicture(Striped({400, 300}));
    Form->eName->setText("m");
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form));
    Form->activateWindow();
}

void TestDrawing::cleanup()
{
    TestSupport::closeModalWindows();
    delete Form;
}

void TestDrawing::dragSize_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QByteArray>("area"); // empty: no hotspot
    QTest::newRow("5 by 5") << QPoint(10, 10) << QPoint(15, 15) << QByteArray();
    QTest::newRow("6 by 5") << QPoint(10, 10) << QPoint(16, 15) << QByteArray();
    QTest::newRow("5 by 6") << QPoint(10, 10) << QPoint(15, 16) << QByteArray();
    QTest::newRow("6 by 6") << QPoint(10, 10) << QPoint(16, 16) << QByteArray("COORDS=\"10,10,16,16\"");
    QTest::newRow("leftward") << QPoint(100, 100) << QPoint(40, 150) << QByteArray();
    QTest::newRow("upward") << QPoint(100, 100) << QPoint(150, 40) << QByteArray();
    QTest::newRow("up and left") << QPoint(100, 100) << QPoint(20, 20) << QByteArray();
    QTest::newRow("large") << QPoint(20, 30) << QPoint(220, 130) << QByteArray("COORDS=\"20,30,220,130\"");
}

void TestDrawing::dragSize()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QByteArray, area);
    DragOn(Form->Image1, {300, 200}, {350, 250}); // an earlier selection, which any press clears
    QVERIFY(Form->Handle1->Attached());
    DragOn(Form->Image1, from, to);
    QCOMPARE(Form->HotSpots().size(), area.isEmpty() ? 1 : 2);
    QCOMPARE(Form->Handle1->Attached(), !area.isEmpty());
    if (!area.isEmpty()) {
        QVERIFY(Form->BuildMapMarkup().contains(area));
        QCOMPARE(Form->Handle1->AttachedControl(), Form->HotSpots().last());
        QCOMPARE(QApplication::focusWidget(), Form->Handle1);
    }
}

void TestDrawing::dragLeavingThePicture()
{
    // The picture keeps the pointer while the button is held, so the hotspot reaches past it.
    Form->resize(900, 700);
    DragOn(Form->Image1, {350, 250}, {450, 330});
    QCOMPARE(Form->HotSpots().size(), 1);
    QVERIFY(Form->BuildMapMarkup().contains("COORDS=\"350,250,450,330\""));
}

void TestDrawing::newHotSpotTakesThePickers()
{
    Form->cbColour->SetColorValue(clRed);
    Form->cbPenStyle->SetPenStyle(psDot);
    Form->cbShape->setCurrentIndex(1);
    DragOn(Form->Image1, {10, 10}, {70, 50});
    THotSpot *spot = Form->HotSpots().value(0);
    QVERIFY(spot);
    QCOMPARE(spot->PenColor(), clRed);
    QCOMPARE(spot->PenStyle(), psDot);
    QCOMPARE(spot->Shape(), stCircle);
    QCOMPARE(spot->BrushStyle(), bsClear);
    QCOMPARE(Form->Handle1->PrimaryColor(), QColor(Qt::red));
    QVERIFY(Form->BuildMapMarkup().contains("<AREA SHAPE=\"CIRCLE\" COORDS=\"40,30,20\" HREF=\"\">"));
}

void TestDrawing::selectByClickAndReplace()
{
    DragOn(Form->Image1, {10, 10}, {60, 60});
    DragOn(Form->Image1, {100, 10}, {160, 60});
    const QList<THotSpot *> spots = Form->HotSpots();
    QCOMPARE(Form->Handle1->AttachedControl(), spots[1]);
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {300, 250}); // a press on the picture deselects
    QVERIFY(!Form->Handle1->Attached());
    QVERIFY(Form->Handle1->isHidden());
    ClickThroughWindow(Form->Image1, {30, 30});
    QCOMPARE(Form->Handle1->AttachedControl(), spots[0]);
    ClickThroughWindow(Form->Image1, {130, 30});
    QCOMPARE(Form->Handle1->AttachedControl(), spots[1]);
    QCOMPARE(Form->HotSpots().size(), 2);
}

void TestDrawing::topmostWins()
{
    Form->cbShape->setCurrentIndex(1); // a circle takes presses in its whole bounding square
    DragOn(Form->Image1, {50, 50}, {150, 150});
    DragOn(Form->Image1, {100, 10}, {200, 110});
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {300, 250});
    const QList<THotSpot *> spots = Form->HotSpots();
    QCOMPARE(spots.size(), 2);
    const QPoint box = ImageToBox(QPoint(102, 52), TView{Form->Image1->pos()}); // outside both circles' outlines
    ClickThroughWindow(Form->ScrollBox1->viewport(), box);
    QCOMPARE(Form->Handle1->AttachedControl(), spots[1]);
    // Creation order, not stacking, orders the markup.
    const QByteArray markup = Form->BuildMapMarkup();
    QVERIFY(markup.indexOf("100,100,50") < markup.indexOf("150,60,50"));
}

void TestDrawing::deleteHotSpot()
{
    DragOn(Form->Image1, {10, 10}, {60, 60});
    DragOn(Form->Image1, {100, 10}, {160, 60});
    const QList<THotSpot *> spots = Form->HotSpots();
    QPointer<THotSpot> second = spots[1];
    QTest::keyClick(Form->Handle1, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(second.isNull());
    QCOMPARE(Form->HotSpots(), QList<THotSpot *>{spots[0]});
    QVERIFY(!Form->Handle1->Attached());
    QVERIFY(!Form->BuildMapMarkup().contains("160"));

    // Nothing selected: neither the shortcut nor the button deletes anything.
    QTest::keyClick(Form->eName, Qt::Key_Delete, Qt::ControlModifier);
    QTest::mouseClick(ToolButtonFor(Form, "actHotSpotDelete"), Qt::LeftButton);
    QCOMPARE(Form->HotSpots().size(), 1);

    ClickThroughWindow(Form->Image1, {30, 30});
    QTest::mouseClick(ToolButtonFor(Form, "actHotSpotDelete"), Qt::LeftButton);
    QVERIFY(Form->HotSpots().isEmpty());
    QCOMPARE(Form->BuildMapMarkup(), QByteArray("<MAP NAME=\"m\">\n</MAP>\n"));
}

void TestDrawing::handleBoundsOnAttach()
{
    DragOn(Form->Image1, {20, 30}, {80, 70});
    THotSpot *spot = Form->HotSpots().value(0);
    QCOMPARE(spot->geometry(), QRect(20, 30, 60, 40));
    QCOMPARE(Form->Handle1->geometry(), QRect(18, 28, 65, 45));
    QVERIFY(Form->Handle1->isVisible() && Form->Handle1->isEnabled());
    // The handle is on top: a press inside goes to it, not to the hotspot below.
    QCOMPARE(Form->ScrollBox1->viewport()->childAt(50, 50), Form->Handle1);
}

void TestDrawing::arrowKeysAndResizeToZero()
{
    DragOn(Form->Image1, {20, 30}, {80, 70});
    QTest::keyClick(Form->Handle1, Qt::Key_Right);
    QTest::keyClick(Form->Handle1, Qt::Key_Right);
    QTest::keyClick(Form->Handle1, Qt::Key_Up);
    QVERIFY(Form->BuildMapMarkup().contains("COORDS=\"22,29,82,69\""));
    // Drag the right-hand grip far past the left edge: the hotspot shrinks to zero width.
    TStretchHandle *handle = Form->Handle1;
    const QPoint grip(handle->width() - 3, handle->height() / 2);
    QCOMPARE(TStretchHandle::GripAt(handle->size(), grip), TStretchHandle::Right);
    DragOn(handle, grip, grip - QPoint(200, 0));
    QCOMPARE(Form->HotSpots()[0]->width(), 0);
    QCOMPARE(handle->width(), TStretchHandle::MinSize);
    QVERIFY(Form->BuildMapMarkup().contains("COORDS=\"22,29,22,69\""));
}

void TestDrawing::handleDragMoves()
{
    DragOn(Form->Image1, {20, 30}, {80, 70});
    TStretchHandle *handle = Form->Handle1;
    // Only an outline follows the pointer; the hotspot moves on release.
    QTest::mousePress(handle, Qt::LeftButton, {}, {30, 20});
    QTest::mouseMove(handle, {60, 40});
    QCOMPARE(Form->HotSpots()[0]->pos(), QPoint(20, 30));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, {60, 40});
    QCOMPARE(Form->HotSpots()[0]->geometry(), QRect(50, 50, 60, 40));
    QCOMPARE(handle->geometry(), QRect(48, 48, 65, 45));
    // A corner grip resizes two sides at once and keeps the selection.
    DragOn(handle, {1, 1}, {11, -9});
    QCOMPARE(Form->HotSpots()[0]->geometry(), QRect(60, 40, 50, 50));
    QCOMPARE(handle->AttachedControl(), Form->HotSpots()[0]);
}

void TestDrawing::scrollingKeepsTheMarkup()
{
    Form->Image1->SetPicture(Striped({1500, 1200}));
    DragOn(Form->Image1, {20, 30}, {80, 70});
    const QByteArray before = Form->BuildMapMarkup();
    Form->ScrollBox1->horizontalScrollBar()->setValue(300);
    Form->ScrollBox1->verticalScrollBar()->setValue(100);
    QCOMPARE(Form->Image1->pos(), QPoint(-300, -100));
    QCOMPARE(Form->BuildMapMarkup(), before);
    // Drawing while scrolled lands on the picture pixels under the pointer.
    DragOn(Form->Image1, {400, 200}, {450, 260});
    QVERIFY(Form->BuildMapMarkup().contains("COORDS=\"400,200,450,260\""));
    QCOMPARE(Form->HotSpots().last()->pos(), QPoint(100, 100));
}

void TestDrawing::readOuts_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QString>("panel2");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << "  ";
    QTest::newRow("url only") << QByteArray("a.html") << QByteArray() << QByteArray() << " URL [a.html]  ";
    QTest::newRow("target only") << QByteArray() << QByteArray("_Top") << QByteArray() << "  TARGET [_Top] ";
    QTest::newRow("title only") << QByteArray() << QByteArray() << QByteArray("Home") << "   TITLE [Home]";
    QTest::newRow("all three") << QByteArray("a.html") << QByteArray("_Top") << QByteArray("Home")
                               << " URL [a.html]  TARGET [_Top]  TITLE [Home]";
}

void TestDrawing::readOuts()
{
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, title);
    QFETCH(QString, panel2);
    const auto panel = [this](int i) { return Form->StatusBar1->panelText(i); };
    Form->resize(900, 700);
    DragOn(Form->Image1, {20, 30}, {80, 70});
    THotSpot *spot = Form->HotSpots()[0];
    spot->URL = url;
    spot->Target = target;
    spot->Title = title;

    QTest::mouseMove(Form->Image1, {200, 150});
    QCOMPARE(panel(1), QStringLiteral("200x150"));
    QCOMPARE(panel(2), QString());
    QTest::mouseMove(Form->Handle1, {30, 20}); // the handle reads out what it holds
    QCOMPARE(panel(2), panel2);
    QCOMPARE(panel(1), QString());
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {300, 250});
    QTest::mouseMove(Form->Image1, {300, 251});
    QTest::mouseMove(spot, {5, 5});
    QCOMPARE(panel(2), panel2);
    QCOMPARE(panel(1), QString());
    QTest::mouseMove(Form->ScrollBox1->viewport(), {450, 350}); // past the picture
    QCOMPARE(panel(1), QString());
    QCOMPARE(panel(2), QString());
}

void TestDrawing::bandLeavesNoTrace_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::newRow("release at the last move point") << QPoint(120, 90);
    QTest::newRow("release away from it") << QPoint(140, 70);
    QTest::newRow("release up and left of the start") << QPoint(5, 5);
}

void TestDrawing::bandLeavesNoTrace()
{
    QFETCH(QPoint, release);
    const QImage before = Form->Image1->Picture().copy();
    TImage *image = Form->Image1;
    Send(image, QEvent::MouseButtonPress, {30, 20}, Qt::LeftButton);
    for (const QPoint p : {QPoint(60, 50), QPoint(10, 80), QPoint(120, 90)})
        Send(image, QEvent::MouseMove, p, Qt::LeftButton);
    QVERIFY(Form->Image1->Picture() != before); // the band is in the picture's own pixels
    Send(image, QEvent::MouseButtonRelease, release, Qt::NoButton);
    QVERIFY(Form->Image1->Picture() == before);
}

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
