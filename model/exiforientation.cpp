/*
 * Reads a JPEG's Exif orientation from its bytes, giving 1 wherever the data is short, malformed
 * or not as expected. JpegExifOrientation walks the segments after the start-of-image marker to
 * the first Exif APP1. TiffOrientation reads that segment's TIFF header and first IFD through
 * TReader, which reads 16- and 32-bit numbers in the byte order the header names.
 */
#include "model/exiforientation.h"

#include <cstring>

namespace {
class TReader {
public:
    TReader(std::span<const uchar> bytes, bool bigEndian) : FBytes(bytes), FBig(bigEndian) {}
    // Compares n with what is left after `at`, so the sum cannot wrap; U16 and U32 check nothing,
    // so callers ask Has first.
    bool Has(std::size_t at, std::size_t n) const { return at <= FBytes.size() && n <= FBytes.size() - at; }
    quint32 U16(std::size_t at) const
    {
        const quint32 a = FBytes[at], b = FBytes[at + 1];
        return FBig ? a << 8 | b : b << 8 | a;
    }
    quint32 U32(std::size_t at) const
    {
        return FBig ? U16(at) << 16 | U16(at + 2) : U16(at + 2) << 16 | U16(at);
    }

private:
    std::span<const uchar> FBytes;
    bool FBig;
};

// The orientation in a TIFF structure (Exif's body): tag 0x0112 of the first IFD, one SHORT.
int TiffOrientation(std::span<const uchar> tiff)
{
    if (tiff.size() < 8)
        return 1;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return 1;
    const TReader r(tiff, big);
    if (r.U16(2) != 42)
        return 1;
    const std::size_t ifd = r.U32(4);
    if (!r.Has(ifd, 2))
        return 1;
    const std::size_t count = r.U16(ifd);
    for (std::size_t i = 0; i < count; ++i) {
        // Each 12-byte entry holds tag, type, count and value; the third entry of an IFD at 8
        // starts at 8 + 2 + 24 = 34.
        const std::size_t entry = ifd + 2 + 12 * i;
        if (!r.Has(entry, 12))
            return 1;
        if (r.U16(entry) != 0x0112)
            continue;
        // A single SHORT fills the first two bytes of the value field.
        const quint32 value = r.U16(entry + 8);
        return r.U16(entry + 2) == 3 && r.U32(entry + 4) == 1 && value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}
} // namespace

int JpegExifOrientation(std::span<const uchar> file)
{
    // The markers up to the first scan; the first APP1 that is Exif counts.
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8)
        return 1;
    std::size_t at = 2;
    while (at + 4 <= file.size()) {
        if (file[at] != 0xFF)
            return 1;
        const uchar marker = file[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return 1;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // ends at 20.
        const std::size_t length = std::size_t(file[at + 2]) << 8 | file[at + 3];
        if (length < 2 || at + 2 + length > file.size())
            return 1;
        const std::span<const uchar> body = file.subspan(at + 4, length - 2);
        if (marker == 0xE1 && body.size() >= 6 && std::memcmp(body.data(), "Exif\0\0", 6) == 0)
            return TiffOrientation(body.subspan(6));
        at += 2 + length;
    }
    return 1;
}
