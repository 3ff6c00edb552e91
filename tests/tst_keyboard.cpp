// Making a map with the keyboard alone: keys for the commands, drawing, moving and resizing
// with keys, and stepping through the hotspots; every key event is a real one.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "model/coords.h"
#include "editor/hotspot.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {
// Keys sent to whatever has the focus, as a keyboard does.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

struct TKey {
    int Key;
    Qt::KeyboardModifiers Modifiers;
};
} // namespace

Q_DECLARE_METATYPE(QVector<TKey>)

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keysMakeTheMarkup_data();
    void keysMakeTheMarkup();
    void tabStepsThroughTheAreas();
    void commandKeys();
    void aWholeMapWithoutAMouse();
    void keyedBounds_data();
    void keyedBounds();
    void smallestWindowReachesEveryControl();
    void screenReaderReadsTheMap();

private:
    Tfrmtavrel *Form = nullptr;
};

void TestKeyboard::init()
{
    Form = OpenEditor(Striped({400, 300}), QStringLiteral("m"), {800, 600});
    QVERIFY(QTest::qWaitForWindowActive(Form));
    Form->ScrollBox1->setFocus();
}

void TestKeyboard::cleanup()
{
    CloseEditor(Form);
}

void TestKeyboard::keysMakeTheMarkup_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("zoomKeys"); // Ctrl+= (positive) or Ctrl+- presses first
    QTest::addColumn<QVector<TKey>>("keys"); // after Insert
    QTest::addColumn<QPoint>("moved");       // what the keys do to the inserted area
    QTest::addColumn<QSize>("grown");
    QTest::addColumn<QByteArray>("coords");  // at 100 %, the whole result
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // The middle of the picture in view is the centre of the new area: 30 by 30 on a 400 by 300
    // picture, a tenth of its shorter side.
    QTest::newRow("insert") << 0 << 0 << QVector<TKey>{} << QPoint() << QSize() << QByteArray("185,135,215,165");
    QTest::newRow("move by one and by ten") << 0 << 0
        << QVector<TKey>{{Qt::Key_Right, none}, {Qt::Key_Down, ctrl}, {Qt::Key_Left, ctrl}} << QPoint(-9, 10) << QSize()
        << QByteArray("176,145,206,175");
    QTest::newRow("grow and shrink") << 0 << 0
        << QVector<TKey>{{Qt::Key_Right, shift}, {Qt::Key_Down, shift | ctrl}, {Qt::Key_Up, shift}} << QPoint() << QSize(1, 9)
        << QByteArray("185,135,216,174");
    QTest::newRow("shrink to nothing, no further") << 0 << 0
        << QVector<TKey>(5, TKey{Qt::Key_Left, shift | ctrl}) << QPoint() << QSize(-30, 0) << QByteArray("185,135,185,165");
    QTest::newRow("circle stays round") << 1 << 0 << QVector<TKey>{{Qt::Key_Right, shift | ctrl}, {Qt::Key_Down, shift}}
        << QPoint() << QSize(11, 11) << QByteArray("205,155,20");
    QTest::newRow("at 400 %") << 0 << 4 << QVector<TKey>{{Qt::Key_Right, ctrl}, {Qt::Key_Right, shift}, {Qt::Key_Up, none}}
        << QPoint(10, -1) << QSize(1, 0) << QByteArray();
    QTest::newRow("at 25 %") << 0 << -4 << QVector<TKey>{{Qt::Key_Up, ctrl}, {Qt::Key_Down, shift}, {Qt::Key_Left, none}}
        << QPoint(-1, -10) << QSize(0, 1) << QByteArray();
    QTest::newRow("at 150 %, circle") << 1 << 1 << QVector<TKey>{{Qt::Key_Left, shift}, {Qt::Key_Down, ctrl}}
        << QPoint(0, 10) << QSize(-1, -1) << QByteArray();
}

void TestKeyboard::keysMakeTheMarkup()
{
    QFETCH(int, shape);
    QFETCH(int, zoomKeys);
    QFETCH(QVector<TKey>, keys);
    QFETCH(QPoint, moved);
    QFETCH(QSize, grown);
    QFETCH(QByteArray, coords);
    Form->cbShape->setCurrentIndex(shape);
    for (int i = 0; i < std::abs(zoomKeys); ++i)
        QTest::keyClick(Form, zoomKeys > 0 ? Qt::Key_Equal : Qt::Key_Minus, Qt::ControlModifier);
    Form->ScrollBox1->setFocus();
    const QByteArray start = Form->BuildMapMarkup();
    Press(Qt::Key_Insert);
    QCOMPARE(Form->HotSpots().size(), 1);
    const QRect inserted = Form->HotSpots()[0]->ImageBounds();
    // Centred on the picture pixel under the middle of the picture in view, whatever the zoom.
    const QRect shown = Form->ScrollBox1->viewport()->rect() & Form->Image1->geometry();
    const QPoint middle = BoxToImage(shown.topLeft() + QPoint(shown.width() / 2, shown.height() / 2), Form->Image1->View());
    QCOMPARE(inserted.topLeft() + QPoint(inserted.width() / 2, inserted.height() / 2), middle);
    for (const TKey &key : keys)
        Press(key.Key, key.Modifiers);
    const QRect expected(inserted.topLeft() + moved, inserted.size() + grown);
    const QByteArray markup = Form->BuildMapMarkup();
    const QByteArray want = coords.isEmpty() ? CoordinatesText(TShapeType(shape), expected) : coords;
    QVERIFY2(markup.contains("COORDS=\"" + want + '"'), markup);
    // Each key a step, or merged with the ones like it; undo everything gives the start.
    for (int i = 0; i < 10; ++i) {
        Form->actUndoUpdate();
        if (!Form->actUndo->isEnabled())
            break;
        Form->actUndo->trigger();
    }
    QCOMPARE(Form->BuildMapMarkup(), start);
}

void TestKeyboard::tabStepsThroughTheAreas()
{
    DragOn(Form->Image1, {20, 20}, {60, 60});
    DragOn(Form->Image1, {100, 20}, {140, 60});
    DragOn(Form->Image1, {200, 20}, {240, 60});
    {
        THotSpotState values = Form->Document().Area(1);
        values.Area.URL = "b.html";
        Form->Document().EditArea({}, 1, values);
    }
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {390, 290}); // nothing selected
    Form->ScrollBox1->setFocus();
    const auto selected = [this] { return int(Form->HotSpots().indexOf(qobject_cast<THotSpot *>(Form->Handle1->AttachedControl()))); };
    Press(Qt::Key_Tab);
    QCOMPARE(selected(), 0);
    Press(Qt::Key_Tab);
    QCOMPARE(selected(), 1);
    QCOMPARE(Form->StatusBar1->panelText(2), QStringLiteral(" URL [b.html]  "));
    QCOMPARE(QApplication::focusWidget(), Form->Handle1);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(selected(), 0);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    QCOMPARE(selected(), 2);
    // Past the last, Tab leaves the picture for the next control, as a browser's Tab leaves a map.
    Press(Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != Form->Handle1 && QApplication::focusWidget() != Form->ScrollBox1);
    QCOMPARE(selected(), 2);
}

void TestKeyboard::commandKeys()
{
    // Return in Name, and Ctrl+Return anywhere, press OK.
    Form->eName->setFocus();
    Press(Qt::Key_Return);
    QCOMPARE(Form->result(), int(mrOk));
    Form->setResult(mrNone);
    Form->show();
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form));
    Form->eURL->setEnabled(true);
    Form->ScrollBox1->setFocus();
    Press(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(Form->result(), int(mrOk));
    // An empty name is refused as by the button.
    Form->setResult(mrNone);
    Form->show();
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form));
    Form->eName->clear();
    Form->ScrollBox1->setFocus();
    QCOMPARE(MessageFrom([] { Press(Qt::Key_Return, Qt::ControlModifier); }), QStringLiteral("Map name should be defined"));
    QCOMPARE(Form->result(), int(mrNone));
    // Ctrl+I, Ctrl+O and Ctrl+S open their file dialogs.
    Form->eName->setText("m");
    for (const int key : {Qt::Key_I, Qt::Key_O, Qt::Key_S}) {
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form));
        Form->ScrollBox1->setFocus();
        TestSupport::ModalDriver<QFileDialog> files(QString(), [](QFileDialog *dialog) { dialog->reject(); });
        Press(key, Qt::ControlModifier);
        QVERIFY2(files.ran(), qPrintable(QString::number(key)));
    }
}

// From an empty dialog to OK with keys alone: no pointer event at all.
void TestKeyboard::aWholeMapWithoutAMouse()
{
    delete Form;
    Form = new Tfrmtavrel;
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form));
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form));
    QTemporaryDir dir;
    const QString picture = dir.filePath("door.bmp");
    QVERIFY(Striped({300, 200}).save(picture, "BMP"));
    {
        TestSupport::ModalDriver<QFileDialog> files(QString(), [&](QFileDialog *dialog) {
            QTest::keyClicks(dialog->focusWidget(), picture);
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        Press(Qt::Key_I, Qt::ControlModifier);
        QVERIFY(files.ran());
    }
    QCOMPARE(Form->Image1->Picture().size(), QSize(300, 200));
    Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form));
    // Tab to the picture, Insert an area, move and size it, type its link.
    for (int i = 0; i < 20 && QApplication::focusWidget() != Form->ScrollBox1; ++i)
        Press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form->ScrollBox1);
    Press(Qt::Key_Insert);
    Press(Qt::Key_Right, Qt::ControlModifier);
    Press(Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
    for (const char c : QByteArray("door.html")) // each to the focused control, as typed
        QTest::keyClick(QApplication::focusWidget(), c);
    QCOMPARE(QApplication::focusWidget(), Form->eURL);
    // The name by its label's key, then Return for OK.
    Press(Qt::Key_N, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Form->eName);
    QTest::keyClicks(Form->eName, "doors");
    Press(Qt::Key_Return);
    QCOMPARE(Form->result(), int(mrOk));
    const QByteArray markup = Form->BuildMapMarkup();
    QVERIFY2(markup.contains("<MAP NAME=\"doors\">"), markup);
    QVERIFY2(markup.contains("COORDS=\"148,88,172,122\" HREF=\"door.html\""), markup);
}

void TestKeyboard::keyedBounds_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QPoint>("direction");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("grow");
    QTest::addColumn<QRect>("after"); // from (10, 20, 30, 40)
    QTest::newRow("move left by ten") << 0 << QPoint(-1, 0) << 10 << false << QRect(0, 20, 30, 40);
    QTest::newRow("move up past the corner") << 0 << QPoint(0, -1) << 30 << false << QRect(10, -10, 30, 40);
    QTest::newRow("grow right") << 0 << QPoint(1, 0) << 1 << true << QRect(10, 20, 31, 40);
    QTest::newRow("shrink up") << 0 << QPoint(0, -1) << 10 << true << QRect(10, 20, 30, 30);
    QTest::newRow("shrink past nothing") << 0 << QPoint(-1, 0) << 100 << true << QRect(10, 20, 0, 40);
    QTest::newRow("circle grows square") << 1 << QPoint(0, 1) << 1 << true << QRect(10, 20, 31, 31);
    QTest::newRow("circle shrinks square") << 1 << QPoint(-1, 0) << 10 << true << QRect(10, 20, 20, 20);
    QTest::newRow("circle moves as it is") << 1 << QPoint(1, 0) << 10 << false << QRect(20, 20, 30, 40);
}

void TestKeyboard::keyedBounds()
{
    QFETCH(int, shape);
    QFETCH(QPoint, direction);
    QFETCH(int, step);
    QFETCH(bool, grow);
    QFETCH(QRect, after);
    QCOMPARE(KeyedImageBounds(TShapeType(shape), QRect(10, 20, 30, 40), direction, step, grow), after);
}

// At the least size the window takes, the detail panel scrolls, so that every control in it can
// be brought into view; at the size it opens with, it has all the room it needs.
void TestKeyboard::smallestWindowReachesEveryControl()
{
    QScrollArea *details = Form->findChild<QScrollArea *>("sbDetails");
    QVERIFY(details);
    Form->resize(Form->sizeHint().expandedTo(QSize(663, 590)));
    SpinIdle();
    QVERIFY(!details->verticalScrollBar()->isVisible());
    Form->resize(Form->minimumSize());
    SpinIdle();
    QCOMPARE(Form->size(), QSize(400, 338));
    QVERIFY(details->verticalScrollBar()->isVisible());
    const QList<QWidget *> controls = Form->pnlStatus->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QVERIFY(controls.size() > 10);
    for (QWidget *control : controls) {
        const QRect at = control->geometry(); // in the panel
        details->ensureVisible(at.center().x(), at.center().y(), at.width() / 2 + 1, at.height() / 2 + 1);
        // Whole from top to bottom; the scroll bar may cover a few pixels of its right end.
        const QRect seen(control->mapTo(details->viewport(), QPoint()), control->size());
        const QRect view = details->viewport()->rect();
        QVERIFY2(seen.top() >= view.top() && seen.bottom() <= view.bottom() && seen.left() >= view.left()
                     && (seen & view).width() >= seen.width() * 9 / 10,
                 qPrintable(control->objectName()));
    }
    // Tabbing into a field scrolls it into view.
    details->verticalScrollBar()->setValue(0);
    Form->cbPenStyle->setFocus();
    Press(Qt::Key_Tab);
    QWidget *next = QApplication::focusWidget();
    QVERIFY(Form->pnlStatus->isAncestorOf(next) && next != Form->cbPenStyle);
    const QPoint top = next->mapTo(details->viewport(), QPoint());
    QVERIFY(top.y() >= 0 && top.y() + next->height() <= details->viewport()->height());
}

// What Qt's accessibility interfaces give a screen reader: names and roles of the picture, the
// hotspots, the fields and the lists.
void TestKeyboard::screenReaderReadsTheMap()
{
    const auto name = [](QObject *object) { return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name); };
    const auto role = [](QObject *object) { return QAccessible::queryAccessibleInterface(object)->role(); };
    Press(Qt::Key_Insert);
    QTest::keyClicks(Form->eURL, "a.html");
    Form->eAlt->setText("Door");
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {390, 290}); // nothing selected
    Form->cbShape->setCurrentIndex(1);
    DragOn(Form->Image1, {20, 20}, {61, 60});
    {
        THotSpotState values = Form->Document().Area(1);
        values.Area.Title = "Round";
        Form->Document().EditArea({}, 1, values);
    }
    SpinIdle();
    QCOMPARE(name(Form->HotSpots()[0]), QStringLiteral("Area 1, rectangle 185,135,215,165, link a.html, alt Door"));
    QCOMPARE(role(Form->HotSpots()[0]), QAccessible::Link);
    QCOMPARE(name(Form->HotSpots()[1]), QStringLiteral("Area 2, circle 40,40,20, link none, alt none, title Round"));
    QCOMPARE(name(Form->Handle1), name(Form->HotSpots()[1])); // the handle speaks for the selection
    QCOMPARE(name(Form->Image1), QStringLiteral("Picture, 400 by 300 pixels"));
    QCOMPARE(role(Form->Image1), QAccessible::Graphic);
    QCOMPARE(QAccessible::queryAccessibleInterface(Form->Image1)->text(QAccessible::Description).left(8), QStringLiteral("2 areas;"));
    QCOMPARE(name(Form->eURL), QStringLiteral("URL"));
    QCOMPARE(name(Form->eName), QStringLiteral("Name:"));
    QAccessibleInterface *check = QAccessible::queryAccessibleInterface(Form->lbMapCheck);
    QCOMPARE(check->role(), QAccessible::List);
    QVERIFY(check->childCount() > 0);
    QStringList rows;
    for (int i = 0; i < check->childCount(); ++i)
        rows << check->child(i)->text(QAccessible::Name);
    QVERIFY2(rows.filter(QRegularExpression("^Area 2: ")).size() > 0, qPrintable(rows.join('|')));
    // Tab to the first area: the focused handle now names it.
    QCOMPARE(QApplication::focusWidget(), Form->Handle1);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(name(Form->Handle1), name(Form->HotSpots()[0]));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
