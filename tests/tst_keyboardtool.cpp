// The picture's keys on a plain document, without a window: where Tab and Shift+Tab go, and
// what Insert draws.
#include "document/mapdocument.h"
#include "editor/keyboardtool.h"

#include <QTest>

namespace {
// A tool whose view shows `picture` with the pixel `middle` in the middle; `shown` counts the
// times it brings the selection into view.
TKeyboardTool Tool(TMapDocument &document, int &shown, QSize picture = {}, QPoint middle = {})
{
    // The hot spot factory only records the bounds it is handed, so insert() can read back the
    // rectangle Insert worked out; Run returns 0 and Edited does nothing, since neither test looks
    // at them.
    return TKeyboardTool(document, {.NewHotSpot = [](const QRect &bounds) {
                                        THotSpotState state;
                                        state.Area.ImageBounds = bounds;
                                        return state;
                                    },
                                    .PictureSize = [picture] { return picture; },
                                    .MiddleInView = [middle] { return middle; },
                                    .Run = [] { return 0; },
                                    .Edited = [] {},
                                    .ShowSelected = [&shown] { ++shown; }});
}
} // namespace

class TestKeyboardTool : public QObject {
    Q_OBJECT
private slots:
    void step_data();
    void step();
    void insert_data();
    void insert();
};

void TestKeyboardTool::step_data()
{
    QTest::addColumn<int>("areas");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("after"); // -2: the key is left for the next control
    // With nothing selected (-1), Tab is expected to start at the first area, and Shift+Tab at the
    // last: with three areas, index 2.
    QTest::newRow("none selected, Tab") << 3 << -1 << true << 0;
    QTest::newRow("none selected, Shift+Tab") << 3 << -1 << false << 2;
    QTest::newRow("next") << 3 << 1 << true << 2;
    QTest::newRow("previous") << 3 << 1 << false << 0;
    // At either end Step is expected to return false and keep the selection, so focus can move on
    // to the next control.
    QTest::newRow("past the last") << 3 << 2 << true << -2;
    QTest::newRow("before the first") << 3 << 0 << false << -2;
    // Without areas there is nowhere to step, whichever way.
    QTest::newRow("no areas, Tab") << 0 << -1 << true << -2;
    QTest::newRow("no areas, Shift+Tab") << 0 << -1 << false << -2;
}

void TestKeyboardTool::step()
{
    QFETCH(int, areas);
    QFETCH(int, selected);
    QFETCH(bool, forward);
    QFETCH(int, after);
    TMapDocument document;
    for (int i = 0; i < areas; ++i)
        document.AddArea({}, {});
    document.Select(selected);
    int shown = 0;
    TKeyboardTool tool = Tool(document, shown);
    // Step must return true exactly when the selection moved; a row with -2 also expects the old
    // selection and no ShowSelected call, any other row exactly one call.
    QCOMPARE(tool.Step(forward), after != -2);
    QCOMPARE(document.Selected(), after == -2 ? selected : after);
    QCOMPARE(shown, after == -2 ? 0 : 1);
}

void TestKeyboardTool::insert_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("middle");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("no picture") << QSize() << QPoint(100, 80) << QRect(76, 56, 48, 48);
    // The expected square's side is a tenth of the shorter side, centred on the middle: 300 gives
    // 30, so 200 - 15 = 185 and 150 - 15 = 135. With no picture a 48 square: 100 - 24 = 76.
    QTest::newRow("a tenth of the shorter side") << QSize(400, 300) << QPoint(200, 150) << QRect(185, 135, 30, 30);
    // 250 / 10 = 25, and half of 25 is taken as 12: 225 - 12 = 213.
    QTest::newRow("odd side") << QSize(450, 250) << QPoint(225, 125) << QRect(213, 113, 25, 25);
    // A tenth of 200 is 20, raised to 24: 150 - 12 = 138.
    QTest::newRow("no smaller than 24") << QSize(300, 200) << QPoint(150, 100) << QRect(138, 88, 24, 24);
    // A tenth of 2000 is 200, cut to 100; the square is not kept inside the picture: 10 - 50 =
    // -40.
    QTest::newRow("no larger than 100") << QSize(3000, 2000) << QPoint(10, 20) << QRect(-40, -30, 100, 100);
}

void TestKeyboardTool::insert()
{
    QFETCH(QSize, picture);
    QFETCH(QPoint, middle);
    QFETCH(QRect, bounds);
    TMapDocument document;
    // One area first, so the inserted one is expected after it, at index 1.
    document.AddArea({}, {});
    int shown = 0;
    TKeyboardTool tool = Tool(document, shown, picture, middle);
    tool.Insert();
    QCOMPARE(document.Count(), 2);
    QCOMPARE(document.Area(1).Area.ImageBounds, bounds);
    QCOMPARE(document.Selected(), 1); // and brought into view
    QCOMPARE(shown, 1);
}

QTEST_GUILESS_MAIN(TestKeyboardTool)
#include "tst_keyboardtool.moc"
