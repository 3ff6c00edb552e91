#include "platform/picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/stat.h>

// The largest single heap request since the last reset, seen by standing in for malloc (the
// sanitizer builds have their own allocator, and its own size limit, instead).
#if !defined(__SANITIZE_ADDRESS__)
#define TAVREL_METER_ALLOCATIONS 1
namespace {
std::atomic<std::size_t> LargestRequest{0};
void Note(std::size_t n)
{
    std::size_t seen = LargestRequest.load(std::memory_order_relaxed);
    while (n > seen && !LargestRequest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
    }
}
} // namespace
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *malloc(std::size_t n)
{
    Note(n);
    return __libc_malloc(n);
}
void *calloc(std::size_t n, std::size_t size)
{
    Note(n * size);
    return __libc_calloc(n, size);
}
void *realloc(void *p, std::size_t n)
{
    Note(n);
    return __libc_realloc(p, n);
}
}
#endif

namespace {

constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;

// Top half red, bottom half blue: a reader that turns the rows over shows.
QImage TwoBands(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Blue);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, Red);
    return image;
}

// Busy enough that most of a JPEG is entropy-coded data, where a cut leaves no trace.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, x * y % 256));
    return image;
}

QByteArray Encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

void AppendLe16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
}

// Qt cannot write GIFs, so this one is made by hand: 2x2, top row red, bottom row blue. Each
// pixel is a 3-bit code behind a clear code, which keeps the data free of real compression.
QByteArray Gif(const char *version, quint16 screenWidth = 2, quint16 screenHeight = 2,
               quint16 frameWidth = 2, quint16 frameHeight = 2)
{
    QByteArray gif(version);
    AppendLe16(gif, screenWidth);
    AppendLe16(gif, screenHeight);
    gif.append("\x80\0\0" "\xFF\0\0" "\0\0\xFF", 9); // a global table: red, blue
    if (gif.startsWith("GIF89a"))
        gif.append("\x21\xF9\x04\0\0\0\0\0", 8); // graphic control, nothing transparent
    gif.append(',');
    AppendLe16(gif, 0);
    AppendLe16(gif, 0);
    AppendLe16(gif, frameWidth);
    AppendLe16(gif, frameHeight);
    gif.append('\0');
    // Code size 2, one 4-byte block: clear red clear red clear blue clear blue end.
    gif.append("\x02\x04\x04\xC1\x30\x05\0;", 8);
    return gif;
}

// A 24-bit bitmap header whose size claim comes with next to no pixels.
QByteArray BitmapClaiming(qint32 width, qint32 height)
{
    QByteArray bmp = Encoded(TwoBands(2, 2), "bmp");
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
    return bmp;
}

// The JFIF header swapped for a minimal Exif one: an empty little-endian TIFF directory.
QByteArray ExifJpeg(const QByteArray &jfif)
{
    const int app0End = 4 + qFromBigEndian<quint16>(jfif.constData() + 4);
    return QByteArray("\xFF\xD8\xFF\xE1\0\x16" "Exif\0\0" "II*\0\x08\0\0\0" "\0\0" "\0\0\0\0", 26)
        + jfif.mid(app0End);
}

// A reason runs on in the status bar's sentence: no capital to start, no full stop to end.
void CheckReasonForm(const QString &why)
{
    QVERIFY(!why.isEmpty());
    QVERIFY2(!why.front().isUpper() && !why.endsWith(u'.'), qPrintable(why));
    QVERIFY2(!why.contains(QStringLiteral("picture.png")), qPrintable(why));
}

bool Near(QRgb actual, QRgb expected, int tolerance)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance
        && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

} // namespace

class PictureTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sniff_data();
    void sniff();
    void load_data();
    void load();
    void unsupportedKindsQtCouldRead_data();
    void unsupportedKindsQtCouldRead();
    void unopenablePaths_data();
    void unopenablePaths();
    void sizeCap_data();
    void sizeCap();

private:
    // One misleading name for every fixture: the kind must come from the bytes.
    QString Write(const QByteArray &bytes);

    QTemporaryDir dir;
};

void PictureTest::initTestCase()
{
    QVERIFY(dir.isValid());
}

void PictureTest::init()
{
    // Loading is silent, refusals included: a warning means a reader got a file it should not.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

QString PictureTest::Write(const QByteArray &bytes)
{
    QFile file(dir.filePath(QStringLiteral("picture.png")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return file.fileName();
}

void PictureTest::sniff_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<TPictureKind>("kind");

    QTest::newRow("GIF87a") << QByteArray("GIF87a\x02\0\x02\0\x80", 11) << TPictureKind::Gif87a;
    QTest::newRow("GIF89a") << QByteArray("GIF89a") << TPictureKind::Gif89a;
    QTest::newRow("GIF8, other fifth byte") << QByteArray("GIF8?a") << TPictureKind::Gif87a;
    QTest::newRow("GIF8 alone") << QByteArray("GIF8") << TPictureKind::Gif87a;
    QTest::newRow("GIF7") << QByteArray("GIF7") << TPictureKind::Unknown;
    QTest::newRow("bitmap") << QByteArray("BM") << TPictureKind::Bitmap;
    QTest::newRow("bitmap, lower case") << QByteArray("bm") << TPictureKind::Unknown;
    QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1A\n") << TPictureKind::Png;
    QTest::newRow("JFIF") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) << TPictureKind::Jfif;
    QTest::newRow("Exif") << QByteArray("\xFF\xD8\xFF\xE1") << TPictureKind::Unknown;
    QTest::newRow("JPEG, no APPn") << QByteArray("\xFF\xD8\xFF\xDB") << TPictureKind::Unknown;
    QTest::newRow("signature not first") << QByteArray(" BM") << TPictureKind::Unknown;
    QTest::newRow("empty") << QByteArray() << TPictureKind::Unknown;
}

void PictureTest::sniff()
{
    QFETCH(QByteArray, head);
    QFETCH(TPictureKind, kind);
    QCOMPARE(SniffPictureKind(head), kind);
}

void PictureTest::load_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<TPictureKind>("kind");
    QTest::addColumn<QSize>("size"); // invalid: must not load
    QTest::addColumn<QString>("why"); // key words of the reason given when it does not load
    const QSize none;
    const QString loads, kindWhy = "only BMP, GIF and JFIF JPEG", cutWhy = "cut short",
                         capWhy = "more than 256 MiB", damagedWhy = "damaged";

    // Odd widths give 24-bit rows padding and 4-bit rows a half-used byte.
    const QByteArray bmp24 = Encoded(TwoBands(3, 4), "bmp");
    const QByteArray bmp4 = Encoded(TwoBands(5, 2).convertToFormat(QImage::Format_Indexed8), "bmp");
    const QByteArray gif87 = Gif("GIF87a");
    const QByteArray gif89 = Gif("GIF89a");
    const QByteArray jfif = Encoded(TwoBands(16, 16), "jpg", 100);
    const QByteArray noisyJfif = Encoded(Noise(128, 128), "jpg");

    QTest::newRow("bitmap, 24-bit") << bmp24 << TPictureKind::Bitmap << QSize(3, 4) << loads;
    QTest::newRow("bitmap, 4-bit") << bmp4 << TPictureKind::Bitmap << QSize(5, 2) << loads;
    QTest::newRow("GIF87a") << gif87 << TPictureKind::Gif87a << QSize(2, 2) << loads;
    QTest::newRow("GIF89a") << gif89 << TPictureKind::Gif89a << QSize(2, 2) << loads;
    QTest::newRow("JFIF") << jfif << TPictureKind::Jfif << QSize(16, 16) << loads;
    QTest::newRow("JFIF, padded after its end") << jfif + QByteArray(100, '\0')
                                                << TPictureKind::Jfif << QSize(16, 16) << loads;

    // Cut short: Qt reads each of these "successfully", the missing part grey or never written.
    QTest::newRow("bitmap, last row cut") << bmp24.chopped(5) << TPictureKind::Bitmap << none << cutWhy;
    QTest::newRow("bitmap, no pixels") << bmp24.left(54) << TPictureKind::Bitmap << none << cutWhy;
    QTest::newRow("GIF, data cut") << gif89.chopped(3) << TPictureKind::Gif89a << none << cutWhy;
    QTest::newRow("JFIF, scan cut") << noisyJfif.left(noisyJfif.size() * 3 / 4)
                                    << TPictureKind::Jfif << none << cutWhy;

    // Hostile size claims, refused before anything is allocated for them.
    QTest::newRow("bitmap claiming 100000 x 100000")
        << BitmapClaiming(100000, 100000) << TPictureKind::Bitmap << none << capWhy;
    QTest::newRow("bitmap claiming 9000 x 9000")
        << BitmapClaiming(9000, 9000) << TPictureKind::Bitmap << none << capWhy;
    QTest::newRow("GIF screen 65535 x 65535")
        << Gif("GIF89a", 65535, 65535) << TPictureKind::Gif89a << none << capWhy;
    // The reader's size() reports the 2x2 frame here; the screen is still what Qt allocates.
    QTest::newRow("GIF screen 65535 x 2000")
        << Gif("GIF89a", 65535, 2000) << TPictureKind::Gif89a << none << capWhy;
    QTest::newRow("GIF frame 65535 x 65535, no screen")
        << Gif("GIF87a", 0, 0, 65535, 65535) << TPictureKind::Gif87a << none << capWhy;

    // Whole but undecodable; and no picture at all.
    QByteArray badCodeSize = gif87;
    badCodeSize[badCodeSize.size() - 8] = 13;
    QTest::newRow("GIF, code size 13") << badCodeSize << TPictureKind::Gif87a << none << damagedWhy;
    QByteArray badDepth = bmp24;
    badDepth[28] = 7;
    QTest::newRow("bitmap, 7 bits a pixel") << badDepth << TPictureKind::Bitmap << none << damagedWhy;
    QTest::newRow("bitmap signature, text after")
        << QByteArray("BM is not a bitmap by itself") << TPictureKind::Bitmap << none << damagedWhy;
    QTest::newRow("text") << QByteArray("hello") << TPictureKind::Unknown << none << kindWhy;
    QTest::newRow("empty file") << QByteArray("") << TPictureKind::Unknown << none << kindWhy;
}

void PictureTest::load()
{
    QFETCH(QByteArray, contents);
    QFETCH(TPictureKind, kind);
    QFETCH(QSize, size);
    QFETCH(QString, why);

    QCOMPARE(SniffPictureKind(contents.left(11)), kind);
    const QString path = Write(contents);
#ifdef TAVREL_METER_ALLOCATIONS
    LargestRequest = 0;
#endif
    QString whyNot = QStringLiteral("untouched");
    const std::optional<QImage> picture = LoadPictureFile(path, &whyNot);
    QCOMPARE(picture.has_value(), size.isValid());
    if (!picture) {
        QVERIFY2(whyNot.contains(why), qPrintable(whyNot));
        CheckReasonForm(whyNot);
#ifdef TAVREL_METER_ALLOCATIONS
        // Whatever the header claims, a refused file costs next to nothing.
        QVERIFY2(LargestRequest < 4 * 1024 * 1024, qPrintable(QString::number(LargestRequest)));
#endif
        return;
    }
    QCOMPARE(picture->size(), size);
    QCOMPARE(picture->format(), QImage::Format_RGB32);
    const int tolerance = kind == TPictureKind::Jfif ? 16 : 0;
    const QRgb top = picture->pixel(0, 0);
    const QRgb bottom = picture->pixel(size.width() - 1, size.height() - 1);
    QVERIFY2(Near(top, Red, tolerance), qPrintable(QString::number(top, 16)));
    QVERIFY2(Near(bottom, Blue, tolerance), qPrintable(QString::number(bottom, 16)));
}

void PictureTest::unsupportedKindsQtCouldRead_data()
{
    QTest::addColumn<QByteArray>("contents");

    const QImage image = TwoBands(4, 4);
    QTest::newRow("PNG") << Encoded(image, "png");
    QTest::newRow("Exif JPEG") << ExifJpeg(Encoded(image, "jpg"));
}

void PictureTest::unsupportedKindsQtCouldRead()
{
    QFETCH(QByteArray, contents);
    QVERIFY(!QImage::fromData(contents).isNull());
    QString whyNot;
    QCOMPARE(LoadPictureFile(Write(contents), &whyNot).has_value(), false);
    QCOMPARE(whyNot, QStringLiteral("only BMP, GIF and JFIF JPEG pictures can be opened"));
}

void PictureTest::unopenablePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("why");

    const QString absent = QString::fromLocal8Bit(strerror(ENOENT)).toLower();
    QTest::newRow("absent") << dir.filePath(QStringLiteral("absent.bmp")) << absent;
    QTest::newRow("no name") << QString() << absent;
    QTest::newRow("directory") << dir.path() << QStringLiteral("it is not a regular file");
    // A pipe nobody writes to would block a reader for ever.
    const QString fifo = dir.filePath(QStringLiteral("pipe.bmp"));
    if (!QFileInfo::exists(fifo) && mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        qFatal("cannot make the pipe");
    QTest::newRow("pipe") << fifo << QStringLiteral("it is not a regular file");
}

void PictureTest::unopenablePaths()
{
    QFETCH(QString, path);
    QFETCH(QString, why);
    QString whyNot;
    QCOMPARE(LoadPictureFile(path, &whyNot).has_value(), false);
    QCOMPARE(whyNot, why);
}

void PictureTest::sizeCap_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("loads");

    // Whole 1-bit bitmaps, small on disk, each 32 bits a pixel once loaded.
    QTest::newRow("8000 x 8000") << 8000 << 8000 << true;
    QTest::newRow("8192 x 8192, the cap exactly") << 8192 << 8192 << true;
    QTest::newRow("8193 x 8192") << 8193 << 8192 << false;
}

void PictureTest::sizeCap()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, loads);

    QImage mono(width, height, QImage::Format_Mono);
    mono.setColorTable({Red, Blue});
    mono.fill(0);
    mono.setPixel(width - 1, height - 1, 1);
    const QString path = Write(Encoded(mono, "bmp"));
    mono = QImage();

#ifdef TAVREL_METER_ALLOCATIONS
    LargestRequest = 0;
#endif
    const std::optional<QImage> picture = LoadPictureFile(path);
    QCOMPARE(picture.has_value(), loads);
#ifdef TAVREL_METER_ALLOCATIONS
    // The meter sees a picture's pixels, so its silence above means something.
    const std::size_t pixels = std::size_t(width) * std::size_t(height) * 4;
    QVERIFY(loads ? LargestRequest >= pixels : LargestRequest < 4 * 1024 * 1024);
#endif
    if (!picture)
        return;
    QCOMPARE(picture->size(), QSize(width, height));
    QCOMPARE(picture->format(), QImage::Format_RGB32);
    QCOMPARE(picture->pixel(0, 0), Red);
    QCOMPARE(picture->pixel(width - 1, height - 1), Blue);
}

QTEST_GUILESS_MAIN(PictureTest)
#include "tst_picture.moc"
