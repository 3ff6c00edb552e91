// Open Map and Save Map: reading maps out of pages, saving safely, and the round trip through
// the dialog.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "model/coords.h"
#include "model/hotspot.h"
#include "model/mapfile.h"
#include "model/mapreader.h"

#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray Summary(const TReadMap &map)
{
    QByteArray out = map.Name + '|' + (map.ImageUsesMap ? "img:" + map.ImageSource : QByteArray("-")) + '|';
    for (const TAreaValues &a : map.Areas)
        out += (IsCircle(a.Shape) ? "C" : "R") + QByteArray::number(a.ImageBounds.x()) + ',' + QByteArray::number(a.ImageBounds.y())
            + ',' + QByteArray::number(a.ImageBounds.width()) + ',' + QByteArray::number(a.ImageBounds.height()) + '['
            + a.URL + '|' + a.Target + '|' + a.Title + "] ";
    return out + "skipped " + QByteArray::number(map.Skipped);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestMapFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readPages_data();
    void readPages();
    void pagesWithoutMaps();
    void readTextFileRefuses();
    void roundTrip_data();
    void roundTrip();
    void roundTripOfSpecialCharacters();
    void openPageThenOk_data();
    void openPageThenOk();
    void saveFailureKeepsOldFile_data();
    void saveFailureKeepsOldFile();
    void openAsksBeforeReplacing();
    void openLandsOnTheSamePixelsWhenScrolled();
    void openOverAShownPicture_data();
    void openOverAShownPicture();

private:
    Tfrmtavrel *NewForm();
    void Save(Tfrmtavrel *form, const QString &path);
    void Open(Tfrmtavrel *form, const QString &path);
    QString Bitmap(const char *name, QSize size);
    Tfrmtavrel *Form = nullptr;
    QTemporaryDir Dir;
};

void TestMapFile::init()
{
    FailOnConnectionWarnings();
    Form = NewForm();
}

void TestMapFile::cleanup()
{
    TestSupport::closeModalWindows();
    delete Form;
    Form = nullptr;
}

Tfrmtavrel *TestMapFile::NewForm()
{
    auto *form = new Tfrmtavrel;
    form->resize(500, 400);
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        qWarning("the dialog did not show");
    form->activateWindow();
    return form;
}

QString TestMapFile::Bitmap(const char *name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString path = Dir.filePath(QLatin1String(name));
    image.save(path, "BMP");
    return path;
}

void TestMapFile::Save(Tfrmtavrel *form, const QString &path)
{
    ChooseFileThrough(form, "actSave", path);
}

void TestMapFile::Open(Tfrmtavrel *form, const QString &path)
{
    ChooseFileThrough(form, "actOpen", path);
}

void TestMapFile::readPages_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("summary");
    QTest::newRow("as saved") << QByteArray("<IMG src=\"top.gif\" border=\"0\" width=\"200\" height=\"100\" usemap=\"#nav\">\n"
                                            "<MAP NAME=\"nav\">\n"
                                            "<AREA SHAPE=\"RECT\" COORDS=\"10,20,60,50\" HREF=\"a.html\" TARGET=\"_Top\">\n"
                                            "<AREA SHAPE=\"CIRCLE\" COORDS=\"120,25,15\" HREF=\"\" TITLE=\"Home\">\n"
                                            "</MAP>\n")
                              << QByteArray("nav|img:top.gif|R10,20,50,30[a.html|_Top|] C105,10,30,30[||Home] skipped 0");
    QTest::newRow("lower case, unquoted, extra attributes")
        << QByteArray("<html><body><p>Hi</p><img class=x src=pics/a.gif usemap=#m alt='A map'>"
                      "<map name=m id=q><area shape=rect coords=1,2,3,4 href=x.html alt=X nohref>"
                      "<area shape=circle coords='5, 6, 7' href=\"y.html\" title='Why'></map></body></html>")
        << QByteArray("m|img:pics/a.gif|R1,2,2,2[x.html||] C-2,-1,14,14[y.html||Why] skipped 0");
    QTest::newRow("two maps: the one the image uses")
        << QByteArray("<map name=first><area coords=0,0,1,1 href=f></map><map name=second><area coords=0,0,2,2 href=s></map>"
                      "<img src=i.gif usemap=\"#second\">")
        << QByteArray("second|img:i.gif|R0,0,2,2[s||] skipped 0");
    QTest::newRow("two maps, no image: the first")
        << QByteArray("<MAP NAME=a><AREA COORDS=\"0,0,1,1\" HREF=f></MAP><MAP NAME=b></MAP>")
        << QByteArray("a|-|R0,0,1,1[f||] skipped 0");
    QTest::newRow("image naming a missing map")
        << QByteArray("<img src=i.gif usemap=#nope><map name=a></map>") << QByteArray("a|-|skipped 0");
    QTest::newRow("poly, default and bad coordinates are counted")
        << QByteArray("<map name=m><area shape=poly coords=1,2,3,4,5,6><area shape=default>"
                      "<area shape=rect coords=1,2,3><area shape=rect coords=10%,2,3,4><area shape=circle coords=1,2,-3>"
                      "<area shape=rect coords=9,9,19,19 href=ok></map>")
        << QByteArray("m|-|R9,9,10,10[ok||] skipped 5");
    QTest::newRow("no areas") << QByteArray("<map name=empty></map>") << QByteArray("empty|-|skipped 0");
    QTest::newRow("entities decoded") << QByteArray("<map name=\"a&amp;b\"><area coords=0,0,1,1 href=\"q?x=1&amp;y=&quot;2&quot;\" title=\"&lt;T&gt;\"></map>")
                                      << QByteArray("a&b|-|R0,0,1,1[q?x=1&y=\"2\"||<T>] skipped 0");
    QTest::newRow("rect corners in either order") << QByteArray("<map name=m><area shape=RECTANGLE coords=\"30 40 10 20\"></map>")
                                                   << QByteArray("m|-|R10,20,20,20[||] skipped 0");
    QTest::newRow("areas nested in other elements, in document order")
        << QByteArray("<map name=m><div><area shape=circ coords=10,10,5 href=1></div><area coords=0,0,5,5 href=2></map>")
        << QByteArray("m|-|C5,5,10,10[1||] R0,0,5,5[2||] skipped 0");
    QTest::newRow("UTF-8 text kept") << QByteArray("<map name=\"kart\xC3\xA9\"></map>") << QByteArray("kart\xC3\xA9|-|skipped 0");
    QTest::newRow("a map named by id only")
        << QByteArray("<img src=i.gif usemap=#nav><map id=nav><area coords=0,0,4,4 href=n></map>")
        << QByteArray("nav|img:i.gif|R0,0,4,4[n||] skipped 0");
    QTest::newRow("coordinates beyond any picture are skipped")
        << QByteArray("<map name=m><area shape=circle coords=\"0,0,1073741824\"><area coords=\"-2147483648,0,10,10\">"
                      "<area coords=\"0,0,16777216,5\"><area coords=\"99999999999999999999,0,1,1\">"
                      "<area shape=circle coords=\"16777215,0,1\"><area coords=\"-5,1,16777215,6\"></map>")
        << QByteArray("m|-|skipped 6");
    QTest::newRow("coordinates at the limit are kept")
        << QByteArray("<map name=m><area coords=\"0,-16777215,16777215,0\"><area shape=circle coords=\"-16777214,0,1\"></map>")
        << QByteArray("m|-|R0,-16777215,16777215,16777215[||] C-16777215,-1,2,2[||] skipped 0");
}

void TestMapFile::readPages()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, summary);
    const std::optional<TReadMap> map = ReadMapMarkup(page);
    QVERIFY(map);
    QCOMPARE(Summary(*map), summary);
}

void TestMapFile::pagesWithoutMaps()
{
    for (const QByteArray &page : {QByteArray(), QByteArray("<html><body><img src=a.gif usemap=#m></body></html>"),
                                   QByteArray("plain text"), QByteArray("\x00\x01\x02", 3),
                                   QByteArray(MaxMapFileBytes + 1, ' ')})
        QVERIFY(!ReadMapMarkup(page));
}

void TestMapFile::readTextFileRefuses()
{
    QString error;
    const QString fifo = Dir.filePath(QStringLiteral("pipe.html"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!ReadTextFile(fifo, MaxMapFileBytes, &error));
    QVERIFY2(error.contains("not a regular file"), qPrintable(error));

    const QString big = Dir.filePath(QStringLiteral("big.html"));
    Write(big, QByteArray(1024 * 1024 + 1, 'x'));
    QVERIFY(!ReadTextFile(big, 1024 * 1024, &error));
    QVERIFY2(error.contains("larger than 1 MiB"), qPrintable(error));
    QCOMPARE(ReadTextFile(big, 1024 * 1024 + 1, &error).value_or(QByteArray()).size(), 1024 * 1024 + 1);
}

void TestMapFile::roundTrip_data()
{
    QTest::addColumn<int>("scroll");
    QTest::addColumn<bool>("includeImage");
    QTest::newRow("not scrolled") << 0 << true;
    QTest::newRow("scrolled") << 150 << true;
    QTest::newRow("switch off when saving") << 0 << false;
}

void TestMapFile::roundTrip()
{
    QFETCH(int, scroll);
    QFETCH(bool, includeImage);
    const QString picture = Bitmap("big.bmp", {900, 700});
    ChooseFileThrough(Form, "actOpenImage", picture);
    QTest::keyClicks(Form->eName, "nav");
    Form->cbIncludeImage->setChecked(includeImage);
    Form->ScrollBox1->horizontalScrollBar()->setValue(scroll);
    DragOn(Form->Image1, {200, 20}, {260, 60});
    QTest::keyClicks(Form->eURL, "a.html");
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {600, 600});
    Form->cbShape->setCurrentIndex(1);
    DragOn(Form->Image1, {300, 100}, {341, 130});
    SpinIdle();
    QTest::keyClicks(Form->eTitle, "Home");
    QTest::keyClicks(Form->eTarget->lineEdit(), "_Blank");

    const QString file = Dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".html");
    Save(Form, file);
    const QByteArray saved = ReadAll(file);
    QVERIFY(saved.startsWith("<IMG src=\"" + picture.toUtf8() + "\" border=\"0\" width=\"900\" height=\"700\""));
    Form->cbIncludeImage->setChecked(true);
    QCOMPARE(saved, Form->BuildMapMarkup()); // what OK gives with the switch on

    Tfrmtavrel *second = NewForm();
    second->ScrollBox1->horizontalScrollBar()->setValue(40); // no picture yet: no effect
    Open(second, file);
    QCOMPARE(second->Image1->size(), QSize(900, 700));
    QVERIFY(second->cbIncludeImage->isChecked());
    QCOMPARE(second->HotSpots().size(), 2);
    QCOMPARE(second->BuildMapMarkup(), saved);
    delete second;
}

void TestMapFile::roundTripOfSpecialCharacters()
{
    // The parser decodes entities: what a browser reads is what comes back.
    Form->eName->setText("a&b");
    DragOn(Form->Image1, {0, 0}, {0, 0}); // no picture: nothing drawn
    Form->Image1->SetPicture(QImage(100, 100, QImage::Format_RGB32));
    DragOn(Form->Image1, {10, 10}, {30, 30});
    SpinIdle();
    QTest::keyClicks(Form->eURL, "q?x=1&amp;y=2");
    const QString file = Dir.filePath(QStringLiteral("amp.html"));
    Save(Form, file);
    Tfrmtavrel *second = NewForm();
    // The page's image has no location: that is said, and the map opens.
    ChooseFileAndRead(second, "actOpen", file);
    QCOMPARE(second->eName->text(), QStringLiteral("a&b"));
    QCOMPARE(second->HotSpots().value(0)->URL, QByteArray("q?x=1&y=2"));
    delete second;
}

void TestMapFile::openPageThenOk_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("markup"); // what OK gives after opening the page; empty: the map is as it was
    QTest::addColumn<QString>("told");      // key words of the message that follows; empty: none
    QTest::newRow("lower case, unquoted, extra attributes")
        << QByteArray("<html><body><map name=nav class=x><area shape=rect coords=1,2,30,40 href=a.html alt=A target=_top>"
                      "<area shape=circle coords=50,50,10 nohref title=Ten></map></body></html>")
        << QByteArray("<MAP NAME=\"nav\">\n<AREA SHAPE=\"RECT\" COORDS=\"1,2,30,40\" HREF=\"a.html\" TARGET=\"_top\">\n"
                      "<AREA SHAPE=\"CIRCLE\" COORDS=\"50,50,10\" HREF=\"\" TITLE=\"Ten\">\n</MAP>\n")
        << QString();
    // The picture named by the page is missing: the location is kept, the switch is on, and
    // with no picture loaded there is no image element.
    QTest::newRow("areas before and after the image, a poly left out, the picture missing")
        << QByteArray("<MAP NAME=m><AREA COORDS=0,0,5,5 HREF=before><AREA SHAPE=POLY COORDS=1,1,2,2,3,3></MAP>"
                      "<IMG SRC=\"missing.gif\" USEMAP=\"#m\"><map name=other><area coords=9,9,19,19></map>")
        << QByteArray("<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"0,0,5,5\" HREF=\"before\">\n</MAP>\n")
        << "missing.gif was not loaded|1 area(s)";
    QTest::newRow("a map with no areas") << QByteArray("<p>x</p><map name=empty></map>")
                                         << QByteArray("<MAP NAME=\"empty\">\n</MAP>\n") << QString();
    QTest::newRow("poly and default left out")
        << QByteArray("<map name=m><area shape=poly coords=1,2,3,4,5,6><area shape=rect coords=1,1,5,5><area shape=default></map>")
        << QByteArray("<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"1,1,5,5\" HREF=\"\">\n</MAP>\n")
        << "2 area(s)";
    QTest::newRow("a page without a map is refused")
        << QByteArray("<html><body><p>No map here</p></body></html>") << QByteArray() << "holds no image map";
}

void TestMapFile::openPageThenOk()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, markup);
    QFETCH(QString, told);
    const QString file = Dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".htm");
    Write(file, page);
    Form->eName->setText("kept");
    const QByteArray before = Form->BuildMapMarkup();
    const QString message = ChooseFileAndRead(Form, "actOpen", file, !told.isEmpty());
    for (const QString &words : told.split('|', Qt::SkipEmptyParts))
        QVERIFY2(message.contains(words), qPrintable(message));
    QCOMPARE(Form->BuildMapMarkup(), markup.isEmpty() ? before : markup);
    if (page.contains("missing.gif")) {
        QCOMPARE(Form->eImage->text(), QStringLiteral("missing.gif"));
        QVERIFY(Form->cbIncludeImage->isChecked());
    }
}

void TestMapFile::saveFailureKeepsOldFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("read-only file") << "read-only";
    QTest::newRow("disk full at the final flush") << "full";
    QTest::newRow("missing folder") << "folder";
}

void TestMapFile::saveFailureKeepsOldFile()
{
    QFETCH(QString, failure);
    QString file = Dir.filePath(failure + ".html");
    const QByteArray old = "<MAP NAME=\"old\">\n</MAP>\n";
    Write(file, old);
    if (failure == "read-only")
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser);
    if (failure == "folder")
        file = Dir.filePath("nowhere/x.html");
    Form->eName->setText("new");
    Form->Image1->SetPicture(QImage(50, 50, QImage::Format_RGB32));
    Form->eImage->setText(QString(70000, QLatin1Char('p'))); // larger than the write buffer

    // A full disk, as a file size limit: writes past it fail.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &before); });
    if (failure == "full") {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 4096;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    const QString shown = ChooseFileAndRead(Form, "actSave", file);
    QVERIFY2(shown.contains("could not be saved"), qPrintable(shown));
    if (failure != "folder")
        QCOMPARE(ReadAll(file), old);
    QCOMPARE(QDir(Dir.path()).entryList({"*.html*"}, QDir::Files).filter(".html.").size(), 0); // no leftovers
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

void TestMapFile::openAsksBeforeReplacing()
{
    const QString file = Dir.filePath(QStringLiteral("other.html"));
    Write(file, "<map name=other><area coords=1,1,9,9 href=o></map>");
    Form->Image1->SetPicture(QImage(100, 100, QImage::Format_RGB32));
    DragOn(Form->Image1, {10, 10}, {30, 30});
    QString question;
    const auto answer = [&](QMessageBox::StandardButton button) {
        ChooseFileThrough(Form, "actOpen", file, [&question, button](QMessageBox *box) {
            question = box->text();
            box->button(button)->click();
        });
    };
    answer(QMessageBox::No);
    QVERIFY2(question.contains("Replace the 1 hotspot"), qPrintable(question));
    QCOMPARE(Form->HotSpots().size(), 1);
    QCOMPARE(Form->HotSpots()[0]->geometry(), QRect(10, 10, 20, 20));
    answer(QMessageBox::Yes);
    QCOMPARE(Form->HotSpots().size(), 1);
    QCOMPARE(Form->HotSpots()[0]->URL, QByteArray("o"));
    QCOMPARE(Form->eName->text(), QStringLiteral("other"));
    QVERIFY(!Form->Handle1->Attached());
}

void TestMapFile::openLandsOnTheSamePixelsWhenScrolled()
{
    const QString file = Dir.filePath(QStringLiteral("far.html"));
    Write(file, "<img src=far.bmp usemap=#m><map name=m><area coords=600,500,700,560 href=f></map>");
    Bitmap("far.bmp", {900, 700}); // beside the page: found relative to its folder
    Form->Image1->SetPicture(QImage(900, 700, QImage::Format_RGB32));
    Form->ScrollBox1->horizontalScrollBar()->setValue(300);
    Form->ScrollBox1->verticalScrollBar()->setValue(200);
    Open(Form, file);
    QCOMPARE(Form->eImage->text(), QStringLiteral("far.bmp"));
    THotSpot *spot = Form->HotSpots().value(0);
    QVERIFY(spot);
    QCOMPARE(spot->geometry().topLeft() - Form->Image1->pos(), QPoint(600, 500));
    Form->ScrollBox1->horizontalScrollBar()->setValue(0);
    QVERIFY(Form->BuildMapMarkup().contains("COORDS=\"600,500,700,560\""));
}

void TestMapFile::openOverAShownPicture_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("location"); // what eImage then holds; "shown" for the shown picture's path
    QTest::addColumn<QSize>("size");       // the picture then shown; empty: none
    QTest::addColumn<QString>("told");     // in the message after opening; empty: no message
    const QByteArray map = "<map name=m><area coords=1,1,9,9 href=a></map>";
    QTest::newRow("the page's picture loads") << "<img src=page.bmp usemap=#m>" + map << "page.bmp" << QSize(100, 50) << QString();
    QTest::newRow("the page's picture is missing")
        << "<img src=missing.gif usemap=#m>" + map << "missing.gif" << QSize() << "The page's picture missing.gif was not loaded";
    QTest::newRow("the page's picture is on the web")
        << "<img src=http://example.com/a.gif usemap=#m>" + map << "http://example.com/a.gif" << QSize()
        << "only pictures on this computer";
    QTest::newRow("the page's picture is a PNG")
        << "<img src=pic.png usemap=#m>" + map << "pic.png" << QSize() << "only BMP, GIF and JFIF JPEG";
    QTest::newRow("the page names no picture") << map << "shown" << QSize(300, 200) << QString();
}

void TestMapFile::openOverAShownPicture()
{
    // OK after Open Map writes one picture's location with that picture's size, never one
    // picture's location with another's size.
    QFETCH(QByteArray, page);
    QFETCH(QString, location);
    QFETCH(QSize, size);
    QFETCH(QString, told);
    const QString shown = Bitmap("shown.bmp", {300, 200});
    Bitmap("page.bmp", {100, 50});
    QVERIFY(TestSupport::writePicture(Dir.filePath("pic.png"), {10, 10}, "PNG"));
    ChooseFileThrough(Form, "actOpenImage", shown);
    ChooseFileThrough(Form, "actOpenImage", Dir.filePath("pic.png")); // refused: the field holds its path
    QVERIFY(Form->eImage->text().endsWith("pic.png"));
    QCOMPARE(Form->Image1->Picture().size(), QSize(300, 200));

    const QString file = Dir.filePath(QStringLiteral("page.html"));
    Write(file, page);
    const QString message = ChooseFileAndRead(Form, "actOpen", file, !told.isEmpty());
    QVERIFY2(message.contains(told), qPrintable(message));
    if (location == "shown")
        location = QDir::toNativeSeparators(shown);
    QCOMPARE(Form->eImage->text(), location);
    QCOMPARE(Form->Image1->Picture().size(), size.isValid() ? size : QSize(0, 0));
    QCOMPARE(Form->Image1->size(), size.isValid() ? size : QSize(0, 0));
    Form->cbIncludeImage->setChecked(true);
    const QByteArray image = size.isValid() ? "<IMG src=\"" + location.toUtf8() + "\" border=\"0\" width=\""
            + QByteArray::number(size.width()) + "\" height=\"" + QByteArray::number(size.height()) + "\" usemap=\"#m\">\n"
                                            : QByteArray();
    QCOMPARE(Form->BuildMapMarkup(), image + "<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"1,1,9,9\" HREF=\"a\">\n</MAP>\n");
}

QTEST_MAIN(TestMapFile)
#include "tst_mapfile.moc"
