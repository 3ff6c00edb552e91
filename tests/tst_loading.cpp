// Opening a big picture without waiting for it: it takes its size at once and fills in as it is
// decoded, what is drawn meanwhile is where it was drawn, a newer picture wins, and a file that
// does not load is refused as LoadPictureFile refuses it. Driven through the dialog.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "editor/hotspot.h"
#include "files/picture.h"
#include "files/pictureloader.h"
#include "platform/tbusyindicator.h"
#include "platform/tstatusbar.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

namespace {
// Grainy enough that decoding it takes a while.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = seed >> 8;
        }
    }
    return image;
}
} // namespace

class TestLoading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void drawnWhileLoadingStaysWhereDrawn();
    void newerPictureWins();
    void theRowsInViewComeAtOnce();
    void aDecodingEndedBeforeTheNextIsForgotten();
    void refusedAsBefore_data();
    void refusedAsBefore();
    void busyCursorThenNote();

private:
    QString File(const QString &name, const QByteArray &bytes);
    Tfrmtavrel *Form = nullptr;
    QTemporaryDir Dir;
    QString Big, Small;
    QByteArray SmallJpeg;
};

void TestLoading::initTestCase()
{
    Big = Dir.filePath("big.jpg");
    QImageWriter writer(Big, "jpeg");
    writer.setQuality(95);
    QVERIFY(writer.write(Noise(4000, 3000)));
    QBuffer buffer(&SmallJpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(Noise(300, 200).save(&buffer, "JPG"));
    Small = File("small.bmp", {});
    QVERIFY(Noise(30, 20).save(Small, "BMP"));
}

QString TestLoading::File(const QString &name, const QByteArray &bytes)
{
    QFile file(Dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return file.fileName();
}

void TestLoading::init()
{
    Form = OpenEditor({}, {}, {1000, 800});
}

void TestLoading::cleanup()
{
    CloseEditor(Form); // in the middle of a decoding too
}

void TestLoading::drawnWhileLoadingStaysWhereDrawn()
{
    TImage *image = Form->Image1;
    QSignalSpy loaded(image, &TImage::OnLoaded);
    ChooseFileThrough(Form, "actOpenImage", Big);
    QVERIFY2(image->Loading(), "the picture was whole at once: the test shows nothing");
    QCOMPARE(image->Picture().size(), QSize(4000, 3000));
    QCOMPARE(Form->MapValues().PictureSize, QSize(4000, 3000));
    // One hotspot drawn, and a second band still being drawn when the picture is whole.
    Send(image, QEvent::MouseButtonPress, {20, 30}, Qt::LeftButton);
    Send(image, QEvent::MouseMove, {90, 70}, Qt::LeftButton);
    Send(image, QEvent::MouseMove, {120, 90}, Qt::LeftButton);
    Send(image, QEvent::MouseButtonRelease, {120, 90}, Qt::NoButton);
    Send(image, QEvent::MouseButtonPress, {200, 50}, Qt::LeftButton);
    Send(image, QEvent::MouseMove, {260, 140}, Qt::LeftButton);
    QVERIFY(image->Loading());
    QVERIFY(loaded.wait(20000));
    Send(image, QEvent::MouseMove, {300, 160}, Qt::LeftButton);
    Send(image, QEvent::MouseButtonRelease, {300, 160}, Qt::NoButton);
    const QList<THotSpot *> spots = Form->HotSpots();
    QCOMPARE(spots.size(), 2);
    QCOMPARE(spots[0]->ImageBounds(), QRect(20, 30, 100, 60));
    QCOMPARE(spots[1]->ImageBounds(), QRect(200, 50, 100, 110));
    // The bands left no trace: the pixels are the file's.
    const std::optional<QImage> whole = LoadPictureFile(Big);
    QVERIFY(whole);
    QVERIFY(image->Picture() == *whole);
    QCOMPARE(image->cursor().shape(), Qt::ArrowCursor);
}

void TestLoading::newerPictureWins()
{
    TImage *image = Form->Image1;
    QVector<QSize> loadedAt;
    connect(image, &TImage::OnLoaded, this, [&] { loadedAt.append(image->Picture().size()); });
    // A file that does not load leaves the decoding alone: the big one still comes whole, however
    // long the refusal took.
    ChooseFileThrough(Form, "actOpenImage", Big);
    QVERIFY(image->Loading());
    ChooseFileThrough(Form, "actOpenImage", File("refused.jpg", SmallJpeg.left(SmallJpeg.size() / 2)));
    QTRY_VERIFY_WITH_TIMEOUT(!image->Loading(), 60'000);
    QVERIFY(loadedAt.contains(QSize(4000, 3000)));
    QCOMPARE(image->Picture().size(), QSize(4000, 3000));

    // One that loads ends it. On a busy machine the big one may be whole before the small one is
    // chosen; once the small one is shown, nothing may say it was loaded.
    loadedAt.clear();
    ChooseFileThrough(Form, "actOpenImage", Big);
    QVERIFY(image->Loading());
    ChooseFileThrough(Form, "actOpenImage", Small);
    QVERIFY(!image->Loading());
    QCOMPARE(image->Picture().size(), QSize(30, 20));
    QTest::qWait(300);
    QVERIFY(!loadedAt.contains(QSize(30, 20)));
    QCOMPARE(image->Picture().size(), QSize(30, 20));
}

// The view's rows are reported the moment the last of them is in, not at the next 5 ms; scrolled,
// the view's rows are wanted there.
void TestLoading::theRowsInViewComeAtOnce()
{
    TImage *image = Form->Image1;
    ChooseFileThrough(Form, "actOpenImage", Big);
    QTRY_VERIFY_WITH_TIMEOUT(!image->Loading(), 60'000);
    Form->ScrollBox1->verticalScrollBar()->setValue(1000);

    QSignalSpy wants(image, &TImage::RowsWanted);
    auto *loader = image->findChild<TPictureLoader *>();
    QVERIFY(loader);
    QSignalSpy arrivals(loader, &TPictureLoader::RowsArrived);
    ChooseFileThrough(Form, "actOpenImage", Big);
    QVERIFY(image->Loading());
    QCOMPARE(Form->ScrollBox1->verticalScrollBar()->value(), 1000);
    QVERIFY(!wants.isEmpty());
    const int wanted = wants.last().at(0).toInt();
    QCOMPARE(wanted, 1000 + Form->ScrollBox1->viewport()->height());
    QTRY_VERIFY_WITH_TIMEOUT(!image->Loading(), 60'000);
    // The decoder reports after each call, a row or two; it runs at some 10 rows a millisecond.
    const auto first = std::find_if(arrivals.cbegin(), arrivals.cend(),
                                    [&](const QList<QVariant> &a) { return a.at(0).toInt() >= wanted; });
    QVERIFY(first != arrivals.cend());
    QVERIFY2(first->at(0).toInt() < wanted + 4, qPrintable(QString::number(first->at(0).toInt())));
}

// The older decoding ends while the next picture is being read, before the event loop has heard
// of its end: that end, still on its way, is not the next one's.
void TestLoading::aDecodingEndedBeforeTheNextIsForgotten()
{
    const QString jpeg = File("small.jpg", SmallJpeg);
    TPictureLoader loader;
    QSignalSpy finished(&loader, &TPictureLoader::Finished);
    for (const QString &next : {Small, jpeg}) { // decoded on the spot, and on a thread again
        std::optional<QImage> older = loader.Start(jpeg); // the decoder writes into it
        QVERIFY(older);
        QVERIFY(loader.Busy());
        // Waited for without the event loop, which would hear of its end.
        for (int i = 0; i < 1000 && loader.RowsReady() < 200; ++i)
            QThread::msleep(10);
        QCOMPARE(loader.RowsReady(), 200);
        QThread::msleep(50); // and its thread ends
        std::optional<QImage> newer = loader.Start(next);
        QVERIFY(newer);
        QTest::qWait(100);
        QCOMPARE(finished.size(), next == jpeg ? 1 : 0);
        QVERIFY(!loader.Busy());
        finished.clear();
    }
}

void TestLoading::refusedAsBefore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("shownFirst"); // the markers look whole: only the decoding tells
    const QByteArray jpeg = SmallJpeg;
    QTest::newRow("cut in its data") << jpeg.left(jpeg.size() / 2) << false;
    QTest::newRow("cut before its end marker") << jpeg.chopped(2) << false;
    QTest::newRow("cut in its header") << jpeg.left(120) << false;
    QTest::newRow("cut, its end marker put back") << jpeg.left(jpeg.size() / 2) + "\xFF\xD9" << true;
    QTest::newRow("a PNG") << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'x') << false;
}

void TestLoading::refusedAsBefore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shownFirst);
    const QString path = File(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".jpg", bytes);
    QString expected;
    QVERIFY(!LoadPictureFile(path, &expected));
    ChooseFileThrough(Form, "actOpenImage", Small);
    const QImage before = Form->Image1->Picture();
    QSignalSpy changes(Form->Image1, &TImage::OnChange);
    ChooseFileThrough(Form, "actOpenImage", path);
    QTRY_VERIFY(!Form->Image1->Loading());
    QCOMPARE(Form->StatusBar1->panelText(0), "Not loaded: " + QFileInfo(path).fileName() + ": " + expected);
    QVERIFY(Form->Image1->Picture() == before);
    QCOMPARE(changes.size(), shownFirst ? 2 : 0);
    QCOMPARE(Form->MapValues().LocationLoaded, false); // the location is not the picture's
}

void TestLoading::busyCursorThenNote()
{
    auto *indicator = new TBusyIndicator(Form->Image1);
    TBusyIndicator &busy = *indicator;
    Form->StatusBar1->setPanelText(0, "hint");
    busy.Begin("Working...");
    QCOMPARE(Form->cursor().shape(), Qt::ArrowCursor); // not for a moment's work
    QTRY_COMPARE_WITH_TIMEOUT(Form->cursor().shape(), Qt::BusyCursor, 2000);
    QCOMPARE(Form->StatusBar1->note(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(Form->StatusBar1->note(), QStringLiteral("Working..."), 3000);
    QCOMPARE(Form->StatusBar1->panelText(0), QStringLiteral("hint"));
    busy.End();
    QCOMPARE(Form->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(Form->StatusBar1->note(), QString());
    busy.Begin("Again"); // and the next wait shows it again
    QTRY_COMPARE_WITH_TIMEOUT(Form->cursor().shape(), Qt::BusyCursor, 2000);
    busy.End();
    // A window closed in the middle of a wait goes with its indicators.
    auto *going = new TBusyIndicator(Form);
    going->Begin("Closing");
    QTRY_COMPARE_WITH_TIMEOUT(Form->cursor().shape(), Qt::BusyCursor, 2000);
    delete Form;
    Form = nullptr;
}

QTEST_MAIN(TestLoading)
#include "tst_loading.moc"
