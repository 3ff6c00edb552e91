// The area list: its rows and selection follow the map through every kind of change, the
// user's keys and clicks on it reach the map, and reordering walks back to the start byte
// for byte with the hotspots stacked as the markup says.
#include "document/arealistmodel.h"
#include "editor/frmtavrel.h"
#include "editor/hotspot.h"
#include "editortest.h"

#include <QListWidget>
#include <QMimeData>
#include <QMenu>
#include <QUndoStack>
#include <functional>
#include <memory>

namespace {
using TStep = std::function<void(Tfrmtavrel *)>;

// Each row as "number shape link alt", and the selected row after a bar, e.g. "1 RECT a.html |0".
QStringList Rows(Tfrmtavrel *form)
{
    // Each row's cells are read through the model's display data, one string per column, in column
    // order.
    QStringList rows;
    const QAbstractItemModel *model = form->lvAreas->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        cells.first().remove(QStringLiteral(" !")); // the map check's mark, looked at on its own
        // Trimmed because an area without link or alt text leaves empty cells at the end: "1",
        // "RECT", "", "" join to "1 RECT  " and compare as "1 RECT".
        rows << cells.join(' ').trimmed();
    }
    const QModelIndex current = form->lvAreas->selectionModel()->currentIndex();
    // A current index alone is not enough, since the view can keep a current row that is not
    // selected; then the row reported is -1.
    const bool selected = current.isValid() && form->lvAreas->selectionModel()->isRowSelected(current.row());
    // Always the last entry; followsDocument reads the number after the bar to compare it with the
    // document's own selection.
    rows << QStringLiteral("|%1").arg(selected ? current.row() : -1);
    return rows;
}

// Only shape, bounds, link and alt text are set; every other field of the state keeps its default.
THotSpotState Area(QRect bounds, const char *url, const char *alt = "", TShapeType shape = stRectangle)
{
    THotSpotState state;
    state.Area.Shape = shape;
    state.Area.ImageBounds = bounds;
    state.Area.URL = url;
    state.Area.Alt = alt;
    return state;
}

// Goes straight to the document under the undo text "Draw Hotspot", with no pointer involved; the
// arguments are captured by value so the step can run later.
TStep Add(QRect bounds, const char *url, const char *alt = "", TShapeType shape = stRectangle)
{
    return [=](Tfrmtavrel *form) { form->Document().AddArea(QStringLiteral("Draw Hotspot"), Area(bounds, url, alt, shape)); };
}

// A left-button drag in Image1's own coordinates, made of a press, four moves and a release.
TStep Draw(QPoint from, QPoint to)
{
    return [=](Tfrmtavrel *form) { DragOn(form->Image1, from, to); };
}

TStep ClickRow(int row)
{
    // Clicks the middle of the row's cell in column 1, in viewport coordinates as visualRect gives
    // them.
    return [=](Tfrmtavrel *form) {
        QTreeView *list = form->lvAreas;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 1)).center());
    };
}

TStep KeyOnList(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    return [=](Tfrmtavrel *form) {
        // The list gets the focus first, as a user's key would reach it only while it has the
        // focus.
        form->lvAreas->setFocus();
        QTest::keyClick(form->lvAreas, key, modifiers);
    };
}

// Both work the document's undo stack directly rather than through a button or shortcut.
TStep Undo() { return [](Tfrmtavrel *form) { form->Document().History()->undo(); }; }
TStep Redo() { return [](Tfrmtavrel *form) { form->Document().History()->redo(); }; }

// What Open Map does to the document once the page is read.
TStep OpenMap(QVector<THotSpotState> areas)
{
    return [=](Tfrmtavrel *form) {
        // Keeps the document's current properties and replaces only the areas, as one step of the
        // history.
        form->Document().ReplaceMap(QStringLiteral("Open Map"), form->Document().Properties(), areas, std::nullopt);
    };
}

TStep ClickHotSpot(int index)
{
    // Clicks 2,2 inside the hotspot's control, through the window so that Qt routes the click to
    // the widget under that point.
    return [=](Tfrmtavrel *form) { ClickThroughWindow(form->HotSpots().value(index), {2, 2}); };
}

// The map check runs when the editor is idle, which QTRY's waiting never lets it be.
bool Eventually(const std::function<bool()> &condition)
{
    // At most 200 rounds of 25 ms, about five seconds; the condition is checked once more so the
    // answer reflects the final state.
    for (int i = 0; i < 200 && !condition(); ++i)
        SpinIdle(25);
    return condition();
}

// The controls lie in the viewport's stacking order, the later above: it must be the markup's.
bool StackedAsMarkup(Tfrmtavrel *form)
{
    // The viewport's children list is in stacking order; each hotspot must sit strictly later than
    // the one before it in the document's order.
    const QObjectList children = form->ScrollBox1->viewport()->children();
    qsizetype last = -1;
    for (THotSpot *spot : form->HotSpots()) {
        const qsizetype at = children.indexOf(spot);
        // A control that is not a child of the viewport gets -1 from indexOf and so also fails
        // here. With child positions 3, 5, 4 the third fails because 4 <= 5.
        if (at <= last)
            return false;
        last = at;
    }
    return true;
}
} // namespace

// Lets QTest data columns hold a list of steps.
Q_DECLARE_METATYPE(QVector<TStep>)

class TestAreaList : public QObject {
    Q_OBJECT
    Tfrmtavrel *Form = nullptr;
private slots:
    // Runs before each test function, so every test starts from a fresh 400×300 white picture and
    // a map named "m".
    void init() { Form = OpenEditor(White({400, 300}), QStringLiteral("m")); }
    void cleanup() { CloseEditor(Form); }

    void followsDocument_data();
    void followsDocument();
    void rowToHotSpotAndBack();
    void keptInViewAsTheViewShrinks();
    void reorderWalksBack();
    void dragRow();
    void coveredFix();
    void readingOrder_data();
    void readingOrder();
};

void TestAreaList::followsDocument_data()
{
    QTest::addColumn<QVector<TStep>>("steps");
    QTest::addColumn<QStringList>("rows");
    // Three areas side by side, the third a circle; most rows below start from these.
    const TStep three[] = {Add({10, 10, 40, 40}, "a.html", "A"), Add({60, 10, 40, 40}, "b.html"),
                           Add({110, 10, 40, 40}, "c.html", "C", stCircle)};
    const QVector<TStep> drawn(std::begin(three), std::end(three));
    // Adding selects the new area, so after three additions row 2 is selected.
    QTest::newRow("added") << drawn << QStringList{"1 RECT a.html A", "2 RECT b.html", "3 CIRCLE c.html C", "|2"};
    QTest::newRow("drawn with the pointer")
        << QVector<TStep>{Draw({10, 10}, {50, 50}), Draw({100, 10}, {140, 50})} << QStringList{"1 RECT", "2 RECT", "|1"};
    // Row 1 ("b.html") goes; row 1 stays selected and now holds the circle.
    QTest::newRow("Delete on the list selects the next row")
        << drawn + QVector<TStep>{ClickRow(1), KeyOnList(Qt::Key_Delete)}
        << QStringList{"1 RECT a.html A", "2 CIRCLE c.html C", "|1"};
    // With no click, the last area added (row 2) is still selected when Delete comes.
    QTest::newRow("deleting the last selects the one before")
        << drawn + QVector<TStep>{KeyOnList(Qt::Key_Delete)} << QStringList{"1 RECT a.html A", "2 RECT b.html", "|1"};
    QTest::newRow("delete undone")
        << drawn + QVector<TStep>{ClickRow(0), KeyOnList(Qt::Key_Delete), Undo()}
        << QStringList{"1 RECT a.html A", "2 RECT b.html", "3 CIRCLE c.html C", "|0"};
    QTest::newRow("Up and Down move the selection")
        << drawn + QVector<TStep>{ClickRow(0), KeyOnList(Qt::Key_Down), KeyOnList(Qt::Key_Down), KeyOnList(Qt::Key_Up)}
        << QStringList{"1 RECT a.html A", "2 RECT b.html", "3 CIRCLE c.html C", "|1"};
    QTest::newRow("clicking a hotspot selects its row")
        << drawn + QVector<TStep>{ClickHotSpot(0)} << QStringList{"1 RECT a.html A", "2 RECT b.html", "3 CIRCLE c.html C", "|0"};
    QTest::newRow("moved up, the row goes with it")
        << drawn + QVector<TStep>{ClickRow(2), KeyOnList(Qt::Key_Up, Qt::AltModifier)}
        << QStringList{"1 RECT a.html A", "2 CIRCLE c.html C", "3 RECT b.html", "|1"};
    QTest::newRow("to front, undone, redone")
        << drawn + QVector<TStep>{ClickRow(2), KeyOnList(Qt::Key_Home, Qt::AltModifier), Undo(), Redo()}
        << QStringList{"1 CIRCLE c.html C", "2 RECT a.html A", "3 RECT b.html", "|0"};
    QTest::newRow("to back")
        << drawn + QVector<TStep>{ClickRow(0), KeyOnList(Qt::Key_End, Qt::AltModifier)}
        << QStringList{"1 RECT b.html", "2 CIRCLE c.html C", "3 RECT a.html A", "|2"};
    QTest::newRow("a title stands in for a missing alt text")
        << QVector<TStep>{[](Tfrmtavrel *form) {
               THotSpotState state = Area({10, 10, 40, 40}, "t.html");
               state.Area.Title = "Tee";
               form->Document().AddArea({}, state);
           }}
        << QStringList{"1 RECT t.html Tee", "|0"};
    // Open Map leaves nothing selected, shown as "|-1".
    QTest::newRow("Open Map replaces the rows, nothing selected")
        << drawn + QVector<TStep>{OpenMap({Area({5, 5, 20, 20}, "x.html", "X")})} << QStringList{"1 RECT x.html X", "|-1"};
    QTest::newRow("Open Map undone")
        << drawn + QVector<TStep>{OpenMap({}), Undo()}
        << QStringList{"1 RECT a.html A", "2 RECT b.html", "3 CIRCLE c.html C", "|-1"};
}

void TestAreaList::followsDocument()
{
    QFETCH(QVector<TStep>, steps);
    QFETCH(QStringList, rows);
    // After each step the loop runs briefly so queued updates of the list reach the view before
    // the next step.
    for (const TStep &step : steps) {
        step(Form);
        SpinIdle(2);
    }
    QCOMPARE(Rows(Form), rows);
    // The bar entry without its bar, e.g. "|-1" gives -1, must also be what the document reports
    // as selected.
    QCOMPARE(Form->Document().Selected(), rows.last().mid(1).toInt());
}

void TestAreaList::rowToHotSpotAndBack()
{
    // Zoomed in, the area far down the picture is out of view until its row is chosen.
    Form->Image1->SetPicture(White({1600, 1600}));
    // Add returns a step, which is run at once on the form.
    Add({10, 10, 40, 40}, "a.html")(Form);
    Add({1500, 1500, 40, 40}, "b.html")(Form);
    Form->actZoomIn->trigger();
    // The check's findings (no alt text) take room from the picture when they come in, which a
    // loaded machine may take a while to get to: choose the row once the view has its final size.
    QVERIFY(WaitForMapCheck(Form) && Form->lbMapCheck->isVisible());
    ClickRow(0)(Form);
    ClickRow(1)(Form);
    SpinIdle();
    // Choosing row 1 must attach the resize handle to that area's control and scroll the control
    // fully into view.
    QCOMPARE(Form->Handle1->AttachedControl(), Form->HotSpots().value(1));
    QVERIFY(Form->ScrollBox1->viewport()->rect().contains(Form->HotSpots().value(1)->geometry()));
    // Enter on the row: on to its link, typed into that area.
    QTest::keyClick(Form->lvAreas, Qt::Key_Return);
    SpinIdle();
    QCOMPARE(QApplication::focusWidget(), Form->eURL);
    QTest::keyClicks(Form->eURL, "x");
    SpinIdle();
    QCOMPARE(Form->Document().Area(1).Area.URL, QByteArray("b.htmlx"));
    QCOMPARE(Form->lvAreas->model()->index(1, TAreaListModel::LinkColumn).data().toString(), QStringLiteral("b.htmlx"));
    // Delete on the list is one step of the history.
    const int steps = Form->Document().History()->count();
    KeyOnList(Qt::Key_Delete)(Form);
    QCOMPARE(Form->Document().Count(), 1);
    QCOMPARE(Form->Document().History()->count(), steps + 1);
}

void TestAreaList::keptInViewAsTheViewShrinks()
{
    // An area whose map has nothing to say, chosen low in the view; then its alt text goes, and
    // the check's findings take their room from the picture: the area stays in view.
    Form->Image1->SetPicture(White({400, 1600}));
    // The viewport's height before any findings appear; the area lies between 50 and 10 pixels
    // above its bottom, so the shrinking viewport would otherwise cut it off.
    const int bottom = Form->ScrollBox1->viewport()->height();
    THotSpotState state = Area({20, bottom - 50, 60, 40}, "a.html", "A");
    Form->Document().AddArea(QStringLiteral("Draw Hotspot"), state);
    QVERIFY(WaitForMapCheck(Form) && Form->lbMapCheck->isHidden());
    QVERIFY(Form->ScrollBox1->viewport()->rect().contains(Form->HotSpots().value(0)->geometry()));
    Form->eAlt->setFocus();
    Form->eAlt->clear();
    QVERIFY(WaitForMapCheck(Form) && Form->lbMapCheck->isVisible());
    SpinIdle();
    // Shows the findings really took room, so the following check means something.
    QVERIFY(Form->ScrollBox1->viewport()->height() < bottom);
    QVERIFY(Form->ScrollBox1->viewport()->rect().contains(Form->HotSpots().value(0)->geometry()));
}

void TestAreaList::reorderWalksBack()
{
    // Five overlapping 60×60 areas, each 20 right and 10 down from the last, linked p0.html to
    // p4.html.
    for (int i = 0; i < 5; ++i)
        Add({10 + 20 * i, 10 + 10 * i, 60, 60}, QByteArray("p" + QByteArray::number(i) + ".html").constData())(Form);
    // Cleared so the count after the moves equals the number of moves, five.
    Form->Document().History()->clear();
    const QByteArray start = Form->BuildMapMarkup();
    QVERIFY(StackedAsMarkup(Form));
    // Each move: the row chosen, the tool button's action, and the undo text that move must leave.
    const struct { int row; const char *action, *history; } moves[] = {
        {4, "actAreaFront", "Hotspot to Front"}, {0, "actAreaBack", "Hotspot to Back"},
        {2, "actAreaUp", "Move Hotspot Up"}, {1, "actAreaDown", "Move Hotspot Down"},
        {3, "actAreaUp", "Move Hotspot Up"}};
    for (const auto &move : moves) {
        ClickRow(move.row)(Form);
        SpinIdle(2);
        ClickToolButton(Form, move.action);
        SpinIdle(2);
        QCOMPARE(Form->Document().History()->undoText(), QLatin1String(move.history));
        QVERIFY2(StackedAsMarkup(Form), move.action);
        // The hotspot controls must follow the document's order after every move, compared by
        // link.
        for (int i = 0; i < Form->Document().Count(); ++i)
            QCOMPARE(Form->HotSpots()[i]->URL, Form->Document().Area(i).Area.URL);
    }
    QVERIFY(Form->BuildMapMarkup() != start);
    QCOMPARE(Form->Document().History()->count(), int(std::size(moves)));
    // Undoing every move must keep the stacking right at each step and bring back the first markup
    // byte for byte.
    while (Form->Document().History()->canUndo()) {
        Form->Document().History()->undo();
        QVERIFY(StackedAsMarkup(Form));
    }
    QCOMPARE(Form->BuildMapMarkup(), start);
    // The ends refuse what would do nothing.
    ClickRow(0)(Form);
    SpinIdle(2);
    // On the first row, moving up or to the front would do nothing, so both stay disabled.
    QVERIFY(!Form->actAreaUp->isEnabled() && !Form->actAreaFront->isEnabled());
    QVERIFY(Form->actAreaDown->isEnabled() && Form->actAreaBack->isEnabled());
}

void TestAreaList::dragRow()
{
    for (const char *url : {"a", "b", "c"})
        Add({10, 10, 40, 40}, url)(Form);
    // What the view does with a drop below the last row: the model moves the area in one step.
    QAbstractItemModel *model = Form->lvAreas->model();
    // Row 0 ("a") dropped at row 3, past the last of three rows, with no parent; the test expects
    // the drop to return false while the rows still change.
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0)}));
    QVERIFY(!model->dropMimeData(data.get(), Qt::MoveAction, 3, 0, {}));
    QCOMPARE(Rows(Form).mid(0, 3), QStringList({"1 RECT b", "2 RECT c", "3 RECT a"}));
    // Row 2 ("a") dropped at row 1 lands between "b" and "c".
    data.reset(model->mimeData({model->index(2, 0)}));
    model->dropMimeData(data.get(), Qt::MoveAction, 1, 0, {});
    QCOMPARE(Rows(Form).mid(0, 3), QStringList({"1 RECT b", "2 RECT a", "3 RECT c"}));
    // The drop is a single history step with this text.
    QCOMPARE(Form->Document().History()->undoText(), QStringLiteral("Reorder Hotspots"));
}

void TestAreaList::coveredFix()
{
    // "big" covers "small" completely and comes first in the markup, so a browser never reaches
    // "small"; "c" overlaps neither.
    Add({0, 0, 100, 100}, "big.html", "Big")(Form);
    Add({10, 10, 20, 20}, "small.html", "Small")(Form);
    Add({200, 0, 20, 20}, "c.html", "C")(Form);
    QListWidgetItem *finding = nullptr;
    // The inner lambda searches the findings for the covered-area message and remembers its item
    // for the right-click below.
    QVERIFY(Eventually([&] { return (finding = [this]() -> QListWidgetItem * {
        for (int i = 0; i < Form->lbMapCheck->count(); ++i)
            if (Form->lbMapCheck->item(i)->text().contains("Area 2: a browser never follows it"))
                return Form->lbMapCheck->item(i);
        return nullptr;
    }()); }));
    // The list marks the covered area's row.
    QCOMPARE(Form->lvAreas->model()->index(1, 0).data().toString(), QStringLiteral("2 !"));
    QVERIFY(Form->lvAreas->model()->index(1, 0).data(Qt::ToolTipRole).toString().contains("never follows"));
    QString offered;
    QTimer poll;
    // The menu runs its own event loop and blocks the click below, so a timer polls for it and
    // clicks its first action from inside that loop.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || menu->objectName() != "MapCheckMenu" || !menu->isVisible() || menu->actions().isEmpty())
            return;
        poll.stop();
        QAction *fix = menu->actions().first();
        offered = fix->text();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(fix).center());
    });
    poll.start(10);
    // The finding's centre, mapped from the list's viewport into form coordinates, so the
    // right-click can go through the window.
    const QPoint at = Form->lbMapCheck->viewport()->mapTo(Form, Form->lbMapCheck->visualItemRect(finding).center());
    QTest::mouseClick(Form->windowHandle(), Qt::RightButton, {}, at);
    QTRY_COMPARE(offered, QStringLiteral("Move area 2 in front of area 1"));
    // "small" moves to the front, ahead of "big", while "c" keeps its place; the moved area
    // becomes the selected one.
    QTRY_COMPARE(Form->Document().Area(0).Area.URL, QByteArray("small.html"));
    QCOMPARE(Form->Document().Area(2).Area.URL, QByteArray("c.html"));
    QCOMPARE(Form->Document().History()->undoText(), QStringLiteral("Move Hotspot in Front"));
    QCOMPARE(Form->Document().Selected(), 0);
    // Once the check looks again, the finding for the covered area is gone.
    QVERIFY(Eventually([this] { return Form->lbMapCheck->findItems("never follows", Qt::MatchContains).isEmpty(); }));
}

void TestAreaList::readingOrder_data()
{
    // The button text clicked in the question; "Cancel" must leave the order as drawn.
    QTest::addColumn<QString>("answer"); // to the question, if it is asked
    QTest::addColumn<QByteArrayList>("urls");
    // Keeping lets "under" stay ahead of "top" where they overlap, while "right" and "low" are
    // still reordered.
    QTest::newRow("kept") << "Keep Them" << QByteArrayList{"under", "top", "right", "low"};
    QTest::newRow("changed") << "Change Them" << QByteArrayList{"top", "under", "right", "low"};
    QTest::newRow("cancelled") << "Cancel" << QByteArrayList{"under", "low", "right", "top"};
}

void TestAreaList::readingOrder()
{
    QFETCH(QString, answer);
    QFETCH(QByteArrayList, urls);
    // Drawn out of order; "top" lies over part of "under", which the markup lets win there.
    Add({40, 40, 60, 60}, "under")(Form);
    Add({10, 200, 20, 20}, "low")(Form);
    Add({200, 10, 20, 20}, "right")(Form);
    Add({10, 10, 50, 50}, "top")(Form);
    const QByteArray start = Form->BuildMapMarkup();
    QString asked;
    // Matched by the object name ReadingOrderQuestion; the button whose text equals the answer is
    // clicked.
    TestSupport::ModalDriver<QMessageBox> reply(QStringLiteral("ReadingOrderQuestion"), [&](QMessageBox *box) {
        asked = box->text();
        for (QAbstractButton *button : box->buttons())
            if (button->text() == answer)
                button->click();
    });
    ClickToolButton(Form, "actAreasReadingOrder");
    SpinIdle();
    // The question names the overlap whose winner would change: areas 1 ("under") and 4 ("top").
    QVERIFY(asked.contains("where areas 1 and 4 overlap, area 4 would win in place of area 1"));
    QByteArrayList now;
    for (const THotSpotState &state : Form->Document().Areas())
        now << state.Area.URL;
    QCOMPARE(now, urls);
    QVERIFY(StackedAsMarkup(Form));
    QCOMPARE(Rows(Form).first(), QStringLiteral("1 RECT ") + urls.first());
    // Cancel adds no history step; the other answers add one, which is undone, so every row ends
    // with the starting markup.
    if (answer != "Cancel") {
        QCOMPARE(Form->Document().History()->undoText(), QStringLiteral("Order by Reading Position"));
        Form->Document().History()->undo();
    }
    QCOMPARE(Form->BuildMapMarkup(), start);
    QVERIFY(StackedAsMarkup(Form));
}

QTEST_MAIN(TestAreaList)
#include "tst_arealist.moc"
