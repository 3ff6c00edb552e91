// JFIF JPEGs through libjpeg-turbo, decoded in BGRX order straight into the picture's rows:
// on a little-endian machine that is Format_RGB32, fourth byte 0xFF included. libjpeg reports
// errors by calling back; ours jump back here instead of ending the process.
#include "files/picturedecoders.h"
#include "files/picturememory.h"

#include <QtGlobal>
#include <csetjmp>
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

    s.picture = NewPicture(QSize(int(width), int(height)));
    if (s.picture.isNull())
        Stop(reinterpret_cast<j_common_ptr>(&info), TRefusal::Cap);
    uchar *pixels = s.picture.bits();
    const qsizetype bytesPerLine = s.picture.bytesPerLine();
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
    }
    // Reads on to the end marker: a file cut after its last scan is cut short all the same.
    jpeg_finish_decompress(&info);
}

} // namespace

TDecoded DecodeJfif(TFileBytes file)
{
    // On the heap, so that nothing the jump skips over lives in this frame.
    const auto state = std::make_unique<TDecodeState>();
    TDecodeState &s = *state;
    s.info.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = OnError;
    s.errors.emit_message = OnMessage;
    s.errors.output_message = Silently;
    s.info.client_data = &s;
    if (setjmp(s.jump))
        return s.why;
    jpeg_create_decompress(&s.info);
    s.progress.progress_monitor = OnProgress;
    s.info.progress = &s.progress;
    Decode(s, file);
    return std::move(s.picture);
}
