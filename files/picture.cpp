#include "files/picture.h"

#include "files/picturedecoders.h"
#include "files/picturememory.h"
#include "files/regularfile.h"
#include "model/exiforientation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTransform>

#include <cerrno>
#include <optional>
#include <unistd.h>

QString RefusalWords(TRefusal refusal)
{
    switch (refusal) {
    case TRefusal::Kind:
        return QCoreApplication::translate("LoadPicture", "only BMP, GIF and JFIF JPEG pictures can be opened");
    case TRefusal::Cap:
        return QCoreApplication::translate("LoadPicture", "the picture would take more than 256 MiB of memory");
    case TRefusal::CutShort: return QCoreApplication::translate("LoadPicture", "the file is cut short");
    case TRefusal::Damaged: break;
    }
    return QCoreApplication::translate("LoadPicture", "the picture data is damaged");
}

namespace {

// Every kind of picture file told apart: the first bytes that tell it, and the decoder that
// opens it, none for a kind that is refused (in the words for TRefusal::Kind, which name the
// kinds that load).
struct TPictureKindInfo {
    TPictureKind Kind;
    QByteArrayView Magic;
    TDecoded (*Decode)(TFileBytes);
};
const TPictureKindInfo PictureKinds[] = {
    {TPictureKind::Gif89a, "GIF89", DecodeGif},
    {TPictureKind::Gif87a, "GIF8", DecodeGif}, // any other GIF is read as the older kind
    {TPictureKind::Bitmap, "BM", DecodeBitmap},
    {TPictureKind::Png, "\x89PNG", nullptr},
    {TPictureKind::Jfif, "\xFF\xD8\xFF\xE0", DecodeJfif},
};

const TPictureKindInfo &KindInfo(TPictureKind kind)
{
    static const TPictureKindInfo unknown{TPictureKind::Unknown, {}, nullptr};
    for (const TPictureKindInfo &info : PictureKinds)
        if (info.Kind == kind)
            return info;
    return unknown;
}

std::nullopt_t Refuse(QString *whyNot, const QString &reason)
{
    if (whyNot)
        *whyNot = reason;
    return std::nullopt;
}

std::nullopt_t Refuse(QString *whyNot, TRefusal refusal)
{
    return Refuse(whyNot, RefusalWords(refusal));
}

// The whole file, read once: the decoders work on this snapshot and never see the file again,
// so a file rewritten while it loads cannot mix two pictures. Nothing is read past `bytes`.
std::optional<TPageBlock> Snapshot(int fd, qint64 bytes, QString *whyNot)
{
    TPageBlock block(std::size_t(qMax<qint64>(bytes, 1)));
    if (block.IsNull()) {
        Refuse(whyNot, TRefusal::Cap);
        return std::nullopt;
    }
    qint64 got = 0;
    while (got < bytes) {
        const ssize_t n = ::read(fd, block.Data() + got, std::size_t(bytes - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Refuse(whyNot, SystemWords(errno));
            return std::nullopt;
        }
        if (n == 0) // shortened since it was measured: decoded as it now stands
            break;
        got += n;
    }
    block.Shrink(std::size_t(got));
    return block;
}

// The picture as a browser shows it: turned and mirrored by its Exif orientation.
QImage AsShown(QImage image, int orientation)
{
    const bool turned = orientation == 5 || orientation == 6 || orientation == 7, back = orientation == 8;
    if (turned || back)
        image = image.transformed(QTransform().rotate(back ? 270 : 90));
    if (orientation == 2 || orientation == 3 || orientation == 5)
        image.mirror(true, orientation == 3);
    else if (orientation == 4 || orientation == 7)
        image.mirror(false, true);
    return image;
}

} // namespace

std::optional<QImage> DecodePicture(TFileBytes file, QString *whyNot)
{
    const auto head = QByteArray::fromRawData(reinterpret_cast<const char *>(file.data()),
                                              qsizetype(qMin<std::size_t>(file.size(), 11)));
    const TPictureKindInfo &kind = KindInfo(SniffPictureKind(head));
    const TDecoded decoded = kind.Decode ? kind.Decode(file) : TDecoded(TRefusal::Kind);
    if (const TRefusal *refusal = std::get_if<TRefusal>(&decoded))
        return Refuse(whyNot, *refusal);
    QImage image = std::get<QImage>(decoded);
    if (const int orientation = JpegExifOrientation(file); orientation != 1)
        image = AsShown(std::move(image), orientation);
    return image;
}

bool FitsCap(qint64 width, qint64 height, qint64 workingBytes)
{
    // Each side is checked first, so the product cannot overflow.
    return width > 0 && height > 0 && width <= MaxPictureBytes && height <= MaxPictureBytes
        && workingBytes >= 0 && width * height <= (MaxPictureBytes - workingBytes) / 4;
}

bool LoadablePictureKind(TPictureKind kind)
{
    return KindInfo(kind).Decode != nullptr;
}

TPictureKind SniffPictureKind(const QByteArray &head)
{
    for (const TPictureKindInfo &kind : PictureKinds)
        if (head.startsWith(kind.Magic))
            return kind.Kind;
    return TPictureKind::Unknown;
}

std::optional<TPageBlock> ReadPictureFile(const QString &fileName, QString *whyNot)
{
    QFile file;
    QString why;
    const std::optional<qint64> size = OpenRegularFile(fileName, file, &why);
    if (!size)
        return Refuse(whyNot, why);
    // A file as big as the cap cannot be read into memory without passing it.
    if (*size > MaxPictureBytes)
        return Refuse(whyNot, TRefusal::Cap);
    return Snapshot(file.handle(), *size, whyNot);
}

std::optional<QImage> LoadPictureFile(const QString &fileName, QString *whyNot)
{
    const std::optional<TPageBlock> snapshot = ReadPictureFile(fileName, whyNot);
    if (!snapshot)
        return std::nullopt;
    return DecodePicture({snapshot->Data(), snapshot->Size()}, whyNot);
}

std::optional<QImage> LoadPicture(QIODevice &device, QString *whyNot)
{
    const qint64 size = device.size();
    if (size > MaxPictureBytes)
        return Refuse(whyNot, TRefusal::Cap);
    TPageBlock snapshot(std::size_t(qMax<qint64>(size, 1)));
    if (snapshot.IsNull())
        return Refuse(whyNot, TRefusal::Cap);
    const qint64 got = device.seek(0) ? device.read(reinterpret_cast<char *>(snapshot.Data()), size) : -1;
    if (got < 0)
        return Refuse(whyNot, device.errorString());
    snapshot.Shrink(std::size_t(got));
    return DecodePicture({snapshot.Data(), snapshot.Size()}, whyNot);
}
