// The coordinate rules and the markup writer, on plain values.
#include "model/coords.h"
#include "model/mapmarkup.h"

#include <QTest>

Q_DECLARE_METATYPE(TMapValues)

namespace {
TAreaValues Area(TShapeType shape, QRect bounds, QByteArray url = {}, QByteArray target = {}, QByteArray title = {})
{
    return {shape, bounds, url, target, title};
}

// The two hotspots of the worked example, as stored for a view scrolled by `scroll`.
TMapValues NavMap(QPoint scroll)
{
    TMapValues map;
    map.Name = "nav";
    map.ImageLocation = "pics/top.gif";
    map.IncludeImage = true;
    map.PictureSize = QSize(200, 100);
    map.PictureOffset = -scroll;
    map.Areas = {Area(stRectangle, QRect(10, 20, 50, 30).translated(-scroll), "a.html", "_Top"),
                 Area(stCircle, QRect(100, 10, 40, 30).translated(-scroll), {}, {}, "Home")};
    return map;
}
} // namespace

class TestMarkup : public QObject {
    Q_OBJECT
private slots:
    void coordinates_data();
    void coordinates();
    void conversionsRoundTrip();
    void formatIfNotEmpty();
    void markup_data();
    void markup();
};

void TestMarkup::coordinates_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("rect, right and bottom exclusive") << int(stRectangle) << QRect(10, 20, 50, 30) << QPoint() << QByteArray("10,20,60,50");
    QTest::newRow("rect, scrolled view") << int(stRectangle) << QRect(-20, 5, 50, 30) << QPoint(-30, -15) << QByteArray("10,20,60,50");
    QTest::newRow("circle uses the shorter side") << int(stCircle) << QRect(100, 10, 40, 30) << QPoint() << QByteArray("120,25,15");
    QTest::newRow("circle, odd sides truncate") << int(stCircle) << QRect(0, 0, 41, 41) << QPoint() << QByteArray("20,20,20");
    QTest::newRow("circle, zero width") << int(stCircle) << QRect(7, 8, 0, 12) << QPoint() << QByteArray("7,14,0");
    QTest::newRow("rect, zero height") << int(stRectangle) << QRect(7, 8, 12, 0) << QPoint() << QByteArray("7,8,19,8");
    QTest::newRow("hotspot left of the picture") << int(stRectangle) << QRect(-10, -4, 20, 8) << QPoint() << QByteArray("-10,-4,10,4");
    QTest::newRow("other kinds count as circles") << int(stEllipse) << QRect(0, 0, 10, 20) << QPoint() << QByteArray("5,10,5");
}

void TestMarkup::coordinates()
{
    QFETCH(int, shape);
    QFETCH(QRect, bounds);
    QFETCH(QPoint, offset);
    QFETCH(QByteArray, text);
    QCOMPARE(CoordinatesText(TShapeType(shape), bounds, offset), text);
}

void TestMarkup::conversionsRoundTrip()
{
    // A point drawn at any scroll position maps back to the same picture pixel.
    for (const QPoint offset : {QPoint(0, 0), QPoint(-30, 0), QPoint(0, -7), QPoint(-123, -456)})
        for (const QPoint image : {QPoint(0, 0), QPoint(5, 9), QPoint(-3, 250)})
            QCOMPARE(BoxToImage(ImageToBox(image, offset), offset), image);
}

void TestMarkup::formatIfNotEmpty()
{
    QCOMPARE(FormatIfNotEmpty(" URL [%s]", ""), QByteArray());
    QCOMPARE(FormatIfNotEmpty(" URL [%s]", "a.html"), QByteArray(" URL [a.html]"));
    // A value is inserted once and never read as a template itself.
    QCOMPARE(FormatIfNotEmpty("<%s>", "100%s%d"), QByteArray("<100%s%d>"));
}

void TestMarkup::markup_data()
{
    QTest::addColumn<TMapValues>("map");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray nav = "<IMG src=\"pics/top.gif\" border=\"0\" width=\"200\" height=\"100\" usemap=\"#nav\">\n"
                           "<MAP NAME=\"nav\">\n"
                           "<AREA SHAPE=\"RECT\" COORDS=\"10,20,60,50\" HREF=\"a.html\" TARGET=\"_Top\">\n"
                           "<AREA SHAPE=\"CIRCLE\" COORDS=\"120,25,15\" HREF=\"\" TITLE=\"Home\">\n"
                           "</MAP>\n";
    QTest::newRow("worked example") << NavMap({}) << nav;
    QTest::newRow("worked example, scrolled 30 right") << NavMap({30, 0}) << nav;
    QTest::newRow("worked example, scrolled both ways") << NavMap({17, 9}) << nav;

    TMapValues empty;
    empty.Name = "m";
    QTest::newRow("no picture, no hotspots") << empty << QByteArray("<MAP NAME=\"m\">\n</MAP>\n");

    TMapValues noPicture = empty;
    noPicture.IncludeImage = true;
    noPicture.ImageLocation = "x.gif";
    QTest::newRow("switch on, no picture") << noPicture << QByteArray("<MAP NAME=\"m\">\n</MAP>\n");

    TMapValues switchOff = NavMap({});
    switchOff.IncludeImage = false;
    switchOff.Areas.clear();
    QTest::newRow("picture, switch off") << switchOff << QByteArray("<MAP NAME=\"nav\">\n</MAP>\n");

    TMapValues bare = empty;
    bare.Areas = {Area(stRectangle, QRect(1, 2, 3, 4))};
    QTest::newRow("empty fields") << bare
        << QByteArray("<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"1,2,4,6\" HREF=\"\">\n</MAP>\n");

    TMapValues verbatim = empty;
    verbatim.Name = "a\"b&c";
    verbatim.Areas = {Area(stCircle, QRect(0, 0, 10, 10), "q.cgi?a=1&b=\"2\"", "<t>", "Tom & \"Jerry\"")};
    QTest::newRow("values verbatim") << verbatim
        << QByteArray("<MAP NAME=\"a\"b&c\">\n<AREA SHAPE=\"CIRCLE\" COORDS=\"5,5,5\" HREF=\"q.cgi?a=1&b=\"2\"\""
                      " TARGET=\"<t>\" TITLE=\"Tom & \"Jerry\"\">\n</MAP>\n");

    TMapValues spaces = empty;
    spaces.Name = "  ";
    spaces.Areas = {Area(stRectangle, QRect(0, 0, 0, 0), " ", {}, " ")};
    QTest::newRow("spaces are values too") << spaces
        << QByteArray("<MAP NAME=\"  \">\n<AREA SHAPE=\"RECT\" COORDS=\"0,0,0,0\" HREF=\" \" TITLE=\" \">\n</MAP>\n");
}

void TestMarkup::markup()
{
    QFETCH(TMapValues, map);
    QFETCH(QByteArray, expected);
    const QByteArray text = WriteMapMarkup(map);
    QCOMPARE(text, expected);
    QVERIFY(!text.contains('\r'));
    QVERIFY(text.endsWith("</MAP>\n"));
}

QTEST_GUILESS_MAIN(TestMarkup)
#include "tst_markup.moc"
