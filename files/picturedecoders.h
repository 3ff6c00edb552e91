// The decoders behind LoadPicture: each takes a whole file, already read into memory, and
// writes its pixels straight into the finished picture (Format_RGB32, from NewPicture), with
// every size claim checked against the cap before a byte of pixels is allocated.
#pragma once

#include "files/picture.h"
#include "files/picturememory.h"

#include <QImage>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <variant>

// Why a picture does not load; the loader puts each into words for the user.
enum class TRefusal { Kind, Cap, CutShort, Damaged };

// A decoded picture, or why there is none.
using TDecoded = std::variant<QImage, TRefusal>;

using TFileBytes = std::span<const uchar>;

// The refusal in a few words for the user, as LoadPictureFile gives them.
QString RefusalWords(TRefusal refusal);
// The whole file, read once through the loader's checks (a regular file within the cap).
std::optional<TPageBlock> ReadPictureFile(const QString &fileName, QString *whyNot);
// A file read whole, decoded by its kind as LoadPictureFile decodes it.
std::optional<QImage> DecodePicture(TFileBytes file, QString *whyNot);

// A picture of this size, 32 bits a pixel, with `workingBytes` more for the decoder's own use,
// stays within MaxPictureBytes.
bool FitsCap(qint64 width, qint64 height, qint64 workingBytes = 0);

// Windows and OS/2 bitmaps: 1, 4, 8, 16, 24 and 32 bits a pixel, run-length coded (RLE4, RLE8)
// or with bit fields, bottom-up or top-down.
TDecoded DecodeBitmap(TFileBytes file);
// The first frame of a GIF, on its logical screen.
TDecoded DecodeGif(TFileBytes file);
// A JFIF JPEG, through libjpeg-turbo.
TDecoded DecodeJfif(TFileBytes file);

// A picture the caller made, at the size JfifSize gives, for DecodeJfifInto to fill from the
// top down: after each strip, `Rows` says how many rows are finished (stored with release
// order) and `RowsDone` is called, on the decoding thread. Setting `*Stop` ends the decoding.
struct TJfifTarget {
    uchar *Pixels = nullptr;
    qsizetype BytesPerLine = 0;
    QSize Size;
    const std::atomic_bool *Stop = nullptr;
    std::atomic_int Rows = 0;
    std::function<void()> RowsDone;
};

// What a JFIF JPEG's header says its size is, or why it will not load as far as the header tells.
std::variant<QSize, TRefusal> JfifSize(TFileBytes file);
// Whether the file's markers run on to its end marker: most files cut short are told by a walk
// over the bytes, without decoding them.
bool JfifMarkersReachEnd(TFileBytes file);
// Decodes into `target`; nothing, or why the file is refused, as DecodeJfif would refuse it.
std::optional<TRefusal> DecodeJfifInto(TFileBytes file, TJfifTarget &target);
