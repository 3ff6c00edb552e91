// Reading order: a table of layouts and the order they read in, with the overlaps whose winner
// that order would change, and the order that keeps them.
#include "model/readingorder.h"

#include <QTest>

namespace {
TAreaValues Rect(int x, int y, int w, int h)
{
    TAreaValues area;
    area.ImageBounds = QRect(x, y, w, h);
    return area;
}

TAreaValues Circle(int x, int y, int d)
{
    TAreaValues area = Rect(x, y, d, d);
    area.Shape = stCircle;
    return area;
}

using TPairs = QVector<std::pair<int, int>>;
} // namespace

Q_DECLARE_METATYPE(TPairs)

class TestReadingOrder : public QObject {
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void overlaps_data();
    void overlaps();
};

void TestReadingOrder::order_data()
{
    QTest::addColumn<QVector<TAreaValues>>("areas");
    QTest::addColumn<QVector<int>>("reading");
    QTest::addColumn<TPairs>("changed");
    QTest::addColumn<QVector<int>>("kept");

    QTest::newRow("empty") << QVector<TAreaValues>{} << QVector<int>{} << TPairs{} << QVector<int>{};
    QTest::newRow("already in order") << QVector<TAreaValues>{Rect(0, 0, 10, 10), Rect(20, 0, 10, 10)}
                                      << QVector<int>{0, 1} << TPairs{} << QVector<int>{0, 1};
    // Two rows drawn bottom right first.
    QTest::newRow("rows") << QVector<TAreaValues>{Rect(50, 50, 10, 10), Rect(0, 50, 10, 10), Rect(50, 0, 10, 10),
                                                  Rect(0, 0, 10, 10)}
                          << QVector<int>{3, 2, 1, 0} << TPairs{} << QVector<int>{3, 2, 1, 0};
    // A column: each lower than the last, whatever their left edges.
    QTest::newRow("column") << QVector<TAreaValues>{Rect(5, 40, 10, 10), Rect(0, 20, 10, 10), Rect(9, 0, 10, 10)}
                            << QVector<int>{2, 1, 0} << TPairs{} << QVector<int>{2, 1, 0};
    // Tops a little apart, vertical ranges overlapping: one line, read by left edge.
    QTest::newRow("ragged line") << QVector<TAreaValues>{Rect(40, 3, 10, 10), Rect(0, 6, 10, 10), Rect(20, 0, 10, 10)}
                                 << QVector<int>{1, 2, 0} << TPairs{} << QVector<int>{1, 2, 0};
    // A tall area makes one line of two that lie one above the other beside it.
    QTest::newRow("chain makes a line")
        << QVector<TAreaValues>{Rect(20, 30, 10, 10), Rect(20, 0, 10, 10), Rect(0, 0, 10, 40), Rect(0, 60, 10, 10)}
        << QVector<int>{2, 1, 0, 3} << TPairs{} << QVector<int>{2, 1, 0, 3};
    QTest::newRow("equal tops: by left, then markup")
        << QVector<TAreaValues>{Rect(30, 0, 10, 10), Rect(0, 0, 10, 20), Rect(30, 0, 10, 10)}
        << QVector<int>{1, 0, 2} << TPairs{} << QVector<int>{1, 0, 2};
    // A circle on a line with rectangles, its range from its centre and radius.
    QTest::newRow("circle beside rectangles")
        << QVector<TAreaValues>{Rect(40, 0, 10, 10), Circle(20, 2, 12), Rect(0, 4, 10, 10), Rect(0, 30, 10, 10)}
        << QVector<int>{2, 1, 0, 3} << TPairs{} << QVector<int>{2, 1, 0, 3};
    // The later, higher area overlaps the first: reading would hand it the overlap.
    QTest::newRow("overlap kept")
        << QVector<TAreaValues>{Rect(10, 10, 30, 30), Rect(20, 40, 10, 10), Rect(0, 0, 30, 30)}
        << QVector<int>{2, 0, 1} << TPairs{{0, 2}} << QVector<int>{0, 2, 1};
    // Circles whose boxes meet but whose shapes do not: no overlap to keep.
    QTest::newRow("circle corners do not overlap")
        << QVector<TAreaValues>{Circle(18, 18, 20), Circle(0, 0, 20)} << QVector<int>{1, 0} << TPairs{} << QVector<int>{1, 0};
    QTest::newRow("circle over a rectangle")
        << QVector<TAreaValues>{Rect(10, 10, 20, 20), Circle(0, 0, 16)} << QVector<int>{1, 0} << TPairs{{0, 1}}
        << QVector<int>{0, 1};
}

void TestReadingOrder::order()
{
    QFETCH(QVector<TAreaValues>, areas);
    QFETCH(QVector<int>, reading);
    QFETCH(TPairs, changed);
    QFETCH(QVector<int>, kept);
    const TReadingOrder plain = ReadingOrder(areas, false);
    QCOMPARE(plain.Order, reading);
    QCOMPARE(plain.Changed, changed);
    const TReadingOrder keeping = ReadingOrder(areas, true);
    QCOMPARE(keeping.Order, kept);
    QCOMPARE(keeping.Changed, changed);
}

void TestReadingOrder::overlaps_data()
{
    QTest::addColumn<TAreaValues>("a");
    QTest::addColumn<TAreaValues>("b");
    QTest::addColumn<bool>("overlap");
    QTest::newRow("rectangles sharing an edge") << Rect(0, 0, 10, 10) << Rect(10, 0, 10, 10) << false;
    QTest::newRow("rectangles one pixel in") << Rect(0, 0, 10, 10) << Rect(9, 9, 10, 10) << true;
    QTest::newRow("circle near a corner") << Circle(0, 0, 20) << Rect(18, 18, 10, 10) << false;
    QTest::newRow("circle on an edge") << Circle(0, 0, 20) << Rect(18, 5, 10, 10) << true;
    QTest::newRow("circles apart diagonally") << Circle(0, 0, 20) << Circle(17, 17, 20) << false;
    QTest::newRow("circles close") << Circle(0, 0, 20) << Circle(12, 12, 20) << true;
    QTest::newRow("empty rectangle") << Rect(0, 0, 0, 10) << Rect(0, 0, 10, 10) << false;
}

void TestReadingOrder::overlaps()
{
    QFETCH(TAreaValues, a);
    QFETCH(TAreaValues, b);
    QFETCH(bool, overlap);
    QCOMPARE(AreasOverlap(a, b), overlap);
    QCOMPARE(AreasOverlap(b, a), overlap);
}

QTEST_MAIN(TestReadingOrder)
#include "tst_readingorder.moc"
