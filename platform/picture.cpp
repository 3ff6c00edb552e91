#include "platform/picture.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reasons a picture does not load, in the words the user reads.
enum class TRefusal { Kind, NotRegular, Cap, CutShort, Damaged };

QString Reason(TRefusal refusal)
{
    switch (refusal) {
    case TRefusal::Kind:
        return QCoreApplication::translate("LoadPicture", "only BMP, GIF and JFIF JPEG pictures can be opened");
    case TRefusal::NotRegular: return QCoreApplication::translate("LoadPicture", "it is not a regular file");
    case TRefusal::Cap:
        return QCoreApplication::translate("LoadPicture", "the picture would take more than 256 MiB of memory");
    case TRefusal::CutShort: return QCoreApplication::translate("LoadPicture", "the file is cut short");
    case TRefusal::Damaged: break;
    }
    return QCoreApplication::translate("LoadPicture", "the picture data is damaged");
}

std::nullopt_t Refuse(QString *whyNot, const QString &reason)
{
    if (whyNot)
        *whyNot = reason;
    return std::nullopt;
}

std::nullopt_t Refuse(QString *whyNot, TRefusal refusal)
{
    return Refuse(whyNot, Reason(refusal));
}

// The system's own words for why a file cannot be opened, made to run on in a sentence:
// "No such file or directory" becomes "no such file or directory"; "I/O error" stays.
QString SystemReason(int error)
{
    QString words = qt_error_string(error);
    if (words.size() > 1 && words[0].isUpper() && words[1].isLower())
        words[0] = words[0].toLower();
    return words;
}

// Room for trailing padding some JPEG writers leave after the end-of-image marker.
constexpr qint64 JpegTailSlack = 1024;

const char *ReaderFormat(TPictureKind kind)
{
    switch (kind) {
    case TPictureKind::Gif87a:
    case TPictureKind::Gif89a: return "gif";
    case TPictureKind::Bitmap: return "bmp";
    case TPictureKind::Jfif: return "jpeg";
    case TPictureKind::Png:
    case TPictureKind::Unknown: break;
    }
    return nullptr;
}

// Counted as 32-bit pixels whatever the file stores: that is what the picture becomes.
bool FitsCap(QSize size)
{
    return size.width() > 0 && size.height() > 0
        && qint64(size.width()) * size.height() <= MaxPictureBytes / 4;
}

// Qt's readers refuse to allocate past a limit of their own (128 MB by default), below our cap.
// The limit is process-wide: raise it once, and leave alone one already higher or switched off.
void LetReadersReachCap()
{
    static const bool raised = [] {
        const int needed = int(MaxPictureBytes / (1024 * 1024));
        const int current = QImageReader::allocationLimit();
        if (current != 0 && current < needed)
            QImageReader::setAllocationLimit(needed);
        return true;
    }();
    Q_UNUSED(raised);
}

// Qt draws a GIF onto its logical screen, which the reader's size() may not report.
QSize GifScreen(const QByteArray &head)
{
    if (head.size() < 10)
        return {};
    return {qFromLittleEndian<quint16>(head.constData() + 6),
            qFromLittleEndian<quint16>(head.constData() + 8)};
}

// Whether a bitmap's header claims more pixels than the cap allows: Qt's reader gives no size
// for claims it will not meet, and the user should hear why.
bool BitmapClaimsPastCap(const QByteArray &header)
{
    if (header.size() < 26)
        return false;
    const quint32 headerSize = qFromLittleEndian<quint32>(header.constData() + 14);
    qint64 width = 0, height = 0;
    if (headerSize == 12) { // the old core header
        width = qFromLittleEndian<quint16>(header.constData() + 18);
        height = qFromLittleEndian<quint16>(header.constData() + 20);
    } else if (headerSize >= 40 && headerSize <= 124) {
        width = qAbs(qint64(qFromLittleEndian<qint32>(header.constData() + 18)));
        height = qAbs(qint64(qFromLittleEndian<qint32>(header.constData() + 22)));
    }
    return width * height > MaxPictureBytes / 4;
}

QByteArray ReadAt(QIODevice &file, qint64 at, qint64 count)
{
    return at >= 0 && file.seek(at) ? file.read(count) : QByteArray();
}

// Qt stops at the first missing row and hands back rows it never wrote to. Plain rows are
// padded to 4 bytes; run-length data is as long as the header's image size says.
bool BitmapLooksWhole(QIODevice &file, QSize size)
{
    const QByteArray h = ReadAt(file, 0, 38);
    if (h.size() < 30)
        return false;
    const auto u16 = [&h](int at) { return qint64(qFromLittleEndian<quint16>(h.constData() + at)); };
    const auto u32 = [&h](int at) { return qint64(qFromLittleEndian<quint32>(h.constData() + at)); };
    const bool os2 = u32(14) == 12; // the old core header: 16-bit fields, never compressed
    const qint64 bits = os2 ? u16(24) : u16(28);
    const qint64 compression = os2 || h.size() < 34 ? 0 : u32(30);
    qint64 pixelBytes = (size.width() * bits + 31) / 32 * 4 * size.height();
    if (compression == 1 || compression == 2)
        pixelBytes = h.size() < 38 ? 0 : u32(34);
    return u32(10) + pixelBytes <= file.size();
}

// Qt's readers return a file cut short as a success, the missing part grey, blank or
// uninitialised; the file's structure tells instead. Size must already be within the cap.
bool LooksWhole(QIODevice &file, TPictureKind kind, QSize size)
{
    const qint64 resume = file.pos();
    bool whole = false;
    switch (kind) {
    case TPictureKind::Gif87a:
    case TPictureKind::Gif89a: // the last block's terminator, then the trailer
        whole = ReadAt(file, file.size() - 2, 2) == QByteArrayView("\0;", 2);
        break;
    case TPictureKind::Jfif: {
        const qint64 from = qMax<qint64>(0, file.size() - JpegTailSlack);
        whole = ReadAt(file, from, JpegTailSlack).contains("\xFF\xD9");
        break;
    }
    case TPictureKind::Bitmap: whole = BitmapLooksWhole(file, size); break;
    case TPictureKind::Png:
    case TPictureKind::Unknown: break;
    }
    return file.seek(resume) && whole;
}

} // namespace

TPictureKind SniffPictureKind(const QByteArray &head)
{
    if (head.startsWith("GIF8"))
        return head.size() > 4 && head[4] == '9' ? TPictureKind::Gif89a : TPictureKind::Gif87a;
    if (head.startsWith("BM"))
        return TPictureKind::Bitmap;
    if (head.startsWith("\x89PNG"))
        return TPictureKind::Png;
    if (head.startsWith("\xFF\xD8\xFF\xE0"))
        return TPictureKind::Jfif;
    return TPictureKind::Unknown;
}

std::optional<QImage> LoadPictureFile(const QString &fileName, QString *whyNot)
{
    // Opened without blocking, then checked through the descriptor itself: a pipe or a device
    // put in the file's place can neither stall the open nor be read.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Refuse(whyNot, SystemReason(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Refuse(whyNot, TRefusal::NotRegular);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Refuse(whyNot, file.errorString());
    }
    return LoadPicture(file, whyNot);
}

std::optional<QImage> LoadPicture(QIODevice &file, QString *whyNot)
{
    const QByteArray head = file.read(11);
    const TPictureKind kind = SniffPictureKind(head);
    const char *format = ReaderFormat(kind);
    if (!format)
        return Refuse(whyNot, TRefusal::Kind);
    if (!file.seek(0))
        return Refuse(whyNot, TRefusal::CutShort);

    LetReadersReachCap();
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    // Nothing so far has allocated pixels: a hostile size claim costs nothing.
    const QSize size = reader.size();
    if (size.isEmpty()) {
        const bool pastCap = kind == TPictureKind::Bitmap && BitmapClaimsPastCap(ReadAt(file, 0, 26));
        return Refuse(whyNot, pastCap ? TRefusal::Cap : TRefusal::Damaged);
    }
    const bool gif = kind == TPictureKind::Gif87a || kind == TPictureKind::Gif89a;
    if (!FitsCap(size) || (gif && !FitsCap(size.expandedTo(GifScreen(head)))))
        return Refuse(whyNot, TRefusal::Cap);
    if (!LooksWhole(file, kind, size))
        return Refuse(whyNot, TRefusal::CutShort);

    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        return Refuse(whyNot, TRefusal::Damaged);
    // A reader may decode more than its size() promised: the cap holds all the same.
    if (!FitsCap(picture.size()))
        return Refuse(whyNot, TRefusal::Cap);
    picture = std::move(picture).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return Refuse(whyNot, TRefusal::Cap);
    return picture;
}
