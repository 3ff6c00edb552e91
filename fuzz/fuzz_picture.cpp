// Any bytes as a picture file: never a crash, a hang or an allocation past the cap. Every
// decoder runs on them: our bitmap reader, giflib and libjpeg-turbo (these two as Debian builds
// them, without the sanitizers' instrumentation).
#include "files/picture.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (std::optional<QImage> picture = LoadPicture(buffer)) {
        // What the editor relies on of a loaded picture.
        if (picture->format() != QImage::Format_RGB32 || picture->isNull()
            || qint64(picture->width()) * picture->height() * 4 > MaxPictureBytes)
            __builtin_trap();
    }
    return 0;
}
