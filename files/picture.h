// Opens the background picture: the kind is told by the file's first bytes, not its name.
#pragma once

#include <QIODevice>
#include <QImage>
#include <QString>
#include <optional>

// Decoded pixels above this are refused before decoding: a hostile header cannot exhaust memory.
inline constexpr qint64 MaxPictureBytes = 256LL * 1024 * 1024;

enum class TPictureKind { Unknown, Gif87a, Gif89a, Bitmap, Png, Jfif };

// Tells the kind from up to the first 11 bytes of a file.
TPictureKind SniffPictureKind(const QByteArray &head);
// The kinds that load: bitmaps, GIFs and JFIF JPEGs.
bool LoadablePictureKind(TPictureKind kind);

// The picture in the screen's pixel format, or nothing when it cannot be loaded: only bitmaps,
// GIFs and JFIF JPEGs load. Loading never shows or logs anything; on failure *whyNot, when
// given, says why in a few translated words for the user (lower-case start, no full stop, no
// file name), for the caller to show as it sees fit.
std::optional<QImage> LoadPictureFile(const QString &fileName, QString *whyNot = nullptr);
// The same from an open, random-access device, read whole from its start.
std::optional<QImage> LoadPicture(QIODevice &device, QString *whyNot = nullptr);
