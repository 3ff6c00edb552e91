// Writes pages for a browser to check, once loaded, into <pre id="result">: a line "FAIL ..."
// for each check that went wrong, and "checked N" at the end. browsermaps DIR.
// - shown-*.html: maps made for a display size other than the picture's own. Each page clicks
//   (elementFromPoint) the centre of every hotspot as the page shows it, the pixels just inside
//   each edge the map gives it, and the pixels just outside them.
// - reordered.html: a map whose areas the area list has put in another order than they were
//   drawn in. The browser's areas must come in the list's order, and a point in each overlap
//   must go to the area the list shows first. reordered.tab holds the links in the list's order,
//   a line each: Tab pressed in the browser must visit them so.
// - oriented.html: JFIF JPEGs with each Exif orientation, as the editor loads them: the size the
//   browser gives each picture, and the colours at its top corners, must be the editor's.
#include "document/arealistmodel.h"
#include "document/mapdocument.h"
#include "model/coords.h"
#include "model/readingorder.h"
#include "model/displaysize.h"
#include "model/mapmarkup.h"
#include "orientedjpeg.h"
#include "files/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {
// A 24-bit bitmap of one colour: all a browser needs to show the picture at its own size.
QByteArray Bitmap(QSize size)
{
    const int row = (size.width() * 3 + 3) & ~3;
    QByteArray pixels;
    for (int y = 0; y < size.height(); ++y)
        pixels += QByteArray(size.width() * 3, '\x90') + QByteArray(row - size.width() * 3, '\0');
    QByteArray header(54, '\0');
    const auto put32 = [&header](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
    header[0] = 'B', header[1] = 'M';
    put32(2, quint32(54 + pixels.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(size.width()));
    put32(22, quint32(size.height()));
    qToLittleEndian(quint16(1), header.data() + 26);
    qToLittleEndian(quint16(24), header.data() + 28);
    put32(34, quint32(pixels.size()));
    return header + pixels;
}

const char *const Script = R"(<script>
window.addEventListener('load', () => {
  const out = [], img = document.images[0], areas = document.querySelectorAll('area');
  const sx = img.width / img.naturalWidth, sy = img.height / img.naturalHeight;
  let checked = 0;
  const probe = (i, x, y, hit, what) => {
    const e = document.elementFromPoint(x, y);
    if ((e === areas[i]) !== hit)
      out.push('FAIL area ' + (i + 1) + ', ' + what + ' (' + x + ', ' + y + '): ' + (e ? e.outerHTML : 'nothing'));
    ++checked;
  };
  if (img.naturalWidth !== natural[0] || img.naturalHeight !== natural[1])
    out.push('FAIL the picture is ' + img.naturalWidth + ' by ' + img.naturalHeight);
  hotspots.forEach((n, i) => {
    const c = areas[i].coords.split(',').map(Number), circle = n.length === 3;
    // The hotspot's centre as the page shows the picture.
    const cx = circle ? n[0] * sx : (n[0] + n[2]) / 2 * sx, cy = circle ? n[1] * sy : (n[1] + n[3]) / 2 * sy;
    probe(i, cx, cy, true, 'centre');
    if (circle) {
      const [x, y, r] = c;
      probe(i, x + 0.5, y - r + 0.5, true, 'top row');
      probe(i, x + 0.5, y - r - 0.5, false, 'above');
      probe(i, x - r + 0.5, y + 0.5, true, 'left column');
      probe(i, x - r - 0.5, y + 0.5, false, 'left of it');
      probe(i, x + r + 0.5, y + 0.5, false, 'right of it');
      probe(i, x + 0.5, y + r + 0.5, false, 'below');
      return;
    }
    const [x1, y1, x2, y2] = c, mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    // The edges written lie within half a pixel of the hotspot's as shown.
    [[x1, n[0] * sx], [y1, n[1] * sy], [x2, n[2] * sx], [y2, n[3] * sy]].forEach(([w, e]) => {
      if (Math.abs(w - e) > 0.5) out.push('FAIL area ' + (i + 1) + ': edge ' + w + ' for ' + e);
    });
    probe(i, x1 + 0.5, my, true, 'left column');
    probe(i, x1 - 0.5, my, false, 'left of it');
    probe(i, x2 - 0.5, my, true, 'right column');
    probe(i, x2 + 0.5, my, false, 'right of it');
    probe(i, mx, y1 + 0.5, true, 'top row');
    probe(i, mx, y1 - 0.5, false, 'above');
    probe(i, mx, y2 - 0.5, true, 'bottom row');
    probe(i, mx, y2 + 0.5, false, 'below');
  });
  const pre = document.createElement('pre');
  pre.id = 'result';
  pre.textContent = out.concat(['checked ' + checked]).join('\n');
  document.body.appendChild(pre);
});
</script>
)";

QByteArray Page(const TMapValues &map)
{
    QByteArray hotspots;
    for (const TAreaValues &area : map.Areas) {
        hotspots += hotspots.isEmpty() ? "[" : ", [";
        hotspots += CoordinatesText(area.Shape, area.ImageBounds) + ']';
    }
    return "<!DOCTYPE html>\n<html><head><style>body { margin: 0 }</style></head><body>\n" + WriteMapMarkup(map)
        + "<script>const natural = [" + QByteArray::number(map.PictureSize.width()) + ", "
        + QByteArray::number(map.PictureSize.height()) + "], hotspots = [" + hotspots + "];</script>\n" + Script
        + "</body></html>\n";
}

const char *const OrientationScript = R"(<script>
window.addEventListener('load', () => {
  const out = [];
  let checked = 0;
  document.querySelectorAll('img').forEach((img, i) => {
    const e = expected[i], w = img.naturalWidth, h = img.naturalHeight;
    if (w !== e.size[0] || h !== e.size[1])
      out.push('FAIL orientation ' + e.orientation + ': the browser shows ' + w + ' by ' + h + ', the editor ' + e.size.join(' by '));
    const canvas = document.createElement('canvas');
    canvas.width = w, canvas.height = h;
    const context = canvas.getContext('2d');
    context.drawImage(img, 0, 0);
    e.pixels.forEach(([x, y, rgb]) => {
      const d = context.getImageData(x, y, 1, 1).data;
      const want = [rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255];
      if (want.some((v, c) => Math.abs(v - d[c]) > 24))
        out.push('FAIL orientation ' + e.orientation + ' at ' + x + ',' + y + ': ' + Array.from(d.slice(0, 3)) + ', the editor ' + want);
      ++checked;
    });
  });
  const pre = document.createElement('pre');
  pre.id = 'result';
  pre.textContent = out.concat(['checked ' + checked]).join('\n');
  document.body.appendChild(pre);
});
</script>
)";

// Each orientation's picture as an image of the page, with what the editor made of it.
std::optional<QByteArray> OrientationPage()
{
    QByteArray images, expected;
    for (int orientation = 0; orientation <= 8; ++orientation) {
        const QByteArray jpeg = OrientedJpeg(QSize(60, 40), orientation);
        QBuffer file;
        file.setData(jpeg);
        file.open(QIODevice::ReadOnly);
        const std::optional<QImage> picture = LoadPicture(file);
        if (!picture)
            return std::nullopt;
        images += "<img src=\"data:image/jpeg;base64," + jpeg.toBase64() + "\">\n";
        const int w = picture->width(), h = picture->height();
        QByteArray pixels;
        for (const QPoint p : {QPoint(2, 2), QPoint(w - 3, 2), QPoint(2, h - 3), QPoint(w - 3, h - 3)})
            pixels += (pixels.isEmpty() ? "[" : ", [") + QByteArray::number(p.x()) + ", " + QByteArray::number(p.y()) + ", "
                + QByteArray::number(picture->pixel(p) & 0xFFFFFF) + ']';
        expected += (expected.isEmpty() ? "" : ",\n") + QByteArray("{orientation: ") + QByteArray::number(orientation)
            + ", size: [" + QByteArray::number(w) + ", " + QByteArray::number(h) + "], pixels: [" + pixels + "]}";
    }
    return "<!DOCTYPE html>\n<html><body>\n" + images + "<script>const expected = [" + expected + "];</script>\n"
        + OrientationScript + "</body></html>\n";
}

// Rectangles side by side, one under them, a circle, and edges that fall between the pixels
// shown, over a picture of `size`.
QVector<TAreaValues> Areas(QSize size)
{
    const int w = size.width(), h = size.height();
    QVector<TAreaValues> areas = {
        {stRectangle, QRect(0, 0, w / 4, h / 4), "left.html"},
        {stRectangle, QRect(w / 4, 0, w / 4 + 1, h / 4), "touching.html"},
        {stRectangle, QRect(w / 2 + 1, 0, w / 5 + 2, h / 4 - 1), "odd.html"},
        {stRectangle, QRect(7, h / 4 + 11, w / 3 - 5, h / 3 + 1), "below.html"},
        {stCircle, QRect(w / 2 + 13, h / 2 + 5, h / 3, h / 3 + 4), "circle.html"},
        {stRectangle, QRect(w - 61, h - 47, 61, 47), "corner.html"},
    };
    return areas;
}
} // namespace

const char *const OrderScript = R"(<script>
window.addEventListener('load', () => {
  const out = [], areas = [...document.querySelectorAll('area')];
  let checked = 0;
  // Tab goes through the areas of a map in the order of the document, none having a tabindex.
  if (areas.some(a => a.hasAttribute('tabindex'))) out.push('FAIL an area has a tabindex');
  listed.forEach((link, i) => {
    if (!areas[i] || areas[i].getAttribute('href') !== link)
      out.push('FAIL place ' + (i + 1) + ' is ' + (areas[i] ? areas[i].getAttribute('href') : 'nothing') + ', the list shows ' + link);
    ++checked;
  });
  overlaps.forEach(([x, y, first]) => {
    const e = document.elementFromPoint(x, y);
    if (e !== areas[first])
      out.push('FAIL (' + x + ', ' + y + ') goes to ' + (e ? e.outerHTML : 'nothing') + ', the list shows ' + listed[first] + ' first');
    ++checked;
  });
  const pre = document.createElement('pre');
  pre.id = 'result';
  pre.textContent = out.concat(['checked ' + checked]).join('\n');
  document.body.appendChild(pre);
});
</script>
)";

// Whether a browser gives pixel (x, y) to the area.
bool Covers(const TAreaValues &area, int x, int y)
{
    const QVector<int> c = AreaCoords(area.Shape, area.ImageBounds);
    if (c.size() == 3) {
        const double dx = x + 0.5 - c[0], dy = y + 0.5 - c[1];
        return dx * dx + dy * dy < double(c[2]) * c[2];
    }
    return c[0] <= x && x < c[2] && c[1] <= y && y < c[3];
}

// Areas drawn in one order, then moved in the list: one to the front, one a place up, and the
// whole map put in reading order keeping its overlaps.
std::optional<QByteArray> ReorderedPage(QByteArray *tabOrder)
{
    TMapDocument document;
    const struct { TShapeType shape; QRect bounds; const char *link; } drawn[] = {
        {stRectangle, QRect(150, 120, 120, 80), "low.html"},
        {stRectangle, QRect(20, 20, 120, 100), "big.html"},
        {stCircle, QRect(100, 60, 80, 80), "round.html"},
        {stRectangle, QRect(60, 50, 30, 30), "small.html"},
        {stRectangle, QRect(300, 10, 60, 60), "right.html"},
        {stRectangle, QRect(200, 100, 120, 60), "wide.html"}};
    for (const auto &d : drawn) {
        THotSpotState state;
        state.Area.Shape = d.shape;
        state.Area.ImageBounds = d.bounds;
        state.Area.URL = d.link;
        state.Area.Alt = d.link;
        document.AddArea({}, state);
    }
    document.MoveArea({}, 3, 0); // the small one in front of the big one it lies on
    document.MoveArea({}, 5, 4);
    QVector<TAreaValues> areas;
    for (const THotSpotState &state : document.Areas())
        areas.append(state.Area);
    document.ReorderAreas({}, ReadingOrder(areas, true).Order);
    TAreaListModel list(document);
    QByteArray listed = "[", overlaps = "[";
    for (int row = 0; row < list.rowCount(); ++row) {
        const QByteArray link = list.index(row, TAreaListModel::LinkColumn).data().toString().toUtf8();
        listed += (row ? ", \"" : "\"") + link + '"';
        *tabOrder += link + '\n';
    }
    TMapValues map = document.Values();
    map.Name = "m";
    map.ImageLocation = "reordered.bmp";
    map.IncludeImage = true;
    map.PictureSize = QSize(400, 300);
    int found = 0;
    for (int i = 0; i < map.Areas.size(); ++i)
        for (int j = i + 1; j < map.Areas.size(); ++j) {
            if (!AreasOverlap(map.Areas[i], map.Areas[j]))
                continue;
            const QRect both = map.Areas[i].ImageBounds & map.Areas[j].ImageBounds;
            for (int y = both.top(); y <= both.bottom(); ++y)
                for (int x = both.left(); x <= both.right(); ++x)
                    if (Covers(map.Areas[i], x, y) && Covers(map.Areas[j], x, y)) {
                        overlaps += (found++ ? ", [" : "[") + QByteArray::number(x + 0.5) + ", " + QByteArray::number(y + 0.5)
                            + ", " + QByteArray::number(i) + ']';
                        y = both.bottom() + 1;
                        break;
                    }
        }
    if (found < 3)
        return std::nullopt; // the layout no longer tells anything
    return "<!DOCTYPE html>\n<html><head><style>body { margin: 0 }</style></head><body>\n" + WriteMapMarkup(map)
        + "<script>const listed = " + listed + "], overlaps = " + overlaps + "];</script>\n" + OrderScript
        + "</body></html>\n";
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // The picture's size, and the size the page shows it at: half, a third (a size whose third
    // is not whole), and not in its ratio.
    const QVector<std::pair<QSize, QSize>> cases = {
        {{600, 400}, {300, 200}}, {{600, 400}, {200, 133}}, {{301, 199}, {100, 66}}, {{301, 199}, {150, 66}}};
    int n = 0;
    for (const auto &[picture, display] : cases) {
        const QString name = QStringLiteral("shown-%1").arg(++n);
        TMapValues map;
        map.Name = "m";
        map.ImageLocation = (name + QStringLiteral(".bmp")).toUtf8();
        map.IncludeImage = true;
        map.PictureSize = picture;
        map.DisplaySize = display;
        map.Areas = Areas(picture);
        QFile bitmap(dir.filePath(name + QStringLiteral(".bmp"))), page(dir.filePath(name + QStringLiteral(".html")));
        if (!bitmap.open(QIODevice::WriteOnly) || bitmap.write(Bitmap(picture)) < 0 || !page.open(QIODevice::WriteOnly)
            || page.write(Page(map)) < 0)
            return 1;
    }
    QByteArray tabOrder;
    const std::optional<QByteArray> reordered = ReorderedPage(&tabOrder);
    QFile orderPage(dir.filePath(QStringLiteral("reordered.html"))), orderBitmap(dir.filePath(QStringLiteral("reordered.bmp"))),
        orderTab(dir.filePath(QStringLiteral("reordered.tab")));
    if (!reordered || !orderPage.open(QIODevice::WriteOnly) || orderPage.write(*reordered) < 0
        || !orderBitmap.open(QIODevice::WriteOnly) || orderBitmap.write(Bitmap({400, 300})) < 0
        || !orderTab.open(QIODevice::WriteOnly) || orderTab.write(tabOrder) < 0)
        return 1;
    const std::optional<QByteArray> oriented = OrientationPage();
    QFile page(dir.filePath(QStringLiteral("oriented.html")));
    if (!oriented || !page.open(QIODevice::WriteOnly) || page.write(*oriented) < 0)
        return 1;
    return 0;
}
