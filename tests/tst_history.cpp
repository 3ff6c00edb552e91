// Undo and redo: walking the map's history back gives the start again, byte for byte, and
// walking it forward gives the end; driven through real input events.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "editor/hotspot.h"

#include <QTemporaryDir>
#include <array>
#include <functional>
#include <random>

namespace {
using TStep = std::function<void(Tfrmtavrel *)>;

// Everything undo restores, and the pickers: the markup with every area, and each hotspot's
// colour and pen style, which the markup leaves out. The map's name is not in the history.
QByteArray Snapshot(Tfrmtavrel *form)
{
    SpinIdle(5); // the detail panel and the pickers follow at idle
    TMapValues map = form->MapValues();
    map.Name = "m";
    QByteArray out = WriteMapMarkup(map);
    for (const THotSpot *spot : form->HotSpots())
        out += QByteArray::number(spot->PenColor()) + '/' + QByteArray::number(int(spot->PenStyle())) + ' ';
    return out + "| " + QByteArray::number(form->cbColour->ColorValue()) + ' ' + form->cbPenStyle->text().toUtf8() + ' '
        + QByteArray::number(form->cbShape->currentIndex());
}

// Walks the whole history one way with the keys, as a user does away from text fields.
int WalkHistory(Tfrmtavrel *form, bool back)
{
    form->activateWindow(); // as a window manager does after a message box, for the shortcuts
    if (!QTest::qWaitForWindowActive(form))
        return -1;
    int steps = 0;
    for (; steps < 2000; ++steps) {
        QAction *action = back ? form->actUndo : form->actRedo;
        form->actUndoUpdate();
        form->actRedoUpdate();
        if (!action->isEnabled())
            break;
        form->ScrollBox1->setFocus();
        QTest::keyClick(form->ScrollBox1, Qt::Key_Z, back ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        SpinIdle(2);
    }
    return steps;
}

// -1: none.
void Select(Tfrmtavrel *form, int index)
{
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, {395, 295}); // away from every hotspot
    if (index >= 0)
        ClickThroughWindow(form->HotSpots().value(index), {1, 1});
    SpinIdle(2);
}

TStep Draw(QPoint from, QPoint to)
{
    return [=](Tfrmtavrel *form) {
        DragOn(form->Image1, from, to);
        SpinIdle(2);
    };
}

TStep Type(int index, const char *field, const char *text)
{
    return [=](Tfrmtavrel *form) {
        Select(form, index);
        QWidget *edit = form->findChild<QWidget *>(QLatin1String(field));
        if (auto *combo = qobject_cast<QComboBox *>(edit))
            edit = combo->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, QLatin1String(text));
    };
}

TStep Nudge(int index, Qt::Key key, int times)
{
    return [=](Tfrmtavrel *form) {
        Select(form, index);
        for (int i = 0; i < times; ++i)
            QTest::keyClick(form->Handle1, key);
    };
}

TStep DragHandle(int index, QPoint from, QPoint by) // from inside the handle: a move, or a grip
{
    return [=](Tfrmtavrel *form) {
        Select(form, index);
        const QPoint at(from.x() < 0 ? form->Handle1->width() + from.x() : from.x(),
                        from.y() < 0 ? form->Handle1->height() + from.y() : from.y());
        DragOn(form->Handle1, at, at + by);
    };
}

TStep Pick(int index, std::function<void(Tfrmtavrel *)> pick)
{
    return [=](Tfrmtavrel *form) {
        Select(form, index);
        pick(form);
    };
}

TStep Delete(int index)
{
    return [=](Tfrmtavrel *form) {
        Select(form, index);
        QTest::keyClick(form->Handle1, Qt::Key_Delete, Qt::ControlModifier);
    };
}
} // namespace

Q_DECLARE_METATYPE(QVector<TStep>)

class TestHistory : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void walkingBackAndForth_data();
    void walkingBackAndForth();
    void randomWork();
    void typingUndoStaysInTheField();
    void undoOfADeleteRestoresTheOrder();
    void actionsSayWhatTheyDo();
    void undoNeverMovesTheFocusIntoAField();
    void restingPointerReadsTheCurrentHint();
    void historyIsBounded();

private:
    Tfrmtavrel *Form = nullptr;
    QTemporaryDir Dir;
};

void TestHistory::init()
{
    Form = OpenEditor(White({400, 300}), QStringLiteral("m"), {800, 750}); // the whole picture in view, beside the area list
    SpinIdle();
}

void TestHistory::cleanup()
{
    CloseEditor(Form);
}

void TestHistory::walkingBackAndForth_data()
{
    QTest::addColumn<QVector<TStep>>("steps");
    const TStep two = [](Tfrmtavrel *form) {
        Draw({20, 20}, {120, 100})(form);
        Draw({150, 40}, {250, 140})(form);
    };
    QTest::newRow("draw") << QVector<TStep>{Draw({20, 20}, {120, 100})};
    QTest::newRow("move and resize with the handle")
        << QVector<TStep>{two, DragHandle(0, {40, 30}, {15, 25}), DragHandle(1, {-2, -2}, {30, -20}), DragHandle(0, {1, 1}, {-10, -5})};
    QTest::newRow("nudges") << QVector<TStep>{two, Nudge(1, Qt::Key_Left, 5), Nudge(0, Qt::Key_Down, 3), Nudge(1, Qt::Key_Up, 2)};
    QTest::newRow("every field")
        << QVector<TStep>{two, Type(0, "eURL", "a.html"), Type(0, "eTarget", "_top"), Type(1, "eTitle", "Home"),
                          Type(1, "eAlt", "Home page"), Type(0, "eURL", "?x=1")};
    QTest::newRow("colour, pen style and shape")
        << QVector<TStep>{two, Pick(0, [](Tfrmtavrel *f) { f->cbColour->SetColorValue(clRed); }),
                          Pick(1, [](Tfrmtavrel *f) { f->cbPenStyle->SetPenStyle(psDot); }),
                          Pick(0, [](Tfrmtavrel *f) { f->cbShape->setCurrentIndex(1); }),
                          Pick(0, [](Tfrmtavrel *f) { f->cbColour->SetColorValue(clBlue); })};
    QTest::newRow("delete") << QVector<TStep>{two, Draw({300, 200}, {350, 260}), Type(1, "eURL", "b"), Delete(1), Delete(0)};
    QTest::newRow("open a map")
        << QVector<TStep>{two, Type(0, "eURL", "mine"), [this](Tfrmtavrel *form) {
                              const QString page = Dir.filePath("page.html");
                              QFile file(page);
                              QVERIFY(file.open(QIODevice::WriteOnly));
                              file.write("<map name=other><area coords=5,5,50,50 href=x alt=X><area shape=circle coords=90,90,20></map>");
                              file.close();
                              ChooseFileThrough(form, "actOpen", page, [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
                          },
                          Type(1, "eTitle", "after")};
}

void TestHistory::walkingBackAndForth()
{
    QFETCH(QVector<TStep>, steps);
    const QByteArray start = Snapshot(Form);
    for (const TStep &step : steps)
        step(Form);
    const QByteArray end = Snapshot(Form);
    QVERIFY(end != start);
    const int back = WalkHistory(Form, true);
    QCOMPARE(Snapshot(Form), start);
    QCOMPARE(WalkHistory(Form, false), back);
    QCOMPARE(Snapshot(Form), end);
}

void TestHistory::randomWork()
{
    // A few hundred steps of every kind, chosen by a seeded generator, so that a failure comes
    // back the same.
    std::mt19937 random(20261213);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const QByteArray start = Snapshot(Form);
    for (int i = 0; i < 300; ++i) {
        const int count = int(Form->HotSpots().size());
        const int spot = count ? pick(count) : -1;
        const int kind = count < 3 ? 0 : pick(9);
        const QPoint at(pick(300), pick(220));
        switch (kind) {
        case 0: Draw(at, at + QPoint(10 + pick(80), 10 + pick(70)))(Form); break;
        case 1: DragHandle(spot, {8, 8}, {pick(41) - 20, pick(41) - 20})(Form); break;
        case 2: DragHandle(spot, {-2, -2}, {pick(21) - 10, pick(21) - 10})(Form); break;
        case 3: Nudge(spot, Qt::Key(Qt::Key_Left + pick(4)), 1 + pick(4))(Form); break;
        case 4: Type(spot, std::array{"eURL", "eTarget", "eTitle", "eAlt"}[pick(4)], "x")(Form); break;
        case 5: Pick(spot, [&](Tfrmtavrel *f) { f->cbColour->setCurrentIndex(pick(16)); })(Form); break;
        case 6: Pick(spot, [&](Tfrmtavrel *f) { f->cbPenStyle->SetPenStyle(TPenStyle(pick(7))); })(Form); break;
        case 7: Pick(spot, [&](Tfrmtavrel *f) { f->cbShape->setCurrentIndex(pick(2)); })(Form); break;
        default: Delete(spot)(Form); break;
        }
        if (QTest::currentTestFailed())
            return;
    }
    const QByteArray end = Snapshot(Form);
    WalkHistory(Form, true);
    QCOMPARE(Snapshot(Form), start);
    WalkHistory(Form, false);
    QCOMPARE(Snapshot(Form), end);
}

void TestHistory::typingUndoStaysInTheField()
{
    Draw({20, 20}, {120, 100})(Form);
    Type(0, "eURL", "abc")(Form);
    QTest::keyClick(Form->eURL, Qt::Key_Z, Qt::ControlModifier); // the field's own undo
    QCOMPARE(Form->eURL->text(), QString());
    QCOMPARE(Form->HotSpots().size(), 1);
    QCOMPARE(Form->HotSpots()[0]->URL, QByteArray());
    QTest::keyClick(Form->eURL, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Form->HotSpots()[0]->URL, QByteArray("abc"));
    // Away from the field, the same key walks the map's history: the link typed is one step.
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {395, 295});
    Form->ScrollBox1->setFocus();
    QTest::keyClick(Form->ScrollBox1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Form->HotSpots()[0]->URL, QByteArray());
    QCOMPARE(Form->Handle1->AttachedControl(), Form->HotSpots()[0]); // brought back selected
    SpinIdle();
    QCOMPARE(Form->eURL->text(), QString());
}

void TestHistory::undoOfADeleteRestoresTheOrder()
{
    Draw({20, 20}, {60, 60})(Form);
    Draw({100, 20}, {140, 60})(Form);
    Draw({200, 20}, {240, 60})(Form);
    Type(1, "eURL", "middle")(Form);
    const QByteArray before = Form->BuildMapMarkup();
    Select(Form, 1);
    QTest::keyClick(Form->Handle1, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget())); // never into a text field
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier); // straight after
    QCOMPARE(Form->BuildMapMarkup(), before);
    QCOMPARE(Form->Handle1->AttachedControl(), Form->HotSpots()[1]);
    SpinIdle();
    QCOMPARE(Form->eURL->text(), QStringLiteral("middle"));
    // Stacked as it was: under the one drawn after it.
    const QObjectList children = Form->ScrollBox1->viewport()->children();
    QVERIFY(children.indexOf(Form->HotSpots()[1]) < children.indexOf(Form->HotSpots()[2]));
}

void TestHistory::actionsSayWhatTheyDo()
{
    const auto hints = [this] {
        SpinIdle(5);
        return QStringList({Form->actUndo->isEnabled() ? Form->actUndo->statusTip() : "-",
                            Form->actRedo->isEnabled() ? Form->actRedo->statusTip() : "-"});
    };
    QCOMPARE(hints(), QStringList({"-", "-"}));
    QCOMPARE(Form->actUndo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(Form->actRedo->shortcuts(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                              QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    Draw({20, 20}, {120, 100})(Form);
    QCOMPARE(hints(), QStringList({"Undo Draw Hotspot", "-"}));
    Nudge(0, Qt::Key_Right, 3)(Form);
    QCOMPARE(hints(), QStringList({"Undo Move Hotspot", "-"}));
    Delete(0)(Form);
    QCOMPARE(hints(), QStringList({"Undo Delete Hotspot", "-"}));
    QVERIFY(TestSupport::clickToolButton(Form, "actUndo"));
    QCOMPARE(hints(), QStringList({"Undo Move Hotspot", "Redo Delete Hotspot"}));
    QVERIFY(TestSupport::clickToolButton(Form, "actUndo"));
    QCOMPARE(hints(), QStringList({"Undo Draw Hotspot", "Redo Move Hotspot"}));
    // Three nudges were one step.
    QCOMPARE(Form->BuildMapMarkup(), QByteArray("<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"20,20,120,100\" HREF=\"\">\n</MAP>\n"));
    // A new change drops what could be redone.
    Type(0, "eTitle", "t")(Form);
    QCOMPARE(hints(), QStringList({"Undo Edit Title", "-"}));
}

// Ctrl+Z pressed again and again on whatever has the focus, as a user does: no step puts the
// focus in a text field, so no press ever undoes the typing of a field instead of the map.
void TestHistory::undoNeverMovesTheFocusIntoAField()
{
    Draw({20, 20}, {120, 100})(Form);
    Draw({150, 40}, {250, 140})(Form);
    Type(0, "eURL", "a")(Form);
    Nudge(1, Qt::Key_Down, 2)(Form);
    const QByteArray end = Form->BuildMapMarkup();
    for (const bool back : {true, false}) {
        for (int i = 0; i < 8; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus && !qobject_cast<QLineEdit *>(focus));
            QTest::keyClick(focus, Qt::Key_Z, back ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
            SpinIdle(2);
            QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
            QCOMPARE(Form->eName->text(), QStringLiteral("m"));
        }
        QCOMPARE(Form->HotSpots().size(), back ? 0 : 2);
    }
    QCOMPARE(Form->BuildMapMarkup(), end);
}

// The pointer resting on the Undo button while it is pressed again and again: the hint panel
// says what the next press will undo, not what the first would have.
void TestHistory::restingPointerReadsTheCurrentHint()
{
    Draw({20, 20}, {120, 100})(Form);
    Nudge(0, Qt::Key_Right, 1)(Form);
    Delete(0)(Form);
    SpinIdle(5);
    QToolButton *button = ToolButtonFor(Form, "actUndo");
    QTest::mouseMove(Form, {5, 5}); // into the window first: the first move gives no Enter
    QTest::mouseMove(button, button->rect().center());
    SpinIdle(5);
    QCOMPARE(Form->StatusBar1->panelText(0), QStringLiteral("Undo Delete Hotspot"));
    for (const char *next : {"Undo Move Hotspot", "Undo Draw Hotspot", "Undo"}) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        SpinIdle(5);
        QCOMPARE(Form->StatusBar1->panelText(0), QLatin1String(next));
    }
}

void TestHistory::historyIsBounded()
{
    Draw({20, 20}, {120, 100})(Form);
    Select(Form, 0);
    for (int i = 0; i < 1010; ++i) // each a step of its own
        Form->cbColour->setCurrentIndex(1 + i % 15);
    QCOMPARE(WalkHistory(Form, true), 1000);
    QCOMPARE(Form->HotSpots().size(), 1); // the drawing is too far back to undo
    QCOMPARE(Form->HotSpots()[0]->PenColor(), Form->cbColour->itemData(1 + 9 % 15).value<TColor>());
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
