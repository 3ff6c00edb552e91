// Bitmaps, decoded by hand: the format is simple, and a reader of our own writes each row once,
// straight into the picture, and knows exactly which pixels a file defines.
#include "files/picturedecoders.h"
#include "files/picturememory.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

namespace {

enum Compression : quint32 { Plain = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// What run-length files leave out (skipped by a delta, or after an early end) shows as black.
constexpr QRgb Background = 0xFF000000;

quint16 U16(TFileBytes f, qsizetype at) { return qFromLittleEndian<quint16>(f.data() + at); }
quint32 U32(TFileBytes f, qsizetype at) { return qFromLittleEndian<quint32>(f.data() + at); }
qint32 I32(TFileBytes f, qsizetype at) { return qFromLittleEndian<qint32>(f.data() + at); }

// One colour channel of a bit-field pixel, scaled to 8 bits.
class TChannel {
public:
    explicit TChannel(quint32 mask)
        : FMask(mask), FShift(mask ? std::countr_zero(mask) : 0), FBits(mask ? std::bit_width(mask >> FShift) : 0)
    {
    }
    quint32 operator()(quint32 pixel) const
    {
        const quint32 value = (pixel & FMask) >> FShift;
        if (FBits >= 8)
            return value >> (FBits - 8);
        return FBits ? value * 255 / ((1u << FBits) - 1) : 0;
    }

private:
    quint32 FMask;
    int FShift;
    int FBits;
};

struct TBitFields {
    TChannel red, green, blue;
    QRgb operator()(quint32 pixel) const { return qRgb(int(red(pixel)), int(green(pixel)), int(blue(pixel))); }
};

struct TBitmap {
    qint64 width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    quint32 compression = Plain;
    std::array<quint32, 3> masks{}; // red, green, blue
    std::array<QRgb, 256> palette{};
    qsizetype pixelsAt = 0;
};

// Reads and checks everything before the pixels; nothing is allocated for them yet.
std::optional<TRefusal> ReadHeader(TFileBytes file, TBitmap &bmp)
{
    const qsizetype size = qsizetype(file.size());
    if (size < 18)
        return TRefusal::CutShort;
    const quint32 headerSize = U32(file, 14);
    const bool core = headerSize == 12; // OS/2 and Windows 2: 16-bit sizes, 3-byte colours
    const bool windows = headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108
        || headerSize == 124;
    // OS/2 2.x: up to 64 bytes whose first 40 are laid out as Windows's, cut after any field (16
    // bytes at least, usually 16 or 64); the fields left out are zero.
    const bool os2 = !windows && headerSize >= 16 && headerSize <= 64
        && (headerSize % 4 == 0 || headerSize == 42 || headerSize == 46);
    if (!core && !windows && !os2)
        return TRefusal::Damaged;
    if (size < 14 + qsizetype(headerSize))
        return TRefusal::CutShort;
    const auto field32 = [&](quint32 at) { return at + 4 <= headerSize ? U32(file, 14 + at) : 0; };
    quint32 colours = 0;
    if (core) {
        bmp.width = U16(file, 18);
        bmp.height = U16(file, 20);
        bmp.bits = U16(file, 24);
    } else {
        bmp.width = I32(file, 18);
        bmp.height = I32(file, 22);
        bmp.bits = U16(file, 28);
        bmp.compression = field32(16);
        colours = field32(32);
    }
    // OS/2 spends 3 and 4 on Huffman and 24-bit run-length coding, which nobody writes any more.
    if (os2 && bmp.compression != Plain && bmp.compression != Rle8 && bmp.compression != Rle4)
        return TRefusal::Damaged;
    bmp.topDown = bmp.height < 0;
    bmp.height = qAbs(bmp.height);
    if (bmp.width <= 0 || bmp.height == 0)
        return TRefusal::Damaged;
    if (!FitsCap(bmp.width, bmp.height))
        return TRefusal::Cap;

    const int bits = bmp.bits;
    bool known = false;
    switch (bmp.compression) {
    case Plain: known = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; break;
    case Rle8: known = bits == 8 && !bmp.topDown; break;
    case Rle4: known = bits == 4 && !bmp.topDown; break;
    case BitFields:
    case AlphaBitFields: known = bits == 16 || bits == 32; break;
    }
    if (!known)
        return TRefusal::Damaged;

    qsizetype tableAt = 14 + headerSize;
    if (bmp.compression == BitFields || bmp.compression == AlphaBitFields) {
        qsizetype masksAt = 14 + 40; // inside the later headers, after the first one
        if (headerSize == 40) {
            tableAt += bmp.compression == BitFields ? 12 : 16;
            if (size < tableAt)
                return TRefusal::CutShort;
        }
        for (int i = 0; i < 3; ++i)
            bmp.masks[i] = U32(file, masksAt + 4 * i);
    } else if (bits == 16) {
        bmp.masks = {0x7C00, 0x03E0, 0x001F};
    } else {
        bmp.masks = {0xFF0000, 0xFF00, 0xFF};
    }

    const qint64 pixelsAt = U32(file, 10);
    if (pixelsAt < tableAt)
        return TRefusal::Damaged;
    if (pixelsAt > size)
        return TRefusal::CutShort;
    bmp.pixelsAt = qsizetype(pixelsAt);

    bmp.palette.fill(Background); // an index past the table's end shows black
    if (bits <= 8) {
        qint64 entries = colours ? std::min<qint64>(colours, 1 << bits) : 1 << bits;
        // OS/2 2.x colours take four bytes, but some writers give them three, as the core header
        // does: a table with room for exactly three bytes a colour is one of theirs.
        const int entrySize = core || (os2 && pixelsAt - tableAt == 3 * entries) ? 3 : 4;
        // Some writers claim more colours than they write: the pixels start where they start.
        entries = std::min<qint64>(entries, (pixelsAt - tableAt) / entrySize);
        for (qint64 i = 0; i < entries; ++i) {
            const uchar *e = file.data() + tableAt + i * entrySize;
            bmp.palette[size_t(i)] = qRgb(e[2], e[1], e[0]);
        }
    }
    return std::nullopt;
}

void PlainRow(const TBitmap &bmp, const TBitFields &fields, const uchar *src, QRgb *dst)
{
    const qint64 width = bmp.width;
    switch (bmp.bits) {
    case 1:
        for (qint64 x = 0; x < width; ++x)
            dst[x] = bmp.palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    case 4:
        for (qint64 x = 0; x < width; ++x)
            dst[x] = bmp.palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
        break;
    case 8:
        for (qint64 x = 0; x < width; ++x)
            dst[x] = bmp.palette[src[x]];
        break;
    case 16:
        for (qint64 x = 0; x < width; ++x)
            dst[x] = fields(qFromLittleEndian<quint16>(src + 2 * x));
        break;
    case 24: {
        // Four bytes read for three; the last pixel, whose fourth byte may lie past the file's
        // end, on its own.
        qint64 x = 0;
        for (; x + 1 < width; ++x) {
            quint32 bgr;
            std::memcpy(&bgr, src + 3 * x, 4);
            dst[x] = 0xFF000000 | qFromLittleEndian(bgr);
        }
        const uchar *last = src + 3 * x;
        dst[x] = qRgb(last[2], last[1], last[0]);
        break;
    }
    case 32:
        if (bmp.masks == std::array<quint32, 3>{0xFF0000, 0xFF00, 0xFF}) {
            for (qint64 x = 0; x < width; ++x)
                dst[x] = 0xFF000000 | qFromLittleEndian<quint32>(src + 4 * x);
        } else {
            for (qint64 x = 0; x < width; ++x)
                dst[x] = fields(qFromLittleEndian<quint32>(src + 4 * x));
        }
        break;
    }
}

TDecoded DecodePlain(TFileBytes file, const TBitmap &bmp)
{
    const qint64 stride = (bmp.width * bmp.bits + 31) / 32 * 4;
    // The last row's padding may be missing; its pixels may not.
    const qint64 needed = stride * (bmp.height - 1) + (bmp.width * bmp.bits + 7) / 8;
    if (bmp.pixelsAt + needed > qint64(file.size()))
        return TRefusal::CutShort;
    QImage picture = NewPicture(QSize(int(bmp.width), int(bmp.height)));
    if (picture.isNull())
        return TRefusal::Cap;
    const TBitFields fields{TChannel(bmp.masks[0]), TChannel(bmp.masks[1]), TChannel(bmp.masks[2])};
    uchar *pixels = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    for (qint64 row = 0; row < bmp.height; ++row) {
        const qint64 y = bmp.topDown ? row : bmp.height - 1 - row;
        PlainRow(bmp, fields, file.data() + bmp.pixelsAt + row * stride,
                 reinterpret_cast<QRgb *>(pixels + y * bytesPerLine));
    }
    return picture;
}

// Run-length data, bottom row first: runs of one index (RLE8) or of two alternating ones
// (RLE4), literal runs padded to 16 bits, and escapes for the end of a row, the end of the
// picture and a jump ahead. Pixels past a row's end are dropped, as other readers drop them.
TDecoded DecodeRunLength(TFileBytes file, const TBitmap &bmp)
{
    QImage picture = NewPicture(QSize(int(bmp.width), int(bmp.height)));
    if (picture.isNull())
        return TRefusal::Cap;
    picture.fill(Background);
    const bool four = bmp.compression == Rle4;
    const qint64 width = bmp.width, height = bmp.height;
    const uchar *data = file.data() + bmp.pixelsAt;
    const qsizetype end = qsizetype(file.size()) - bmp.pixelsAt;
    uchar *pixels = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    qint64 x = 0, y = 0; // y counts rows from the bottom
    const auto put = [&](uchar index) {
        if (x < width && y < height)
            reinterpret_cast<QRgb *>(pixels + (height - 1 - y) * bytesPerLine)[x] = bmp.palette[index];
        ++x;
    };
    qsizetype at = 0;
    while (y < height) {
        if (at + 2 > end)
            return TRefusal::CutShort;
        const int count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < width; ++i)
                put(four ? uchar((i & 1) ? value & 0xF : value >> 4) : uchar(value));
            continue;
        }
        switch (value) {
        case 0: x = 0, ++y; break;         // end of row
        case 1: return picture;            // end of picture: the rest stays background
        case 2:                            // jump right and up
            if (at + 2 > end)
                return TRefusal::CutShort;
            x += data[at], y += data[at + 1];
            at += 2;
            break;
        default: {                         // a literal run of `value` pixels
            const qsizetype bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > end)
                return TRefusal::CutShort;
            for (int i = 0; i < value; ++i)
                put(four ? uchar((i & 1) ? data[at + i / 2] & 0xF : data[at + i / 2] >> 4) : data[at + i]);
            at += (bytes + 1) & ~qsizetype(1);
        }
        }
    }
    return picture; // every row ended, whether or not the end code followed
}

} // namespace

TDecoded DecodeBitmap(TFileBytes file)
{
    TBitmap bmp;
    if (const std::optional<TRefusal> refusal = ReadHeader(file, bmp))
        return *refusal;
    if (bmp.compression == Rle8 || bmp.compression == Rle4)
        return DecodeRunLength(file, bmp);
    return DecodePlain(file, bmp);
}
