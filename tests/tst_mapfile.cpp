// Open Map and Save Map through the dialog: the round trip, what the user is asked and told,
// and what lands on disk.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "model/coords.h"
#include "editor/hotspot.h"
#include "files/mapfile.h"
#include "model/mapmarkup.h"
#include "model/mapreader.h"

#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A file that cannot be opened reads as the text "<unreadable>", so comparing it with expected
// bytes fails and prints something, instead of quietly matching.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The file is truncated on open and closed when it goes out of scope, so each call replaces the
// whole content.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY here returns only from this helper, so a failed open records the failure but the
    // calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

// Each private slot is one Qt Test case, and the _data slots feed rows to the slot of the same
// name. init gives every case a fresh editor in Form, and cleanup closes it, so no case sees
// another's hotspots. Dir is one temporary folder shared by all cases of the run, so files are
// named after the case or its data tag to keep them apart.
class TestMapFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void roundTripOfSpecialCharacters();
    void openPageThenOk_data();
    void openPageThenOk();
    void saveToFiles_data();
    void saveToFiles();
    void openAsksBeforeReplacing();
    void openLandsOnTheSamePixelsWhenScrolled();
    void openOverAShownPicture_data();
    void openOverAShownPicture();
    void openSelectSaveChangesNothing();
    void aPicturePathGoesInRelative();

private:
    Tfrmtavrel *NewForm();
    void Save(Tfrmtavrel *form, const QString &path);
    void Open(Tfrmtavrel *form, const QString &path);
    QString Bitmap(const char *name, QSize size);
    // Replaced before each case by init; cases that need a second editor make their own and delete
    // it themselves.
    Tfrmtavrel *Form = nullptr;
    // Shared by every case and removed, with its contents, only when the test object is destroyed.
    QTemporaryDir Dir;
};

void TestMapFile::init()
{
    Form = NewForm();
}

void TestMapFile::cleanup()
{
    CloseEditor(Form);
}

// roundTrip also uses this for a second, independent editor.
Tfrmtavrel *TestMapFile::NewForm()
{
    return OpenEditor({}, {}, {500, 400});
}

// Writes a white 32-bit picture as BMP under Dir and returns its full path. A name with a folder
// part needs that folder made first, as the cases that pass "my pics/" or "pics/" do.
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

// The "scrolled" row draws while the view is scrolled 150 pixels to the right. The last row saves
// with the image switch off, to show that Save Map still writes the image element.
void TestMapFile::roundTrip_data()
{
    QTest::addColumn<int>("scroll");
    QTest::addColumn<bool>("includeImage");
    QTest::newRow("not scrolled") << 0 << true;
    QTest::newRow("scrolled") << 150 << true;
    QTest::newRow("switch off when saving") << 0 << false;
}

// Draws two hotspots on a 900 by 700 picture, saves, then opens the file in a second editor and
// expects the same markup back. The second editor proves that Open Map rebuilds the picture, the
// switch and the hotspots from the file alone.
void TestMapFile::roundTrip()
{
    QFETCH(int, scroll);
    QFETCH(bool, includeImage);
    const QString picture = Bitmap("big.bmp", {900, 700});
    ChooseFileThrough(Form, "actOpenImage", picture);
    QTest::keyClicks(Form->eName, "nav");
    Form->cbIncludeImage->setChecked(includeImage);
    Form->ScrollBox1->horizontalScrollBar()->setValue(scroll);
    // The first hotspot spans 60 by 40 pixels of the picture, from (200,20) to (260,60).
    DragOn(Form->Image1, {200, 20}, {260, 60});
    QTest::keyClicks(Form->eURL, "a.html");
    // Clicks at a point outside the first hotspot's rectangle, before the shape is changed for the
    // next drag.
    QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {600, 600});
    Form->cbShape->setCurrentIndex(1);
    DragOn(Form->Image1, {300, 100}, {341, 130});
    // Lets pending events run before the title and target are typed for the hotspot just drawn.
    SpinIdle();
    QTest::keyClicks(Form->eTitle, "Home");
    QTest::keyClicks(Form->eTarget->lineEdit(), "_Blank");

    // One file per data row, since Dir is shared.
    const QString file = Dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".html");
    Save(Form, file);
    const QByteArray saved = ReadAll(file);
    // The image element comes first even in the row with the switch off.
    QVERIFY(saved.startsWith("<IMG src=\"" + picture.toUtf8() + "\" border=\"0\" width=\"900\" height=\"700\""));
    Form->cbIncludeImage->setChecked(true);
    // Turning the switch on afterwards makes OK's markup equal the saved file, so Save Map writes
    // what OK gives with the switch on.
    QCOMPARE(saved, Form->BuildMapMarkup()); // what OK gives with the switch on

    Tfrmtavrel *second = NewForm();
    // Scrolling an editor with no picture must not shift the hotspots it opens later.
    second->ScrollBox1->horizontalScrollBar()->setValue(40); // no picture yet: no effect
    Open(second, file);
    QCOMPARE(second->Image1->size(), QSize(900, 700));
    QVERIFY(second->cbIncludeImage->isChecked());
    QCOMPARE(second->HotSpots().size(), 2);
    QCOMPARE(second->BuildMapMarkup(), saved);
    // cleanup closes only Form, so this editor is deleted here.
    delete second;
}

void TestMapFile::roundTripOfSpecialCharacters()
{
    // Values are as written inside double quotes: the page's own text comes back, so OK and
    // Save Map give what the page gave.
    const QString file = Dir.filePath(QStringLiteral("quotes.html"));
    // Mixes single quotes, an unquoted value and entity references. The entity text stays as
    // written, and a literal double quote inside single quotes becomes &quot;. The target bytes
    // pass through unchanged.
    Write(file, "<map name='a&amp;b'><area coords=0,0,10,10 href=\"q?x=1&amp;y=&quot;2&quot;\" title='say \"hi\"' "
                "target=caf\xC3\xA9></map>");
    Open(Form, file);
    QCOMPARE(Form->eName->text(), QStringLiteral("a&amp;b"));
    SpinIdle();
    // Selecting the first hotspot fills the fields with its values. value(0) yields null if
    // opening made no hotspot.
    ClickThroughWindow(Form->HotSpots().value(0), {2, 2});
    SpinIdle();
    QCOMPARE(Form->eTitle->text(), QStringLiteral("say &quot;hi&quot;"));
    // Output uses upper-case names, double quotes, RECT for an area without a shape, and the order
    // SHAPE, COORDS, HREF, TARGET, TITLE.
    QCOMPARE(Form->BuildMapMarkup(), QByteArray("<MAP NAME=\"a&amp;b\">\n<AREA SHAPE=\"RECT\" COORDS=\"0,0,10,10\" "
                                                "HREF=\"q?x=1&amp;y=&quot;2&quot;\" TARGET=\"caf\xC3\xA9\" "
                                                "TITLE=\"say &quot;hi&quot;\">\n</MAP>\n"));
}

// The message numbers count the areas left out. One poly gives "1 area(s)"; a poly plus a default
// gives "2 area(s)". Unknown attributes such as class are dropped, and nohref becomes an empty
// HREF.
void TestMapFile::openPageThenOk_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("markup"); // what OK gives after opening the page; empty: the map is as it was
    QTest::addColumn<QString>("told");      // key words of the message that follows; empty: none
    QTest::newRow("lower case, unquoted, extra attributes")
        << QByteArray("<html><body><map name=nav class=x><area shape=rect coords=1,2,30,40 href=a.html alt=A target=_top>"
                      "<area shape=circle coords=50,50,10 nohref title=Ten></map></body></html>")
        << QByteArray("<MAP NAME=\"nav\">\n<AREA SHAPE=\"RECT\" COORDS=\"1,2,30,40\" HREF=\"a.html\" TARGET=\"_top\" ALT=\"A\">\n"
                      "<AREA SHAPE=\"CIRCLE\" COORDS=\"50,50,10\" HREF=\"\" TITLE=\"Ten\">\n</MAP>\n")
        << QString();
    // The picture named by the page is missing: the location is kept, the switch is on, and
    // with no picture loaded there is no image element.
    QTest::newRow("areas before and after the image, a poly left out, the picture missing")
        << QByteArray("<MAP NAME=m><AREA COORDS=0,0,5,5 HREF=before><AREA SHAPE=POLY COORDS=1,1,2,2,3,3></MAP>"
                      "<IMG SRC=\"missing.gif\" USEMAP=\"#m\"><map name=other><area coords=9,9,19,19></map>")
        << QByteArray("<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"0,0,5,5\" HREF=\"before\">\n</MAP>\n")
        << "missing.gif was not loaded|1 area(s)";
    // A map without areas still opens, and its name replaces the current one.
    QTest::newRow("a map with no areas") << QByteArray("<p>x</p><map name=empty></map>")
                                         << QByteArray("<MAP NAME=\"empty\">\n</MAP>\n") << QString();
    QTest::newRow("poly and default left out")
        << QByteArray("<map name=m><area shape=poly coords=1,2,3,4,5,6><area shape=rect coords=1,1,5,5><area shape=default></map>")
        << QByteArray("<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"1,1,5,5\" HREF=\"\">\n</MAP>\n")
        << "2 area(s)";
    // An empty markup column means the editor keeps the map it had.
    QTest::newRow("a page without a map is refused")
        << QByteArray("<html><body><p>No map here</p></body></html>") << QByteArray() << "holds no image map";
}

// The name "kept" is set first, so a refused page can be detected by comparing with the markup
// from before.
void TestMapFile::openPageThenOk()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, markup);
    QFETCH(QString, told);
    const QString file = Dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".htm");
    Write(file, page);
    Form->eName->setText("kept");
    const QByteArray before = Form->BuildMapMarkup();
    // The last argument says a message box is expected; each '|'-separated part of told must then
    // appear in its text.
    const QString message = ChooseFileAndRead(Form, "actOpen", file, !told.isEmpty());
    for (const QString &words : told.split('|', Qt::SkipEmptyParts))
        QVERIFY2(message.contains(words), qPrintable(message));
    QCOMPARE(Form->BuildMapMarkup(), markup.isEmpty() ? before : markup);
    // A picture named by the page but missing leaves its location in the field and the switch on,
    // as the row's comment says.
    if (page.contains("missing.gif")) {
        QCOMPARE(Form->eImage->text(), QStringLiteral("missing.gif"));
        QVERIFY(Form->cbIncludeImage->isChecked());
    }
}

// "updated" means the page keeps everything except the areas of the map "new", which the empty
// form replaces. "none" means no file exists at the path afterwards.
void TestMapFile::saveToFiles_data()
{
    // Target files for Save Map: what is asked, what is told, and what the file holds after.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("question"); // key words; empty: none asked
    QTest::addColumn<QString>("message");  // key words, '|' between; empty: none shown
    QTest::addColumn<QString>("after");    // "markup", "old", "updated" or "none"
    QTest::newRow("a new file") << "new" << "" << "" << "markup";
    QTest::newRow("a map file") << "map file" << "Replace the map \"old\" in map.html with the map \"new\"?" << "" << "markup";
    QTest::newRow("a web page holding the map") << "page" << "Update the map \"new\" in page.html?" << "" << "updated";
    QTest::newRow("a web page without a map")
        << "page without map" << "" << "is a web page without an image map|nothing was written" << "old";
    QTest::newRow("a read-only file") << "read-only" << "" << "could not be saved|read-only|kept as it was" << "old";
    // eImage is made longer than the 4096-byte size limit set for this row, so the failure comes
    // while writing, after the question has been answered.
    QTest::newRow("disk full at the final flush")
        << "full" << "Replace the map" << "could not be saved|file too large|kept as it was" << "old";
    QTest::newRow("a missing folder") << "missing folder" << "" << "could not be saved|Nothing was written" << "none";
    QTest::newRow("a writable file in a read-only folder")
        << "read-only folder" << "" << "could not be saved|temporary file beside it|kept as it was" << "old";
    QTest::newRow("a loop of symbolic links")
        << "link loop" << "" << "could not be saved|too many levels of symbolic links|Nothing was written" << "none";
    // Skipped unless run as the superuser, since only it can give a file away.
    QTest::newRow("another user's file") << "other owner" << "Replace the map" << "" << "markup";
}

// Each row works in its own subfolder named after the target. Limits, permissions and the
// effective user are changed only for the save itself and put back by a scope guard.
void TestMapFile::saveToFiles()
{
    QFETCH(QString, target);
    QFETCH(QString, question);
    QFETCH(QString, message);
    QFETCH(QString, after);
    const bool root = geteuid() == 0;
    if (target == "other owner" && !root)
        QSKIP("only the superuser saves over another user's file");
    QDir(Dir.path()).mkpath(target);
    const QString folder = Dir.filePath(target);
    // The two web-page rows write page.html; every other row writes map.html.
    QString file = folder + (target == "page" || target == "page without map" ? "/page.html" : "/map.html");
    // The page holds a map "new" with one area. The form, which has no hotspots, saves a map
    // "new", so the update only removes that area.
    const QByteArray old = target == "page" ? QByteArray("<html><body><p>Hi</p>\n<map name=new><area coords=0,0,1,1></map>\n</body></html>")
        : target == "page without map"      ? QByteArray("<html><body><p>Hi</p></body></html>")
                                            : QByteArray("<MAP NAME=\"old\">\n</MAP>\n");
    if (target != "new")
        Write(file, old);
    if (target == "read-only")
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser);
    // The old file still exists one level up, but the save goes into a subfolder that does not
    // exist.
    if (target == "missing folder")
        file = folder + "/nowhere/map.html";
    if (target == "link loop") {
        QFile::remove(file);
        // A relative link named map.html that points to itself, so resolving the path loops.
        QCOMPARE(symlink("map.html", QFile::encodeName(file).constData()), 0);
    }
    if (target == "other owner")
        QCOMPARE(chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    Form->eName->setText("new");
    Form->Image1->SetPicture(QImage(50, 50, QImage::Format_RGB32));
    // With 70000 characters of location, the markup cannot be written in one buffer, so a size
    // limit is hit by a real write.
    Form->eImage->setText(QString(70000, QLatin1Char('p'))); // larger than the write buffer
    TMapValues values = Form->MapValues();
    // The expected file content is the form's own values with the image switch forced on.
    values.IncludeImage = true; // a file of the map's own always names its picture
    const QByteArray markup = WriteMapMarkup(values);

    // A full disk, as a file size limit: writes past it fail. A read-only folder, for the
    // superuser, as a user who may not write there.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Runs even when a check fails. It restores the size limit, returns to the superuser first so
    // that chmod is allowed, then makes the folder and file writable so Dir can be removed.
    const auto restore = qScopeGuard([&] {
        setrlimit(RLIMIT_FSIZE, &before);
        if (root)
            (void)seteuid(0);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    });
    if (target == "full") {
        // Without this, passing the size limit would raise SIGXFSZ and end the test process;
        // ignored, the write fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // 4096 bytes leaves room for the small old file but not for the markup.
        small.rlim_cur = 4096;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    if (target == "read-only folder") {
        QFile::setPermissions(file, QFileDevice::Permissions(0x6666)); // anyone may write the file itself
        // A folder with mode 0555 lets no new entry be created beside the file, while the file
        // itself stays writable. The parent is opened up so the folder can still be reached.
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 0555) == 0 && chmod(QFile::encodeName(Dir.path()).constData(), 0755) == 0);
        // The superuser ignores these permissions, so the save runs as another user.
        if (root)
            QVERIFY(seteuid(65534) == 0);
    }
    const TSaveReplies replies = SaveMapThrough(Form, file);
    if (root)
        QVERIFY(seteuid(0) == 0);
    QVERIFY2(question.isEmpty() ? replies.Question.isEmpty() : replies.Question.contains(question), qPrintable(replies.Question));
    // A message must appear exactly when the row names one.
    QVERIFY2(message.isEmpty() == replies.Message.isEmpty(), qPrintable(replies.Message));
    for (const QString &words : message.split('|', Qt::SkipEmptyParts))
        QVERIFY2(replies.Message.contains(words), qPrintable(replies.Message));
    if (after == "old")
        QCOMPARE(ReadAll(file), old);
    else if (after == "markup")
        QCOMPARE(ReadAll(file), markup);
    else if (after == "updated")
        QCOMPARE(ReadAll(file), QByteArray(old).replace("<area coords=0,0,1,1>", ""));
    else
        QVERIFY(!QFileInfo(file).isFile());
    // Saving over another user's file keeps its owner and group.
    if (target == "other owner") {
        QFileInfo info(file);
        QCOMPARE(info.ownerId(), 65534u);
        QCOMPARE(info.groupId(), 65534u);
    }
    // Counts files, hidden ones included, whose name contains ".html."; a save that succeeded or
    // failed must leave none behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(".html.").size(), 0); // no leftovers
}

// With one hotspot drawn, Open Map asks before replacing. No leaves the drawn spot, and Yes brings
// in the file's map. Afterwards Save Map's dialog opens on the file the map came from.
void TestMapFile::openAsksBeforeReplacing()
{
    const QString file = Dir.filePath(QStringLiteral("other.html"));
    Write(file, "<map name=other><area coords=1,1,9,9 href=o></map>");
    Form->Image1->SetPicture(QImage(100, 100, QImage::Format_RGB32));
    // Dragging from (10,10) to (30,30) gives the 20 by 20 rectangle checked after No.
    DragOn(Form->Image1, {10, 10}, {30, 30});
    QString question;
    const auto answer = [&](QMessageBox::StandardButton button) {
        // The callback records the question's text and presses the chosen button.
        ChooseFileThrough(Form, "actOpen", file, [&question, button](QMessageBox *box) {
            question = box->text();
            box->button(button)->click();
        });
    };
    answer(QMessageBox::No);
    QCOMPARE(question, QStringLiteral("Replace the 1 hotspot(s) of this map with the map \"other\" from other.html?"));
    QCOMPARE(Form->HotSpots().size(), 1);
    QCOMPARE(Form->HotSpots()[0]->geometry(), QRect(10, 10, 20, 20));
    answer(QMessageBox::Yes);
    QCOMPARE(Form->HotSpots().size(), 1);
    QCOMPARE(Form->HotSpots()[0]->URL, QByteArray("o"));
    QCOMPARE(Form->eName->text(), QStringLiteral("other"));
    // After the map is replaced, no handle stays attached to a hotspot.
    QVERIFY(!Form->Handle1->Attached());
    // Save Map starts at the page the map came from, ready to save it back.
    QString folder, chosen;
    {
        // The driver reads the dialog's folder and selection, then cancels it so nothing is saved.
        // The block ends the driver before the checks.
        TestSupport::ModalDriver<QFileDialog> files(QString(), [&](QFileDialog *dialog) {
            folder = dialog->directory().absolutePath();
            chosen = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        ClickToolButton(Form, "actSave");
        QVERIFY(files.ran());
    }
    QCOMPARE(folder, QFileInfo(file).absolutePath());
    QCOMPARE(QFileInfo(chosen).fileName(), QStringLiteral("other.html"));
}

// The view is scrolled to (300,200) before opening. The area must still sit at picture pixel
// (600,500): the hotspot's position minus the picture widget's offset. Its saved COORDS must be
// unchanged once the view is scrolled back.
void TestMapFile::openLandsOnTheSamePixelsWhenScrolled()
{
    const QString file = Dir.filePath(QStringLiteral("far.html"));
    Write(file, "<img src=far.bmp usemap=#m><map name=m><area coords=600,500,700,560 href=f></map>");
    // The page names far.bmp by a relative path, and it is looked up in the page's folder.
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

// The PNG row and the web row both leave no picture shown, each with its own message. In the
// escapes row the field keeps the src text as written, while the 100 by 50 picture is found at "my
// pics/page.bmp".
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
    // Found as a browser finds it: references and escapes decoded, the query and fragment ignored.
    QTest::newRow("escapes, a query and a fragment")
        << "<img src=\"my%20pics/page.bmp?v=2&amp;x=1#top\" usemap=#m>" + map << "my%20pics/page.bmp?v=2&amp;x=1#top"
        << QSize(100, 50) << QString();
}

// Before opening, the field and the picture disagree. shown.bmp (300 by 200) is displayed, while
// the field holds the refused pic.png path. When the page names no picture, the field goes back to
// the shown picture's path. One undo must restore all five values, and one redo must bring them
// back.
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
    QVERIFY(QDir(Dir.path()).mkpath("my pics"));
    Bitmap("my pics/page.bmp", {100, 50});
    QVERIFY(TestSupport::writePicture(Dir.filePath("pic.png"), {10, 10}, "PNG"));
    ChooseFileThrough(Form, "actOpenImage", shown);
    ChooseFileThrough(Form, "actOpenImage", Dir.filePath("pic.png")); // refused: the field holds its path
    QVERIFY(Form->eImage->text().endsWith("pic.png"));
    QCOMPARE(Form->Image1->Picture().size(), QSize(300, 200));

    Form->eName->setText(QStringLiteral("mine"));
    // Everything Open Map replaces, for one undo to give back and one redo to bring again.
    const auto whole = [this] {
        return std::tuple(Form->eName->text(), Form->eImage->text(), Form->cbIncludeImage->isChecked(),
                          Form->Image1->Picture().size(), Form->MapValues());
    };
    const auto before = whole();

    const QString file = Dir.filePath(QStringLiteral("page.html"));
    Write(file, page);
    const QString message = ChooseFileAndRead(Form, "actOpen", file, !told.isEmpty());
    QVERIFY2(message.contains(told), qPrintable(message));
    if (location == "shown")
        location = QDir::toNativeSeparators(shown);
    QCOMPARE(Form->eImage->text(), location);
    // With no picture, both the picture and its widget are 0 by 0.
    QCOMPARE(Form->Image1->Picture().size(), size.isValid() ? size : QSize(0, 0));
    QCOMPARE(Form->Image1->size(), size.isValid() ? size : QSize(0, 0));
    const auto after = whole();
    Form->actUndo->trigger();
    QVERIFY(before == whole());
    Form->actRedo->trigger();
    QVERIFY(after == whole());
    Form->cbIncludeImage->setChecked(true);
    // An image element is expected only when a picture is loaded, and it carries that picture's
    // own width and height.
    const QByteArray image = size.isValid() ? "<IMG src=\"" + location.toUtf8() + "\" border=\"0\" width=\""
            + QByteArray::number(size.width()) + "\" height=\"" + QByteArray::number(size.height()) + "\" usemap=\"#m\">\n"
                                            : QByteArray();
    QCOMPARE(Form->BuildMapMarkup(), image + "<MAP NAME=\"m\">\n<AREA SHAPE=\"RECT\" COORDS=\"1,1,9,9\" HREF=\"a\">\n</MAP>\n");
}

// The title is 40000 bytes, and the second URL starts with the bytes the comment above describes.
// The page also has attributes and an anchor inside the map that the editor does not write.
// Selecting each hotspot in turn must alter none of it, and saving into the page must give back
// the exact bytes read.
void TestMapFile::openSelectSaveChangesNothing()
{
    // Values longer than a field's default limit, one that begins with U+FEFF, and an image with
    // attributes Tavrel does not write: selecting each hotspot changes nothing and records no
    // step, and Save Map into the page writes the bytes it read.
    Bitmap("plan.bmp", {100, 50});
    const QByteArray title = QByteArray(40000, 't');
    const QByteArray page = "<!DOCTYPE html>\n<p>Plan</p>\n<img src=\"plan.bmp\" alt=\"Plan\" class=\"c\" width=\"100\" height=\"50\" "
                            "usemap=\"#m\" data-x=\"1\">\n<map name=\"m\" id=\"m\">\n  <area shape=\"rect\" coords=\"1,1,20,20\" href=\"a.html\" title=\""
        + title + "\">\n  <area shape=\"rect\" coords=\"30,1,50,20\" href=\"\xEF\xBB\xBF" + "b.html\" alt=\"B\">\n  <a href=\"a.html\">A</a>\n</map>\n";
    const QString file = Dir.filePath(QStringLiteral("plan.html"));
    Write(file, page);
    Open(Form, file);
    QCOMPARE(Form->HotSpots().size(), 2);
    // Each pass clicks an empty corner of the 100 by 50 picture first, then selects one hotspot
    // near its top-left corner.
    for (THotSpot *spot : Form->HotSpots()) {
        QTest::mouseClick(Form->Image1, Qt::LeftButton, {}, {95, 45}); // deselect, so the handle is away
        ClickThroughWindow(spot, {1, 1});
        SpinIdle();
    }
    QCOMPARE(Form->HotSpots()[0]->Title, title);
    QCOMPARE(Form->HotSpots()[1]->URL, QByteArray("\xEF\xBB\xBF" "b.html"));
    const TSaveReplies replies = SaveMapThrough(Form, file);
    QVERIFY2(replies.Question.contains("Update the map \"m\""), qPrintable(replies.Question));
    // The file matches the page byte for byte, after an update the user was asked about.
    QCOMPARE(ReadAll(file), page);
    // The one step there is brings the earlier map back.
    Form->activateWindow();
    // Ctrl+Z reaches the editor only when its window is active and the scroll box has focus.
    QVERIFY(QTest::qWaitForWindowActive(Form));
    Form->ScrollBox1->setFocus();
    QTest::keyClick(Form->ScrollBox1, Qt::Key_Z, Qt::ControlModifier);
    // One undo empties the map, so opening was the only step recorded.
    QCOMPARE(Form->HotSpots().size(), 0);
}

// In the page, only the image element's src, width and height change, now quoted, with the space
// written as %20 and the new picture's 60 by 30 size. The unquoted usemap, the alt and the map
// keep their bytes.
void TestMapFile::aPicturePathGoesInRelative()
{
    // A picture chosen with Open Image has a path of this computer: the page gets it relative to
    // the page's folder, and the question says so.
    Bitmap("old.bmp", {100, 50});
    QVERIFY(QDir(Dir.path()).mkpath("pics"));
    const QString picture = Bitmap("pics/new one.bmp", {60, 30});
    const QString file = Dir.filePath(QStringLiteral("page.html"));
    Write(file, "<img src=old.bmp width=100 height=50 usemap=#m alt=Old>\n<map name=m><area coords=1,1,9,9 href=a></map>\n");
    Open(Form, file);
    ChooseFileThrough(Form, "actOpenImage", picture);
    // Open Image leaves an absolute path in the field; it becomes relative only in the saved page.
    QVERIFY(QFileInfo(Form->eImage->text()).isAbsolute());
    const TSaveReplies replies = SaveMapThrough(Form, file);
    QVERIFY2(replies.Question.contains("pics/new%20one.bmp, relative to the page"), qPrintable(replies.Question));
    QCOMPARE(ReadAll(file), QByteArray("<img src=\"pics/new%20one.bmp\" width=\"60\" height=\"30\" usemap=#m alt=Old>\n"
                                       "<map name=m><area coords=1,1,9,9 href=a></map>\n"));
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMapFile)
#include "tst_mapfile.moc"
