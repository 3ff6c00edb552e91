// The first frame of a GIF through giflib, one row at a time: giflib turns the LZW codes into
// colour indices in a reused row, and the row's colours go straight into the picture.
#include "files/picturedecoders.h"
#include "files/picturememory.h"

#include <array>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace {

// The screen around a smaller first frame, and its transparent pixels, show the background
// colour the file names when it has a global colour table, and black otherwise.
constexpr QRgb Black = 0xFF000000;

struct TReader {
    TFileBytes file;
    std::size_t at = 0;
    bool ranOut = false; // giflib reports a read past the end as it reports bad data
};

int Read(GifFileType *gif, GifByteType *into, int count)
{
    auto *reader = static_cast<TReader *>(gif->UserData);
    const std::size_t n = std::min(std::size_t(count), reader->file.size() - reader->at);
    std::memcpy(into, reader->file.data() + reader->at, n);
    reader->at += n;
    reader->ranOut = reader->ranOut || n < std::size_t(count);
    return int(n);
}

struct TCloseGif {
    void operator()(GifFileType *gif) const { DGifCloseFile(gif, nullptr); }
};

TRefusal Refusal(const TReader &reader, int gifError)
{
    if (reader.ranOut)
        return TRefusal::CutShort;
    return gifError == D_GIF_ERR_NOT_ENOUGH_MEM ? TRefusal::Cap : TRefusal::Damaged;
}

// The header, screen descriptor and global colour table giflib reads on opening: a file cut
// inside them is cut short, not damaged.
bool ScreenIsWhole(TFileBytes file)
{
    if (file.size() < 13)
        return false;
    const uchar flags = file[10];
    const std::size_t table = (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0;
    return file.size() >= 13 + table;
}

// Sub-blocks from `at` up to and including their terminator; the offset after it, or 0 when
// the file ends first.
std::size_t SkipBlocks(TFileBytes file, std::size_t at)
{
    while (at < file.size()) {
        const std::size_t length = file[at];
        at += 1 + length;
        if (length == 0)
            return at;
    }
    return 0;
}

// Whether the records after the first frame run whole to the trailer: a file cut in a later
// frame is refused like any other cut-short file, though its first frame is whole.
bool RestIsWhole(TFileBytes file, std::size_t at)
{
    while (at < file.size()) {
        switch (file[at]) {
        case ';': return true;
        case '!': // an extension: its label, then sub-blocks
            at = at + 2 <= file.size() ? SkipBlocks(file, at + 2) : 0;
            break;
        case ',': { // a frame: its descriptor, a local table, the LZW code size, sub-blocks
            if (at + 10 > file.size())
                return false;
            const uchar flags = file[at + 9];
            const std::size_t table = (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0;
            at = at + 11 + table <= file.size() ? SkipBlocks(file, at + 11 + table) : 0;
            break;
        }
        default: return true; // not ours to judge: what comes after the frames is ignored
        }
        if (at == 0)
            return false;
    }
    return false;
}

} // namespace

TDecoded DecodeGif(TFileBytes file)
{
    if (!ScreenIsWhole(file))
        return TRefusal::CutShort;
    TReader reader{file};
    int error = 0;
    const std::unique_ptr<GifFileType, TCloseGif> gif(DGifOpen(&reader, Read, &error));
    if (!gif)
        return Refusal(reader, error);

    // Up to the first frame: only the graphic control extension just before it matters.
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            return Refusal(reader, gif->Error);
        if (type == IMAGE_DESC_RECORD_TYPE)
            break;
        if (type != EXTENSION_RECORD_TYPE)
            return TRefusal::Damaged; // the trailer, or nothing known, before any frame
        int code = 0;
        GifByteType *block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
            return Refusal(reader, gif->Error);
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
            GraphicsControlBlock control{};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
        }
        while (block)
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                return Refusal(reader, gif->Error);
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return Refusal(reader, gif->Error);

    const GifImageDesc frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0)
        return TRefusal::Damaged;
    // The picture is the screen, grown to hold a frame that reaches past it.
    const qint64 width = qMax<qint64>(gif->SWidth, qint64(frame.Left) + frame.Width);
    const qint64 height = qMax<qint64>(gif->SHeight, qint64(frame.Top) + frame.Height);
    if (!FitsCap(width, height))
        return TRefusal::Cap;
    const ColorMapObject *map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map)
        return TRefusal::Damaged;

    QRgb background = Black;
    if (const ColorMapObject *global = gif->SColorMap;
        global && gif->SBackGroundColor < global->ColorCount && gif->SBackGroundColor != transparent) {
        const GifColorType &c = global->Colors[gif->SBackGroundColor];
        background = qRgb(c.Red, c.Green, c.Blue);
    }
    std::array<QRgb, 256> colours;
    colours.fill(background); // and so for an index past the table's end
    for (int i = 0; i < qMin(map->ColorCount, 256); ++i)
        colours[size_t(i)] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    if (transparent >= 0 && transparent < 256)
        colours[size_t(transparent)] = background;

    QImage picture = NewPicture(QSize(int(width), int(height)));
    if (picture.isNull())
        return TRefusal::Cap;
    if (width > frame.Width || height > frame.Height)
        picture.fill(background);
    std::vector<GifPixelType> indices(size_t(frame.Width));
    uchar *pixels = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    // Interlaced rows come every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
    static constexpr int PassStart[] = {0, 4, 2, 1}, PassStep[] = {8, 8, 4, 2};
    int pass = 0, y = 0;
    for (int line = 0; line < frame.Height; ++line) {
        if (DGifGetLine(gif.get(), indices.data(), frame.Width) == GIF_ERROR)
            return Refusal(reader, gif->Error);
        if (frame.Interlace) {
            while (y >= frame.Height && pass < 3)
                y = PassStart[++pass];
        } else {
            y = line;
        }
        auto *row = reinterpret_cast<QRgb *>(pixels + qsizetype(frame.Top + y) * bytesPerLine) + frame.Left;
        for (int x = 0; x < frame.Width; ++x)
            row[x] = colours[indices[size_t(x)]];
        if (frame.Interlace)
            y += PassStep[pass];
    }
    if (!RestIsWhole(file, reader.at))
        return TRefusal::CutShort;
    return picture;
}
