// What the map check says a browser will do with a map, on plain values.
#include "model/mapcheck.h"

#include "model/coords.h"

#include <QRandomGenerator>
#include <QDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

// Lets TMapValues be a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(TMapValues)

namespace {
// Takes two corners, the right and bottom ones exclusive, and turns them into QRect's position and
// size: Rect(0, 0, 30, 30) covers pixels 0 to 29; the two fields between link and alternative text
// are left empty.
TAreaValues Rect(int x1, int y1, int x2, int y2, QByteArray url = "a.html", QByteArray alt = "A")
{
    return {stRectangle, QRect(x1, y1, x2 - x1, y2 - y1), url, {}, {}, alt};
}

// An area given by centre and radius, stored as its bounding square: Circle(20, 20, 15) becomes
// QRect(5, 5, 30, 30).
TAreaValues Circle(int cx, int cy, int r, QByteArray url = "a.html", QByteArray alt = "A")
{
    return {stCircle, QRect(cx - r, cy - r, 2 * r, 2 * r), url, {}, {}, alt};
}

// A picture of 400 × 300 unless another size is given; an empty QSize stands for no picture at
// all.
TMapValues Map(QVector<TAreaValues> areas, QSize picture = QSize(400, 300), QByteArray name = "nav")
{
    TMapValues map;
    map.Name = name;
    map.ImageLocation = "nav.gif";
    map.PictureSize = picture;
    map.Areas = std::move(areas);
    return map;
}

// Names for Brief's lines; "?" is reached only by a value outside the listed kinds.
const char *KindName(TFindingKind kind)
{
    switch (kind) {
    case TFindingKind::Unreachable: return "Unreachable";
    case TFindingKind::PartlyCovered: return "PartlyCovered";
    case TFindingKind::NoSize: return "NoSize";
    case TFindingKind::OutsidePicture: return "OutsidePicture";
    case TFindingKind::PartlyOutside: return "PartlyOutside";
    case TFindingKind::EmptyLink: return "EmptyLink";
    case TFindingKind::NoAlt: return "NoAlt";
    case TFindingKind::Quote: return "Quote";
    case TFindingKind::SpaceInName: return "SpaceInName";
    case TFindingKind::SmallTarget: return "SmallTarget";
    case TFindingKind::NotChecked: return "NotChecked";
    case TFindingKind::ImageNotLoaded: return "ImageNotLoaded";
    case TFindingKind::LocalImage: return "LocalImage";
    }
    return "?";
}

// "2:Unreachable[1]": area 2, under area 1, both counted from 1; "Map:SpaceInName".
QStringList Brief(const QVector<TFinding> &findings)
{
    QStringList out;
    for (const TFinding &f : findings) {
        // A negative Area marks a finding about the whole map; area numbers in the text are
        // shifted up by one.
        QString line = (f.Area < 0 ? QStringLiteral("Map") : QString::number(f.Area + 1)) + ':' + KindName(f.Kind);
        if (!f.Over.isEmpty()) {
            QStringList over;
            for (int a : f.Over)
                over << QString::number(a + 1);
            line += '[' + over.join(',') + ']';
        }
        out << line;
    }
    return out;
}

// The check as it was: every area's rows against the union of the earlier ones, row by row.
// Slow, but plain enough to trust; only the overlap findings, with nested areas let be.
namespace reference {
using TSpan = std::pair<qint64, qint64>;

// A half-open box; an intersection of boxes that do not meet comes out with Left >= Right or Top
// >= Bottom, which IsEmpty catches.
struct TBox {
    qint64 Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool IsEmpty() const { return Left >= Right || Top >= Bottom; }
    TBox operator&(const TBox &o) const
    {
        return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    }
};

// A pixel's centre inside the circle, worked out in doubles: the centres lie on half pixels.
struct TPixels {
    // AreaCoords gives centre and radius for a circle, otherwise left, top, right and bottom; both
    // are kept as a half-open Box.
    explicit TPixels(const TAreaValues &area)
    {
        const QVector<int> n = AreaCoords(area.Shape, area.ImageBounds);
        Circle = IsCircle(area.Shape);
        if (Circle) {
            Cx = n[0], Cy = n[1], R = n[2];
            Box = {Cx - R, Cy - R, Cx + R, Cy + R};
        } else {
            Box = {n[0], n[1], n[2], n[3]};
        }
    }
    // The row's pixels as a half-open span, {0, 0} when none. A circle is scanned pixel by pixel:
    // with R 1 at (10, 10), row 9 holds x 9 and 10 (0.25 + 0.25 < 1), row 8 none (dy² = 2.25), so
    // four pixels in all.
    TSpan Row(qint64 y) const
    {
        if (y < Box.Top || y >= Box.Bottom)
            return {0, 0};
        if (!Circle)
            return {Box.Left, Box.Right};
        qint64 first = 0, end = 0;
        for (qint64 x = Box.Left; x < Box.Right; ++x) {
            const double dx = x + 0.5 - Cx, dy = y + 0.5 - Cy;
            if (dx * dx + dy * dy < double(R) * R) {
                // first and end start equal, so the first pixel found sets first; a circle's row
                // is unbroken, so one span is enough.
                if (first >= end)
                    first = x;
                end = x + 1;
            }
        }
        return {first, end};
    }
    bool Circle = false;
    qint64 Cx = 0, Cy = 0, R = 0;
    TBox Box;
};

// The union of the earlier areas' pixels, each row kept as spans that neither overlap nor touch.
class TCoverage {
public:
    // Because a row's spans are disjoint, summing each one's overlap with s counts no pixel twice;
    // a row never added gives 0.
    qint64 Covered(qint64 y, TSpan s) const
    {
        const auto row = FRows.find(y);
        if (row == FRows.end())
            return 0;
        qint64 covered = 0;
        for (const TSpan &span : row->second)
            covered += std::max<qint64>(0, std::min(span.second, s.second) - std::max(span.first, s.first));
        return covered;
    }
    // Every span that overlaps or touches s is folded into it: with [0, 10) and [20, 30) in the
    // row, adding [10, 20) leaves the single span [0, 30).
    void Add(qint64 y, TSpan s)
    {
        std::vector<TSpan> &row = FRows[y];
        std::vector<TSpan> merged;
        for (const TSpan &span : row) {
            if (span.second < s.first || span.first > s.second)
                merged.push_back(span);
            else
                s = {std::min(s.first, span.first), std::max(s.second, span.second)};
        }
        merged.push_back(s);
        row = std::move(merged);
    }

private:
    std::unordered_map<qint64, std::vector<TSpan>> FRows;
};

// "2:Unreachable[1]" and "2:PartlyCovered[1]" lines, as Brief writes them.
QStringList Overlaps(const TMapValues &map)
{
    // The area a browser can be reached in: the picture, or without one 0 to MaxImageCoordinate,
    // so negative coordinates are cut off either way.
    const TBox reach = map.PictureSize.isEmpty() ? TBox{0, 0, MaxImageCoordinate, MaxImageCoordinate}
                                                 : TBox{0, 0, map.PictureSize.width(), map.PictureSize.height()};
    // The clipped span can come out with first >= second; each caller tests for that.
    const auto clipped = [&](const TPixels &p, qint64 y) {
        const TSpan s = p.Row(y);
        return TSpan{std::max(s.first, reach.Left), std::min(s.second, reach.Right)};
    };
    TCoverage coverage;
    // The areas already judged, with their indexes, to name which of them a later area meets.
    std::vector<std::pair<int, TPixels>> earlier;
    QStringList out;
    for (int i = 0; i < map.Areas.size(); ++i) {
        const TPixels pixels(map.Areas[i]);
        const TBox reached = pixels.Box & reach;
        // An area of no size, or wholly outside the reach, is neither judged nor added to the
        // coverage nor kept among the earlier ones.
        if (pixels.Box.IsEmpty() || reached.IsEmpty())
            continue;
        // total counts the area's pixels in reach, covered those already under the union of the
        // earlier areas.
        qint64 total = 0, covered = 0;
        for (qint64 y = reached.Top; y < reached.Bottom; ++y) {
            const TSpan s = clipped(pixels, y);
            if (s.first < s.second) {
                total += s.second - s.first;
                covered += coverage.Covered(y, s);
            }
        }
        QStringList over, partly;
        for (const auto &[j, other] : earlier) {
            // meet: some row where both have pixels in common. inside: every row of the earlier
            // area lies within this one's span, so the earlier area is nested in it and is not
            // counted as partly covering it.
            bool meet = false, inside = true;
            const TBox rows = other.Box & reach;
            for (qint64 y = rows.Top; y < rows.Bottom; ++y) {
                const TSpan a = clipped(pixels, y), b = clipped(other, y);
                if (b.first >= b.second)
                    continue;
                meet = meet || (a.first < a.second && std::max(a.first, b.first) < std::min(a.second, b.second));
                inside = inside && a.first <= b.first && b.second <= a.second;
            }
            if (meet)
                over << QString::number(j + 1);
            if (meet && !inside)
                partly << QString::number(j + 1);
        }
        const QString at = QString::number(i + 1);
        // Unreachable takes the place of PartlyCovered and lists every earlier area met; total > 0
        // keeps an area with no pixels in reach from counting as wholly covered.
        if (total > 0 && covered == total)
            out << at + ":Unreachable[" + over.join(',') + ']';
        else if (!partly.isEmpty())
            out << at + ":PartlyCovered[" + partly.join(',') + ']';
        // Added only after being judged, so an area never covers itself.
        for (qint64 y = reached.Top; y < reached.Bottom; ++y)
            if (const TSpan s = clipped(pixels, y); s.first < s.second)
                coverage.Add(y, s);
        earlier.emplace_back(i, pixels);
    }
    return out;
}
} // namespace reference

// Keeps just the kinds the reference works out, so the two lists compare like with like.
QStringList OverlapsOnly(const QStringList &brief)
{
    QStringList out;
    for (const QString &line : brief)
        if (line.contains(":Unreachable") || line.contains(":PartlyCovered"))
            out << line;
    return out;
}

// Small maps of every kind of meeting: apart, touching, crossing, nested either way, equal,
// partly off the picture; circles and rectangles mixed.
TMapValues RandomMap(QRandomGenerator &random)
{
    // bounded excludes its upper end, so hi + 1 makes both lo and hi possible.
    const auto pick = [&](int lo, int hi) { return int(random.bounded(lo, hi + 1)); };
    QVector<TAreaValues> areas;
    const int count = pick(2, 12);
    for (int i = 0; i < count; ++i) {
        const bool circle = pick(0, 2) == 0;
        QRect bounds;
        // A third of the time near an earlier area: grow from -6 to 6 puts it inside or around it,
        // and the extra -1 to 1 on the left and bottom shifts one edge so that it only nearly
        // nests.
        if (!areas.isEmpty() && pick(0, 2) == 0) { // inside or around an earlier one
            const QRect near = areas[pick(0, int(areas.size()) - 1)].ImageBounds;
            const int grow = pick(-6, 6);
            bounds = near.adjusted(-grow + pick(-1, 1), -grow, grow, grow + pick(-1, 1));
        } else {
            // Positions from -10 and sizes from 0, so areas cross the 64 × 48 picture's edges and
            // some have no size.
            bounds = QRect(pick(-10, 60), pick(-10, 44), pick(0, 36), pick(0, 30));
        }
        if (circle) {
            // A circle's square is centred on the rectangle's centre, its radius half the shorter
            // side: 30 × 20 gives r 10 and a 20 square.
            const int r = std::max(0, std::min(bounds.width(), bounds.height()) / 2);
            bounds = QRect(bounds.center().x() - r, bounds.center().y() - r, 2 * r, 2 * r);
        }
        // normalized undoes the inversion a negative grow can cause.
        areas.append({circle ? stCircle : stRectangle, bounds.normalized(), "a.html", {}, {}, "A"});
    }
    return Map(areas, QSize(64, 48));
}
} // namespace

class TestMapCheck : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void circlesHoldThePixelsWhoseCentreIsInside();
    void wording();
    void hugeMapsStayQuick();
    void agreesWithTheRowByRowCheck_data();
    void agreesWithTheRowByRowCheck();
    void agreesWithTheRowByRowCheckOnRandomMaps();
    void recheckGivesTheWholeCheck();
    void recheckDeclines();
    void nesting_data();
    void nesting();
    void imageLocation_data();
    void imageLocation();
    void stopsWhenAsked();
};

void TestMapCheck::findings_data()
{
    QTest::addColumn<TMapValues>("map");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a lone area with link and text") << Map({Rect(0, 0, 30, 30)}) << QStringList();
    QTest::newRow("no areas") << Map({}) << QStringList();
    QTest::newRow("empty link, no alternative text") << Map({Rect(0, 0, 30, 30, "", "")}) << QStringList({"1:EmptyLink", "1:NoAlt"});
    // The first area in the markup wins where areas overlap.
    QTest::newRow("a rectangle over a circle") << Map({Rect(0, 0, 40, 40), Circle(20, 20, 15)})
                                               << QStringList({"2:Unreachable[1]"});
    // The rectangle's pixel (39, 39) lies outside the circle, so only part of it is under area 1.
    QTest::newRow("a circle over a rectangle") << Map({Circle(20, 20, 20), Rect(15, 15, 40, 40)})
                                               << QStringList({"2:PartlyCovered[1]"});
    QTest::newRow("a rectangle wholly in a circle") << Map({Circle(50, 50, 40), Rect(40, 40, 64, 64)})
                                                    << QStringList({"2:Unreachable[1]"});
    // The nearest pixel to the centre, (23, 23), has its centre 76.5 away on each axis: 2 × 76.5²
    // = 11704.5, more than 100² = 10000, so the two never meet; 24 × 24 is also just large enough.
    QTest::newRow("the corner of a circle's square is not the circle")
        << Map({Circle(100, 100, 100), Rect(0, 0, 24, 24)}) << QStringList();
    // Area 3 spans x 20 to 59, left of 40 under area 1 and the rest under area 2, so neither alone
    // covers it.
    QTest::newRow("covered by two together") << Map({Rect(0, 0, 40, 40), Rect(40, 0, 80, 40), Rect(20, 10, 60, 34)})
                                             << QStringList({"3:Unreachable[1,2]"});
    // Right edges are exclusive: the first ends at pixel 29 and the second starts at 30.
    QTest::newRow("side by side, right edges exclusive") << Map({Rect(0, 0, 30, 30), Rect(30, 0, 60, 30)}) << QStringList();
    QTest::newRow("no width, radius 0")
        << Map({Rect(5, 5, 5, 40), Circle(50, 50, 0)}) << QStringList({"1:NoSize", "2:NoSize"});
    // The circle holds pixels 9 and 10 on both axes; Rect(8, 8, 10, 10) shares (9, 9) with it and
    // Rect(10, 10, 12, 12) shares (10, 10).
    QTest::newRow("a radius of 1 holds four pixels, no more")
        << Map({Circle(10, 10, 1), Rect(8, 8, 10, 10, "b"), Rect(10, 10, 12, 12, "c")})
        << QStringList({"1:SmallTarget", "2:PartlyCovered[1]", "2:SmallTarget", "3:PartlyCovered[1]", "3:SmallTarget"});
    QTest::newRow("outside the picture, wholly and partly")
        << Map({Rect(420, 0, 460, 30), Rect(380, 280, 420, 320)}) << QStringList({"1:OutsidePicture", "2:PartlyOutside"});
    // Area 1 is cut to x 390 to 399; area 2, at 400 to 439, lies wholly off the picture, so it is
    // not reported as under area 1 though its markup lies inside area 1's.
    QTest::newRow("overlaps outside the picture do not count")
        << Map({Rect(390, 0, 460, 40), Rect(400, 0, 440, 40)}) << QStringList({"1:PartlyOutside", "2:OutsidePicture"});
    QTest::newRow("without a picture nothing is outside it")
        << Map({Rect(-50, 0, -10, 40), Rect(500, 500, 540, 540)}, QSize()) << QStringList();
    QTest::newRow("double quotes in values")
        << Map({{stRectangle, QRect(0, 0, 30, 30), "a\"b", "t\"", "say \"hi\"", "A"}})
        << QStringList({"1:Quote", "1:Quote", "1:Quote"});
    QTest::newRow("a map name with a space and a quote")
        << Map({Rect(0, 0, 30, 30)}, QSize(400, 300), "my \"map\"") << QStringList({"Map:Quote", "Map:SpaceInName"});
    // 23 wide is too small; exactly 24 by 24 is enough.
    QTest::newRow("smaller than 24 by 24") << Map({Rect(0, 0, 23, 40), Rect(100, 0, 124, 24)}) << QStringList({"1:SmallTarget"});
    // Judged as the page shows the picture: at half its size, and at twice it.
    TMapValues half = Map({Rect(0, 0, 40, 40), Rect(100, 0, 148, 48), Rect(350, 0, 420, 48)});
    // Shown at half size: 40 becomes 20, too small, 48 becomes 24, enough; the third, 70 wide,
    // also reaches past the picture's 400.
    half.DisplaySize = QSize(200, 150);
    QTest::newRow("smaller than 24 by 24 as shown") << half << QStringList({"1:SmallTarget", "3:PartlyOutside"});
    TMapValues twice = Map({Rect(0, 0, 12, 12)});
    // Shown at twice the size, 12 becomes 24.
    twice.DisplaySize = QSize(800, 600);
    QTest::newRow("large enough as shown") << twice << QStringList();
}

void TestMapCheck::findings()
{
    QFETCH(TMapValues, map);
    QFETCH(QStringList, expected);
    // Compared in order, so the order CheckMap gives its findings in is checked too.
    QCOMPARE(Brief(CheckMap(map)), expected);
}

void TestMapCheck::circlesHoldThePixelsWhoseCentreIsInside()
{
    // A one-pixel area after a circle is out of a browser's reach exactly when the circle
    // holds that pixel: when the pixel's centre lies inside it.
    for (int r = 0; r <= 9; ++r) {
        // The centre moves by r % 3 so that other positions against the pixel grid are tried; the
        // scan reaches two pixels past the circle's square.
        const int cx = 20 + r % 3, cy = 20;
        for (int y = cy - r - 2; y <= cy + r + 2; ++y)
            for (int x = cx - r - 2; x <= cx + r + 2; ++x) {
                // The same centre test as TPixels::Row.
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const bool inside = dx * dx + dy * dy < double(r) * r;
                const QStringList found = Brief(CheckMap(Map({Circle(cx, cy, r), Rect(x, y, x + 1, y + 1)})));
                QVERIFY2(found.contains("2:Unreachable[1]") == inside,
                         qPrintable(QStringLiteral("r %1, pixel %2,%3: %4").arg(r).arg(x).arg(y).arg(found.join(' '))));
            }
    }
}

void TestMapCheck::wording()
{
    const QVector<TFinding> findings = CheckMap(Map({Rect(0, 0, 40, 40), Rect(40, 0, 80, 40), Rect(20, 10, 60, 34, "", "")}));
    QStringList texts;
    for (const TFinding &f : findings)
        texts << f.Text;
    QCOMPARE(texts, QStringList({"Area 3: a browser never follows it: it lies wholly under areas 1 and 2, earlier in the map",
                                 "Area 3: its link is empty: clicked, it reloads the page",
                                 "Area 3: it has no alternative text: screen readers read out its link instead, and validators report it"}));
    QCOMPARE(CheckMap(Map({Rect(0, 0, 40, 40), Rect(10, 10, 60, 60)})).value(0).Text,
             QStringLiteral("Area 2: where it overlaps area 1, a browser follows area 1, though this area is drawn on top"));
    TMapValues shown = Map({Rect(0, 0, 40, 40)}, QSize(3000, 2000));
    shown.DisplaySize = QSize(750, 500);
    QCOMPARE(CheckMap(shown).value(0).Text,
             QStringLiteral("Area 1: it is smaller than 24 by 24 pixels, less than a pointer target should be, as shown at 750 × 500"));
}

void TestMapCheck::hugeMapsStayQuick()
{
    // Thousands of areas each as large as a big picture: overlaps stop being worked out, and
    // the map says so. CTest's timeout catches a check that does not stop.
    QVector<TAreaValues> areas;
    // i % 7 moves each area's left edge, so they are not all equal.
    for (int i = 0; i < 10000; ++i)
        areas.append(Rect(i % 7, 0, 4000, 3000));
    const QStringList found = Brief(CheckMap(Map(areas, QSize(4000, 3000))));
    QVERIFY(found.contains("Map:NotChecked"));
    // Past the budget, area 2 is still expected to be reported under area 1.
    QVERIFY(found.contains("2:Unreachable[1]"));
}

void TestMapCheck::agreesWithTheRowByRowCheck_data()
{
    QTest::addColumn<TMapValues>("map");
    QTest::newRow("a chain of thin, tall areas")
        << Map({Rect(0, 0, 3, 300), Rect(2, 10, 5, 290), Rect(4, 0, 7, 300), Rect(1, 50, 6, 60)});
    QTest::newRow("circles in a row, each over the next") << Map({Circle(30, 30, 20), Circle(60, 30, 20), Circle(45, 30, 16)});
    QTest::newRow("a circle over four rectangles it fills")
        << Map({Rect(0, 0, 20, 20), Rect(20, 0, 40, 20), Rect(0, 20, 20, 40), Rect(20, 20, 40, 40), Circle(20, 20, 20)});
    QTest::newRow("rectangles covering a circle but one pixel")
        << Map({Rect(0, 0, 40, 19), Rect(0, 20, 40, 40), Rect(0, 19, 19, 20), Rect(21, 19, 40, 20), Circle(20, 20, 12)});
    QTest::newRow("off the picture's edge") << Map({Circle(395, 295, 30), Rect(380, 280, 420, 320), Circle(410, 310, 40)});
    QTest::newRow("without a picture") << Map({Rect(-50, -50, 40, 40), Circle(0, 0, 30), Rect(-10, -10, 5, 5)}, QSize());
    QTest::newRow("equal areas") << Map({Circle(50, 50, 25), Circle(50, 50, 25), Rect(10, 10, 60, 60), Rect(10, 10, 60, 60)});
}

void TestMapCheck::agreesWithTheRowByRowCheck()
{
    QFETCH(TMapValues, map);
    // Only the overlap lines are compared; the reference works out nothing else.
    QCOMPARE(OverlapsOnly(Brief(CheckMap(map))), reference::Overlaps(map));
}

void TestMapCheck::agreesWithTheRowByRowCheckOnRandomMaps()
{
    // A fixed seed gives the same 3000 maps each run, so a failure can be repeated; the message
    // lists each area as C or R with its position and size.
    QRandomGenerator random(20261213);
    for (int n = 0; n < 3000; ++n) {
        const TMapValues map = RandomMap(random);
        const QStringList found = OverlapsOnly(Brief(CheckMap(map))), expected = reference::Overlaps(map);
        if (found != expected) {
            QStringList areas;
            for (const TAreaValues &a : map.Areas)
                areas << QStringLiteral("%1(%2,%3 %4x%5)").arg(IsCircle(a.Shape) ? "C" : "R").arg(a.ImageBounds.x())
                             .arg(a.ImageBounds.y()).arg(a.ImageBounds.width()).arg(a.ImageBounds.height());
            QFAIL(qPrintable(QStringLiteral("map %1: %2\nfound:    %3\nexpected: %4")
                                 .arg(n).arg(areas.join(' '), found.join(' '), expected.join(' '))));
        }
    }
}

// Everything CheckMap says, to compare one answer with another in full.
QStringList Full(const QVector<TFinding> &findings)
{
    // Unlike Brief, keeps the raw indexes and the text, so two answers must agree word for word.
    QStringList out;
    for (const TFinding &f : findings) {
        QStringList over;
        for (int o : f.Over)
            over << QString::number(o);
        out << QStringLiteral("%1|%2|%3|%4").arg(f.Area).arg(KindName(f.Kind), over.join(','), f.Text);
    }
    return out;
}

void TestMapCheck::recheckGivesTheWholeCheck()
{
    // Random maps, shown at their own size or another, and a step on one or two areas: a move,
    // a new size or shape, one off the picture or of no size, new words. Judging only what the
    // step can have changed must say what checking the whole map says, word for word.
    QRandomGenerator random(20261214);
    const auto pick = [&](int lo, int hi) { return int(random.bounded(lo, hi + 1)); };
    int rechecked = 0;
    for (int n = 0; n < 3000; ++n) {
        TMapValues before = RandomMap(random);
        // Some alternative texts cleared, so NoAlt findings are in play.
        for (TAreaValues &area : before.Areas)
            if (pick(0, 3) == 0)
                area.Alt.clear();
        // A third of the maps shown at another size, which changes which areas are too small.
        if (pick(0, 2) == 0)
            before.DisplaySize = QSize(pick(20, 140), pick(15, 100));
        qint64 work = 0;
        // work is read back and handed to the recheck, which updates it alongside the findings.
        const QVector<TFinding> findings = CheckMap(before, nullptr, &work);
        TMapValues after = before;
        QVector<TAreaChange> changes;
        // One or two steps; a second pick of an area already changed is skipped, so each
        // TAreaChange keeps the values from before the step.
        for (int k = pick(1, 2); k > 0; --k) {
            const int i = pick(0, int(after.Areas.size()) - 1);
            if (std::any_of(changes.begin(), changes.end(), [&](const TAreaChange &c) { return c.Index == i; }))
                continue;
            changes.append({i, after.Areas[i]});
            TAreaValues &area = after.Areas[i];
            switch (pick(0, 5)) {
            case 0: area.ImageBounds.translate(pick(-20, 20), pick(-20, 20)); break;
            case 1: area.ImageBounds.adjust(pick(-8, 8), pick(-8, 8), pick(-8, 8), pick(-8, 8)); area.ImageBounds = area.ImageBounds.normalized(); break;
            case 2: area.Shape = IsCircle(area.Shape) ? stRectangle : stCircle; break;
            // x from 70 puts the area past the 64 wide picture.
            case 3: area.ImageBounds.moveTo(pick(70, 90), pick(-40, 90)); break;
            // A width of 0 makes an area of no size.
            case 4: area.ImageBounds.setWidth(0); break;
            default: area.URL = pick(0, 1) ? QByteArray() : QByteArray("say \"hi\""); area.Alt = pick(0, 1) ? "B" : ""; break;
            }
        }
        qint64 recheckWork = work;
        QVector<TFinding> recheck = findings;
        // RecheckMap updates recheck and recheckWork in place and returns false when it declines.
        const bool rechecks = RecheckMap(after, changes, recheck, recheckWork);
        qint64 wholeWork = 0;
        const QVector<TFinding> whole = CheckMap(after, nullptr, &wholeWork);
        if (!rechecks) {
            QCOMPARE(Full(recheck), Full(findings)); // declined: left as it was
            QCOMPARE(recheckWork, work);
            continue;
        }
        ++rechecked;
        QCOMPARE(Full(recheck), Full(whole));
        QCOMPARE(recheckWork, wholeWork);
    }
    // At least 2000 of the 3000 steps must be rechecked in part rather than declined.
    QVERIFY2(rechecked > 2000, qPrintable(QString::number(rechecked))); // the steps are mostly judged in part
}

void TestMapCheck::recheckDeclines()
{
    // Where only the whole check knows: two areas moved at once, overlaps past the budget before
    // or after the step; and where judging again would keep the user waiting.
    const TMapValues before = Map({Rect(0, 0, 40, 40), Rect(50, 50, 90, 90), Rect(100, 0, 140, 40)});
    qint64 work = 0;
    const QVector<TFinding> findings = CheckMap(before, nullptr, &work);
    TMapValues after = before;
    after.Areas[0].ImageBounds.translate(1, 0);
    after.Areas[1].ImageBounds.translate(1, 0);
    qint64 w = work;
    QVector<TFinding> kept = findings;
    // Two areas changed at once: declined, with the work count left as it was.
    QVERIFY(!RecheckMap(after, {{0, before.Areas[0]}, {1, before.Areas[1]}}, kept, w));
    QCOMPARE(w, work);

    QVector<TAreaValues> big;
    for (int i = 0; i < 2000; ++i)
        big.append(Rect(0, 0, 4000, 3000));
    TMapValues crowded = Map(big, QSize(4000, 3000));
    // Area 0 is off the picture, so the other 1999 overlap one another; work >= 0 shows this is
    // within the budget.
    crowded.Areas[0] = Rect(5000, 0, 5010, 10); // off the picture: all but it overlap, within the budget
    QVector<TFinding> crowdedFindings = CheckMap(crowded, nullptr, &work);
    QVERIFY(work >= 0);
    TMapValues worse = crowded;
    // Area 0 now overlaps everything too; the whole check gives NotChecked and a work count of -1,
    // so the recheck must decline.
    worse.Areas[0] = Rect(0, 0, 4000, 3000);
    w = work;
    QVERIFY(!RecheckMap(worse, {{0, crowded.Areas[0]}}, crowdedFindings, w));
    qint64 none = 0;
    QVERIFY(Brief(CheckMap(worse, nullptr, &none)).contains("Map:NotChecked"));
    QCOMPARE(none, -1);
    // Starting from a check already past the budget (-1), the recheck also declines.
    w = -1;
    QVERIFY(!RecheckMap(crowded, {{0, worse.Areas[0]}}, crowdedFindings, w));

    // One area made to cover a hundred later ones: judging them all again is the whole check's.
    QVector<TAreaValues> row;
    for (int i = 0; i < 101; ++i)
        row.append(Rect(4 * i, 0, 4 * i + 3, 30));
    const TMapValues apart = Map(row, QSize(500, 100));
    QVector<TFinding> apartFindings = CheckMap(apart, nullptr, &work);
    TMapValues covering = apart;
    // Area 0 grown over the picture lies above all 100 later ones.
    covering.Areas[0] = Rect(0, 0, 500, 100);
    w = work;
    QVERIFY(!RecheckMap(covering, {{0, apart.Areas[0]}}, apartFindings, w));
    QCOMPARE(w, work);
}

void TestMapCheck::nesting_data()
{
    QTest::addColumn<TMapValues>("map");
    QTest::addColumn<QStringList>("expected");
    // An outer area after the inner ones it holds: the inner ones win where they are, as meant.
    QTest::newRow("a rectangle around an earlier one") << Map({Rect(20, 20, 50, 50), Rect(0, 0, 100, 100)}) << QStringList();
    QTest::newRow("a circle around an earlier rectangle") << Map({Rect(40, 40, 64, 64), Circle(50, 50, 40)}) << QStringList();
    QTest::newRow("a rectangle around an earlier circle") << Map({Circle(50, 50, 20), Rect(30, 30, 70, 70)}) << QStringList();
    QTest::newRow("three deep, innermost first")
        << Map({Rect(40, 40, 64, 64), Rect(30, 30, 80, 80), Rect(0, 0, 200, 200)}) << QStringList();
    // The square's corner pixel (30, 30) has its centre 19.5 away on each axis: 2 × 19.5² = 760.5,
    // more than 26² = 676, so the square is not wholly in the circle.
    QTest::newRow("a circle holding all but a corner of the square in it")
        << Map({Rect(30, 30, 70, 70), Circle(50, 50, 26)}) << QStringList({"2:PartlyCovered[1]"});
    // Area 1 is nested in area 3; area 2 (x 90 to 129) reaches past area 3's right edge at 100, so
    // only it is named.
    QTest::newRow("one nested, one crossing: only the crossing one is named")
        << Map({Rect(20, 20, 50, 50), Rect(90, 0, 130, 40), Rect(0, 0, 100, 100)}) << QStringList({"3:PartlyCovered[2]"});
    // Area 1 is cut to x 380 to 399 by the picture and then lies inside area 2.
    QTest::newRow("nested only within the picture")
        << Map({Rect(380, 10, 430, 40), Rect(300, 0, 400, 50)}, QSize(400, 300)) << QStringList({"1:PartlyOutside"});
    // Real overlaps are still told.
    QTest::newRow("crossing") << Map({Rect(0, 0, 40, 40), Rect(30, 30, 70, 70)}) << QStringList({"2:PartlyCovered[1]"});
    // An earlier area holding a later one leaves the later one nothing.
    QTest::newRow("an earlier one around a later one") << Map({Rect(0, 0, 100, 100), Rect(20, 20, 50, 50)})
                                                        << QStringList({"2:Unreachable[1]"});
    QTest::newRow("the same area twice") << Map({Circle(50, 50, 30), Circle(50, 50, 30)}) << QStringList({"2:Unreachable[1]"});
}

void TestMapCheck::nesting()
{
    QFETCH(TMapValues, map);
    QFETCH(QStringList, expected);
    QCOMPARE(Brief(CheckMap(map)), expected);
}

void TestMapCheck::imageLocation_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QStringList>("expected");
    const QSize picture(400, 300);
    QTest::newRow("beside the page") << QByteArray("images/nav.gif") << true << picture << QStringList();
    QTest::newRow("on the site's root") << QByteArray("/images/nav.gif") << true << picture << QStringList();
    QTest::newRow("on the web") << QByteArray("https://example.org/nav.gif") << true << picture << QStringList();
    QTest::newRow("a file: URL") << QByteArray("file:///srv/pics/nav.gif") << true << picture << QStringList({"Map:LocalImage"});
    // An absolute path of the machine running the test, whatever its system.
    QTest::newRow("a folder of this computer")
        << QDir::tempPath().toUtf8() + "/nav.gif" << true << picture << QStringList({"Map:LocalImage"});
    QTest::newRow("a Windows drive") << QByteArray("C:\\Pictures\\nav.gif") << true << picture << QStringList({"Map:LocalImage"});
    QTest::newRow("a Windows share") << QByteArray("\\\\server\\pics\\nav.gif") << true << picture << QStringList({"Map:LocalImage"});
    QTest::newRow("refused, beside the page") << QByteArray("icon.ico") << false << picture << QStringList({"Map:ImageNotLoaded"});
    QTest::newRow("refused, on this computer") << QByteArray("file:/tmp/icon.ico") << false << picture
                                               << QStringList({"Map:ImageNotLoaded", "Map:LocalImage"});
    // Without a picture neither location finding is expected.
    QTest::newRow("no picture: no IMG to write") << QByteArray("file:/tmp/icon.ico") << false << QSize() << QStringList();
}

void TestMapCheck::imageLocation()
{
    QFETCH(QByteArray, location);
    QFETCH(bool, loaded);
    QFETCH(QSize, picture);
    QFETCH(QStringList, expected);
    TMapValues map = Map({Rect(0, 0, 30, 30)}, picture);
    map.ImageLocation = location;
    map.LocationLoaded = loaded;
    const QVector<TFinding> findings = CheckMap(map);
    QCOMPARE(Brief(findings), expected);
    QStringList texts;
    for (const TFinding &f : findings)
        texts << f.Text;
    // The texts are checked only for the kinds a row expects.
    if (expected.contains("Map:ImageNotLoaded"))
        QVERIFY(texts.contains("Map: the image location names a file that was not loaded: the width and height written are "
                               "those of the picture shown"));
    if (expected.contains("Map:LocalImage"))
        QVERIFY(texts.contains("Map: the image location is a path on this computer: on a web server a browser will not find it"));
}

void TestMapCheck::stopsWhenAsked()
{
    // stop is set before the call, so no finding is expected.
    std::atomic_bool stop = true;
    QVERIFY(CheckMap(Map({Rect(0, 0, 30, 30, "")}), &stop).isEmpty());
}

QTEST_GUILESS_MAIN(TestMapCheck)
#include "tst_mapcheck.moc"
