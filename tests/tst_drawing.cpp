// Drawing, selecting, moving, resizing and deleting hotspots, and the status read-outs,
// driven through real input events on the dialog.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "model/coords.h"
#include "editor/hotspot.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <tuple>

// Drives a Tfrmtavrel editor with real mouse and key events; QTest's init opens it before each
// test on a 400 by 300 striped picture with map name "m", and cleanup closes it after, so every
// test starts with no hotspots. Drags on Image1 draw hotspots, the stretch handle Handle1 attaches
// to the selected one, and the text from BuildMapMarkup is searched for the coordinates that
// result. The static TStretchHandle functions GripAt, DraggedBounds and CursorFor are checked
// directly against table rows. Status bar panels 1 and 2 are read for the pointer position and for
// a hotspot's link read-out.
class TestDrawing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragSize_data();
    void dragSize();
    void dragLeavingThePicture();
    void scrollRangeCoversHotSpots();
    void newHotSpotTakesThePickers();
    void selectByClickAndReplace();
    void topmostWins();
    void nestedAreas();
    void deleteHotSpot();
    void deleteKey_data();
    void deleteKey();
    void typingAfterDrawingWritesTheLink();
    void dragThatDrawsNothingSaysWhy();
    void handleBoundsOnAttach();
    void arrowKeysAndResizeToZero();
    void handleDragMoves();
    void handleReportsMoves();
    void gripAt_data();
    void gripAt();
    void draggedBounds_data();
    void draggedBounds();
    void gripCursors();
    void canvasTakesAnyPicture_data();
    void canvasTakesAnyPicture();
    void scrollingKeepsTheMarkup();
    void readOuts_data();
    void readOuts();
    void readOutGoesWithItsHotSpot();
    void bandLeavesNoTrace_data();
    void bandLeavesNoTrace();

private:
    // Created in init and closed in cleanup for every test.
    Tfrmtavrel *Form = nullptr;
};

void TestDrawing::init()
{
    Form = OpenEditor(Striped({400, 300}), QStringLiteral("m"));
}

void TestDrawing::cleanup()
{
    CloseEditor(Form);
}

void TestDrawing::dragSize_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QByteArray>("area"); // empty: no hotspot
    // The rows trace the size rule: 5 pixels wide or high draws nothing while 6 by 6 does, and a
    // drag left or up draws nothing at any size; COORDS gives the drag's start and end corners.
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
    // The hotspot from the earlier drag stays, so the count is 1 when this drag drew nothing and 2
    // when it drew one.
    QCOMPARE(Form->HotSpots().size(), area.isEmpty() ? 1 : 2);
    // A press that draws nothing still clears the earlier selection, so the handle is attached
    // only to a newly drawn hotspot.
    QCOMPARE(Form->Handle1->Attached(), !area.isEmpty());
    if (!area.isEmpty()) {
        QVERIFY(Form->BuildMapMarkup().contains(area));
        // The new hotspot is last in HotSpots, becomes the selection, and the handle takes the
        // focus.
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

void TestDrawing::scrollRangeCoversHotSpots()
{
    QScrollBar *bar = Form->ScrollBox1->horizontalScrollBar();
    const int page = Form->ScrollBox1->viewport()->width();
    // The viewport is wider than the 400-pixel picture, so nothing scrolls at the start and the
    // range is 0.
    QVERIFY(page > 400 && page < 700);
    QCOMPARE(bar->maximum(), 0);
    DragOn(Form->Image1, {350, 250}, {700, 290});
    // The range is the content's right end minus the page: the hotspot's right edge at 700 plus
    // the TStretchHandle::After pixels the handle reaches beyond it.
    QCOMPARE(bar->maximum(), 700 + TStretchHandle::After - page); // the handle reaches past the hotspot
    QTest::keyClick(Form->Handle1, Qt::Key_Right);
    // The Right arrow moves the hotspot one pixel, so its right edge is at 701.
    QCOMPARE(bar->maximum(), 701 + TStretchHandle::After - page);
    // The range grows at once, and shrinks once the events of the moment are through.
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {10, 10});
    // With the handle hidden, only the hotspot's edge at 701 counts; QTRY_COMPARE retries until
    // the deferred shrink has run.
    QTRY_COMPARE(bar->maximum(), 701 - page);
    // Selects the hotspot again so Ctrl+Del removes it; with no hotspot left, the range returns to
    // 0.
    ClickThroughWindow(Form->HotSpots()[0], {5, 5});
    QTest::keyClick(Form->Handle1, Qt::Key_Delete, Qt::ControlModifier);
    QTRY_COMPARE(bar->maximum(), 0);
}

void TestDrawing::newHotSpotTakesThePickers()
{
    Form->cbColour->SetColorValue(clRed);
    Form->cbPenStyle->SetPenStyle(psDot);
    // Index 1 of the shape list is the circle, as the stCircle check below shows.
    Form->cbShape->setCurrentIndex(1);
    DragOn(Form->Image1, {10, 10}, {70, 50});
    THotSpot *spot = Form->HotSpots().value(0);
    QVERIFY(spot);
    QCOMPARE(spot->PenColor(), clRed);
    QCOMPARE(spot->PenStyle(), psDot);
    QCOMPARE(spot->Shape(), stCircle);
    QCOMPARE(spot->BrushStyle(), bsClear);
    // The handle's primary colour follows the new hotspot's red pen.
    QCOMPARE(Form->Handle1->PrimaryColor(), QColor(Qt::red));
    // A drag from 10,10 to 70,50 gives centre (10+70)/2=40 and (10+50)/2=30, with radius half the
    // smaller side, 40/2=20.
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
    // Goes through the window, so the hotspot under the point gets the click and becomes the
    // selection.
    ClickThroughWindow(Form->Image1, {30, 30});
    QCOMPARE(Form->Handle1->AttachedControl(), spots[0]);
    ClickThroughWindow(Form->Image1, {130, 30});
    QCOMPARE(Form->Handle1->AttachedControl(), spots[1]);
    // Selecting by click adds nothing and removes nothing.
    QCOMPARE(Form->HotSpots().size(), 2);
}

void TestDrawing::topmostWins()
{
    Form->cbShape->setCurrentIndex(1); // a circle takes presses in its whole bounding square
    // Two circles whose bounding squares overlap: 50..150 by 50..150 and 100..200 by 10..110.
    DragOn(Form->Image1, {50, 50}, {150, 150});
    DragOn(Form->Image1, {100, 10}, {200, 110});
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {300, 250});
    const QList<THotSpot *> spots = Form->HotSpots();
    QCOMPARE(spots.size(), 2);
    // 102,52 lies in both squares; the point is turned into viewport coordinates from Image1's
    // position so the viewport can be clicked directly.
    const QPoint box = ImageToBox(QPoint(102, 52), TView{Form->Image1->pos()}); // outside both circles' outlines
    ClickThroughWindow(Form->ScrollBox1->viewport(), box);
    // The later hotspot lies on top, so it takes the press.
    QCOMPARE(Form->Handle1->AttachedControl(), spots[1]);
    // Creation order, not stacking, orders the markup.
    const QByteArray markup = Form->BuildMapMarkup();
    // The first circle is centre 100,100 radius 50, the second 150,60 radius 50; the first drawn
    // comes first.
    QVERIFY(markup.indexOf("100,100,50") < markup.indexOf("150,60,50"));
}

// Through the window, with modifiers, as a real pointer: Qt picks the widget under the point.
static void DragThroughWindow(QWidget *on, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    // Press, four evenly spaced moves and release all go to the top-level window at points mapped
    // from on, so whichever widget lies under them, such as the handle, receives them.
    QWindow *window = on->window()->windowHandle();
    const auto at = [on](QPoint p) { return on->mapTo(on->window(), p); };
    QTest::mousePress(window, Qt::LeftButton, modifiers, at(from));
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(window, at(from + (to - from) * i / 4));
    QTest::mouseRelease(window, Qt::LeftButton, modifiers, at(to));
}

// A small area drawn inside a big one with Shift, and each reached with Ctrl+click, whichever
// lies on top; plain presses behave as before.
void TestDrawing::nestedAreas()
{
    Form->resize(800, 600);
    DragOn(Form->Image1, {20, 20}, {300, 250});
    THotSpot *outer = Form->HotSpots()[0];
    QCOMPARE(Form->Handle1->AttachedControl(), outer);
    DragThroughWindow(Form->Image1, {50, 60}, {100, 110}, Qt::ShiftModifier); // the press lands on the handle
    QCOMPARE(Form->HotSpots().size(), 2);
    THotSpot *inner = Form->HotSpots()[1];
    // Shift draws a new 50-by-50 area inside the outer one, even though the press lands on the
    // selected handle.
    QCOMPARE(inner->ImageBounds(), QRect(50, 60, 50, 50));
    QCOMPARE(Form->Handle1->AttachedControl(), inner);
    // No widget is left holding the mouse after the release.
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(outer->ImageBounds(), QRect(20, 20, 280, 230));
    // Shift+drag over an unselected hotspot draws too.
    ClickThroughWindow(Form->Image1, {350, 280});
    DragThroughWindow(Form->Image1, {200, 150}, {240, 190}, Qt::ShiftModifier);
    QCOMPARE(Form->HotSpots().size(), 3);
    QCOMPARE(Form->HotSpots()[2]->ImageBounds(), QRect(200, 150, 40, 40));
    // Ctrl+click cycles through what lies under the pointer, top first.
    const auto ctrlClick = [this](QPoint p) {
        QWindow *window = Form->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, Form->Image1->mapTo(Form, p));
        return Form->Handle1->AttachedControl();
    };
    // Clears the selection so the cycle starts from nothing selected.
    ClickThroughWindow(Form->Image1, {350, 280});
    // 70,80 lies in both inner (50..100 by 60..110) and outer, so repeated clicks alternate
    // between them, top first.
    QCOMPARE(ctrlClick({70, 80}), inner);
    QCOMPARE(ctrlClick({70, 80}), outer);
    QCOMPARE(ctrlClick({70, 80}), inner);
    QCOMPARE(ctrlClick({30, 30}), outer); // only one there
    QCOMPARE(ctrlClick({30, 30}), outer);
    // Ctrl+click only selects: still three areas.
    QCOMPARE(Form->BuildMapMarkup().count("<AREA"), 3);
    // A plain press on the selected outer area still moves it, never the inner one.
    DragThroughWindow(Form->Image1, {70, 80}, {75, 80}, Qt::NoModifier);
    QCOMPARE(outer->ImageBounds(), QRect(25, 20, 280, 230));
    QCOMPARE(inner->ImageBounds(), QRect(50, 60, 50, 50));
}

void TestDrawing::deleteHotSpot()
{
    DragOn(Form->Image1, {10, 10}, {60, 60});
    DragOn(Form->Image1, {100, 10}, {160, 60});
    const QList<THotSpot *> spots = Form->HotSpots();
    // The QPointer goes null when the object is destroyed, so the check below shows the hotspot
    // was deleted, not just hidden.
    QPointer<THotSpot> second = spots[1];
    QTest::keyClick(Form->Handle1, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(second.isNull());
    QCOMPARE(Form->HotSpots(), QList<THotSpot *>{spots[0]});
    QVERIFY(!Form->Handle1->Attached());
    // Only the deleted hotspot's COORDS (100,10,160,60) held "160".
    QVERIFY(!Form->BuildMapMarkup().contains("160"));

    // Nothing selected: neither the shortcut nor the button deletes anything.
    QTest::keyClick(Form->eName, Qt::Key_Delete, Qt::ControlModifier);
    QTest::mouseClick(ToolButtonFor(Form, "actHotSpotDelete"), Qt::LeftButton);
    QCOMPARE(Form->HotSpots().size(), 1);

    // Selects the remaining hotspot so the toolbar button has something to delete.
    ClickThroughWindow(Form->Image1, {30, 30});
    QTest::mouseClick(ToolButtonFor(Form, "actHotSpotDelete"), Qt::LeftButton);
    QVERIFY(Form->HotSpots().isEmpty());
    // With no hotspots, the markup is only the MAP element named "m".
    QCOMPARE(Form->BuildMapMarkup(), QByteArray("<MAP NAME=\"m\">\n</MAP>\n"));
}

void TestDrawing::deleteKey_data()
{
    // Each row names a child widget to focus; non-text controls let Delete remove the hotspot,
    // text fields keep the key.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("deletes");
    QTest::newRow("the handle") << "Handle1" << true;
    QTest::newRow("the shape list") << "cbShape" << true;
    QTest::newRow("the colour list") << "cbColour" << true;
    QTest::newRow("the include-image box") << "cbIncludeImage" << true;
    QTest::newRow("a text field") << "eName" << false;
    QTest::newRow("the link field") << "eURL" << false;
    QTest::newRow("the target field") << "eTarget" << false;
}

void TestDrawing::deleteKey()
{
    // Delete, like Ctrl+Del, unless a text field has the focus: there it deletes text.
    QFETCH(QString, focus);
    QFETCH(bool, deletes);
    // Two letters with the cursor put at the start below, so a Delete that reaches the field
    // leaves "m".
    Form->eName->setText("mm");
    DragOn(Form->Image1, {20, 30}, {80, 70});
    SpinIdle();
    QWidget *target = Form->findChild<QWidget *>(focus);
    // An editable combo takes keys in its line edit, so the focus goes there.
    if (auto *combo = qobject_cast<QComboBox *>(target); combo && combo->isEditable())
        target = combo->lineEdit();
    target->setFocus();
    // home(false) puts the cursor at the start without selecting, so Delete removes the character
    // after it.
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->home(false);
    // Sent to whatever has the focus, which may differ from target.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(Form->HotSpots().size(), deletes ? 0 : 1);
    if (focus == "eName")
        QCOMPARE(Form->eName->text(), QStringLiteral("m"));
}

void TestDrawing::typingAfterDrawingWritesTheLink()
{
    DragOn(Form->Image1, {20, 30}, {80, 70});
    QTest::keyClick(Form->Handle1, Qt::Key_Right); // arrow keys still move the hotspot
    for (const char c : QByteArray("a.html")) // each key to whatever has the focus, as a keyboard does
        QTest::keyClick(QApplication::focusWidget(), c);
    THotSpot *spot = Form->HotSpots()[0];
    QCOMPARE(spot->URL, QByteArray("a.html"));
    // The first letter, pressed with the handle focused, moves the focus to eURL without being
    // lost.
    QCOMPARE(QApplication::focusWidget(), Form->eURL);
    QCOMPARE(Form->eURL->text(), QStringLiteral("a.html"));
    // The earlier Right arrow shifted the drag from 20..80 to 21..81.
    QVERIFY(Form->BuildMapMarkup().contains("COORDS=\"21,30,81,70\" HREF=\"a.html\""));
}

void TestDrawing::dragThatDrawsNothingSaysWhy()
{
    const auto panel0 = [this] { return Form->StatusBar1->panelText(0); };
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {50, 50}); // a click only deselects
    QCOMPARE(panel0(), QString());
    for (const QPoint to : {QPoint(20, 80), QPoint(53, 53)}) { // leftward; too small
        // Cleared so that each drag has to set the message again.
        Form->StatusBar1->setPanelText(0, QString());
        DragOn(Form->Image1, {50, 50}, to);
        QCOMPARE(panel0(), QStringLiteral("Drag right and down, more than 5 pixels, to draw a hotspot"));
    }
    // Neither the click nor the drags drew anything.
    QCOMPARE(Form->HotSpots().size(), 0);
}

void TestDrawing::handleBoundsOnAttach()
{
    DragOn(Form->Image1, {20, 30}, {80, 70});
    THotSpot *spot = Form->HotSpots().value(0);
    // The hotspot takes the drag rectangle in Image1's coordinates: 60 by 40 at 20,30.
    QCOMPARE(spot->geometry(), QRect(20, 30, 60, 40));
    // The handle starts 2 pixels before the hotspot and is 5 larger: 20-2=18, 30-2=28, 60+5=65,
    // 40+5=45.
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
    // Two Rights and an Up: 20+2=22 and 30-1=29, with the size unchanged.
    QVERIFY(Form->BuildMapMarkup().contains("COORDS=\"22,29,82,69\""));
    // Drag the right-hand grip far past the left edge: the hotspot shrinks to zero width.
    TStretchHandle *handle = Form->Handle1;
    // A point 3 pixels in from the right edge, at half height, is on the right grip.
    const QPoint grip(handle->width() - 3, handle->height() / 2);
    QCOMPARE(TStretchHandle::GripAt(handle->size(), grip), TStretchHandle::Right);
    // Dragging 200 pixels left, past the left edge, stops at zero width; the handle keeps MinSize.
    DragOn(handle, grip, grip - QPoint(200, 0));
    QCOMPARE(Form->HotSpots()[0]->width(), 0);
    QCOMPARE(handle->width(), TStretchHandle::MinSize);
    // Zero width gives x1 and x2 both 22.
    QVERIFY(Form->BuildMapMarkup().contains("COORDS=\"22,29,22,69\""));
}

void TestDrawing::handleDragMoves()
{
    DragOn(Form->Image1, {20, 30}, {80, 70});
    TStretchHandle *handle = Form->Handle1;
    // Only an outline follows the pointer; the hotspot moves on release.
    QTest::mousePress(handle, Qt::LeftButton, {}, {30, 20});
    // While the button is held, the hotspot stays at 20,30.
    QTest::mouseMove(handle, {60, 40});
    QCOMPARE(Form->HotSpots()[0]->pos(), QPoint(20, 30));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, {60, 40});
    // The pointer moved by 30,20, so the hotspot goes from 20,30 to 50,50, and the handle follows
    // 2 pixels up and left.
    QCOMPARE(Form->HotSpots()[0]->geometry(), QRect(50, 50, 60, 40));
    QCOMPARE(handle->geometry(), QRect(48, 48, 65, 45));
    // A corner grip resizes two sides at once and keeps the selection.
    DragOn(handle, {1, 1}, {11, -9});
    QCOMPARE(Form->HotSpots()[0]->geometry(), QRect(60, 40, 50, 50));
    QCOMPARE(handle->AttachedControl(), Form->HotSpots()[0]);
}

void TestDrawing::handleReportsMoves()
{
    DragOn(Form->Image1, {20, 30}, {80, 70});
    // Arguments 1, 2 and 3 of each OnMoved are read below as old bounds, new bounds and a flag.
    QSignalSpy moves(Form->Handle1, &TStretchHandle::OnMoved);
    QTest::keyClick(Form->Handle1, Qt::Key_Left);
    DragOn(Form->Handle1, {30, 20}, {40, 25});
    // 2 pixels in from the bottom-right corner, on that corner grip.
    const QPoint corner(Form->Handle1->width() - 2, Form->Handle1->height() - 2);
    DragOn(Form->Handle1, corner, corner + QPoint(5, -10));
    QTest::mouseClick(Form->Handle1, Qt::LeftButton, {}, {30, 20}); // a click moves nothing
    // The arrow key, the move and the corner drag each report once; the click reports nothing.
    QCOMPARE(moves.size(), 3);
    const auto move = [&moves](int i) {
        return std::make_tuple(moves[i][1].toRect(), moves[i][2].toRect(), moves[i][3].toBool());
    };
    // The arrow key moves 1 pixel left, and only it sets the flag.
    QCOMPARE(move(0), std::make_tuple(QRect(20, 30, 60, 40), QRect(19, 30, 60, 40), true));
    // The drag moves by 10,5.
    QCOMPARE(move(1), std::make_tuple(QRect(19, 30, 60, 40), QRect(29, 35, 60, 40), false));
    // The corner drag adds 5 to the width and takes 10 off the height: 65 by 30 at the same place.
    QCOMPARE(move(2), std::make_tuple(QRect(29, 35, 60, 40), QRect(29, 35, 65, 30), false));
    // The bounds 29,35,65,30 become corners: 29+65=94 and 35+30=65.
    QVERIFY(Form->BuildMapMarkup().contains("COORDS=\"29,35,94,65\""));
}

void TestDrawing::gripAt_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("sides");
    using S = TStretchHandle;
    // A handle of 65 by 45: grips of 5 pixels at the corners and the middles of the edges.
    QTest::newRow("top-left corner") << QPoint(0, 0) << int(S::Top | S::Left);
    QTest::newRow("inside the top-left grip") << QPoint(4, 4) << int(S::Top | S::Left);
    // 5,5 is outside the corner grip, so that grip covers 0 to 4.
    QTest::newRow("just past it") << QPoint(5, 5) << int(S::None);
    QTest::newRow("top middle") << QPoint(32, 2) << int(S::Top);
    // On the top edge but between the corner grip and the middle grip.
    QTest::newRow("top, between grips") << QPoint(20, 2) << int(S::None);
    QTest::newRow("top-right") << QPoint(64, 0) << int(S::Top | S::Right);
    QTest::newRow("right middle") << QPoint(61, 22) << int(S::Right);
    QTest::newRow("bottom-right") << QPoint(64, 44) << int(S::Bottom | S::Right);
    QTest::newRow("bottom middle") << QPoint(30, 41) << int(S::Bottom);
    QTest::newRow("bottom-left") << QPoint(0, 44) << int(S::Bottom | S::Left);
    QTest::newRow("left middle") << QPoint(1, 20) << int(S::Left);
    QTest::newRow("the middle") << QPoint(32, 22) << int(S::None);
}

void TestDrawing::gripAt()
{
    QFETCH(QPoint, pos);
    QFETCH(int, sides);
    // GripAt needs only the size and the point; its Sides flags are compared as an int.
    QCOMPARE(int(TStretchHandle::GripAt(QSize(65, 45), pos)), sides);
}

void TestDrawing::draggedBounds_data()
{
    QTest::addColumn<QRect>("press");
    QTest::addColumn<int>("grip");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QSize>("grid");
    QTest::addColumn<QRect>("bounds");
    using S = TStretchHandle;
    const QRect h(18, 28, 65, 45); // in a 400 by 300 area
    const QSize one(1, 1);
    // A plain move adds the delta: 18+10=28 and 28-5=23.
    QTest::newRow("move") << h << int(S::None) << QPoint(10, -5) << one << QRect(28, 23, 65, 45);
    QTest::newRow("move stops at the top-left") << h << int(S::None) << QPoint(-50, -50) << one << QRect(0, 0, 65, 45);
    // The move stops where the handle meets the far edges: 400-65=335 and 300-45=255.
    QTest::newRow("move stops at the bottom-right") << h << int(S::None) << QPoint(999, 999) << one << QRect(335, 255, 65, 45);
    // A handle larger than the area cannot move at all.
    QTest::newRow("move of a handle larger than the area")
        << QRect(0, 0, 500, 400) << int(S::None) << QPoint(10, 10) << one << QRect(0, 0, 500, 400);
    // Partly out of view: never pushed in, so a click leaves it and a drag moves it by its travel.
    const QRect out(95, -116, 305, 205);
    QTest::newRow("click on a handle scrolled partly out of view") << out << int(S::None) << QPoint(0, 0) << one << out;
    QTest::newRow("move of a handle partly out of view") << out << int(S::None) << QPoint(-3, 10) << one << out.translated(-3, 10);
    // A move that would take it further out of view leaves it where it was.
    QTest::newRow("move further out stops where it was") << out << int(S::None) << QPoint(0, -10) << one << out;
    QTest::newRow("click on a handle larger than the area, scrolled")
        << QRect(-37, -60, 500, 400) << int(S::None) << QPoint(0, 0) << one << QRect(-37, -60, 500, 400);
    QTest::newRow("right grip of a handle past the right side") << QRect(300, 10, 150, 40) << int(S::Right)
        << QPoint(0, 0) << one << QRect(300, 10, 150, 40);
    // The right grip uses only the x of the delta: 65+20=85, and the 7 down is ignored.
    QTest::newRow("right grip widens") << h << int(S::Right) << QPoint(20, 7) << one << QRect(18, 28, 85, 45);
    QTest::newRow("right grip past the left side: the least size")
        << h << int(S::Right) << QPoint(-200, 0) << one << QRect(18, 28, S::MinSize, 45);
    // The right edge stops at 400: 400-18=382.
    QTest::newRow("right grip stops at the area's edge") << h << int(S::Right) << QPoint(999, 0) << one << QRect(18, 28, 382, 45);
    // The left edge passes the fixed right edge at 18+65=83, and the width drops to MinSize.
    QTest::newRow("left grip past the right side") << h << int(S::Left) << QPoint(200, 0) << one << QRect(78, 28, S::MinSize, 45);
    // The left edge stops at 0 while the right stays at 83.
    QTest::newRow("left grip stops at the area's edge") << h << int(S::Left) << QPoint(-50, 0) << one << QRect(0, 28, 83, 45);
    // Both sides move by -8: 18-8=10, 28-8=20, and the size grows to 73 by 53.
    QTest::newRow("top-left corner") << h << int(S::Top | S::Left) << QPoint(-8, -8) << one << QRect(10, 20, 73, 53);
    QTest::newRow("bottom grip past the top") << h << int(S::Bottom) << QPoint(0, -100) << one << QRect(18, 28, 65, S::MinSize);
    // The top grip moves the top from -43 to -42, shrinking the height to 44, without pulling the
    // handle into view.
    QTest::newRow("top grip of a handle scrolled almost out of view")
        << QRect(10, -43, 65, 45) << int(S::Top) << QPoint(0, 1) << one << QRect(10, -42, 65, 44);
    // On a grid of 8, a delta of 3 gives no step and 5 gives a full step: y 28 becomes 36 and x
    // stays 18.
    QTest::newRow("snapped to a grid of 8") << h << int(S::None) << QPoint(3, 5) << QSize(8, 8) << QRect(18, 36, 65, 45);
    // Here -5 gives a step of -8: width 65-8=57.
    QTest::newRow("snapped backwards") << h << int(S::Right) << QPoint(-5, 0) << QSize(8, 8) << QRect(18, 28, 57, 45);
}

void TestDrawing::draggedBounds()
{
    QFETCH(QRect, press);
    QFETCH(int, grip);
    QFETCH(QPoint, delta);
    QFETCH(QSize, grid);
    QFETCH(QRect, bounds);
    // Every row uses a 400 by 300 area.
    QCOMPARE(TStretchHandle::DraggedBounds(press, TStretchHandle::Sides(grip), delta, QRect(0, 0, 400, 300), grid), bounds);
}

void TestDrawing::gripCursors()
{
    using S = TStretchHandle;
    const std::pair<S::Sides, Qt::CursorShape> expected[] = {
        {S::None, Qt::SizeAllCursor},          {S::Left, Qt::SizeHorCursor},
        {S::Right, Qt::SizeHorCursor},         {S::Top, Qt::SizeVerCursor},
        {S::Bottom, Qt::SizeVerCursor},        {S::Top | S::Left, Qt::SizeFDiagCursor},
        {S::Bottom | S::Right, Qt::SizeFDiagCursor}, {S::Top | S::Right, Qt::SizeBDiagCursor},
        {S::Bottom | S::Left, Qt::SizeBDiagCursor}};
    // Each side, and each corner pair, maps to the cursor that points along its drag.
    for (const auto &[sides, cursor] : expected)
        QCOMPARE(S::CursorFor(sides), cursor);
    // The handle shows them as the pointer passes over it.
    DragOn(Form->Image1, {20, 30}, {80, 70});
    // 1,1 is on the handle's top-left grip.
    QTest::mouseMove(Form->Handle1, {1, 1});
    QCOMPARE(Form->Handle1->cursor().shape(), Qt::SizeFDiagCursor);
}

void TestDrawing::canvasTakesAnyPicture_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("32-bit, taken as it is") << int(QImage::Format_RGB32);
    QTest::newRow("with alpha") << int(QImage::Format_ARGB32);
    QTest::newRow("24-bit") << int(QImage::Format_RGB888);
    QTest::newRow("palette") << int(QImage::Format_Indexed8);
}

void TestDrawing::canvasTakesAnyPicture()
{
    QFETCH(int, format);
    // The 100-by-80 picture in the row's format; SetPicture must always end up with RGB32.
    QImage picture = Striped({100, 80}).convertToFormat(QImage::Format(format));
    // A reference in RGB32 for comparing pixel values.
    const QImage original = picture.convertToFormat(QImage::Format_RGB32);
    const uchar *bits = picture.constBits();
    Form->Image1->SetPicture(picture);
    QCOMPARE(Form->Image1->Picture().format(), QImage::Format_RGB32);
    if (format == QImage::Format_RGB32) // no copy of the pixels
        QCOMPARE(Form->Image1->Picture().constBits(), bits);
    picture = QImage();
    // The band inverts the outline's pixels and leaves the rest alone.
    Form->DrawRubberBand({10, 10}, {50, 40}, pmNotXor);
    const QImage &shown = Form->Image1->Picture();
    // Row 10 is the band's top edge: the pixel's RGB is inverted and its alpha bits are untouched.
    QCOMPARE(shown.pixel(20, 10), original.pixel(20, 10) ^ 0x00FFFFFF);
    // 20,20 lies inside the band's rectangle, off its outline, so it is unchanged.
    QCOMPARE(shown.pixel(20, 20), original.pixel(20, 20));
    // Drawing the same band again in pmNotXor inverts the outline back, restoring every pixel.
    Form->DrawRubberBand({10, 10}, {50, 40}, pmNotXor);
    QCOMPARE(shown, original);
}

void TestDrawing::scrollingKeepsTheMarkup()
{
    // A picture larger than the view, so it can scroll.
    Form->Image1->SetPicture(Striped({1500, 1200}));
    DragOn(Form->Image1, {20, 30}, {80, 70});
    const QByteArray before = Form->BuildMapMarkup();
    Form->ScrollBox1->horizontalScrollBar()->setValue(300);
    Form->ScrollBox1->verticalScrollBar()->setValue(100);
    // Image1 moves by minus the scroll values.
    QCOMPARE(Form->Image1->pos(), QPoint(-300, -100));
    // Markup is in picture coordinates, so scrolling does not change it.
    QCOMPARE(Form->BuildMapMarkup(), before);
    // Drawing while scrolled lands on the picture pixels under the pointer.
    DragOn(Form->Image1, {400, 200}, {450, 260});
    QVERIFY(Form->BuildMapMarkup().contains("COORDS=\"400,200,450,260\""));
    // The hotspot widget sits at picture coordinates minus the scroll: 400-300=100 and
    // 200-100=100.
    QCOMPARE(Form->HotSpots().last()->pos(), QPoint(100, 100));
}

void TestDrawing::readOuts_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QString>("panel2");
    // Panel 2 joins three parts with one space between each, a part being " URL [x]" or empty: all
    // empty gives two spaces, a URL alone gives " URL [a.html]" plus two spaces.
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
    // Set directly on the hotspot after drawing, bypassing the fields.
    spot->URL = url;
    spot->Target = target;
    spot->Title = title;

    // Over the picture, panel 1 shows the position as XxY and panel 2 is empty.
    QTest::mouseMove(Form->Image1, {200, 150});
    QCOMPARE(panel(1), QStringLiteral("200x150"));
    QCOMPARE(panel(2), QString());
    QTest::mouseMove(Form->Handle1, {30, 20}); // the handle reads out what it holds
    QCOMPARE(panel(2), panel2);
    QCOMPARE(panel(1), QString());
    // Clears the selection and moves over the picture, so the read-out over the bare hotspot comes
    // from the hotspot itself, not the handle.
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {300, 250});
    QTest::mouseMove(Form->Image1, {300, 251});
    QTest::mouseMove(spot, {5, 5});
    QCOMPARE(panel(2), panel2);
    QCOMPARE(panel(1), QString());
    QTest::mouseMove(Form->ScrollBox1->viewport(), {450, 350}); // past the picture
    QCOMPARE(panel(1), QString());
    QCOMPARE(panel(2), QString());
}

void TestDrawing::readOutGoesWithItsHotSpot()
{
    const auto panel = [this] { return Form->StatusBar1->panelText(2); };
    Form->resize(900, 700);
    DragOn(Form->Image1, {20, 30}, {80, 70});
    DragOn(Form->Image1, {120, 30}, {180, 70});
    // Only the first hotspot gets a link, so only it has a read-out.
    Form->HotSpots()[0]->URL = "a.html";
    QTest::mouseMove(Form->HotSpots()[0], {5, 5});
    QCOMPARE(panel(), QStringLiteral(" URL [a.html]  "));

    Form->actUndo->trigger(); // another hotspot goes: the read-out stays
    QCOMPARE(Form->HotSpots().size(), 1);
    QCOMPARE(panel(), QStringLiteral(" URL [a.html]  "));
    Form->actUndo->trigger(); // the one under the pointer goes
    QVERIFY(Form->HotSpots().isEmpty());
    QCOMPARE(panel(), QString());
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
    // copy() makes a deep snapshot, so the band drawn into the picture's pixels cannot change the
    // baseline.
    const QImage before = Form->Image1->Picture().copy();
    TImage *image = Form->Image1;
    // Raw events with the button held; the band follows the moves, the last ending at 120,90.
    Send(image, QEvent::MouseButtonPress, {30, 20}, Qt::LeftButton);
    for (const QPoint p : {QPoint(60, 50), QPoint(10, 80), QPoint(120, 90)})
        Send(image, QEvent::MouseMove, p, Qt::LeftButton);
    QVERIFY(Form->Image1->Picture() != before); // the band is in the picture's own pixels
    Send(image, QEvent::MouseButtonRelease, release, Qt::NoButton);
    // Whatever the release point, including one up and left of the start, the band is fully
    // erased.
    QVERIFY(Form->Image1->Picture() == before);
}

// QTEST_MAIN creates the application the widgets need.
QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
