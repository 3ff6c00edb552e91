#include "files/picture.h"
#include "files/picturememory.h"
#include "model/exiforientation.h"
#include "orientedjpeg.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// The largest single request for memory since the last reset, heap or anonymous mapping (where
// pictures live), seen by standing in for malloc and mmap (the sanitizer builds have their own
// allocator, and its own size limit, instead).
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
void *mmap(void *address, std::size_t length, int protection, int flags, int fd, off_t offset)
{
    if (flags & MAP_ANONYMOUS)
        Note(length);
    return reinterpret_cast<void *>(::syscall(SYS_mmap, address, length, protection, flags, fd, offset));
}
}
#endif

namespace {

// What a load may ask for beyond the file's own size (read whole into memory first) when it
// refuses the file: the 2 MiB that align a large block, and small change.
constexpr std::size_t SlackBytes = 4 * 1024 * 1024;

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

void AppendLe32(QByteArray &bytes, quint32 value)
{
    AppendLe16(bytes, quint16(value & 0xFFFF));
    AppendLe16(bytes, quint16(value >> 16));
}

// A bitmap made by hand, for what Qt does not write: `table` is what sits between the header
// and the pixels (bit masks, colours), `pixels` the rows as stored. Header sizes 40 and up are
// Windows headers, zero-filled past the first 40 bytes; 12 is the old core header.
QByteArray Bitmap(int headerSize, qint32 width, qint32 height, int bits, quint32 compression,
                  const QByteArray &table, const QByteArray &pixels)
{
    QByteArray bmp("BM");
    AppendLe32(bmp, quint32(14 + headerSize + table.size() + pixels.size()));
    AppendLe32(bmp, 0);
    AppendLe32(bmp, quint32(14 + headerSize + table.size()));
    AppendLe32(bmp, quint32(headerSize));
    if (headerSize == 12) {
        AppendLe16(bmp, quint16(width));
        AppendLe16(bmp, quint16(height));
        AppendLe16(bmp, 1);
        AppendLe16(bmp, quint16(bits));
    } else {
        AppendLe32(bmp, quint32(width));
        AppendLe32(bmp, quint32(height));
        AppendLe16(bmp, 1);
        AppendLe16(bmp, quint16(bits));
        AppendLe32(bmp, compression);
        bmp.append(headerSize - 20, '\0');
    }
    return bmp + table + pixels;
}

QByteArray Le32s(std::initializer_list<quint32> values)
{
    QByteArray bytes;
    for (quint32 v : values)
        AppendLe32(bytes, v);
    return bytes;
}

// Sixteen colours apart from one another in every channel.
QRgb Os2Colour(int index)
{
    return qRgb(index * 16, 255 - index * 16, (index * 5 % 16) * 16);
}
// Four bytes a colour, blue first: red at index 0, blue at index 1.
const QByteArray RedBlueTable("\0\0\xFF\0" "\xFF\0\0\0", 8);

// A picture whose every pixel differs from its neighbours', in `bits` a pixel: colour table
// indices for 1 to 8 bits, their own colours at 24. Five wide, so that rows need padding.
QImage Os2Pattern(int bits)
{
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, bits == 24 ? qRgb(x * 50, 255 - y * 80, (x + y) * 30)
                                            : Os2Colour((x + 3 * y) % (1 << bits)));
    return image;
}

// An OS/2 2.x bitmap of Os2Pattern(bits): a header of `headerSize` bytes (64, or cut short
// after any field) whose first 40 read as Windows's, and `colourBytes` a colour (four in the
// format's own description, three from some writers).
QByteArray Os2Bitmap(int headerSize, int bits, int colourBytes = 4)
{
    const QImage image = Os2Pattern(bits);
    QByteArray table;
    if (bits <= 8)
        for (int i = 0; i < 1 << bits; ++i)
            table += Le32s({Os2Colour(i) & 0xFFFFFF}).left(colourBytes);
    QByteArray pixels;
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row;
        quint32 pending = 0; // indices packed from the top bit down
        int packed = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = image.pixel(x, y);
            if (bits == 24) {
                row.append(char(qBlue(colour))).append(char(qGreen(colour))).append(char(qRed(colour)));
                continue;
            }
            int index = 0;
            while (Os2Colour(index) != colour)
                ++index;
            pending = pending << bits | quint32(index);
            if ((packed += bits) == 8)
                row.append(char(pending)), pending = 0, packed = 0;
        }
        if (packed)
            row.append(char(pending << (8 - packed)));
        pixels += row + QByteArray((4 - row.size() % 4) % 4, '\0');
    }
    QByteArray header = Le32s({quint32(headerSize), quint32(image.width()), quint32(image.height())});
    AppendLe16(header, 1);
    AppendLe16(header, quint16(bits));
    header.append(64 - header.size(), '\0'); // no compression, every colour used, bottom-up
    QByteArray bmp("BM");
    AppendLe32(bmp, quint32(14 + headerSize + table.size() + pixels.size()));
    AppendLe32(bmp, 0);
    AppendLe32(bmp, quint32(14 + headerSize + table.size()));
    return bmp + header.left(headerSize) + table + pixels;
}


// The first SOF marker's size claim changed: the data that follows stays as it was.
QByteArray JpegClaiming(QByteArray jpeg, quint16 width, quint16 height)
{
    for (const char *sof : {"\xFF\xC0", "\xFF\xC2"}) {
        const qsizetype at = jpeg.indexOf(QByteArray(sof, 2));
        if (at > 0) {
            qToBigEndian(height, jpeg.data() + at + 5);
            qToBigEndian(width, jpeg.data() + at + 7);
            return jpeg;
        }
    }
    qFatal("no frame header");
}

// The first scan of a progressive JPEG (the DC values) repeated until the file has `scans` of
// them: libjpeg warns of the pointless repeat and goes on, one pass over the picture each.
QByteArray JpegWithScans(const QByteArray &progressive, int scans)
{
    const qsizetype first = progressive.indexOf("\xFF\xDA");
    qsizetype end = first + 2 + qFromBigEndian<quint16>(progressive.constData() + first + 2);
    // The scan's data runs to the next marker: a 0xFF not followed by a stuffed zero or a
    // restart marker.
    while (!(uchar(progressive[end]) == 0xFF && progressive[end + 1] != 0
             && (uchar(progressive[end + 1]) < 0xD0 || uchar(progressive[end + 1]) > 0xD7)))
        ++end;
    const QByteArray scan = progressive.mid(first, end - first);
    QByteArray jpeg = progressive.left(end);
    for (int n = progressive.count("\xFF\xDA"); n < scans; ++n)
        jpeg += scan;
    return jpeg + progressive.mid(end);
}

QByteArray ProgressiveJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

// Resident memory of this process: now, and at its peak since ResetResidentPeak().
qint64 ResidentBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

bool ResetResidentPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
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
    void definedPixels_data();
    void definedPixels();
    void os2Bitmaps_data();
    void os2Bitmaps();
    void jpegBombs_data();
    void jpegBombs();
    void writingKeepsThePixelsInPlace();
    void prefaultingChangesNoPixel();
    void unsupportedKindsQtCouldRead_data();
    void unsupportedKindsQtCouldRead();
    void unopenablePaths_data();
    void unopenablePaths();
    void sizeCap_data();
    void sizeCap();
    void exifOrientation_data();
    void exifOrientation();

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

    // Bitmaps Qt does not write, each red over blue; rows bottom-up unless said.
    QTest::newRow("bitmap, 16-bit 5-5-5")
        << Bitmap(40, 2, 2, 16, 0, {}, QByteArray("\x1F\0\x1F\0" "\0\x7C\0\x7C", 8))
        << TPictureKind::Bitmap << QSize(2, 2) << loads;
    QTest::newRow("bitmap, 16-bit 5-6-5 bit fields")
        << Bitmap(40, 2, 2, 16, 3, Le32s({0xF800, 0x07E0, 0x001F}), QByteArray("\x1F\0\x1F\0" "\0\xF8\0\xF8", 8))
        << TPictureKind::Bitmap << QSize(2, 2) << loads;
    QTest::newRow("bitmap, 32-bit")
        << Bitmap(40, 2, 2, 32, 0, {}, Le32s({0xFF, 0xFF, 0xFF0000, 0xFF0000}))
        << TPictureKind::Bitmap << QSize(2, 2) << loads;
    QByteArray v5 = Bitmap(124, 2, 2, 32, 3, {}, Le32s({0xFF00, 0xFF00, 0xFF000000, 0xFF000000}));
    v5.replace(14 + 40, 12, Le32s({0xFF000000, 0xFF0000, 0xFF00})); // masks inside the header
    QTest::newRow("bitmap, 32-bit bit fields, version 5 header") << v5 << TPictureKind::Bitmap << QSize(2, 2) << loads;
    QTest::newRow("bitmap, 1-bit, OS/2 core header")
        << Bitmap(12, 2, 2, 1, 0, QByteArray("\0\0\xFF" "\xFF\0\0", 6), QByteArray("\xC0\0\0\0" "\0\0\0\0", 8))
        << TPictureKind::Bitmap << QSize(2, 2) << loads;
    QTest::newRow("bitmap, 8-bit, two colours")
        << Bitmap(40, 2, 2, 8, 0, RedBlueTable, QByteArray("\x01\x01\0\0" "\0\0\0\0", 8))
        << TPictureKind::Bitmap << QSize(2, 2) << loads;
    QByteArray topDown = Encoded(TwoBands(3, 4).mirrored(), "bmp");
    qToLittleEndian<qint32>(-4, topDown.data() + 22);
    QTest::newRow("bitmap, top-down") << topDown << TPictureKind::Bitmap << QSize(3, 4) << loads;
    const QByteArray rle8(  "\x02\x01" "\0\0" "\x02\0" "\0\x01", 8);
    QTest::newRow("bitmap, RLE8") << Bitmap(40, 2, 2, 8, 1, RedBlueTable, rle8)
                                  << TPictureKind::Bitmap << QSize(2, 2) << loads;
    QTest::newRow("bitmap, RLE4") << Bitmap(40, 2, 2, 4, 2, RedBlueTable, QByteArray("\x02\x11" "\0\0" "\x02\0" "\0\x01", 8))
                                  << TPictureKind::Bitmap << QSize(2, 2) << loads;
    // Three literal pixels, padded to an even count of bytes.
    QTest::newRow("bitmap, RLE8 literal run")
        << Bitmap(40, 3, 2, 8, 1, RedBlueTable, QByteArray("\0\x03\x01\x01\x01\0" "\0\0" "\x03\0" "\0\x01", 12))
        << TPictureKind::Bitmap << QSize(3, 2) << loads;
    QTest::newRow("bitmap, RLE8, every row ended, no end code")
        << Bitmap(40, 2, 2, 8, 1, RedBlueTable, rle8.chopped(2) + QByteArray(2, '\0'))
        << TPictureKind::Bitmap << QSize(2, 2) << loads;
    QTest::newRow("bitmap, RLE8 cut in a row")
        << Bitmap(40, 2, 2, 8, 1, RedBlueTable, rle8.left(5)) << TPictureKind::Bitmap << none << cutWhy;
    QTest::newRow("bitmap, RLE8 top-down")
        << Bitmap(40, 2, -2, 8, 1, RedBlueTable, rle8) << TPictureKind::Bitmap << none << damagedWhy;
    QTest::newRow("bitmap, bit fields at 24 bits")
        << Bitmap(40, 2, 2, 24, 3, Le32s({0xFF0000, 0xFF00, 0xFF}), QByteArray(16, '\0'))
        << TPictureKind::Bitmap << none << damagedWhy;
    QTest::newRow("bitmap holding a JPEG") << Bitmap(40, 2, 2, 0, 4, {}, jfif) << TPictureKind::Bitmap << none << damagedWhy;
    QTest::newRow("JFIF, progressive") << ProgressiveJpeg(TwoBands(16, 16)) << TPictureKind::Jfif << QSize(16, 16) << loads;
    // Below the bound on scans that refuses the same file with 300 of them.
    QTest::newRow("JFIF, progressive, 90 scans") << JpegWithScans(ProgressiveJpeg(TwoBands(16, 16)), 90)
                                                 << TPictureKind::Jfif << QSize(16, 16) << loads;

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
        // Whatever the header claims, a refused file costs next to nothing beyond reading it.
        QVERIFY2(LargestRequest < std::size_t(contents.size()) + SlackBytes,
                 qPrintable(QString::number(LargestRequest)));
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

void PictureTest::definedPixels_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("tolerance");
    constexpr QRgb black = 0xFF000000;

    // Run-length bitmaps: what a jump skips, and what follows an early end, is black.
    const QByteArray skip("\x01\x01" "\0\x02\x02\0" "\x01\x01" "\0\0" "\x04\0" "\0\x01", 14);
    QTest::newRow("RLE8, skipped by a jump") << Bitmap(40, 4, 2, 8, 1, RedBlueTable, skip) << QPoint(1, 1) << black << 0;
    QTest::newRow("RLE8, after a jump") << Bitmap(40, 4, 2, 8, 1, RedBlueTable, skip) << QPoint(3, 1) << Blue << 0;
    const QByteArray early("\x02\x01" "\0\x01", 4);
    QTest::newRow("RLE8, after an early end") << Bitmap(40, 2, 2, 8, 1, RedBlueTable, early) << QPoint(1, 0) << black << 0;
    QTest::newRow("8-bit, index past the table")
        << Bitmap(40, 2, 1, 8, 0, RedBlueTable, QByteArray("\x05\0\0\0", 4)) << QPoint(0, 0) << black << 0;

    // GIFs: the screen around a smaller frame, and transparent pixels, show the background
    // the file names (index 0, red, here), or black when that is the transparent one.
    QTest::newRow("GIF, screen beyond the frame") << Gif("GIF89a", 4, 3) << QPoint(3, 2) << Red << 0;
    QTest::newRow("GIF, frame on a larger screen") << Gif("GIF89a", 4, 3) << QPoint(1, 1) << Blue << 0;
    QByteArray clearBlue = Gif("GIF89a");
    clearBlue.replace(QByteArray("\x21\xF9\x04\0\0\0\0\0", 8), QByteArray("\x21\xF9\x04\x01\0\0\x01\0", 8));
    QTest::newRow("GIF, transparent pixel") << clearBlue << QPoint(0, 1) << Red << 0;
    QByteArray clearRed = Gif("GIF89a");
    clearRed.replace(QByteArray("\x21\xF9\x04\0\0\0\0\0", 8), QByteArray("\x21\xF9\x04\x01\0\0\0\0", 8));
    QTest::newRow("GIF, transparent background") << clearRed << QPoint(0, 0) << black << 0;

    const QImage grey = TwoBands(16, 16).convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("JFIF, grey") << Encoded(grey, "jpg", 100) << QPoint(0, 0) << grey.pixel(0, 0) << 4;
}

void PictureTest::definedPixels()
{
    QFETCH(QByteArray, contents);
    QFETCH(QPoint, at);
    QFETCH(QRgb, colour);
    QFETCH(int, tolerance);

    QString whyNot;
    const std::optional<QImage> picture = LoadPictureFile(Write(contents), &whyNot);
    QVERIFY2(picture, qPrintable(whyNot));
    const QRgb pixel = picture->pixel(at);
    QVERIFY2(Near(pixel, colour, tolerance), qPrintable(QString::number(pixel, 16)));
    // Every byte of the picture as stored is opaque, whatever the format lets a reader ignore.
    const uchar *bits = picture->constBits();
    for (qsizetype i = 3; i < picture->sizeInBytes(); i += 4)
        QCOMPARE(bits[i], uchar(0xFF));
}

void PictureTest::os2Bitmaps_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QImage>("expected"); // null: refused as damaged

    for (const int headerSize : {64, 16})
        for (const int bits : {1, 4, 8, 24})
            QTest::addRow("%d-byte header, %d-bit", headerSize, bits) << Os2Bitmap(headerSize, bits) << Os2Pattern(bits);
    QTest::newRow("header cut after the colour count") << Os2Bitmap(36, 8) << Os2Pattern(8);
    QTest::newRow("64-byte header, three bytes a colour") << Os2Bitmap(64, 8, 3) << Os2Pattern(8);
    QTest::newRow("16-byte header, three bytes a colour") << Os2Bitmap(16, 4, 3) << Os2Pattern(4);
    QByteArray used = Os2Bitmap(64, 4);
    qToLittleEndian<quint32>(16, used.data() + 14 + 32);
    QTest::newRow("64-byte header, colours used given") << used << Os2Pattern(4);

    // The run-length codes are Windows's; 3 and 4 are Huffman and 24-bit run-length coding
    // here, not bit fields and JPEG.
    const QByteArray rle8(  "\x02\x01" "\0\0" "\x02\0" "\0\x01", 8);
    QByteArray rle = Bitmap(64, 2, 2, 8, 1, RedBlueTable, rle8);
    QTest::newRow("64-byte header, RLE8") << rle << TwoBands(2, 2);
    for (const quint32 compression : {3u, 4u}) {
        QByteArray other = Os2Bitmap(64, compression == 3 ? 1 : 24);
        qToLittleEndian(compression, other.data() + 14 + 16);
        QTest::addRow("64-byte header, compression %u", compression) << other << QImage();
    }
    QTest::newRow("header of 14 bytes") << Os2Bitmap(14, 8) << QImage();
    QTest::newRow("header of 68 bytes") << Os2Bitmap(64, 8).replace(14, 1, "\x44") << QImage();
}

void PictureTest::os2Bitmaps()
{
    QFETCH(QByteArray, contents);
    QFETCH(QImage, expected);

    QString whyNot;
    const std::optional<QImage> picture = LoadPictureFile(Write(contents), &whyNot);
    if (expected.isNull()) {
        QVERIFY(!picture);
        QVERIFY2(whyNot.contains(QStringLiteral("damaged")), qPrintable(whyNot));
        return;
    }
    QVERIFY2(picture, qPrintable(whyNot));
    QCOMPARE(picture->size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            QVERIFY2(picture->pixel(x, y) == expected.pixel(x, y),
                     qPrintable(QStringLiteral("(%1, %2): %3, expected %4")
                                    .arg(x).arg(y).arg(picture->pixel(x, y), 0, 16).arg(expected.pixel(x, y), 0, 16)));
}

void PictureTest::jpegBombs_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("why");

    const QByteArray progressive = ProgressiveJpeg(Noise(64, 64));
    QTest::newRow("progressive, 300 scans") << JpegWithScans(progressive, 300) << QStringLiteral("damaged");
    // 256 MiB of pixels is allowed; their coefficients on top of it are not.
    QTest::newRow("progressive claiming 8192 x 8192")
        << JpegClaiming(progressive, 8192, 8192) << QStringLiteral("more than 256 MiB");
    QTest::newRow("progressive claiming 6000 x 4000")
        << JpegClaiming(progressive, 6000, 4000) << QStringLiteral("cut short");
    const QByteArray baseline = Encoded(TwoBands(8, 8), "jpg");
    QTest::newRow("baseline claiming 8192 x 8192")
        << JpegClaiming(baseline, 8192, 8192) << QStringLiteral("cut short");
    // An end marker in the last kilobyte is no proof of a whole file: here it ends a
    // thumbnail-sized JPEG in a comment just before the scan, whose data stops short.
    const QByteArray photo = Encoded(Noise(64, 64), "jpg");
    const QByteArray thumbnail = Encoded(TwoBands(8, 8), "jpg");
    const qsizetype scan = photo.indexOf("\xFF\xDA");
    QByteArray comment("\xFF\xFE\0\0", 4);
    qToBigEndian(quint16(thumbnail.size() + 2), comment.data() + 2);
    const QByteArray cut = photo.left(scan) + comment + thumbnail + photo.mid(scan, 600);
    QVERIFY(cut.right(1024).contains("\xFF\xD9"));
    QTest::newRow("cut short, an end marker near its end") << cut << QStringLiteral("cut short");
}

void PictureTest::jpegBombs()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, why);

    const QString path = Write(contents);
    const bool metered = ResetResidentPeak();
    const qint64 before = ResidentBytes("VmRSS:");
    QString whyNot;
    QCOMPARE(LoadPictureFile(path, &whyNot).has_value(), false);
    QVERIFY2(whyNot.contains(why), qPrintable(whyNot));
#ifdef TAVREL_METER_ALLOCATIONS // the sanitizers' shadow of a big allocation is resident too
    if (!metered)
        QSKIP("this kernel keeps no resettable peak of resident memory");
    // Refused before the pixels are allocated, or as soon as the data runs out.
    const qint64 growth = ResidentBytes("VmHWM:") - before;
    QVERIFY2(growth < qint64(SlackBytes), qPrintable(QString::number(growth)));
#else
    Q_UNUSED(metered);
    Q_UNUSED(before);
#endif
}

// The editor draws into the picture through scanLine(): the loaded picture is its pixels' only
// owner, so writing copies nothing.
void PictureTest::writingKeepsThePixelsInPlace()
{
    std::optional<QImage> picture = LoadPictureFile(Write(Encoded(Noise(1200, 1000), "bmp")));
    QVERIFY(picture);
    const uchar *pixels = picture->constBits();
    picture->scanLine(999)[0] = 0x12;
    QCOMPARE(picture->constBits(), pixels);
    QImage shown = std::move(*picture);
    picture.reset();
    reinterpret_cast<QRgb *>(shown.scanLine(0))[0] = Red;
    QCOMPARE(shown.constBits(), pixels);
    QCOMPARE(shown.pixel(0, 0), Red);
}

// The pages faulted in ahead of a writer, as the decoder of a big photo has them, keep what
// the writer put there, and read as zero where it has not been yet.
void PictureTest::prefaultingChangesNoPixel()
{
    QImage picture = NewPicture(QSize(3000, 2000)); // a dozen large pages
    QVERIFY(!picture.isNull());
    {
        const TPrefaulter prefaulter(picture.bits(), std::size_t(picture.sizeInBytes()));
        for (int y = 0; y < picture.height() / 2; ++y) {
            auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = QRgb(0xFF000000u | uint(x * 7 + y));
        }
    }
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (row[x] != (y < picture.height() / 2 ? QRgb(0xFF000000u | uint(x * 7 + y)) : 0u))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(row[x], 0, 16)));
    }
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
    QTest::newRow("device") << QStringLiteral("/dev/zero") << QStringLiteral("it is not a regular file");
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
    const QByteArray bmp = Encoded(mono, "bmp");
    const QString path = Write(bmp);
    mono = QImage();

#ifdef TAVREL_METER_ALLOCATIONS
    LargestRequest = 0;
#endif
    const std::optional<QImage> picture = LoadPictureFile(path);
    QCOMPARE(picture.has_value(), loads);
#ifdef TAVREL_METER_ALLOCATIONS
    // The meter sees a picture's pixels (mapped, 2 MiB over for alignment), so its silence above
    // means something.
    const std::size_t pixels = std::size_t(width) * std::size_t(height) * 4;
    QVERIFY(loads ? LargestRequest >= pixels : LargestRequest < std::size_t(bmp.size()) + SlackBytes);
#endif
    if (!picture)
        return;
    QCOMPARE(picture->size(), QSize(width, height));
    QCOMPARE(picture->format(), QImage::Format_RGB32);
    QCOMPARE(picture->pixel(0, 0), Red);
    QCOMPARE(picture->pixel(width - 1, height - 1), Blue);
}

void PictureTest::exifOrientation_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<int>("orientation"); // as shown: 1 for none
    for (int o = 0; o <= 8; ++o)
        QTest::addRow("orientation %d", o) << OrientedJpeg(QSize(60, 40), o) << std::max(o, 1);
    QTest::newRow("little-endian Exif") << OrientedJpeg(QSize(60, 40), 6, false) << 6;
    QTest::newRow("an orientation beyond 8 is none") << OrientedJpeg(QSize(60, 40), 9) << 1;
}

void PictureTest::exifOrientation()
{
    // Shown as a browser shows it: turned, its sides swapped for 5 to 8.
    QFETCH(QByteArray, jpeg);
    QFETCH(int, orientation);
    const auto bytes = std::span(reinterpret_cast<const uchar *>(jpeg.constData()), std::size_t(jpeg.size()));
    QCOMPARE(JpegExifOrientation(bytes), orientation);
    QString why;
    const std::optional<QImage> picture = LoadPictureFile(Write(jpeg), &why);
    QVERIFY2(picture, qPrintable(why));
    QCOMPARE(picture->size(), OrientedSize(QSize(60, 40), orientation));
    QCOMPARE(picture->format(), QImage::Format_RGB32);
    const QRgb topLeft = picture->pixel(2, 2), topRight = picture->pixel(picture->width() - 3, 2);
    QVERIFY2(Near(topLeft, QuadrantColours[ShownAtTopLeft[orientation]], 24), qPrintable(QString::number(topLeft, 16)));
    QVERIFY2(Near(topRight, QuadrantColours[ShownAtTopRight[orientation]], 24), qPrintable(QString::number(topRight, 16)));
    // However short the file is cut, its markers are read within it.
    for (std::size_t n = 0; n < std::min<std::size_t>(bytes.size(), 120); ++n)
        QVERIFY(JpegExifOrientation(bytes.first(n)) >= 1);
}

QTEST_GUILESS_MAIN(PictureTest)
#include "tst_picture.moc"
