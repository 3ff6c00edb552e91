// What the map check says a browser will do with a map, on plain values.
#include "model/mapcheck.h"

#include <QTest>

Q_DECLARE_METATYPE(TMapValues)

namespace {
TAreaValues Rect(int x1, int y1, int x2, int y2, QByteArray url = "a.html", QByteArray alt = "A")
{
    return {stRectangle, QRect(x1, y1, x2 - x1, y2 - y1), url, {}, {}, alt};
}

TAreaValues Circle(int cx, int cy, int r, QByteArray url = "a.html", QByteArray alt = "A")
{
    return {stCircle, QRect(cx - r, cy - r, 2 * r, 2 * r), url, {}, {}, alt};
}

TMapValues Map(QVector<TAreaValues> areas, QSize picture = QSize(400, 300), QByteArray name = "nav")
{
    TMapValues map;
    map.Name = name;
    map.ImageLocation = "nav.gif";
    map.PictureSize = picture;
    map.Areas = std::move(areas);
    return map;
}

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
    }
    return "?";
}

// "2:Unreachable[1]": area 2, under area 1, both counted from 1; "Map:SpaceInName".
QStringList Brief(const QVector<TFinding> &findings)
{
    QStringList out;
    for (const TFinding &f : findings) {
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
} // namespace

class TestMapCheck : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void circlesHoldThePixelsWhoseCentreIsInside();
    void wording();
    void hugeMapsStayQuick();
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
    QTest::newRow("a circle over a rectangle") << Map({Circle(20, 20, 20), Rect(15, 15, 40, 40)})
                                               << QStringList({"2:PartlyCovered[1]"});
    QTest::newRow("a rectangle wholly in a circle") << Map({Circle(50, 50, 40), Rect(40, 40, 64, 64)})
                                                    << QStringList({"2:Unreachable[1]"});
    QTest::newRow("the corner of a circle's square is not the circle")
        << Map({Circle(100, 100, 100), Rect(0, 0, 24, 24)}) << QStringList();
    QTest::newRow("covered by two together") << Map({Rect(0, 0, 40, 40), Rect(40, 0, 80, 40), Rect(20, 10, 60, 34)})
                                             << QStringList({"3:Unreachable[1,2]"});
    QTest::newRow("drawn later, over an earlier one") << Map({Rect(20, 20, 50, 50), Rect(0, 0, 100, 100)})
                                                      << QStringList({"2:PartlyCovered[1]"});
    QTest::newRow("side by side, right edges exclusive") << Map({Rect(0, 0, 30, 30), Rect(30, 0, 60, 30)}) << QStringList();
    QTest::newRow("no width, radius 0")
        << Map({Rect(5, 5, 5, 40), Circle(50, 50, 0)}) << QStringList({"1:NoSize", "2:NoSize"});
    QTest::newRow("a radius of 1 holds four pixels, no more")
        << Map({Circle(10, 10, 1), Rect(8, 8, 10, 10, "b"), Rect(10, 10, 12, 12, "c")})
        << QStringList({"1:SmallTarget", "2:PartlyCovered[1]", "2:SmallTarget", "3:PartlyCovered[1]", "3:SmallTarget"});
    QTest::newRow("outside the picture, wholly and partly")
        << Map({Rect(420, 0, 460, 30), Rect(380, 280, 420, 320)}) << QStringList({"1:OutsidePicture", "2:PartlyOutside"});
    QTest::newRow("overlaps outside the picture do not count")
        << Map({Rect(390, 0, 460, 40), Rect(400, 0, 440, 40)}) << QStringList({"1:PartlyOutside", "2:OutsidePicture"});
    QTest::newRow("without a picture nothing is outside it")
        << Map({Rect(-50, 0, -10, 40), Rect(500, 500, 540, 540)}, QSize()) << QStringList();
    QTest::newRow("double quotes in values")
        << Map({{stRectangle, QRect(0, 0, 30, 30), "a\"b", "t\"", "say \"hi\"", "A"}})
        << QStringList({"1:Quote", "1:Quote", "1:Quote"});
    QTest::newRow("a map name with a space and a quote")
        << Map({Rect(0, 0, 30, 30)}, QSize(400, 300), "my \"map\"") << QStringList({"Map:Quote", "Map:SpaceInName"});
    QTest::newRow("smaller than 24 by 24") << Map({Rect(0, 0, 23, 40), Rect(100, 0, 124, 24)}) << QStringList({"1:SmallTarget"});
}

void TestMapCheck::findings()
{
    QFETCH(TMapValues, map);
    QFETCH(QStringList, expected);
    QCOMPARE(Brief(CheckMap(map)), expected);
}

void TestMapCheck::circlesHoldThePixelsWhoseCentreIsInside()
{
    // A one-pixel area after a circle is out of a browser's reach exactly when the circle
    // holds that pixel: when the pixel's centre lies inside it.
    for (int r = 0; r <= 9; ++r) {
        const int cx = 20 + r % 3, cy = 20;
        for (int y = cy - r - 2; y <= cy + r + 2; ++y)
            for (int x = cx - r - 2; x <= cx + r + 2; ++x) {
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
}

void TestMapCheck::hugeMapsStayQuick()
{
    // Thousands of areas each as large as a big picture: overlaps stop being worked out, and
    // the map says so. CTest's timeout catches a check that does not stop.
    QVector<TAreaValues> areas;
    for (int i = 0; i < 10000; ++i)
        areas.append(Rect(i % 7, 0, 4000, 3000));
    const QStringList found = Brief(CheckMap(Map(areas, QSize(4000, 3000))));
    QVERIFY(found.contains("Map:NotChecked"));
    QVERIFY(found.contains("2:Unreachable[1]"));
}

QTEST_GUILESS_MAIN(TestMapCheck)
#include "tst_mapcheck.moc"
