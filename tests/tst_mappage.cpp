// Maps in pages, on plain values: what Open Map reads out of a page, and what Save Map writes
// into a file that is already there.
#include "model/coords.h"
#include "files/mapfile.h"
#include "model/displaysize.h"
#include "model/mapreader.h"
#include "model/mapsave.h"

#include <QDir>
#include <QRandomGenerator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Each declaration lets QVariant hold the type, so the addColumn and QFETCH calls below can carry
// save actions, map values and read problems as test data.
Q_DECLARE_METATYPE(TSaveAction)
Q_DECLARE_METATYPE(TMapValues)
Q_DECLARE_METATYPE(TMapProblem)

namespace {
// Flattens a read map to one line: the name, then "img:" and the image source when the image uses
// the map or "-" otherwise, then each area as the first letter of its shape keyword (R or C in the
// rows), x, y, width and height, and its URL, target and title in brackets. Alt is added only when
// it is non-empty. The line ends with the skipped count. COORDS 10,20,60,50 shows as R10,20,50,30.
QByteArray Summary(const TReadMap &map)
{
    // Alt is appended with its own separator only when present, so rows without alt text stay
    // three fields wide inside the brackets.
    QByteArray out = map.Name + '|' + (map.ImageUsesMap ? "img:" + map.ImageSource : QByteArray("-")) + '|';
    for (const TAreaValues &a : map.Areas)
        out += ShapeKeyword(a.Shape)[0] + QByteArray::number(a.ImageBounds.x()) + ',' + QByteArray::number(a.ImageBounds.y())
            + ',' + QByteArray::number(a.ImageBounds.width()) + ',' + QByteArray::number(a.ImageBounds.height()) + '['
            + a.URL + '|' + a.Target + '|' + a.Title + (a.Alt.isEmpty() ? QByteArray() : '|' + a.Alt) + "] ";
    return out + "skipped " + QByteArray::number(map.Skipped);
}

// The parser stops at the NUL; the map's tags go on after it.
QByteArray NulPage()
{
    // The array is used rather than the literal as a C string, so the bytes after the embedded NUL
    // are kept.
    static const char page[] = "<p>\0<map name=a></map>";
    // The length is passed explicitly because a plain const char* constructor would stop at the
    // first NUL. Subtracting one drops only the literal's terminating NUL, not the embedded one.
    return QByteArray(page, sizeof page - 1);
}

// Concatenates text the given number of times. Zero or a negative count gives an empty array.
QByteArray Repeated(const char *text, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The map Save Map writes in these tests.
TMapValues NewMap(bool includeImage)
{
    // NewMap(true) and NewMap(false) differ only in whether the image tag is to be written or
    // updated.
    TMapValues map;
    map.Name = "nav";
    map.ImageLocation = "pics/nav.gif";
    map.IncludeImage = includeImage;
    // 300 matches the width="300" of the page in saveIntoPages_data, so that row's width attribute
    // survives unchanged.
    map.PictureSize = QSize(300, 40);
    // The URL and title are already entity-encoded and appear verbatim in the expected tags. The
    // rectangle at 10,10 sized 40 by 20 is written as COORDS 10,10,50,30, and the 40 by 40 circle
    // box at 100,0 as centre 120,20 with radius 20. The circle's empty URL still gives HREF="",
    // but no TARGET or TITLE.
    map.Areas = {{stRectangle, QRect(10, 10, 40, 20), "a.html?x=1&amp;y=2", "_top", "Say &quot;hi&quot;"},
                 {stCircle, QRect(100, 0, 40, 40), "", "", ""}};
    return map;
}
// The map Open Map reads from a page, as the dialog hands it to Save Map.
TMapValues Opened(const QByteArray &page)
{
    // Only the parsed map is used here; picture and display sizes are left at their defaults.
    const TReadMap read = ReadMapMarkup(page);
    TMapValues map;
    // PageName is set to the name as read, so Save Map looks for this same map in the page even if
    // Name is changed afterwards, as in the rename row.
    map.Name = map.PageName = read.Name;
    map.ImageLocation = read.ImageSource;
    map.IncludeImage = read.ImageUsesMap;
    map.Areas = read.Areas;
    return map;
}

// The size the page's image gives its picture, where it gives one.
QSize ImageSize(const QByteArray &page)
{
    // The image is chosen the way the reader chooses a map. The first image whose used map is the
    // chosen one gives the size.
    const THtmlPage html = ReadHtmlPage(page);
    const int map = html.ChooseMap();
    for (const TPageElement &image : html.Images)
        if (html.MapUsedBy(image) == map)
            return QSize(image.Value("width").value_or("0").toInt(), image.Value("height").value_or("0").toInt());
    // No image uses the chosen map: an invalid, default-constructed size.
    return {};
}

// Returns the byte range of the tag of the area at index source in the chosen map. It does no
// bounds check, so the caller must pass the Source of an area read from this same page.
TPageRange AreaTag(const QByteArray &page, int source)
{
    const THtmlPage html = ReadHtmlPage(page);
    return html.Maps[html.ChooseMap()].Areas[source].Tag;
}
} // namespace

// QtTest runs each slot in turn. A slot ending in _data fills the rows for the slot of the same
// name, which reads them with QFETCH.
class TestMapPage : public QObject {
    Q_OBJECT
private slots:
    void readPages_data();
    void readPages();
    void readProblems_data();
    void readProblems();
    void valuesComeBackAsWritten_data();
    void valuesComeBackAsWritten();
    void manyMapsAndImagesReadOnce();
    void saveIntoPages_data();
    void corpusOpenThenSaveChangesNothing();
    void saveIntoPages();
    void encodings_data();
    void encodings();
    void utf16();
    void saveIntoOtherFiles_data();
    void saveIntoOtherFiles();
    void readTextFileRefuses();
    void displaySizeRoundTrip();
    void displaySizeIntoPages_data();
    void displaySizeIntoPages();
};

void TestMapPage::readPages_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("summary");
    // Corner coordinates become a box: 10,20,60,50 gives width 50 and height 30. Circle 120,25,15
    // gives the box 105,10,30,30. TARGET keeps its case as written.
    QTest::newRow("as saved") << QByteArray("<IMG src=\"top.gif\" border=\"0\" width=\"200\" height=\"100\" usemap=\"#nav\">\n"
                                            "<MAP NAME=\"nav\">\n"
                                            "<AREA SHAPE=\"RECT\" COORDS=\"10,20,60,50\" HREF=\"a.html\" TARGET=\"_Top\">\n"
                                            "<AREA SHAPE=\"CIRCLE\" COORDS=\"120,25,15\" HREF=\"\" TITLE=\"Home\">\n"
                                            "</MAP>\n")
                              << QByteArray("nav|img:top.gif|R10,20,50,30[a.html|_Top|] C105,10,30,30[||Home] skipped 0");
    // Spaces inside circle coords are accepted. Circle 5,6,7 gives -2,-1,14,14. The nohref
    // attribute and unknown attributes change nothing, and alt is read.
    QTest::newRow("lower case, unquoted, extra attributes")
        << QByteArray("<html><body><p>Hi</p><img class=x src=pics/a.gif usemap=#m alt='A map'>"
                      "<map name=m id=q><area shape=rect coords=1,2,3,4 href=x.html alt=X nohref>"
                      "<area shape=circle coords='5, 6, 7' href=\"y.html\" title='Why'></map></body></html>")
        << QByteArray("m|img:pics/a.gif|R1,2,2,2[x.html|||X] C-2,-1,14,14[y.html||Why] skipped 0");
    // An area without SHAPE is read as a rectangle. Alt is matched in any letter case, and its
    // &amp; stays as written rather than being decoded.
    QTest::newRow("alternative text, any case") << QByteArray("<map name=m><area coords=0,0,1,1 href=a ALT='Home'>"
                                                             "<AREA COORDS=1,1,2,2 Alt=\"Shop &amp; more\"></map>")
                                                << QByteArray("m|-|R0,0,1,1[a|||Home] R1,1,1,1[|||Shop &amp; more] skipped 0");
    // When an image names a map with usemap, that map wins over an earlier one in the page.
    QTest::newRow("two maps: the one the image uses")
        << QByteArray("<map name=first><area coords=0,0,1,1 href=f></map><map name=second><area coords=0,0,2,2 href=s></map>"
                      "<img src=i.gif usemap=\"#second\">")
        << QByteArray("second|img:i.gif|R0,0,2,2[s||] skipped 0");
    QTest::newRow("two maps, no image: the first")
        << QByteArray("<MAP NAME=a><AREA COORDS=\"0,0,1,1\" HREF=f></MAP><MAP NAME=b></MAP>")
        << QByteArray("a|-|R0,0,1,1[f||] skipped 0");
    // With duplicate names, the image's usemap resolves to the first map of that name.
    QTest::newRow("two maps of one name: the first")
        << QByteArray("<map name=a><area coords=0,0,1,1 href=1></map><map name=a><area coords=0,0,2,2 href=2></map>"
                      "<img src=i.gif usemap=#a>")
        << QByteArray("a|img:i.gif|R0,0,1,1[1||] skipped 0");
    // A usemap naming no existing map falls back to the first map, but ImageUsesMap stays false,
    // hence the "-".
    QTest::newRow("image naming a missing map")
        << QByteArray("<img src=i.gif usemap=#nope><map name=a></map>") << QByteArray("a|-|skipped 0");
    // Polygon, default, three-number rectangles, percent values and a negative radius are each
    // counted in Skipped rather than kept: five here, with only the last area kept.
    QTest::newRow("poly, default and bad coordinates are counted")
        << QByteArray("<map name=m><area shape=poly coords=1,2,3,4,5,6><area shape=default>"
                      "<area shape=rect coords=1,2,3><area shape=rect coords=10%,2,3,4><area shape=circle coords=1,2,-3>"
                      "<area shape=rect coords=9,9,19,19 href=ok></map>")
        << QByteArray("m|-|R9,9,10,10[ok||] skipped 5");
    QTest::newRow("no areas") << QByteArray("<map name=empty></map>") << QByteArray("empty|-|skipped 0");
    // Space-separated coordinates and the RECTANGLE keyword are accepted. Swapped corners 30,40
    // and 10,20 normalise to 10,20 sized 20 by 20.
    QTest::newRow("rect corners in either order") << QByteArray("<map name=m><area shape=RECTANGLE coords=\"30 40 10 20\"></map>")
                                                   << QByteArray("m|-|R10,20,20,20[||] skipped 0");
    // The circ keyword reads as a circle. An area inside a div still belongs to the map, and areas
    // keep document order.
    QTest::newRow("areas nested in other elements, in document order")
        << QByteArray("<map name=m><div><area shape=circ coords=10,10,5 href=1></div><area coords=0,0,5,5 href=2></map>")
        << QByteArray("m|-|C5,5,10,10[1||] R0,0,5,5[2||] skipped 0");
    // A map with only an id is found by an image's usemap just like a named one.
    QTest::newRow("a map named by id only")
        << QByteArray("<img src=i.gif usemap=#nav><map id=nav><area coords=0,0,4,4 href=n></map>")
        << QByteArray("nav|img:i.gif|R0,0,4,4[n||] skipped 0");
    // Each of the six areas lies beyond the bound pinned by the next row. For example, the circle
    // at 16777215 with radius 1 reaches 16777216. A value too large for any integer is skipped,
    // not wrapped.
    QTest::newRow("coordinates beyond any picture are skipped")
        << QByteArray("<map name=m><area shape=circle coords=\"0,0,1073741824\"><area coords=\"-2147483648,0,10,10\">"
                      "<area coords=\"0,0,16777216,5\"><area coords=\"99999999999999999999,0,1,1\">"
                      "<area shape=circle coords=\"16777215,0,1\"><area coords=\"-5,1,16777215,6\"></map>")
        << QByteArray("m|-|skipped 6");
    // The largest kept extents: a rectangle 16777215 wide and high, and a circle whose box starts
    // at -16777215.
    QTest::newRow("coordinates at the limit are kept")
        << QByteArray("<map name=m><area coords=\"0,-16777215,16777215,0\"><area shape=circle coords=\"-16777214,0,1\"></map>")
        << QByteArray("m|-|R0,-16777215,16777215,16777215[||] C-16777215,-1,2,2[||] skipped 0");
    // The parser stops building its tree some 256 levels down unless told otherwise.
    QTest::newRow("a map 300 unclosed elements deep")
        << "<html><body>" + Repeated("<font>", 300) + "<map name=deep><area coords=1,1,2,2 href=d></map>"
        << QByteArray("deep|-|R1,1,1,1[d||] skipped 0");
    // Deep nesting before the image must not stop the image and the used map after it from being
    // found.
    QTest::newRow("the used map after a deep block")
        << "<map name=first></map>" + Repeated("<div>", 300) + Repeated("</div>", 300)
               + "<img src=u.gif usemap=#used><map name=used><area coords=0,0,3,3 href=u></map>"
        << QByteArray("used|img:u.gif|R0,0,3,3[u||] skipped 0");
    QTest::newRow("a map 100000 elements deep") // no walk of the tree may recurse that deep
        << Repeated("<div>", 100000) + "<map name=m><area coords=0,0,1,1 href=x></map>"
        << QByteArray("m|-|R0,0,1,1[x||] skipped 0");
    // The map after the NUL is still found, by name and with no areas.
    QTest::newRow("a NUL byte before the map") << NulPage() << QByteArray("a|-|skipped 0");
    // A bare attribute whose name holds non-ASCII bytes is ignored without losing the area. The
    // area is kept with an empty URL.
    QTest::newRow("a bare attribute whose name is not ASCII")
        << QByteArray("<map name=m><area shape=rect coords=1,2,3,4 hre\x95\xC2x></map>") << QByteArray("m|-|R1,2,2,2[||] skipped 0");
    // Markup inside a comment or a script string is not parsed as a map, so only the real map is
    // read.
    QTest::newRow("map tags in a comment and a script are no map")
        << QByteArray("<!-- <map name=old><area coords=0,0,9,9></map> --><script>s = '<map name=js>';</script>"
                      "<map name=real><area coords=0,0,1,1 href=r></map>")
        << QByteArray("real|-|R0,0,1,1[r||] skipped 0");
}

void TestMapPage::readPages()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, summary);
    const TReadMap map = ReadMapMarkup(page);
    // Every readPages row must read without a problem; failure rows are in readProblems.
    QCOMPARE(map.Problem, TMapProblem::None);
    QCOMPARE(Summary(map), summary);
    // MapRange must be set and must start at the map's opening tag, whatever its case.
    QVERIFY(map.MapRange);
    QVERIFY(page.mid(map.MapRange->Begin).toLower().startsWith("<map"));
}

void TestMapPage::readProblems_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<TMapProblem>("problem");
    QTest::addColumn<int>("areas");
    // Empty, text-only and binary pages all give NoMap rather than an error of their own.
    QTest::newRow("empty") << QByteArray() << TMapProblem::NoMap << 0;
    QTest::newRow("an image but no map") << QByteArray("<html><body><img src=a.gif usemap=#m></body></html>")
                                         << TMapProblem::NoMap << 0;
    QTest::newRow("plain text") << QByteArray("plain text") << TMapProblem::NoMap << 0;
    QTest::newRow("binary") << QByteArray("\x00\x01\x02", 3) << TMapProblem::NoMap << 0;
    // One byte over MaxMapFileBytes gives NoMap.
    QTest::newRow("over the size cap") << QByteArray(MaxMapFileBytes + 1, ' ') << TMapProblem::NoMap << 0;
    // A page declaring Shift_JIS is reported as an Encoding problem even though it has a map.
    QTest::newRow("a Shift_JIS page") << QByteArray("<meta charset=shift_jis><map name=m></map>") << TMapProblem::Encoding << 0;
    // MaxMapAreas is inclusive: exactly that many areas opens. One more gives TooManyAreas.
    QTest::newRow("as many areas as can be opened")
        << "<map name=m>" + Repeated("<area coords=0,0,1,1>", MaxMapAreas) + "</map>" << TMapProblem::None << MaxMapAreas;
    QTest::newRow("one area more")
        << "<map name=m>" + Repeated("<area coords=0,0,1,1>", MaxMapAreas + 1) + "</map>" << TMapProblem::TooManyAreas
        << MaxMapAreas + 1;
}

void TestMapPage::readProblems()
{
    QFETCH(QByteArray, page);
    QFETCH(TMapProblem, problem);
    QFETCH(int, areas);
    const TReadMap map = ReadMapMarkup(page);
    QCOMPARE(map.Problem, problem);
    QCOMPARE(map.AreaCount, areas);
    // Areas is filled only when there is no problem. AreaCount still counts every area, so the
    // over-limit row reports MaxMapAreas + 1 with an empty list.
    QCOMPARE(map.Areas.size(), problem == TMapProblem::None ? areas : 0);
}

void TestMapPage::valuesComeBackAsWritten_data()
{
    // A value as the page wrote it, and as it goes back inside double quotes: what a browser
    // reads from both is the same.
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<QByteArray>("value");
    // Entity references are kept as the page wrote them, not decoded, so writing them back between
    // double quotes gives the same text to a browser.
    QTest::newRow("&amp;") << QByteArray("title=\"a&amp;b\"") << QByteArray("a&amp;b");
    QTest::newRow("&quot;") << QByteArray("title=\"say &quot;hi&quot;\"") << QByteArray("say &quot;hi&quot;");
    QTest::newRow("&#34;") << QByteArray("title=\"&#34;\"") << QByteArray("&#34;");
    QTest::newRow("a bare &") << QByteArray("title=\"a&b\"") << QByteArray("a&b");
    // A double quote read from single quotes or from an unquoted value comes back as &quot;, so it
    // can be written between double quotes.
    QTest::newRow("single-quoted, with a double quote") << QByteArray("title='say \"hi\"'")
                                                        << QByteArray("say &quot;hi&quot;");
    QTest::newRow("unquoted") << QByteArray("title=plain") << QByteArray("plain");
    QTest::newRow("unquoted, with a double quote") << QByteArray("title=a\"b") << QByteArray("a&quot;b");
    QTest::newRow("non-ASCII, UTF-8") << QByteArray("title=\"caf\xC3\xA9 &eacute;\"") << QByteArray("caf\xC3\xA9 &eacute;");
    // A byte that is not valid UTF-8 is returned as the parser decodes it: byte E9 comes back as
    // the UTF-8 pair C3 A9.
    QTest::newRow("not UTF-8: as the parser reads it") << QByteArray("title=\"caf\xE9\"") << QByteArray("caf\xC3\xA9");
    // The empty row puts no attributes at all on the tags.
    QTest::newRow("none") << QByteArray("") << QByteArray("");
}

void TestMapPage::valuesComeBackAsWritten()
{
    QFETCH(QByteArray, attribute);
    QFETCH(QByteArray, value);
    // The same value as map name, image location, link, target and title.
    const auto as = [&attribute](const char *name, const char *prefix = "") {
        // Renames the attribute. For title="a&amp;b" and name usemap, this gives usemap="a&amp;b".
        QByteArray text = QByteArray(attribute).replace("title=", QByteArray(name) + '=');
        // indexOf returns -1 when there is no '=', as in the empty row, so value is 0 there and
        // the text is returned unchanged.
        const qsizetype value = text.indexOf('=') + 1;
        // The prefix goes after an opening quote if there is one. usemap="a&amp;b" becomes
        // usemap="#a&amp;b", and usemap=plain becomes usemap=#plain.
        return value > 0 ? text.insert(value + (text[value] == '"' || text[value] == '\'' ? 1 : 0), prefix) : text;
    };
    // The one value is used as usemap, src, map name, href, target and alt. The untouched title
    // attribute is added too, so every field read must equal the expected value.
    const QByteArray page = "<img " + as("usemap", "#") + ' ' + as("src") + "><map " + as("name")
        + "><area coords=0,0,1,1 " + as("href") + ' ' + as("target") + ' ' + as("alt") + ' ' + attribute + "></map>";
    const TReadMap map = ReadMapMarkup(page);
    QCOMPARE(map.Areas.size(), 1);
    QCOMPARE(map.Areas[0].Title, value);
    QCOMPARE(map.Areas[0].URL, value);
    QCOMPARE(map.Areas[0].Target, value);
    QCOMPARE(map.Areas[0].Alt, value);
    QCOMPARE(map.Name, value);
    // With an empty value the image has no usemap, so it cannot be matched with the map and its
    // source is not checked.
    if (!value.isEmpty()) {
        QVERIFY(map.ImageUsesMap);
        QCOMPARE(map.ImageSource, value);
    }
    // Written back and read again, nothing changes.
    TMapValues written;
    written.Name = map.Name;
    written.Areas = map.Areas;
    // WriteMapMarkup must not escape an already-escaped value again, or &amp; would come back as
    // &amp;amp;.
    const TReadMap again = ReadMapMarkup(WriteMapMarkup(written));
    QCOMPARE(again.Name, map.Name);
    QCOMPARE(again.Areas[0].Title, value);
}

void TestMapPage::manyMapsAndImagesReadOnce()
{
    // Images are matched with maps by name through a table, once: this page took minutes when
    // every image was compared with every map. CTest's timeout catches a return of that.
    QByteArray page;
    // Every one of the 40000 images names a map that does not exist. Only the last image, added
    // after the loop, names a real map: the last map, m39999.
    for (int i = 0; i < 40000; ++i)
        page += "<img src=a.gif usemap=#nothing" + QByteArray::number(i) + "><map name=m" + QByteArray::number(i) + "></map>";
    page += "<img src=last.gif usemap=#m39999>";
    const TReadMap map = ReadMapMarkup(page);
    QCOMPARE(map.Name, QByteArray("m39999"));
    QCOMPARE(map.ImageSource, QByteArray("last.gif"));
}

void TestMapPage::saveIntoPages_data()
{
    // A page, the map Save Map is given, and the page after: only what changed is touched.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<TMapValues>("map");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("pageMap"); // the name of the map updated
    // Two-space indentation and a width but no height on the image. The expected pages keep both.
    const QByteArray page = "<body>\n  <img src=\"nav.gif\" usemap=\"#nav\" alt=\"Navigation\" width=\"300\">\n  <map name=\"nav\">\n"
                            "    <area shape=\"rect\" coords=\"0,0,10,10\" href=\"a.html\" alt=\"A\">\n  </map>\n</body>\n";
    // The tag form the saver writes for changed or new areas: upper-case names, COORDS as corners,
    // and TARGET and TITLE only when set.
    const QByteArray rect = "<AREA SHAPE=\"RECT\" COORDS=\"10,10,50,30\" HREF=\"a.html?x=1&amp;y=2\" TARGET=\"_top\" TITLE=\"Say &quot;hi&quot;\">";
    // The empty URL is still written as HREF="".
    const QByteArray circle = "<AREA SHAPE=\"CIRCLE\" COORDS=\"120,20,20\" HREF=\"\">";
    // Only src changes on the image, because the location differs. The width of 300 already equals
    // the picture width, and no height is added.
    QTest::newRow("a new map: areas replaced, src changed, other attributes kept")
        << page << NewMap(true)
        << "<body>\n  <img src=\"pics/nav.gif\" usemap=\"#nav\" alt=\"Navigation\" width=\"300\">\n  <map name=\"nav\">\n    " + rect
               + "\n    " + circle + "\n  </map>\n</body>\n"
        << QByteArray("nav");
    // With IncludeImage false the image tag is left byte for byte. Only the area line is replaced
    // by the two new tags, with the old indentation between them.
    QTest::newRow("the image left as it is") << page << NewMap(false)
                                             << QByteArray(page).replace("<area shape=\"rect\" coords=\"0,0,10,10\" href=\"a.html\" alt=\"A\">",
                                                                         rect + "\n    " + circle)
                                             << QByteArray("nav");
    // Same picture as the page, with a different PictureSize and no areas. The page's width="300"
    // is kept.
    TMapValues sized = NewMap(true);
    sized.ImageLocation = "nav.gif";
    sized.PictureSize = QSize(320, 40);
    sized.Areas.clear();
    // Removing the only area removes its whole line, indentation and line break included.
    const QByteArray noAreas = QByteArray(page).replace("    <area shape=\"rect\" coords=\"0,0,10,10\" href=\"a.html\" alt=\"A\">\n", "");
    QTest::newRow("the same picture keeps the size the page gives it") << page << sized << noAreas << QByteArray("nav");
    sized.ImageLocation = "other.gif";
    QTest::newRow("another picture: the width the image has follows it; a height it lacks is not added")
        << page << sized << QByteArray(noAreas).replace("src=\"nav.gif\"", "src=\"other.gif\"").replace("width=\"300\"", "width=\"320\"")
        << QByteArray("nav");

    // Opened, one area kept, one removed, one changed, one added.
    const QByteArray three = "<map name=m>\n\t<area coords=0,0,1,1 href=keep.html>\n\t<area coords=1,1,2,2 href=gone.html>\n"
                             "\t<area coords=2,2,3,3 href=old.html class=c data-x=\"1\">\n\t<area shape=poly coords=1,2,3,4,5,6>\n</map>\n";
    // The poly area is skipped when opened, so edited holds keep, gone and old. After removeAt(1),
    // index 1 is the old.html area.
    TMapValues edited = Opened(three);
    edited.Areas.removeAt(1);
    edited.Areas[1].URL = "new.html";
    // A 10 by 10 box at the origin is written as circle 5,5,5. It goes after the last tag in the
    // map, the skipped poly, with the same tab lead-in.
    edited.Areas.append({stCircle, QRect(0, 0, 10, 10), "added.html", "", ""});
    QTest::newRow("areas kept, removed, changed, added after the last")
        << three << edited
        << QByteArray("<map name=m>\n\t<area coords=0,0,1,1 href=keep.html>\n"
                      "\t<AREA SHAPE=\"RECT\" COORDS=\"2,2,3,3\" HREF=\"new.html\" class=c data-x=\"1\">\n\t<area shape=poly coords=1,2,3,4,5,6>\n"
                      "\t<AREA SHAPE=\"CIRCLE\" COORDS=\"5,5,5\" HREF=\"added.html\">\n</map>\n")
        << QByteArray("m");

    // Reordered in the area list: each area's tag moves whole, with what Tavrel does not write.
    TMapValues reordered = Opened(three);
    // Order after the move: old, keep, gone. The poly tag, which is not among the areas, stays
    // last.
    reordered.Areas.move(2, 0);
    QTest::newRow("areas reordered") << three << reordered
        << QByteArray("<map name=m>\n\t<area coords=2,2,3,3 href=old.html class=c data-x=\"1\">\n\t<area coords=0,0,1,1 href=keep.html>\n"
                      "\t<area coords=1,1,2,2 href=gone.html>\n\t<area shape=poly coords=1,2,3,4,5,6>\n</map>\n")
        << QByteArray("m");
    // This removes gone. Then old is changed and a circle is inserted between old and keep.
    reordered.Areas.removeLast();
    reordered.Areas[0].URL = "new.html";
    reordered.Areas.insert(1, {stCircle, QRect(0, 0, 10, 10), "added.html", "", ""});
    QTest::newRow("areas reordered, changed, removed, added between")
        << three << reordered
        << QByteArray("<map name=m>\n\t<AREA SHAPE=\"RECT\" COORDS=\"2,2,3,3\" HREF=\"new.html\" class=c data-x=\"1\">\n"
                      "\t<AREA SHAPE=\"CIRCLE\" COORDS=\"5,5,5\" HREF=\"added.html\">\n\t<area coords=0,0,1,1 href=keep.html>\n"
                      "\t<area shape=poly coords=1,2,3,4,5,6>\n</map>\n")
        << QByteArray("m");

    // The last area's tag is followed directly by the end tag, with no line break.
    const QByteArray inline_ = "<map name=m>\n<area coords=0,0,1,1 href=a>\n<area coords=1,1,2,2 href=b>\n<area coords=2,2,3,3 href=c></map>\n";
    TMapValues removed = Opened(inline_);
    // Removes b and c. Only one line break is left between the kept tag and </map>.
    removed.Areas.remove(1, 2);
    QTest::newRow("areas removed, the last with its line break where the end tag follows it")
        << inline_ << removed << QByteArray("<map name=m>\n<area coords=0,0,1,1 href=a>\n</map>\n") << QByteArray("m");
    removed.Areas.clear();
    // With every area gone, the line break after the start tag stays.
    QTest::newRow("every area removed") << inline_ << removed << QByteArray("<map name=m>\n</map>\n") << QByteArray("m");

    // Two images use the map, one with usemap in single quotes. The map's id equals its name, its
    // title also equals it, and a third image uses another map.
    const QByteArray twoImages = "<img src=a.gif usemap=#old alt=1><p><img src=b.gif usemap='#old' alt=2>\n"
                                 "<map name=old id=old title=old><area coords=0,0,1,1 href=a></map><img usemap=#other>";
    TMapValues renamed = Opened(twoImages);
    renamed.Name = "new";
    // A rename rewrites usemap, name and the id equal to the old name, writing each in double
    // quotes. The title and the image using #other are untouched. PageMap reports the name the
    // page had.
    QTest::newRow("a rename: the name, the id that was the name, and every image using it")
        << twoImages << renamed
        << QByteArray("<img src=a.gif usemap=\"#new\" alt=1><p><img src=b.gif usemap=\"#new\" alt=2>\n"
                      "<map name=\"new\" id=\"new\" title=old><area coords=0,0,1,1 href=a></map><img usemap=#other>")
        << QByteArray("old");

    // withImage has IncludeImage true and no areas.
    TMapValues withImage = NewMap(true);
    withImage.Areas.clear();
    // A new IMG tag goes before the map with the map's indentation and the page's CRLF line
    // ending. Width and height come from PictureSize 300 by 40.
    QTest::newRow("no image uses the map: a new one goes before it, lined up")
        << QByteArray("<p>x</p>\r\n  <map name=\"nav\"></map>\r\n") << withImage
        << QByteArray("<p>x</p>\r\n  <IMG src=\"pics/nav.gif\" border=\"0\" width=\"300\" height=\"40\" usemap=\"#nav\">\r\n  <map name=\"nav\"></map>\r\n")
        << QByteArray("nav");
    // Save Map picks the map by name, not by the image's usemap. No line breaks are added between
    // the new tags because the map was written on one line.
    QTest::newRow("the map of that name, though the image uses another")
        << QByteArray("<map name=top></map><img src=t.gif usemap=#top><map name=nav></map>") << NewMap(false)
        << "<map name=top></map><img src=t.gif usemap=#top><map name=nav>" + rect + circle + "</map>" << QByteArray("nav");
    // NewMap sets no PageName, and no map is named nav. The map Open Map would read, old, is
    // renamed, and its image gets the new src and usemap.
    QTest::newRow("another name: the map Open Map reads, renamed")
        << QByteArray("<img src=o.gif usemap=#old><map name=old></map>") << withImage
        << QByteArray("<img src=\"pics/nav.gif\" usemap=\"#nav\"><map name=\"nav\"></map>") << QByteArray("old");
}

void TestMapPage::saveIntoPages()
{
    QFETCH(QByteArray, page);
    QFETCH(TMapValues, map);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, pageMap);
    // The second argument of PlanMapSave is the map as edited. The page is left unchanged.
    const TSavePlan plan = PlanMapSave(page, map);
    QCOMPARE(plan.Action, TSaveAction::UpdateInPage);
    QCOMPARE(plan.PageMap, pageMap);
    QCOMPARE(plan.Text, after);
    // Open Map reads back what was saved.
    const TReadMap back = ReadMapMarkup(plan.Text, map.Name);
    QCOMPARE(back.Name, map.Name);
    QCOMPARE(back.Areas, map.Areas);
}

void TestMapPage::corpusOpenThenSaveChangesNothing()
{
    // Every page of the corpus, opened and saved at once, with and without its picture: not a
    // byte changes. Then one area nudged: only that area's tag changes.
    const QDir dir(QStringLiteral(TAVREL_PAGES));
    const QStringList files = dir.entryList({"*.html"}, QDir::Files);
    QVERIFY(files.size() >= 20);
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray page = file.readAll();
        const TReadMap read = ReadMapMarkup(page);
        QVERIFY2(read.Problem == TMapProblem::None, qPrintable(name));
        // Saving an unedited map must reproduce every byte, both when no picture size is known and
        // when the page's image gives one.
        for (const bool picture : {false, true}) {
            TMapValues map = Opened(page);
            if (picture)
                map.PictureSize = ImageSize(page);
            const TSavePlan plan = PlanMapSave(page, map);
            QVERIFY2(plan.Action == TSaveAction::UpdateInPage, qPrintable(name));
            QVERIFY2(plan.Text == page, qPrintable(name));
        }
        // Over a picture the page may show at another size: the areas read at that size.
        if (!read.ImageSource.isEmpty())
            QVERIFY2(PlanMapSave(page, MapFromPage(read, QSize(641, 479))).Text == page, qPrintable(name));
        if (read.Areas.isEmpty())
            continue;
        TMapValues nudged = Opened(page);
        // Moves the first area one pixel right. Source indexes its tag in the chosen map, and
        // AreaTag finds that tag's byte range.
        nudged.Areas[0].ImageBounds.translate(1, 0);
        const TPageRange tag = AreaTag(page, nudged.Areas[0].Source);
        QByteArray once = PlanMapSave(page, nudged).Text;
        QVERIFY2(once != page, qPrintable(name));
        // Only the nudged tag may differ: everything before its start and after its end must match
        // the original.
        QVERIFY2(once.startsWith(page.left(tag.Begin)) && once.endsWith(page.mid(tag.End)), qPrintable(name));
        const TReadMap back = ReadMapMarkup(once);
        QCOMPARE(back.Areas.size(), read.Areas.size());
        QCOMPARE(back.Areas[0].ImageBounds, nudged.Areas[0].ImageBounds);
        // The other areas read back equal to the original.
        QCOMPARE(back.Areas.mid(1), read.Areas.mid(1));
        // Nudged back from the saved page: the page as it was, but for that tag in Tavrel's form.
        TMapValues again = Opened(once);
        // A page the saver has already written is itself reproduced exactly.
        QVERIFY2(PlanMapSave(once, again).Text == once, qPrintable(name));
        again.Areas[0].ImageBounds.translate(-1, 0);
        const QByteArray twice = PlanMapSave(once, again).Text;
        // Undoing the nudge must not change the count of carriage returns, except for pages named
        // utf16…, which are exempt from this check.
        QVERIFY2(twice.count('\r') == page.count('\r') || name.startsWith("utf16"), qPrintable(name));
        // After the nudge is undone, the page reads as the original areas, even though that tag's
        // text is now in the saver's form.
        QCOMPARE(ReadMapMarkup(twice).Areas, read.Areas);
    }
}

void TestMapPage::encodings_data()
{
    // A page's encoding (from its byte order mark, its <meta>, or its bytes) and a title typed
    // in the editor: the bytes the page gets.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("title"); // as typed, UTF-8
    QTest::addColumn<QByteArray>("bytes"); // as written into the page
    // Each page below has this one map with no areas, so the written tag appears right after <map
    // name=m>.
    const QByteArray map = "<map name=m></map>";
    // "Café" and two CJK characters, as UTF-8 bytes.
    const QByteArray cafe = "Caf\xC3\xA9", japan = "\xE6\x97\xA5\xE6\x9C\xAC";
    const struct {
        const char *name;
        QByteArray page;
        QByteArray cafe, japan; // the two titles as the page gets them
    } pages[] = {
        {"BOM", "\xEF\xBB\xBF<p>x</p>" + map, cafe, japan},
        {"meta charset", "<meta charset=\"iso-8859-1\"><p>x</p>" + map, "Caf\xE9", "&#26085;&#26412;"},
        {"meta http-equiv", "<meta http-equiv=content-type content=\"text/html;charset=windows-1251\">" + map, "Caf&#233;",
         "&#26085;&#26412;"},
        {"none, Latin-1 bytes", "<p>Caf\xE9</p>" + map, "Caf\xE9", "&#26085;&#26412;"},
        {"none, ASCII", "<p>Cafe</p>" + map, cafe, japan},
    };
    for (const auto &p : pages) {
        // An ASCII title, &amp; included, passes unchanged in every encoding.
        QTest::addRow("%s, ASCII", p.name) << p.page << QByteArray("Home &amp; more") << QByteArray("Home &amp; more");
        QTest::addRow("%s, Latin-1 letters", p.name) << p.page << cafe << p.cafe;
        QTest::addRow("%s, outside the encoding", p.name) << p.page << japan << p.japan;
    }
}

void TestMapPage::encodings()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, bytes);
    TMapValues map = Opened(page);
    // Replaces the map's areas with one rectangle. Only the title varies between rows.
    map.Areas = {{stRectangle, QRect(0, 0, 5, 5), "a.html", "", title}};
    const TSavePlan plan = PlanMapSave(page, map);
    QCOMPARE(plan.Action, TSaveAction::UpdateInPage);
    const QByteArray tag = "<AREA SHAPE=\"RECT\" COORDS=\"0,0,5,5\" HREF=\"a.html\" TITLE=\"" + bytes + "\">";
    QCOMPARE(plan.Text, QByteArray(page).replace("<map name=m>", "<map name=m>" + tag));
    // What is read back shows as what was typed.
    const QByteArray back = ReadMapMarkup(plan.Text).Areas.value(0).Title;
    // The references are turned back into characters before comparing, so each row must read back
    // as the text that was typed.
    QCOMPARE(QString::fromUtf8(back).replace("&#233;", "\u00e9").replace("&#26085;&#26412;", QStringLiteral("\u65e5\u672c")),
             QString::fromUtf8(title));
}

void TestMapPage::utf16()
{
    // A UTF-16 page is updated in UTF-16, either way round; a map file in UTF-16 too.
    for (const bool littleEndian : {true, false}) {
        // The text starts with U+FEFF, which becomes the byte order mark. It uses CRLF line
        // endings and has é outside ASCII.
        const QString text = QStringLiteral("\uFEFF<p>Caf\u00e9</p>\r\n<map name=\"m\">\r\n  <area coords=\"0,0,1,1\" href=\"a.html\">\r\n</map>\r\n");
        const auto encode = [littleEndian](const QString &s) {
            QByteArray out;
            for (const QChar c : s) {
                // Each UTF-16 code unit is split into its high and low bytes, then emitted low
                // first for little-endian and high first for big-endian.
                const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
                out += littleEndian ? lo : hi;
                out += littleEndian ? hi : lo;
            }
            return out;
        };
        const QByteArray page = encode(text);
        TMapValues map = Opened(page);
        QCOMPARE(map.Name, QByteArray("m"));
        // The unedited map saves as the identical UTF-16 bytes.
        QCOMPARE(PlanMapSave(page, map).Text, page);
        // The new URL is given as UTF-8 bytes and is written into the page as the same character
        // in UTF-16.
        map.Areas.append({stCircle, QRect(0, 0, 10, 10), "\xE6\x97\xA5.html", "", ""});
        const TSavePlan plan = PlanMapSave(page, map);
        QCOMPARE(plan.Action, TSaveAction::UpdateInPage);
        // The new tag goes after the existing one with the page's CRLF and two-space lead-in, all
        // in the page's byte order.
        QCOMPARE(plan.Text, encode(QString(text).replace(
                                QStringLiteral("href=\"a.html\">"),
                                QStringLiteral("href=\"a.html\">\r\n  <AREA SHAPE=\"CIRCLE\" COORDS=\"5,5,5\" HREF=\"\u65e5.html\">"))));
        // Without a map, it is refused, never replaced whole.
        QCOMPARE(PlanMapSave(encode(QStringLiteral("\uFEFFjust text")), map).Action, TSaveAction::Refuse);
    }
}

void TestMapPage::saveIntoOtherFiles_data()
{
    // exists false stands for a path with no file; content is then unused.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<TSaveAction>("action");
    QTest::newRow("no file yet") << false << QByteArray() << TSaveAction::Create;
    // A map file is updated as a page is: what comes out is the same, and it gets its image.
    QTest::newRow("a map file as Save Map writes it") << true << WriteMapMarkup(NewMap(true)) << TSaveAction::UpdateInPage;
    QTest::newRow("a map file without its image") << true << WriteMapMarkup(NewMap(false)) << TSaveAction::UpdateInPage;
    // Empty or text-only files, with no markup of a page, are replaced whole.
    QTest::newRow("an empty file") << true << QByteArray() << TSaveAction::ReplaceWhole;
    QTest::newRow("plain text") << true << QByteArray("notes: 1 < 2\n") << TSaveAction::ReplaceWhole;
    // Files that look like pages (tags, a meta charset, a byte order mark) but have no readable
    // map are refused.
    QTest::newRow("a web page without a map") << true << QByteArray("<html><body><p>My page</p></body></html>")
                                               << TSaveAction::Refuse;
    QTest::newRow("a page whose map is only in a script")
        << true << QByteArray("<script>document.write('<map name=nav></map>')</script>") << TSaveAction::Refuse;
    QTest::newRow("a page that names its encoding, and no map")
        << true << QByteArray("<meta charset=utf-8>") << TSaveAction::Refuse;
    // A map is present here, but the declared gbk encoding is one Save Map cannot write, so the
    // file is refused.
    QTest::newRow("a page in an encoding Save Map cannot write")
        << true << QByteArray("<meta charset=gbk><map name=m></map>") << TSaveAction::Refuse;
    QTest::newRow("a page with a byte order mark and no map") << true << QByteArray("\xEF\xBB\xBFjust text")
                                                               << TSaveAction::Refuse;
}

void TestMapPage::saveIntoOtherFiles()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(TSaveAction, action);
    // std::nullopt tells PlanMapSave there is no file. NewMap(false) is passed, yet every accepted
    // case is expected to write the image, as the next check shows.
    const TSavePlan plan = PlanMapSave(exists ? std::optional<QByteArray>(content) : std::nullopt, NewMap(false));
    QCOMPARE(plan.Action, action);
    if (action != TSaveAction::Refuse) // a file of its own always names its picture
        QCOMPARE(plan.Text, WriteMapMarkup(NewMap(true)));
}

void TestMapPage::readTextFileRefuses()
{
    QTemporaryDir dir;
    QString error;
    const QString fifo = dir.filePath(QStringLiteral("pipe.html"));
    // A named pipe with mode 0600 in the temporary directory. Opening it for reading could block
    // until a writer appears.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!ReadTextFile(fifo, MaxMapFileBytes, &error)); // and does not wait for a writer
    QVERIFY2(error.contains("not a regular file"), qPrintable(error));
    // A directory is refused. The next call gives the error for a path that does not exist.
    QVERIFY(!ReadTextFile(dir.path(), MaxMapFileBytes, &error));
    QVERIFY(!ReadTextFile(dir.filePath("absent.html"), MaxMapFileBytes, &error));
    QVERIFY2(error.contains("no such file"), qPrintable(error));

    const QString big = dir.filePath(QStringLiteral("big.html"));
    QFile file(big);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One byte more than 1 MiB.
    file.write(QByteArray(1024 * 1024 + 1, 'x'));
    file.close();
    // The limit is inclusive: over it by one byte is refused, and a limit equal to the size reads
    // all 1048577 bytes.
    QVERIFY(!ReadTextFile(big, 1024 * 1024, &error));
    QVERIFY2(error.contains("larger than 1 MiB"), qPrintable(error));
    QCOMPARE(ReadTextFile(big, 1024 * 1024 + 1, &error).value_or(QByteArray()).size(), 1024 * 1024 + 1);
}




void TestMapPage::displaySizeRoundTrip()
{
    // Maps written for a display size, larger and smaller than the picture, ratio kept or not:
    // Open Map gives the display size and the hotspots back, and writing them, or saving them
    // into the page they came from, gives the same text.
    QRandomGenerator random(26);
    // Pairs of picture size and display size: scaled down with the ratio kept or rounded (1000 by
    // 667), scaled up, and with the ratio not kept.
    const QVector<std::pair<QSize, QSize>> sizes = {{{3000, 2000}, {750, 500}},  {{3000, 2000}, {1000, 667}},
                                                    {{301, 201}, {100, 67}},     {{200, 100}, {400, 200}},
                                                    {{640, 480}, {1000, 333}},   {{97, 89}, {1001, 13}}};
    for (const auto &[picture, display] : sizes) {
        for (int round = 0; round < 20; ++round) {
            TMapValues map;
            map.Name = "m";
            map.ImageLocation = "p.jpg";
            map.IncludeImage = true;
            map.PictureSize = picture;
            map.DisplaySize = display;
            // bounded(1, 12) excludes 12, so each map has 1 to 11 areas.
            for (int n = int(random.bounded(1, 12)); n > 0; --n) {
                // Positions may start up to 20 pixels outside the picture on either side.
                const int x = random.bounded(-20, picture.width() + 20), y = random.bounded(-20, picture.height() + 20);
                map.Areas.append({random.bounded(2) ? stRectangle : stCircle,
                                  QRect(x, y, random.bounded(picture.width()), random.bounded(picture.height())), "a.html"});
            }
            const QByteArray page = WriteMapMarkup(map);
            // MapFromPage gets the picture size, so it can turn the written display coordinates
            // back into picture pixels.
            const TMapValues back = MapFromPage(ReadMapMarkup(page), picture);
            // The first 400 bytes of the page go into each failure message, to show which map
            // failed.
            const QByteArray where = page.left(400);
            QVERIFY2(back.DisplaySize == display, where.constData());
            QVERIFY2(WriteMapMarkup(back) == page, where.constData());
            // The page it came from must also survive a save, not only a fresh write.
            QVERIFY2(PlanMapSave(page, back).Text == page, where.constData());
        }
    }
}

void TestMapPage::displaySizeIntoPages_data()
{
    // A page, the display size its map is saved for (the picture is 3000 by 2000), and the page
    // after. The areas are the page's, read at that size: one nudged by four picture pixels.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<QByteArray>("after");
    // Display coordinates. At 750 by 500 over 3000 by 2000 each display pixel is four picture
    // pixels, so area b spans x 40 to 80 in the picture.
    const QByteArray areas = "<map name=m><area coords=0,0,10,10 href=a><area coords=10,0,20,10 href=b></map>";
    // Four picture pixels are one display pixel at a quarter scale, so b moves from 10,0,20,10 to
    // 11,0,21,10. Only its tag is rewritten.
    const QByteArray nudged = "<map name=m><area coords=0,0,10,10 href=a><AREA SHAPE=\"RECT\" COORDS=\"11,0,21,10\" HREF=\"b\"></map>";
    QTest::newRow("the size the page gives") << "<img src=p.jpg usemap=#m width=750 height=500>" + areas << QSize(750, 500)
                                             << "<img src=p.jpg usemap=#m width=750 height=500>" + nudged;
    // ' 750px' means 750, so the attribute is kept as written.
    QTest::newRow("a size written otherwise but meaning the same is kept")
        << "<img src=p.jpg usemap=#m width=' 750px' height=500>" + areas << QSize(750, 500)
        << "<img src=p.jpg usemap=#m width=' 750px' height=500>" + nudged;
    // 750 × 2000 / 3000 = 500, the height a browser works out from the width, so no height
    // attribute is added.
    QTest::newRow("a height the browser works out is not written")
        << "<img src=p.jpg usemap=#m width=750>" + areas << QSize(750, 500) << "<img src=p.jpg usemap=#m width=750>" + nudged;
    // Without a size, both attributes are added in double quotes.
    QTest::newRow("no size given: both written") << "<img src=p.jpg usemap=#m>" + areas << QSize(750, 500)
                                                 << "<img src=p.jpg usemap=#m width=\"750\" height=\"500\">" + nudged;
    // The areas are read at 750 by 500, so heights are 40 picture pixels. At 400 high the scale is
    // 0.2, giving height 8, and x still scales by a quarter. Both tags change, so both are
    // rewritten.
    QTest::newRow("a height the ratio would not give is written")
        << "<img src=p.jpg usemap=#m width=750>" + areas << QSize(750, 400)
        << QByteArray("<img src=p.jpg usemap=#m width=750 height=\"400\"><map name=m>"
                      "<AREA SHAPE=\"RECT\" COORDS=\"0,0,10,8\" HREF=\"a\"><AREA SHAPE=\"RECT\" COORDS=\"11,0,21,8\" HREF=\"b\"></map>");
    // At half scale b's picture x 44 to 84 becomes 22 to 42, and heights of 40 become 20. Both
    // attributes are written quoted.
    QTest::newRow("another display size: the areas follow it")
        << "<img src=p.jpg usemap=#m width=750 height=500>" + areas << QSize(1500, 1000)
        << QByteArray("<img src=p.jpg usemap=#m width=\"1500\" height=\"1000\"><map name=m>"
                      "<AREA SHAPE=\"RECT\" COORDS=\"0,0,20,20\" HREF=\"a\"><AREA SHAPE=\"RECT\" COORDS=\"22,0,42,20\" HREF=\"b\"></map>");
}

void TestMapPage::displaySizeIntoPages()
{
    QFETCH(QByteArray, page);
    QFETCH(QSize, display);
    QFETCH(QByteArray, after);
    // As Open Map reads it: the areas in picture pixels at the size the page gives.
    const QSize picture(3000, 2000);
    // The areas are in picture pixels when the page gives a display size; otherwise DisplaySize
    // stays empty.
    TMapValues map = MapFromPage(ReadMapMarkup(page), picture);
    // ToPicture scales each area from the display size up to the picture size.
    if (map.DisplaySize.isEmpty()) { // none given: the user sets the one the areas were made for
        map.DisplaySize = display;
        for (TAreaValues &area : map.Areas)
            area = TDisplayScale(picture, display).ToPicture(area);
    } else {
        // Before any edit, a page that gives its size must save unchanged.
        QCOMPARE(PlanMapSave(page, map).Text, page);
    }
    // Moves area b four picture pixels, then sets the row's display size, which may differ from
    // the page's.
    map.Areas[1].ImageBounds.translate(4, 0);
    map.DisplaySize = display;
    QCOMPARE(PlanMapSave(page, map).Text, after);
}

// Runs the tests with a QCoreApplication, no GUI. The moc output is included because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMapPage)
#include "tst_mappage.moc"
