// Any bytes as a picture file: never a crash, a hang or an allocation past the cap. Every
// decoder runs on them: our bitmap reader, giflib and libjpeg-turbo (these two as Debian builds
// them, without the sanitizers' instrumentation). A JFIF file that Open Image would show before
// decoding it must come out of that decoding as it comes out of the loader.
#include "files/picture.h"
#include "files/picturedecoders.h"
#include "files/picturememory.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString why;
    std::optional<QImage> picture = LoadPicture(buffer, &why);
    if (picture) {
        // What the editor relies on of a loaded picture.
        if (picture->format() != QImage::Format_RGB32 || picture->isNull()
            || qint64(picture->width()) * picture->height() * 4 > MaxPictureBytes)
            __builtin_trap();
    }
    const TFileBytes file(data, size);
    if (SniffPictureKind(bytes.left(11)) != TPictureKind::Jfif || !JfifMarkersReachEnd(file))
        return 0;
    const std::variant<QSize, TRefusal> header = JfifSize(file);
    if (const TRefusal *refusal = std::get_if<TRefusal>(&header)) {
        if (picture || why != RefusalWords(*refusal))
            __builtin_trap();
        return 0;
    }
    QImage into = NewPicture(std::get<QSize>(header));
    if (into.isNull())
        return 0;
    TJfifTarget target;
    target.Pixels = into.bits();
    target.BytesPerLine = into.bytesPerLine();
    target.Size = into.size();
    const std::optional<TRefusal> refusal = DecodeJfifInto(file, target);
    if (refusal ? picture || why != RefusalWords(*refusal) : !picture || *picture != into)
        __builtin_trap();
    return 0;
}
