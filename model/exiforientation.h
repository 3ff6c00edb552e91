// The orientation a JPEG's Exif data gives its picture. Browsers turn the picture by it
// (CSS image-orientation: from-image, the default), so the page shows the picture turned and
// its width and height swapped for 5 to 8; the editor shows it the same way, so that what the
// user draws on is what the page shows.
#pragma once

#include <QSize>
#include <QtGlobal>
#include <span>

// 1 to 8 as Exif numbers them (where the stored first row and first column go):
// 1 as stored, 2 mirrored left to right, 3 turned half round, 4 mirrored top to bottom,
// 5 mirrored along the diagonal from the top left, 6 turned a quarter clockwise,
// 7 mirrored along the other diagonal, 8 turned a quarter anticlockwise.
// 1 for a file that gives none, or gives it in a way a browser would not read.
int JpegExifOrientation(std::span<const uchar> file);

// Whether the orientation swaps the width and the height.
constexpr bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }
inline QSize OrientedSize(QSize stored, int orientation)
{
    return SwapsSides(orientation) ? stored.transposed() : stored;
}
