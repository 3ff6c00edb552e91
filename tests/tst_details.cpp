// The detail panel: a view of the selected hotspot whose edits go straight into it, refreshed
// whenever the dialog goes idle.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "editor/hotspot.h"

#include <QListWidget>

// Each slot gets a new editor from init, opened on a white 400 by 300 picture, and cleanup closes
// it, so hotspots and picker settings never carry from one test to the next.
class TestDetails : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickers();
    void panelStates();
    void typingGoesIntoTheSelection();
    void typingWithoutSelection();
    void switchingSelectionCopiesNothing();
    void coordinatesFollowTheHandle();
    void rectangleToCircle();
    void pickersCarryOverToTheNextHotSpot();
    void penStyleList();
    void penStyleThatIsNoStyle();
    void wholeRun();
    void mapCheckFollowsTheWork();

private:
    // Drags out a new hotspot and returns it. The tests then type straight into the fields, so
    // they rely on the new hotspot being the selection.
    THotSpot *Draw(QPoint from, QPoint to);
    void Select(THotSpot *spot);
    Tfrmtavrel *Form = nullptr;
};

void TestDetails::init()
{
    Form = OpenEditor(White({400, 300}));
    SpinIdle();
}

void TestDetails::cleanup()
{
    CloseEditor(Form);
}

THotSpot *TestDetails::Draw(QPoint from, QPoint to)
{
    DragOn(Form->Image1, from, to);
    SpinIdle();
    // The drag adds the hotspot at the end of the list, so the newest one is last; an empty list
    // gives null.
    return Form->HotSpots().isEmpty() ? nullptr : Form->HotSpots().last();
}

void TestDetails::Select(THotSpot *spot)
{
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {395, 295}); // deselect, so the handle is away
    // Clicks one pixel in from the hotspot's top-left corner, which lands on the hotspot itself
    // and selects it.
    ClickThroughWindow(spot, {1, 1});
    SpinIdle();
}

void TestDetails::pickers()
{
    QStringList names;
    for (int i = 0; i < Form->cbColour->count(); ++i)
        names << Form->cbColour->itemText(i);
    // Sixteen colour names in this exact order, so an index picks a known colour.
    QCOMPARE(names, QStringList({"Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray", "Silver",
                                 "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White"}));
    // Index 10 is Lime: green is 0xFF and red and blue are 0, which gives 0x00FF00.
    Form->cbColour->setCurrentIndex(10);
    QCOMPARE(Form->cbColour->ColorValue(), TColor(0x00FF00));
    Form->cbColour->setCurrentIndex(4);
    // Index 4 is Navy: blue is 0x80 and red and green are 0, and since blue sits in the high byte
    // this gives 0x800000, not 0x000080.
    QCOMPARE(Form->cbColour->ColorValue(), TColor(0x800000)); // Navy, 0x00BBGGRR
    QCOMPARE(Form->cbShape->count(), 2);
    QCOMPARE(Form->cbShape->itemText(1), QStringLiteral("CIRCLE"));
}

void TestDetails::panelStates()
{
    // The detail fields and their labels are enabled only while a hotspot is selected.
    const QList<QWidget *> details{Form->eURL, Form->eTarget, Form->eTitle, Form->eAlt, Form->eCoord,
                                   Form->lURL, Form->lTarget, Form->lTitle, Form->lAlt, Form->lCoord};
    // The pickers, map name, image location and include box stay enabled with or without a
    // selection.
    const QList<QWidget *> always{Form->cbColour, Form->cbPenStyle, Form->cbShape,
                                  Form->eName, Form->eImage, Form->cbIncludeImage};
    const auto check = [&](bool selected) {
        QCOMPARE(Form->actHotSpotDelete->isEnabled(), selected);
        for (QWidget *w : details)
            QVERIFY2(w->isEnabled() == selected, qPrintable(w->objectName()));
        for (QWidget *w : always)
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    };
    check(false);
    THotSpot *spot = Draw({20, 20}, {80, 60});
    check(true);
    QCOMPARE(Form->eCoord->text(), QStringLiteral("20,20,80,60"));
    // Edits the area through the document, not the fields. The panel shows the new values after
    // the next idle spin, so the panel also follows changes made elsewhere.
    THotSpotState values = Form->Document().Area(0);
    values.Area.URL = "a.html";
    values.Area.Title = "A";
    values.Area.Target = "_Top";
    Form->Document().EditArea({}, 0, values);
    SpinIdle();
    QCOMPARE(Form->eURL->text(), QStringLiteral("a.html"));
    QCOMPARE(Form->eTitle->text(), QStringLiteral("A"));
    QCOMPARE(Form->eTarget->currentText(), QStringLiteral("_Top"));
    // A click on bare picture deselects. The fields empty, but the hotspot's own link is left as
    // it was.
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {200, 200});
    SpinIdle();
    check(false);
    for (QString text : {Form->eURL->text(), Form->eTitle->text(), Form->eTarget->currentText(), Form->eCoord->text()})
        QVERIFY(text.isEmpty());
    QCOMPARE(spot->URL, QByteArray("a.html")); // clearing the fields leaves the hotspot alone
}

void TestDetails::typingGoesIntoTheSelection()
{
    THotSpot *spot = Draw({20, 20}, {80, 60});
    QTest::keyClicks(Form->eURL, "a.ht");
    // The value goes into the hotspot at each keystroke, with no apply step and no wait for idle.
    QCOMPARE(spot->URL, QByteArray("a.ht")); // at every keystroke, no apply step
    QTest::keyClicks(Form->eURL, "ml");
    QTest::keyClicks(Form->eTitle, "Home page");
    QTest::keyClicks(Form->eTarget->lineEdit(), "frame1");
    QTest::keyClicks(Form->eAlt, "Ho");
    QCOMPARE(spot->Alt, QByteArray("Ho"));
    QTest::keyClicks(Form->eAlt, "me");
    SpinIdle(); // the refresh must not undo or disturb what was typed
    QCOMPARE(spot->URL, QByteArray("a.html"));
    QCOMPARE(spot->Title, QByteArray("Home page"));
    QCOMPARE(spot->Target, QByteArray("frame1"));
    QCOMPARE(spot->Alt, QByteArray("Home"));
    QVERIFY(Form->BuildMapMarkup().contains("TITLE=\"Home page\" ALT=\"Home\">"));
    QCOMPARE(Form->eURL->text(), QStringLiteral("a.html"));
    // One backspace takes "a.html" to "a.htm", and the hotspot follows at once.
    QTest::keyClick(Form->eURL, Qt::Key_Backspace);
    QCOMPARE(spot->URL, QByteArray("a.htm"));
    // Picking a target from the list counts as well.
    Form->eTarget->lineEdit()->clear();
    // Item 2 of the target list is "_Blank", and choosing it writes that into the hotspot just as
    // typing would.
    Form->eTarget->setCurrentIndex(2);
    QCOMPARE(spot->Target, QByteArray("_Blank"));
}

void TestDetails::typingWithoutSelection()
{
    THotSpot *spot = Draw({20, 20}, {80, 60});
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {200, 200});
    SpinIdle();
    // With nothing selected the field is disabled. The next lines enable it by hand to show that
    // typed text still reaches no hotspot.
    QVERIFY(!Form->eURL->isEnabled());
    Form->eURL->setEnabled(true); // even if it could be typed into
    QTest::keyClicks(Form->eURL, "x.html");
    QCOMPARE(spot->URL, QByteArray());
}

void TestDetails::switchingSelectionCopiesNothing()
{
    THotSpot *a = Draw({20, 20}, {80, 60});
    QTest::keyClicks(Form->eURL, "a.html");
    QTest::keyClicks(Form->eTitle, "A");
    // Red is set while a is selected, so it goes to a alone.
    Form->cbColour->SetColorValue(clRed);
    THotSpot *b = Draw({100, 20}, {200, 60});
    QTest::keyClicks(Form->eTarget->lineEdit(), "_Top");
    // The dashed pen and blue are set while b is selected. Area a keeps the solid pen it was drawn
    // with, as the check of psSolid below shows.
    Form->cbPenStyle->SetPenStyle(psDash);
    Form->cbColour->SetColorValue(clBlue);
    Select(a);
    QCOMPARE(Form->eURL->text(), QStringLiteral("a.html"));
    QCOMPARE(Form->eTitle->text(), QStringLiteral("A"));
    // b's target was typed after b was drawn, so a's field shows no target.
    QCOMPARE(Form->eTarget->currentText(), QString());
    QCOMPARE(Form->cbColour->currentText(), QStringLiteral("Red"));
    QCOMPARE(Form->cbPenStyle->text(), QStringLiteral("psSolid"));
    QCOMPARE(Form->eCoord->text(), QStringLiteral("20,20,80,60"));
    Select(b);
    QCOMPARE(Form->eURL->text(), QString());
    QCOMPARE(Form->eTarget->currentText(), QStringLiteral("_Top"));
    QCOMPARE(Form->cbColour->currentText(), QStringLiteral("Blue"));
    QCOMPARE(Form->cbPenStyle->text(), QStringLiteral("psDash"));
    // Neither hotspot took anything of the other's on the way.
    QCOMPARE(a->URL, QByteArray("a.html"));
    QCOMPARE(a->Target, QByteArray());
    QCOMPARE(a->PenColor(), clRed);
    QCOMPARE(a->PenStyle(), psSolid);
    QCOMPARE(b->URL, QByteArray());
    QCOMPARE(b->Title, QByteArray());
    QCOMPARE(b->Target, QByteArray("_Top"));
    QCOMPARE(b->PenColor(), clBlue);
}

void TestDetails::coordinatesFollowTheHandle()
{
    // At once, not only at the next idle moment.
    Draw({20, 20}, {80, 60});
    // Each arrow key moves the hotspot one pixel: 20,20,80,60 becomes 20,21,80,61.
    QTest::keyClick(Form->Handle1, Qt::Key_Down);
    QCOMPARE(Form->eCoord->text(), QStringLiteral("20,21,80,61"));
    TStretchHandle *handle = Form->Handle1;
    // Two pixels in from the handle's bottom-right corner is on the grip that resizes the hotspot.
    const QPoint corner(handle->width() - 2, handle->height() - 2); // bottom-right grip
    DragOn(handle, corner, corner + QPoint(10, 20));
    // Dragging the grip by (10, 20) moves only the right and bottom edges: 80 to 90 and 61 to 81.
    QCOMPARE(Form->eCoord->text(), QStringLiteral("20,21,90,81"));
    // Dragging from inside the handle moves the whole hotspot 10 pixels right: 20,21,90,81 becomes
    // 30,21,100,81.
    DragOn(handle, {30, 20}, {40, 20}); // a move
    QCOMPARE(Form->eCoord->text(), QStringLiteral("30,21,100,81"));
    // The idle refresh leaves the same text, so it agrees with what the handle wrote.
    SpinIdle();
    QCOMPARE(Form->eCoord->text(), QStringLiteral("30,21,100,81"));
}

void TestDetails::rectangleToCircle()
{
    THotSpot *spot = Draw({20, 20}, {80, 60});
    QCOMPARE(Form->eCoord->text(), QStringLiteral("20,20,80,60"));
    Form->cbShape->setFocus();
    QTest::keyClick(Form->cbShape, Qt::Key_Down); // RECT to CIRCLE
    QCOMPARE(spot->Shape(), stCircle);
    // The 60 by 40 bounds stay, and the circle is drawn inside them.
    QCOMPARE(spot->geometry(), QRect(20, 20, 60, 40)); // the bounds stay
    SpinIdle();
    // A circle is written as centre and radius: centre 20+60/2=50 and 20+40/2=40, radius 20, half
    // of the smaller side.
    QCOMPARE(Form->eCoord->text(), QStringLiteral("50,40,20"));
}

void TestDetails::pickersCarryOverToTheNextHotSpot()
{
    THotSpot *a = Draw({20, 20}, {80, 60});
    // Picker choices made while a is selected change a, and they become the settings the next
    // drawn hotspot starts with.
    Form->cbColour->SetColorValue(clGreen);
    Form->cbPenStyle->SetPenStyle(psDashDot);
    Form->cbShape->setCurrentIndex(1);
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {200, 200});
    SpinIdle();
    THotSpot *b = Draw({100, 100}, {150, 150});
    for (THotSpot *spot : {a, b}) {
        QCOMPARE(spot->PenColor(), clGreen);
        QCOMPARE(spot->PenStyle(), psDashDot);
        QCOMPARE(spot->Shape(), stCircle);
    }
}

void TestDetails::penStyleList()
{
    THotSpot *spot = Draw({20, 20}, {80, 60});
    QTest::mouseClick(Form->cbPenStyle, Qt::LeftButton);
    // The pen style drop-down is a child list named cbPenStyleList. It must exist before it can be
    // shown.
    auto *list = Form->findChild<QListWidget *>("cbPenStyleList");
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    // Seven rows, each drawn as a sample icon with no text.
    QCOMPARE(list->count(), 7);
    for (int i = 0; i < list->count(); ++i) // samples, not names
        QVERIFY(list->item(i)->text().isEmpty() && !list->item(i)->icon().isNull());
    // Row numbers match the pen style values, so the row at psDot's value picks psDot.
    const QRect row = list->visualItemRect(list->item(int(psDot)));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(!list->isVisible());
    QCOMPARE(Form->cbPenStyle->text(), QStringLiteral("psDot"));
    QCOMPARE(spot->PenStyle(), psDot);

    // Escape closes the list without a change.
    QTest::mouseClick(Form->cbPenStyle, Qt::LeftButton);
    QTRY_VERIFY(list->isVisible());
    // Down then Escape: moving the current row alone does not apply it.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QCOMPARE(Form->cbPenStyle->text(), QStringLiteral("psDot"));
}

void TestDetails::penStyleThatIsNoStyle()
{
    THotSpot *spot = Draw({20, 20}, {80, 60});
    Form->cbPenStyle->SetPenStyle(psDash);
    Form->cbPenStyle->setFocus();
    Form->cbPenStyle->selectAll();
    QTest::keyClicks(Form->cbPenStyle, "wavy");
    QCOMPARE(spot->PenStyle(), psDash); // the hotspot keeps its style
    // "wavy" names no style, so the picker reports that and shows its text in red, while the
    // hotspot keeps its dashed pen.
    QVERIFY(!Form->cbPenStyle->NamesStyle());
    QCOMPARE(Form->cbPenStyle->palette().color(QPalette::Text), QColor(Qt::red));
    SpinIdle();
    QCOMPARE(Form->cbPenStyle->text(), QStringLiteral("wavy")); // the refresh leaves the typing be
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {200, 200});
    SpinIdle();
    // After a deselect, a new hotspot takes psDash, the last style that was valid, and the picker
    // shows that name again in place of the bad text.
    THotSpot *next = Draw({100, 100}, {150, 150}); // the last good style is the one in force
    QCOMPARE(next->PenStyle(), psDash);
    QCOMPARE(Form->cbPenStyle->text(), QStringLiteral("psDash"));
    QVERIFY(Form->cbPenStyle->NamesStyle());
}

void TestDetails::wholeRun()
{
    QTest::keyClicks(Form->eName, "nav");
    QTest::keyClicks(Form->eImage, "pics/top.gif");
    // Map name, image location and include box are all set before any hotspot exists. They go into
    // the IMG and MAP lines, and the size comes from the 400 by 300 picture.
    QTest::mouseClick(Form->cbIncludeImage, Qt::LeftButton);

    Form->cbColour->SetColorValue(clRed);
    Draw({10, 20}, {60, 50});
    QTest::keyClicks(Form->eURL, "a.html");
    QTest::keyClicks(Form->eTarget->lineEdit(), "_Top");

    // Clicks the bottom-right corner of the picture to deselect, so the blue colour and circle
    // shape go to the next hotspot and not the first.
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {395, 295});
    SpinIdle();
    Form->cbColour->SetColorValue(clBlue);
    Form->cbShape->setCurrentIndex(1);
    Draw({100, 10}, {140, 40});
    QTest::keyClicks(Form->eTitle, "Home");

    // The circle is drawn from 100,10 to 140,40, which makes its bounds 40 by 30. Its centre is
    // 120,25 and its radius 15, half of 30. Empty title and target are left out, but HREF is
    // always written, even when empty.
    QCOMPARE(Form->BuildMapMarkup(),
             QByteArray("<IMG src=\"pics/top.gif\" border=\"0\" width=\"400\" height=\"300\" usemap=\"#nav\">\n"
                        "<MAP NAME=\"nav\">\n"
                        "<AREA SHAPE=\"RECT\" COORDS=\"10,20,60,50\" HREF=\"a.html\" TARGET=\"_Top\">\n"
                        "<AREA SHAPE=\"CIRCLE\" COORDS=\"120,25,15\" HREF=\"\" TITLE=\"Home\">\n"
                        "</MAP>\n"));

    // The outlines on screen are in the chosen colours.
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {395, 295});
    // Lets the deselect repaint before the viewport is grabbed, so the handle does not cover the
    // outlines being sampled.
    QCoreApplication::processEvents();
    const QImage shot = Form->ScrollBox1->viewport()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(30, 20)), QColor(Qt::red));   // top edge of the rectangle
    QCOMPARE(QColor(shot.pixel(10, 35)), QColor(Qt::red));   // its left edge
    QCOMPARE(QColor(shot.pixel(30, 35)), QColor(Qt::white)); // clear inside
    QCOMPARE(QColor(shot.pixel(120, 10)), QColor(Qt::blue)); // top of the circle
    // Point 104,12 lies inside the circle's bounding box but outside the circle, so only the ring
    // itself is painted.
    QCOMPARE(QColor(shot.pixel(104, 12)), QColor(Qt::white)); // the bounds' corner, outside the circle
}

void TestDetails::mapCheckFollowsTheWork()
{
    const auto lines = [this] {
        QStringList texts;
        for (int i = 0; i < Form->lbMapCheck->count(); ++i)
            texts << Form->lbMapCheck->item(i)->text();
        return texts;
    };
    // With no findings the list is hidden, not just empty.
    QVERIFY(Form->lbMapCheck->isHidden()); // nothing to say: the picture keeps its room
    Form->eName->setText("nav");
    THotSpot *first = Draw({20, 20}, {120, 100});
    QTest::keyClicks(Form->eURL, "a.html");
    QTest::keyClicks(Form->eAlt, "Home");
    QVERIFY(WaitForMapCheck(Form));
    QVERIFY(Form->lbMapCheck->isHidden());
    QVERIFY(!first->Marked());

    // Area 2 lies wholly inside area 1, and it also starts with no link and no alternative text.
    // That gives three findings, and the label counts them.
    THotSpot *second = Draw({40, 40}, {80, 80}); // wholly inside the first: a browser never gets there
    QVERIFY(WaitForMapCheck(Form));
    QVERIFY(Form->lbMapCheck->isVisible());
    QCOMPARE(lines(), QStringList({"Area 2: a browser never follows it: it lies wholly under area 1, earlier in the map",
                                   "Area 2: its link is empty: clicked, it reloads the page",
                                   "Area 2: it has no alternative text: screen readers read out its link instead, and validators report it"}));
    QCOMPARE(Form->lMapCheck->text(), QStringLiteral("Map check: 3 findings"));
    // Only the hotspot with findings is marked; the one covering it is not.
    QVERIFY(second->Marked() && !first->Marked());
    // The outline keeps its colour and style.
    QCOMPARE(second->PenColor(), Form->cbColour->ColorValue());

    QTest::keyClicks(Form->eURL, "b.html");
    QVERIFY(WaitForMapCheck(Form));
    // A link given takes away the empty-link finding, leaving two.
    QCOMPARE(lines().size(), 2);

    // Activating a line, by keyboard or by a click, selects its hotspot.
    for (const bool byKey : {true, false}) {
        // Deselects first, so the check below shows that activating the line made the selection.
        QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {395, 295});
        QVERIFY(!Form->Handle1->Attached());
        Form->lbMapCheck->setFocus();
        Form->lbMapCheck->setCurrentRow(0);
        if (byKey)
            QTest::keyClick(Form->lbMapCheck, Qt::Key_Return);
        else
            QTest::mouseClick(Form->lbMapCheck->viewport(), Qt::LeftButton, {},
                              Form->lbMapCheck->visualItemRect(Form->lbMapCheck->item(0)).center());
        QCOMPARE(Form->Handle1->AttachedControl(), second);
    }

    // Moved out from under the first, it has nothing more to be told but its alternative text.
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {395, 295});
    ClickThroughWindow(second, {2, 2});
    // At one pixel a key, 200 presses move area 2 from x 40..80 to x 240..280, clear of area 1,
    // which ends at 120.
    for (int i = 0; i < 200; ++i)
        QTest::keyClick(Form->Handle1, Qt::Key_Right);
    QVERIFY(WaitForMapCheck(Form));
    QCOMPARE(lines(), QStringList({"Area 2: it has no alternative text: screen readers read out its link instead, and validators report it"}));
    QCOMPARE(Form->Handle1->AttachedControl(), second);
    // Deleting the only hotspot that had findings leaves nothing to say, and the list hides again.
    Form->actHotSpotDelete->trigger();
    QVERIFY(WaitForMapCheck(Form));
    QVERIFY(Form->lbMapCheck->isHidden());
}

QTEST_MAIN(TestDetails)
#include "tst_details.moc"
