// The coordinate rules and the markup writer, on plain values.
#include "model/coords.h"
#include "model/displaysize.h"
#include "model/mapmarkup.h"

#include <QTest>
#include <cstdint>

// Registering these types with the meta-type system lets QTest data columns hold whole maps,
// number lists and area lists. The shape column instead carries a plain int, which is cast back to
// TShapeType.
Q_DECLARE_METATYPE(TMapValues)
Q_DECLARE_METATYPE(QVector<qint64>)
Q_DECLARE_METATYPE(QVector<TAreaValues>)

namespace {
// Builds an area from its five leading fields in order, with the link, target and title empty
// unless given. Any later field, such as the alternative text the markup rows set directly, keeps
// its default.
TAreaValues Area(TShapeType shape, QRect bounds, QByteArray url = {}, QByteArray target = {}, QByteArray title = {})
{
    return {shape, bounds, url, target, title};
}

// The two hotspots of the worked example.
TMapValues NavMap()
{
    // The 200 by 100 picture and its two areas give the markup's worked example. The rectangle at
    // 10,20, sized 50 by 30, writes 10,20,60,50. The circle box at 100,10, sized 40 by 30, writes
    // centre 120,25 and radius 15, half its shorter side. Later tests start from this map and
    // replace its sizes or areas.
    TMapValues map;
    map.Name = "nav";
    map.ImageLocation = "pics/top.gif";
    map.IncludeImage = true;
    map.PictureSize = QSize(200, 100);
    map.Areas = {Area(stRectangle, QRect(10, 20, 50, 30), "a.html", "_Top"),
                 Area(stCircle, QRect(100, 10, 40, 30), {}, {}, "Home")};
    return map;
}
} // namespace

// QTest runs each slot ending in _data first to fill a table, then runs the slot of the same name
// once per row, reading the row's columns with QFETCH.
class TestMarkup : public QObject {
    Q_OBJECT
private slots:
    void coordinates_data();
    void coordinates();
    void conversions_data();
    void conversions();
    void zoomedConversions_data();
    void zoomedConversions();
    void zoomLevels();
    void scalesBetweenPowersOfTwo();
    void zoomKeepsTheAnchoredPixel();
    void handleMovesInPicturePixels_data();
    void handleMovesInPicturePixels();
    void areaBounds_data();
    void areaBounds();
    void shapeNames();
    void formatIfNotEmpty();
    void markup_data();
    void markup();
    void displaySize_data();
    void displaySize();
    void pageShownSize_data();
    void pageShownSize();
};

void TestMarkup::coordinates_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QByteArray>("text");
    // A rectangle writes left, top, left plus width and top plus height. A circle writes x plus
    // width/2, y plus height/2 and half the shorter side, each halved with truncation: 41 gives
    // 20, and -11 plus 5/2 gives -9. A zero width gives radius 0, and an ellipse is written as a
    // circle.
    QTest::newRow("rect, right and bottom exclusive") << int(stRectangle) << QRect(10, 20, 50, 30) << QByteArray("10,20,60,50");
    QTest::newRow("circle uses the shorter side") << int(stCircle) << QRect(100, 10, 40, 30) << QByteArray("120,25,15");
    QTest::newRow("circle, odd sides truncate") << int(stCircle) << QRect(0, 0, 41, 41) << QByteArray("20,20,20");
    QTest::newRow("circle, zero width") << int(stCircle) << QRect(7, 8, 0, 12) << QByteArray("7,14,0");
    QTest::newRow("rect, zero height") << int(stRectangle) << QRect(7, 8, 12, 0) << QByteArray("7,8,19,8");
    QTest::newRow("hotspot left of the picture") << int(stRectangle) << QRect(-10, -4, 20, 8) << QByteArray("-10,-4,10,4");
    QTest::newRow("circle left of the picture truncates toward zero") << int(stCircle) << QRect(-11, -11, 5, 5) << QByteArray("-9,-9,2");
    QTest::newRow("other kinds count as circles") << int(stEllipse) << QRect(0, 0, 10, 20) << QByteArray("5,10,5");
}

void TestMarkup::coordinates()
{
    QFETCH(int, shape);
    QFETCH(QRect, bounds);
    QFETCH(QByteArray, text);
    QCOMPARE(CoordinatesText(TShapeType(shape), bounds), text);
}

void TestMarkup::conversions_data()
{
    QTest::addColumn<QPoint>("offset"); // the picture's place in the scroll box
    QTest::addColumn<QPoint>("box");
    QTest::addColumn<QPoint>("image");
    // Converting box to image subtracts the offset, and converting back adds it. With the picture
    // scrolled 123 left and 456 up, box point 0,0 is picture pixel 123,456, and points left of or
    // above the picture give negative pixels.
    QTest::newRow("not scrolled") << QPoint(0, 0) << QPoint(10, 20) << QPoint(10, 20);
    QTest::newRow("scrolled 30 right") << QPoint(-30, 0) << QPoint(-20, 20) << QPoint(10, 20);
    QTest::newRow("scrolled both ways") << QPoint(-123, -456) << QPoint(0, 0) << QPoint(123, 456);
    QTest::newRow("left of and above the picture") << QPoint(-7, -9) << QPoint(-10, -10) << QPoint(-3, -1);
}

void TestMarkup::conversions()
{
    QFETCH(QPoint, offset);
    QFETCH(QPoint, box);
    QFETCH(QPoint, image);
    // Only the offset is given, so the scale keeps its default, which the zoom tests treat as 100
    // %. The rectangle round trip checks that both corners and the size survive the pair of
    // conversions.
    const TView view{offset};
    QCOMPARE(BoxToImage(box, view), image);
    QCOMPARE(ImageToBox(image, view), box);
    const QRect bounds(image, QSize(5, 7));
    QCOMPARE(BoxToImage(ImageToBox(bounds, view), view), bounds);
}

void TestMarkup::zoomedConversions_data()
{
    // The zoom column is the power of two passed to TScale::Power: 3 is 800 %, -1 is 50 % and -3
    // is 12.5 %. Image edges map as floor(edge × scale) + offset. A box point maps back by
    // flooring, so at 400 % with offset -30,-7 the point 9,72 gives (9+30)/4 = 9.75 → 9 and
    // (72+7)/4 = 19.75 → 19.
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("image");
    QTest::addColumn<QRect>("box");    // the image rectangle as shown
    QTest::addColumn<QPoint>("under"); // box point -> the picture pixel under it
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("800 %") << 3 << QPoint(0, 0) << QRect(10, 20, 5, 7) << QRect(80, 160, 40, 56)
                           << QPoint(87, 167) << QPoint(10, 20);
    QTest::newRow("400 %, scrolled") << 2 << QPoint(-30, -7) << QRect(10, 20, 5, 7) << QRect(10, 73, 20, 28)
                                     << QPoint(9, 72) << QPoint(9, 19);
    // At 200 % with offset -3,0, the box point -4 gives (-4+3)/2 = -0.5, which is floored to -1
    // rather than truncated to 0.
    QTest::newRow("200 %, left of and above the picture") << 1 << QPoint(-3, 0) << QRect(-4, -1, 2, 2)
                                                          << QRect(-11, -2, 4, 4) << QPoint(-4, -1) << QPoint(-1, -1);
    QTest::newRow("50 %: corners rounded down") << -1 << QPoint(0, 0) << QRect(3, 3, 4, 5) << QRect(1, 1, 2, 3)
                                                << QPoint(3, 4) << QPoint(6, 8);
    // At 12.5 %, image edges 85 and 93 land on box pixels 10 and 11, which after the offset of 10
    // give x 0 and width 1. Edges 41 and 44 both land on 5, so the height is 0.
    QTest::newRow("12.5 %, scrolled") << -3 << QPoint(-10, -5) << QRect(85, 41, 8, 3) << QRect(0, 0, 1, 0)
                                      << QPoint(0, 0) << QPoint(80, 40);
    QTest::newRow("12.5 %, left of the picture") << -3 << QPoint(0, 0) << QRect(-9, -1, 9, 2) << QRect(-2, -1, 2, 1)
                                                 << QPoint(-1, -1) << QPoint(-8, -8);
}

void TestMarkup::zoomedConversions()
{
    QFETCH(int, zoom);
    QFETCH(QPoint, offset);
    QFETCH(QRect, image);
    QFETCH(QRect, box);
    QFETCH(QPoint, under);
    QFETCH(QPoint, pixel);
    const TView view{offset, TScale::Power(zoom)};
    QCOMPARE(ImageToBox(image, view), box);
    QCOMPARE(BoxToImage(under, view), pixel);
    // The box pixel that shows a picture pixel lies over it again.
    QCOMPARE(BoxToImage(ImageToBox(pixel, view), view), pixel);
}

void TestMarkup::zoomLevels()
{
    // p is a shorthand for building the power-of-two levels.
    const auto p = TScale::Power;
    // Shown sizes reach the box pixel that shows the last picture pixel, so that a picture
    // never vanishes.
    QCOMPARE(PictureBoxSize(QSize(8000, 8000), p(-3)), QSize(1000, 1000));
    // At 12.5 % the last of 9 columns, pixel 8, lies on box pixel 1, so the width is 2, and a
    // single row still gets one box row. At 150 % two rows end at floor(2 × 1.5) = 3, while three
    // columns end at floor(4.5) = 4. A null size gives 0 by 0.
    QCOMPARE(PictureBoxSize(QSize(9, 1), p(-3)), QSize(2, 1));
    QCOMPARE(PictureBoxSize(QSize(300, 20), p(3)), QSize(2400, 160));
    QCOMPARE(PictureBoxSize(QSize(), p(2)), QSize(0, 0));
    QCOMPARE(PictureBoxSize(QSize(3, 2), TScale{3, 2}), QSize(4, 3));
    QCOMPARE(PictureBoxSize(QSize(2, 5), TScale{2, 3}), QSize(1, 3));
    // Never larger than the largest widget, and 100 % always.
    QCOMPARE(MaxScaleFor(QSize(8192, 8192)), MaxScale);
    QCOMPARE(MaxScaleFor(QSize()), MaxScale);
    // The largest level depends on the picture's sides. A side of 3000000 pixels still allows 400
    // % but not 600 %, and one of 2500000 allows 600 % but not 800 %.
    QCOMPARE(MaxScaleFor(QSize(3000000, 20)), TScale(4, 1));
    QCOMPARE(MaxScaleFor(QSize(2500000, 20)), TScale(6, 1));
    QCOMPARE(MaxScaleFor(QSize(20, 16777216)), TScale());
    // Fit: one side fills the view, at any ratio, within the levels' range.
    QCOMPARE(FitScale(QSize(4000, 3000), QSize(1000, 800), MaxScale), TScale(1, 4));
    QCOMPARE(FitScale(QSize(4000, 3000), QSize(1000, 749), MaxScale), TScale(749, 3000));
    QCOMPARE(FitScale(QSize(6000, 4000), QSize(1002, 900), MaxScale), TScale(167, 1000));
    QCOMPARE(FitScale(QSize(300, 20), QSize(1000, 800), MaxScale), TScale(10, 3));
    QCOMPARE(FitScale(QSize(10, 10), QSize(1000, 800), p(2)), p(2));
    // Fitting can go below the smallest command level, as 641/6000 does, but not below
    // MinFitScale. Stepping down from such a scale keeps it, and stepping up reaches MinScale.
    QCOMPARE(FitScale(QSize(6000, 4000), QSize(641, 479), MaxScale), TScale(641, 6000)); // below the levels
    QCOMPARE(FitScale(QSize(80000, 10), QSize(1000, 800), MaxScale), MinFitScale);
    QCOMPARE(SteppedScale(TScale(641, 6000), -1, MaxScale), TScale(641, 6000));
    QCOMPARE(SteppedScale(TScale(641, 6000), 1, MaxScale), MinScale);
    QCOMPARE(FitScale(QSize(), QSize(1000, 800), MaxScale), TScale());
    // For each pairing, the fitted picture stays inside the view and fills it along at least one
    // side.
    for (const QSize picture : {QSize(6000, 4000), QSize(4000, 3000), QSize(333, 777), QSize(1500, 1200)})
        for (const QSize view : {QSize(1000, 800), QSize(641, 479), QSize(2000, 1500)}) {
            const QSize shown = PictureBoxSize(picture, FitScale(picture, view, MaxScale));
            QVERIFY(shown.width() <= view.width() && shown.height() <= view.height());
            QVERIFY(shown.width() == view.width() || shown.height() == view.height());
        }
    // The commands' levels, from a level or from between two.
    QCOMPARE(SteppedScale(TScale(), 1, MaxScale), TScale(3, 2));
    QCOMPARE(SteppedScale(TScale(), -1, MaxScale), TScale(2, 3));
    QCOMPARE(SteppedScale(TScale(), 6, MaxScale), MaxScale);
    QCOMPARE(SteppedScale(TScale(), 9, MaxScale), MaxScale);
    QCOMPARE(SteppedScale(TScale(), -9, MaxScale), MinScale);
    QCOMPARE(SteppedScale(TScale(167, 1000), 1, MaxScale), TScale(1, 4));
    QCOMPARE(SteppedScale(TScale(167, 1000), -1, MaxScale), TScale(1, 6));
    QCOMPARE(SteppedScale(TScale(10, 3), 1, p(2)), p(2));
    QCOMPARE(SteppedScale(TScale(3, 1), 2, p(2)), p(2));
    // The expected string lists the thirteen command levels, 12.5 % to 800 %, as Text formats
    // them.
    QStringList texts;
    for (const TScale scale : ZoomSteps())
        texts << scale.Text();
    QCOMPARE(texts.join(' '), QStringLiteral("12.5 % 16.7 % 25 % 33.3 % 50 % 66.7 % 100 % 150 % 200 % 300 % 400 % 600 % 800 %"));
}

// At a scale that is not a power of two, picture pixel i covers box pixels from floor(i × s)
// up to floor((i + 1) × s): a box pixel maps back to a picture pixel shown on it, and that
// pixel to the same box pixel.
void TestMarkup::scalesBetweenPowersOfTwo()
{
    // Besides the command levels, the loops check fitted scales and scales no level holds, with
    // the picture scrolled 13 pixels left.
    QVector<TScale> scales = ZoomSteps();
    scales << TScale{167, 1000} << TScale{749, 3000} << TScale{10, 3} << TScale{7, 5};
    for (const TScale s : scales) {
        const TView view{QPoint(-13, 0), s};
        for (int b = -40; b < 200; ++b) {
            const int i = BoxToImage(QPoint(b, 0), view).x();
            const int first = ImageToBox(QPoint(i, 0), view).x(), next = ImageToBox(QPoint(i + 1, 0), view).x();
            // Zoomed out, several picture pixels share a box pixel, so mapping back must return
            // the first of them: its own box pixel is b, and the pixel before it lies left of b.
            if (s.ZoomedOut()) { // the first of the pixels shown at b
                QCOMPARE(first, b);
                QVERIFY(ImageToBox(QPoint(i - 1, 0), view).x() < b);
            } else { // the pixel that covers b
                QVERIFY2(first <= b && b < next, qPrintable(s.Text()));
            }
        }
        // The round trip from a picture pixel to the box and back holds only when zoomed in.
        // Zoomed out it returns the first pixel of the shared box pixel, which need not be i.
        for (int i = -20; i < 100; ++i) {
            const QPoint box = ImageToBox(QPoint(i, i), view);
            if (!s.ZoomedOut())
                QCOMPARE(BoxToImage(box, view), QPoint(i, i));
        }
    }
    // Worked by hand.
    const TView up{QPoint(), TScale{3, 2}}, down{QPoint(), TScale{2, 3}};
    // At 150 % the picture edges 1 and 3 land on box pixels floor(1.5) = 1 and floor(4.5) = 4,
    // giving width 3, and box 2 maps back to floor(2/1.5) = 1. At 66.7 %, box 1 maps to picture
    // pixel 2, the first i with floor(i × 2/3) = 1. Box -2 maps to -3, since floor(-3 × 2/3) is -2
    // but floor(-4 × 2/3) is -3.
    QCOMPARE(ImageToBox(QRect(1, 2, 2, 1), up), QRect(1, 3, 3, 1));
    QCOMPARE(BoxToImage(QPoint(2, 3), up), QPoint(1, 2));
    QCOMPARE(ImageToBox(QRect(1, 2, 3, 1), down), QRect(0, 1, 2, 1));
    QCOMPARE(BoxToImage(QPoint(1, 2), down), QPoint(2, 3));
    QCOMPARE(BoxToImage(QPoint(-1, -2), down), QPoint(-1, -3));
    // Distances convert to the nearest picture count. At 150 %, 3 box pixels are 2 picture pixels,
    // and 2 box pixels are 1.33, so 1. At 66.7 % the halves 1.5 and -1.5 go to 2 and -2. At 16.7
    // %, -5 gives -29.9, so -30.
    QCOMPARE(BoxToImageDistance(3, TScale{3, 2}), 2);
    QCOMPARE(BoxToImageDistance(2, TScale{3, 2}), 1);
    QCOMPARE(BoxToImageDistance(1, TScale{2, 3}), 2);
    QCOMPARE(BoxToImageDistance(-1, TScale{2, 3}), -2);
    QCOMPARE(BoxToImageDistance(-5, TScale{167, 1000}), -30);
    // ImageRowsShownIn counts picture rows whose first box row lies above the given box row. At
    // 150 %, rows 0 and 1 start at box rows 0 and 1, both above 3, while row 2 starts at 3. At
    // 66.7 %, rows 0 and 1 both start at box row 0.
    QCOMPARE(ImageRowsShownIn(3, up.Scale), 2);
    QCOMPARE(ImageRowsShownIn(1, down.Scale), 2);
    // Every row shown above the box row, and no more, at every level.
    for (TScale s : ZoomSteps())
        for (int boxRows = 0; boxRows < 40; ++boxRows) {
            int rows = 0;
            // The loop finds the same count independently, by walking rows until one starts at or
            // below boxRows.
            while (ImageToBox(QPoint(0, rows), TView{QPoint(), s}).y() < boxRows)
                ++rows;
            QCOMPARE(ImageRowsShownIn(boxRows, s), rows);
        }
}

void TestMarkup::zoomKeepsTheAnchoredPixel()
{
    // From every level to every other, the picture pixel under the anchor stays under it:
    // zoomed out, in the box pixel that shows it.
    QVector<TScale> scales = ZoomSteps();
    scales << TScale{167, 1000} << TScale{10, 3};
    for (const TScale from : scales)
        for (const TScale to : scales)
            for (const QPoint anchor : {QPoint(0, 0), QPoint(333, 251), QPoint(7, 1000)}) {
                const TView before{QPoint(-1234, -567), from};
                const QPoint pixel = BoxToImage(anchor, before);
                const TView after = ZoomedAbout(before, to, anchor);
                QCOMPARE(after.Scale, to);
                // Zoomed out, the anchor may show several pixels, so this check asks only that it
                // map to the first pixel of the box pixel showing the old one. Zoomed in, it must
                // be that very pixel.
                QCOMPARE(BoxToImage(anchor, after), BoxToImage(ImageToBox(pixel, after), after));
                if (!to.ZoomedOut())
                    QCOMPARE(BoxToImage(anchor, after), pixel);
            }
}

void TestMarkup::handleMovesInPicturePixels_data()
{
    // Each row drags the area's box bounds from before to after at one zoom. The dragged results
    // match each edge moving by the box change in picture pixels, rounded to nearest. At 400 % a
    // one-pixel step is a quarter and leaves the area in place, 8 box pixels up are 2 picture
    // pixels, and widening by 6 box pixels (1.5) gives width 7. At 12.5 % one box pixel moves the
    // area by 8.
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QRect>("before"); // the area's box bounds before and after the move
    QTest::addColumn<QRect>("after");
    QTest::addColumn<QRect>("dragged"); // the area's image bounds, (10,20,5,7) before
    // In every row, the nudge moves the picture bounds one pixel toward each direction the box's
    // top-left corner moved, keeping the size, whatever the zoom. One box pixel at 12.5 % is 1
    // picture pixel here, not 8, and a move of the right edge alone leaves the bounds unchanged.
    QTest::addColumn<QRect>("nudged");
    const QRect image(10, 20, 5, 7);
    QTest::newRow("100 %: as the box moved") << 0 << QRect(10, 20, 5, 7) << QRect(11, 18, 8, 7)
                                             << QRect(11, 18, 8, 7) << QRect(11, 19, 5, 7);
    QTest::newRow("400 %: a step of one screen pixel") << 2 << QRect(40, 80, 20, 28) << QRect(41, 80, 20, 28)
                                                       << image << QRect(11, 20, 5, 7);
    QTest::newRow("400 %: dragged two pixels up") << 2 << QRect(40, 80, 20, 28) << QRect(40, 72, 20, 28)
                                                  << QRect(10, 18, 5, 7) << QRect(10, 19, 5, 7);
    QTest::newRow("400 %: right edge to the nearest pixel edge") << 2 << QRect(40, 80, 20, 28) << QRect(40, 80, 26, 28)
                                                                 << QRect(10, 20, 7, 7) << QRect(10, 20, 5, 7);
    QTest::newRow("400 %: shrunk to nothing") << 2 << QRect(40, 80, 20, 28) << QRect(41, 80, 0, 28)
                                              << QRect(10, 20, 0, 7) << QRect(11, 20, 5, 7);
    QTest::newRow("12.5 %: one screen pixel is eight") << -3 << QRect(1, 2, 1, 1) << QRect(0, 3, 1, 1)
                                                       << QRect(2, 28, 5, 7) << QRect(9, 21, 5, 7);
}

void TestMarkup::handleMovesInPicturePixels()
{
    QFETCH(int, zoom);
    QFETCH(QRect, before);
    QFETCH(QRect, after);
    QFETCH(QRect, dragged);
    QFETCH(QRect, nudged);
    const QRect image(10, 20, 5, 7);
    QCOMPARE(DraggedImageBounds(image, before, after, TScale::Power(zoom)), dragged);
    QCOMPARE(NudgedImageBounds(image, before, after), nudged);
    // At 100 %, a drag gives the after bounds read straight back through a default view.
    if (zoom == 0) // as it always was: the box bounds read back
        QCOMPARE(DraggedImageBounds(image, before, after, TScale()), BoxToImage(after, TView{}));
}

void TestMarkup::areaBounds_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QVector<qint64>>("coords");
    QTest::addColumn<QRect>("bounds"); // null: not an area the editor can hold
    // The limit bounds each coordinate and also the width and height. 0 to max fits, while max + 1
    // does not, and -10 to max - 5 spans max + 5. A circle is held by its bounding square, so a
    // centre at max - 2 with radius 3 reaches past the limit, and a radius over max/2 makes the
    // square too wide.
    const qint64 max = MaxImageCoordinate;
    QTest::newRow("rect") << int(stRectangle) << QVector<qint64>{10, 20, 60, 50} << QRect(10, 20, 50, 30);
    QTest::newRow("rect, corners swapped") << int(stRectangle) << QVector<qint64>{60, 50, 10, 20} << QRect(10, 20, 50, 30);
    // A circle's bounds are the square from the centre minus the radius: 120 - 15 = 105 and 25 -
    // 15 = 10, sized 30. A radius of 0 gives an empty rectangle at the centre. A negative radius
    // or the wrong count of numbers gives no bounds.
    QTest::newRow("circle") << int(stCircle) << QVector<qint64>{120, 25, 15} << QRect(105, 10, 30, 30);
    QTest::newRow("circle, radius 0") << int(stCircle) << QVector<qint64>{5, 5, 0} << QRect(5, 5, 0, 0);
    QTest::newRow("circle, negative radius") << int(stCircle) << QVector<qint64>{5, 5, -1} << QRect();
    QTest::newRow("rect, three numbers") << int(stRectangle) << QVector<qint64>{1, 2, 3} << QRect();
    QTest::newRow("circle, four numbers") << int(stCircle) << QVector<qint64>{1, 2, 3, 4} << QRect();
    QTest::newRow("rect reaching the limit") << int(stRectangle) << QVector<qint64>{0, -max, max, 0} << QRect(0, int(-max), int(max), int(max));
    QTest::newRow("rect past the limit") << int(stRectangle) << QVector<qint64>{0, 0, max + 1, 1} << QRect();
    QTest::newRow("rect wider than the limit") << int(stRectangle) << QVector<qint64>{-10, 0, max - 5, 1} << QRect();
    QTest::newRow("circle, huge radius") << int(stCircle) << QVector<qint64>{0, 0, 1073741824} << QRect();
    QTest::newRow("circle reaching past the limit") << int(stCircle) << QVector<qint64>{max - 2, 0, 3} << QRect();
    QTest::newRow("circle wider than the limit") << int(stCircle) << QVector<qint64>{0, 0, max / 2 + 1} << QRect();
    QTest::newRow("int minimum") << int(stRectangle) << QVector<qint64>{-2147483648LL, 0, 10, 10} << QRect();
    QTest::newRow("int64 extremes") << int(stCircle) << QVector<qint64>{INT64_MIN, INT64_MAX, INT64_MAX} << QRect();
}

void TestMarkup::areaBounds()
{
    QFETCH(int, shape);
    QFETCH(QVector<qint64>, coords);
    QFETCH(QRect, bounds);
    // An empty optional is compared as a null QRect, which is how the table marks numbers that
    // give no area.
    const std::optional<QRect> found = AreaBounds(TShapeType(shape), coords);
    QCOMPARE(found.value_or(QRect()), bounds);
    // Each accepted area writes back the numbers it was read from. For a rectangle they come out
    // with the smaller corner first, which the sorting below mirrors.
    if (found) { // the numbers written back are the numbers read
        QVector<int> written;
        for (qint64 n : coords)
            written.append(int(n));
        if (!IsCircle(TShapeType(shape)))
            written = {std::min(written[0], written[2]), std::min(written[1], written[3]),
                       std::max(written[0], written[2]), std::max(written[1], written[3])};
        QCOMPARE(AreaCoords(TShapeType(shape), *found), written);
    }
}

void TestMarkup::shapeNames()
{
    // One vocabulary for the kind a hotspot stores, the picker's items and the markup.
    for (TShapeType shape : {stRectangle, stCircle}) {
        // Index and keyword each round-trip for both kinds the picker offers.
        QCOMPARE(ShapeAtIndex(ShapeIndex(shape)), shape);
        QCOMPARE(ShapeFromAttribute(QByteArray(ShapeKeyword(shape))), shape);
    }
    // An ellipse is written as CIRCLE, matching the coordinate rule that counts other kinds as
    // circles.
    QCOMPARE(ShapeKeyword(stRectangle), "RECT");
    QCOMPARE(ShapeKeyword(stEllipse), "CIRCLE");
    QCOMPARE(ShapeAtIndex(0), stRectangle);
    QCOMPARE(ShapeAtIndex(1), stCircle);
    QCOMPARE(ShapeFromAttribute(std::nullopt), stRectangle); // no attribute: a rectangle
    // The padded, mixed-case Circ and the full word RECTANGLE are read as shapes. Poly, default,
    // an empty value and circles are not.
    QCOMPARE(ShapeFromAttribute(QByteArray(" Circ ")), stCircle);
    QCOMPARE(ShapeFromAttribute(QByteArray("RECTANGLE")), stRectangle);
    for (const char *other : {"poly", "default", "", "circles"})
        QVERIFY2(!ShapeFromAttribute(QByteArray(other)), other);
}

void TestMarkup::formatIfNotEmpty()
{
    // An empty value gives an empty result, so an optional attribute vanishes entirely. Otherwise
    // the value replaces the %s.
    QCOMPARE(FormatIfNotEmpty(" URL [%s]", ""), QByteArray());
    QCOMPARE(FormatIfNotEmpty(" URL [%s]", "a.html"), QByteArray(" URL [a.html]"));
    // A value is inserted once and never read as a template itself.
    QCOMPARE(FormatIfNotEmpty("<%s>", "100%s%d"), QByteArray("<100%s%d>"));
}

void TestMarkup::markup_data()
{
    QTest::addColumn<TMapValues>("map");
    QTest::addColumn<QByteArray>("expected");

    // HREF is written for every area, even when empty, while TARGET and TITLE appear only when
    // non-empty. The rows below show the IMG element left out when there is no picture size and
    // when IncludeImage is off.
    const QByteArray nav = "<IMG src=\"pics/top.gif\" border=\"0\" width=\"200\" height=\"100\" usemap=\"#nav\">\n"
                           "<MAP NAME=\"nav\">\n"
                           "<AREA SHAPE=\"RECT\" COORDS=\"10,20,60,50\" HREF=\"a.html\" TARGET=\"_Top\">\n"
                           "<AREA SHAPE=\"CIRCLE\" COORDS=\"120,25,15\" HREF=\"\" TITLE=\"Home\">\n"
                           "</MAP>\n";
    QTest::newRow("worked example") << NavMap() << nav;

    TMapValues empty;
    empty.Name = "m";
    QTest::newRow("no picture, no hotspots") << empty << QByteArray("<MAP NAME=\"m\">\n</MAP>\n");

    TMapValues noPicture = empty;
    noPicture.IncludeImage = true;
    noPicture.ImageLocation = "x.gif";
    QTest::newRow("switch on, no picture") << noPicture << QByteArray("<MAP NAME=\"m\">\n</MAP>\n");

    TMapValues switchOff = NavMap();
    switchOff.IncludeImage = false;
    switchOff.Areas.clear();
    QTest::newRow("picture, switch off") << switchOff << QByteArray("<MAP NAME=\"nav\">\n</MAP>\n");

    TMapValues bare = empty;
    bare.Areas = {Area(stRectangle, QRect(1, 2, 3, 4))};
    QTest::newRow("empty fields") << bare
        << QByteArray("<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"1,2,4,6\" HREF=\"\">\n</MAP>\n");

    // Values are copied without escaping, so quotes, ampersands and angle brackets in the name,
    // link, target and title pass into the markup unchanged.
    TMapValues verbatim = empty;
    verbatim.Name = "a\"b&c";
    verbatim.Areas = {Area(stCircle, QRect(0, 0, 10, 10), "q.cgi?a=1&b=\"2\"", "<t>", "Tom & \"Jerry\"")};
    QTest::newRow("values verbatim") << verbatim
        << QByteArray("<MAP NAME=\"a\"b&c\">\n<AREA SHAPE=\"CIRCLE\" COORDS=\"5,5,5\" HREF=\"q.cgi?a=1&b=\"2\"\""
                      " TARGET=\"<t>\" TITLE=\"Tom & \"Jerry\"\">\n</MAP>\n");

    // The sixth field is the alternative text, written as ALT after TITLE when non-empty. An area
    // with only alternative text gets HREF and ALT.
    TMapValues alt = empty;
    alt.Areas = {{stRectangle, QRect(1, 2, 3, 4), "a.html", "_top", "Home", "Home page"},
                 {stCircle, QRect(0, 0, 10, 10), "", "", "", "\"quoted\" & <verbatim>"}};
    QTest::newRow("alternative text after the title, verbatim") << alt
        << QByteArray("<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"1,2,4,6\" HREF=\"a.html\" TARGET=\"_top\" TITLE=\"Home\""
                      " ALT=\"Home page\">\n<AREA SHAPE=\"CIRCLE\" COORDS=\"5,5,5\" HREF=\"\" ALT=\"\"quoted\" & <verbatim>\">\n</MAP>\n");

    // Only empty values are skipped, so a name or title made of spaces is written as is.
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
    QCOMPARE(WriteMapMarkup(map), expected);
    // A display size of the picture's own changes nothing.
    map.DisplaySize = map.PictureSize;
    QCOMPARE(WriteMapMarkup(map), expected);
}

void TestMarkup::displaySize_data()
{
    // The picture's size, the size the page shows it at, the areas in picture pixels; the image
    // element's size and each area's numbers as written.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<QVector<TAreaValues>>("areas");
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<QByteArrayList>("coords");
    const QVector<TAreaValues> nav = NavMap().Areas;
    // At a quarter, area edges are scaled and rounded to nearest, halves up: 10 becomes 2.5 → 3,
    // 60 becomes 15, and 50 becomes 12.5 → 13. The circle's centre 120,25 and radius 15 become 30,
    // 6.25 → 6 and 3.75 → 4.
    QTest::newRow("a quarter: halves up") << QSize(3000, 2000) << QSize(750, 500) << nav << QByteArray("750,500")
                                          << QByteArrayList{"3,5,15,13", "30,6,4"};
    // 9/4 = 2.25 gives 2, and 11/4 = 2.75 gives 3.
    QTest::newRow("a quarter: below a half down, above it up")
        << QSize(3000, 2000) << QSize(750, 500) << QVector<TAreaValues>{Area(stRectangle, QRect(9, 11, 2, 2))}
        << QByteArray("750,500") << QByteArrayList{"2,3,3,3"};
    // Edges, not sizes, are rounded, so rectangles sharing the edge at 10 both write 3 (10/4 =
    // 2.5), and those sharing 21 both write 5.
    QTest::newRow("touching rectangles still touch")
        << QSize(3000, 2000) << QSize(750, 500)
        << QVector<TAreaValues>{Area(stRectangle, QRect(0, 0, 10, 10)), Area(stRectangle, QRect(10, 0, 11, 10)),
                                Area(stRectangle, QRect(21, 0, 3, 10))}
        << QByteArray("750,500") << QByteArrayList{"0,0,3,3", "3,0,5,3", "5,0,6,3"};
    QTest::newRow("twice the size") << QSize(200, 100) << QSize(400, 200) << nav << QByteArray("400,200")
                                    << QByteArrayList{"20,40,120,100", "240,50,30"};
    // Here the scales are 100/301 across and 1/3 down. The pixel at 150,100 spans 49.8 to 50.2
    // across, both written as 50, and 33.3 to 33.7 down, written as 33 and 34. The circle's radius
    // of 100 uses the smaller scale, the width's, giving 33.2 → 33.
    QTest::newRow("odd sizes: the radius by the smaller scale, the width's")
        << QSize(301, 201) << QSize(100, 67)
        << QVector<TAreaValues>{Area(stRectangle, QRect(150, 100, 1, 1)), Area(stCircle, QRect(0, 0, 301, 201))}
        << QByteArray("100,67") << QByteArrayList{"50,33,50,34", "50,33,33"};
    // With the width doubled and the height halved, the radius 10 follows the height's scale to 5,
    // while the centre 20,20 becomes 40,10.
    QTest::newRow("ratio not kept: the radius by the height's scale")
        << QSize(100, 100) << QSize(200, 50) << QVector<TAreaValues>{Area(stCircle, QRect(10, 10, 20, 20))}
        << QByteArray("200,50") << QByteArrayList{"40,10,5"};
    // Halves round up even below zero: -3/2 = -1.5 gives -1, and -1/2 = -0.5 gives 0.
    QTest::newRow("left of the picture, halves up") << QSize(10, 10) << QSize(5, 5)
                                                    << QVector<TAreaValues>{Area(stRectangle, QRect(-3, -1, 2, 2)),
                                                                            Area(stRectangle, QRect(1, 3, 2, 2))}
                                                    << QByteArray("5,5") << QByteArrayList{"-1,0,0,1", "1,2,2,3"};
    // With one display pixel for 7000, the right edge 3500 is exactly half and rounds up to 1,
    // while the bottom edge 3499 falls short and gives 0.
    QTest::newRow("one pixel of the display, out of 7000")
        << QSize(7000, 7000) << QSize(1, 1) << QVector<TAreaValues>{Area(stRectangle, QRect(0, 0, 3500, 3499))}
        << QByteArray("1,1") << QByteArrayList{"0,0,1,0"};
}

void TestMarkup::displaySize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, display);
    QFETCH(QVector<TAreaValues>, areas);
    QFETCH(QByteArray, size);
    QFETCH(QByteArrayList, coords);
    TMapValues map = NavMap();
    map.PictureSize = picture;
    map.DisplaySize = display;
    map.Areas = areas;
    const QList<QByteArray> wh = size.split(',');
    // The expected markup is rebuilt from the table: the IMG element carries the display size, and
    // each area its scaled numbers with the link, target and title formatted as in markup_data.
    QByteArray expected = "<IMG src=\"pics/top.gif\" border=\"0\" width=\"" + wh[0] + "\" height=\"" + wh[1]
        + "\" usemap=\"#nav\">\n<MAP NAME=\"nav\">\n";
    for (int i = 0; i < areas.size(); ++i)
        expected += QByteArray("<AREA SHAPE=\"") + ShapeKeyword(areas[i].Shape) + "\" COORDS=\"" + coords[i] + "\" HREF=\""
            + areas[i].URL + '"' + FormatIfNotEmpty(" TARGET=\"%s\"", areas[i].Target)
            + FormatIfNotEmpty(" TITLE=\"%s\"", areas[i].Title) + ">\n";
    QCOMPARE(WriteMapMarkup(map), expected + "</MAP>\n");
    // The numbers read back from the page are those the hotspots had, as far as the display
    // holds them: scaling them back down again gives the same.
    const TDisplayScale scale(picture, display);
    for (int i = 0; i < areas.size(); ++i) {
        // ToShown must yield bounds whose coordinate text is the table's, and mapping them to
        // picture pixels and back must reproduce them.
        const QRect shown = scale.ToShown(areas[i].Shape, areas[i].ImageBounds);
        QCOMPARE(CoordinatesText(areas[i].Shape, shown), coords[i]);
        QCOMPARE(scale.ToShown(areas[i].Shape, scale.ToPicture(areas[i].Shape, shown)), shown);
    }
}

void TestMarkup::pageShownSize_data()
{
    QTest::addColumn<QByteArray>("width"); // "-": no attribute
    QTest::addColumn<QByteArray>("height");
    QTest::addColumn<QSize>("shown");
    const QSize picture(3000, 2000);
    // Values are read with surrounding spaces trimmed and trailing units ignored. Given one side
    // only, the other follows the picture's ratio: 100 × 2000/3000 = 66.7 → 67, and 50 × 3000/2000
    // = 75. Percentages, fractions, zero, words and an overlong number give a null size.
    QTest::newRow("both") << QByteArray("750") << QByteArray(" 500 ") << QSize(750, 500);
    QTest::newRow("the height from the width, rounded") << QByteArray("100") << QByteArray("-") << QSize(100, 67);
    QTest::newRow("the width from the height") << QByteArray("-") << QByteArray("50") << QSize(75, 50);
    QTest::newRow("units after the digits are ignored") << QByteArray("750px") << QByteArray("500") << QSize(750, 500);
    QTest::newRow("neither") << QByteArray("-") << QByteArray("-") << QSize();
    QTest::newRow("a percentage") << QByteArray("50%") << QByteArray("-") << QSize();
    QTest::newRow("a fraction") << QByteArray("750.5") << QByteArray("500") << QSize();
    QTest::newRow("zero") << QByteArray("0") << QByteArray("500") << QSize();
    QTest::newRow("not a number") << QByteArray("wide") << QByteArray("-") << QSize();
    QTest::newRow("beyond any area's reach") << QByteArray("99999999999") << QByteArray("5") << QSize();
}

void TestMarkup::pageShownSize()
{
    QFETCH(QByteArray, width);
    QFETCH(QByteArray, height);
    QFETCH(QSize, shown);
    // A width or height of "-" stands for a missing attribute and becomes an empty optional. The
    // picture passed is 3000 by 2000, as the table's sizes assume.
    const auto value = [](const QByteArray &v) { return v == "-" ? std::nullopt : std::optional(v); };
    QCOMPARE(PageShownSize(value(width), value(height), QSize(3000, 2000)), shown);
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestMarkup)
#include "tst_markup.moc"
