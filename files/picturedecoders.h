// The decoders behind LoadPicture: each takes a whole file, already read into memory, and
// writes its pixels straight into the finished picture (Format_RGB32, from NewPicture), with
// every size claim checked against the cap before a byte of pixels is allocated.
#pragma once

#include "files/picture.h"

#include <QImage>
#include <QtGlobal>
#include <span>
#include <variant>

// Why a picture does not load; the loader puts each into words for the user.
enum class TRefusal { Kind, Cap, CutShort, Damaged };

// A decoded picture, or why there is none.
using TDecoded = std::variant<QImage, TRefusal>;

using TFileBytes = std::span<const uchar>;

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
