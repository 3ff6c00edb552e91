// JFIF JPEGs through libjpeg-turbo, decoded in BGRX order straight into the picture's rows:
// on a little-endian machine that is Format_RGB32, fourth byte 0xFF included. libjpeg reports
// errors by calling back; ours jump back here instead of ending the process.
#include "files/picturedecoders.h"
#include "files/picturememory.h"

#include <QtGlobal>
#include <atomic>
#include <csetjmp>
#include <cstring>
#include <cstdio> // jpeglib.h needs FILE declared first
#include <memory>
#include <jpeglib.h>
#include <jerror.h>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "BGRX is Format_RGB32 only on little-endian machines");

namespace {

// Sane files have a dozen scans or so; thousands of them are how a tiny file takes minutes.
constexpr int MaxScans = 100;

struct TDecodeState {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    TRefusal why = TRefusal::Damaged;
    QImage picture;
    // Where the rows go when the caller made the picture; otherwise into `picture`.
    TJfifTarget *target = nullptr;

    ~TDecodeState() { jpeg_destroy_decompress(&info); }
};

TDecodeState &StateOf(j_common_ptr info) { return *static_cast<TDecodeState *>(info->client_data); }

[[noreturn]] void Stop(j_common_ptr info, TRefusal why)
{
    TDecodeState &state = StateOf(info);
    state.why = why;
    std::longjmp(state.jump, 1);
}

void OnError(j_common_ptr info)
{
    switch (info->err->msg_code) {
    case JERR_NO_BACKING_STORE: // the working memory would pass what the cap leaves
    case JERR_OUT_OF_MEMORY: Stop(info, TRefusal::Cap);
    default: Stop(info, TRefusal::Damaged);
    }
}

// Warnings of damaged data libjpeg gets over are let pass, as every viewer does; running out
// of data is not, in the file or in one scan's segment: libjpeg would make up the rest, grey,
// and a few hundred bytes claiming a huge picture would load as one.
void OnMessage(j_common_ptr info, int level)
{
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
        Stop(info, TRefusal::CutShort);
}

void Silently(j_common_ptr) {}

void OnProgress(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxScans)
        Stop(info, TRefusal::Damaged);
    // A progressive file is read whole before its first row: a newer picture need not wait.
    if (const TJfifTarget *target = StateOf(info).target; target && target->Stop && *target->Stop)
        Stop(info, TRefusal::Damaged);
}

// Adobe's CMYK, inverted as Adobe writes it, made RGB in place: the same four bytes a pixel.
void CmykToRgb32(uchar *row, JDIMENSION width)
{
    auto *out = reinterpret_cast<QRgb *>(row);
    for (JDIMENSION x = 0; x < width; ++x, row += 4) {
        const int k = row[3];
        out[x] = qRgb(k * row[0] / 255, k * row[1] / 255, k * row[2] / 255);
    }
}

void Decode(TDecodeState &s, TFileBytes file)
{
    jpeg_decompress_struct &info = s.info;
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_calc_output_dimensions(&info);
    const qint64 width = info.output_width, height = info.output_height;
    if (!FitsCap(width, height))
        Stop(reinterpret_cast<j_common_ptr>(&info), TRefusal::Cap);
    // What the picture leaves of the cap is all libjpeg may take for its whole-image buffers
    // (a progressive file's coefficients); 0 would mean no limit.
    info.mem->max_memory_to_use = qMax<long>(1, long(MaxPictureBytes - width * height * 4));
    // Reads a multi-scan file whole, scans counted, before any pixels are allocated.
    jpeg_start_decompress(&info);

    uchar *pixels;
    qsizetype bytesPerLine;
    if (TJfifTarget *target = s.target) {
        if (target->Size != QSize(int(width), int(height)))
            Stop(reinterpret_cast<j_common_ptr>(&info), TRefusal::Damaged);
        pixels = target->Pixels;
        bytesPerLine = target->BytesPerLine;
    } else {
        s.picture = NewPicture(QSize(int(width), int(height)));
        if (s.picture.isNull())
            Stop(reinterpret_cast<j_common_ptr>(&info), TRefusal::Cap);
        pixels = s.picture.bits();
        bytesPerLine = s.picture.bytesPerLine();
    }
    JSAMPROW rows[16];
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = qMin<JDIMENSION>(16, info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = pixels + qsizetype(first + i) * bytesPerLine;
        const JDIMENSION done = jpeg_read_scanlines(&info, rows, count);
        if (cmyk)
            for (JDIMENSION i = 0; i < done; ++i)
                CmykToRgb32(rows[i], info.output_width);
        if (s.target) {
            if (s.target->Stop && *s.target->Stop)
                Stop(reinterpret_cast<j_common_ptr>(&info), TRefusal::Damaged);
            s.target->Rows.store(int(info.output_scanline), std::memory_order_release);
            if (s.target->RowsDone)
                s.target->RowsDone();
        }
    }
    // Reads on to the end marker: a file cut after its last scan is cut short all the same.
    jpeg_finish_decompress(&info);
}

std::unique_ptr<TDecodeState> NewState()
{
    auto state = std::make_unique<TDecodeState>();
    TDecodeState &s = *state;
    s.info.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = OnError;
    s.errors.emit_message = OnMessage;
    s.errors.output_message = Silently;
    s.info.client_data = &s;
    return state;
}

} // namespace

// Entropy-coded data is passed over to the next byte 0xFF that is neither stuffing nor a
// restart; a stray byte where a marker belongs is skipped, as libjpeg skips it.
bool JfifMarkersReachEnd(TFileBytes file)
{
    std::size_t at = 2; // past the start marker
    const std::size_t size = file.size();
    while (at < size) {
        if (file[at] != 0xFF) {
            ++at;
            continue;
        }
        while (at < size && file[at] == 0xFF)
            ++at;
        if (at >= size)
            return false;
        const uchar marker = file[at++];
        if (marker == 0xD9)
            return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > size)
            return false;
        const std::size_t length = std::size_t(file[at]) << 8 | file[at + 1];
        if (length < 2 || at + length > size)
            return false;
        at += length;
        if (marker != 0xDA)
            continue;
        for (;; ++at) { // the scan's data, up to the next marker
            const void *found = at < size ? std::memchr(file.data() + at, 0xFF, size - at) : nullptr;
            if (!found)
                return false;
            at = std::size_t(static_cast<const uchar *>(found) - file.data());
            if (at + 1 >= size)
                return false;
            if (file[at + 1] != 0x00 && (file[at + 1] < 0xD0 || file[at + 1] > 0xD7))
                break;
        }
    }
    return false;
}

std::variant<QSize, TRefusal> JfifSize(TFileBytes file)
{
    const auto state = NewState();
    TDecodeState &s = *state;
    if (setjmp(s.jump))
        return s.why;
    jpeg_create_decompress(&s.info);
    jpeg_mem_src(&s.info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&s.info, TRUE);
    const bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
    s.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_calc_output_dimensions(&s.info);
    if (!FitsCap(s.info.output_width, s.info.output_height))
        return TRefusal::Cap;
    return QSize(int(s.info.output_width), int(s.info.output_height));
}

std::optional<TRefusal> DecodeJfifInto(TFileBytes file, TJfifTarget &target)
{
    const auto state = NewState();
    TDecodeState &s = *state;
    s.target = &target;
    if (setjmp(s.jump))
        return s.why;
    jpeg_create_decompress(&s.info);
    s.progress.progress_monitor = OnProgress;
    s.info.progress = &s.progress;
    Decode(s, file);
    return std::nullopt;
}

TDecoded DecodeJfif(TFileBytes file)
{
    // On the heap, so that nothing the jump skips over lives in this frame.
    const auto state = NewState();
    TDecodeState &s = *state;
    if (setjmp(s.jump))
        return s.why;
    jpeg_create_decompress(&s.info);
    s.progress.progress_monitor = OnProgress;
    s.info.progress = &s.progress;
    Decode(s, file);
    return std::move(s.picture);
}
