// What opening a picture costs, each set beside a floor measured in the same run, so the ratio
// holds on a noisy machine: a 4000 by 3000 JFIF JPEG beside libjpeg-turbo decoding the same
// bytes into one reused row; a 4000 by 3000 24-bit bitmap and a 2000 by 2000 GIF beside reading
// the file and writing its pixels once into memory already touched; Qt's readers, as pictures
// were opened before, beside both. Each reports its page faults per load; the last benchmark
// reports the peak memory of showing a 6000 by 4000 photo in the editor, and how soon that photo
// is on the screen, in part and whole, against decoding it alone. The pictures are made
// at start-up, in a temporary folder.
#include "editor/frmtavrel.h"
#include "editor/pictureopener.h"
#include "files/picture.h"
#include "files/picturememory.h"
#include "faults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <unistd.h>
#include <vector>

namespace {

// Photo-like: smooth gradients under a little grain, so a JPEG of it is about the size of a
// real photo's (3.3 MB at quality 90 for 4000 by 3000).
QImage Photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            line[x] = qRgb(qBound(0, x * 255 / width + grain, 255), qBound(0, y * 255 / height + grain, 255),
                           qBound(0, ((x + y) / 16) % 256 + grain, 255));
        }
    }
    return image;
}

// 256 colours in bands and blobs, with enough variety that LZW has real work.
bool WriteGif(const QString &path, int width, int height)
{
    int error = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif)
        return false;
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {GifByteType(i), GifByteType(255 - i), GifByteType((i * 7) % 256)};
    ColorMapObject *map = GifMakeMapObject(256, colours);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    quint32 seed = 1;
    for (int y = 0; ok && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[size_t(x)] = GifPixelType(((x / 8) ^ (y / 8)) + ((seed >> 30) & 1));
        }
        ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

struct TFixtures {
    QTemporaryDir dir;
    QString jfif, bitmap, gif, bigJfif;

    TFixtures()
    {
        jfif = dir.filePath(QStringLiteral("photo.jpg"));
        bitmap = dir.filePath(QStringLiteral("photo.bmp"));
        gif = dir.filePath(QStringLiteral("drawing.gif"));
        bigJfif = dir.filePath(QStringLiteral("big.jpg"));
        const QImage photo = Photo(4000, 3000);
        QImageWriter jpeg(jfif, "jpeg");
        jpeg.setQuality(90);
        if (!jpeg.write(photo) || !photo.convertToFormat(QImage::Format_RGB888).save(bitmap, "bmp")
            || !WriteGif(gif, 2000, 2000) || !QImageWriter(bigJfif, "jpeg").write(Photo(6000, 4000)))
            qFatal("cannot make the benchmark pictures");
    }
};

const TFixtures &Fixtures()
{
    static const TFixtures fixtures;
    return fixtures;
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole file into a buffer that is reused, as a floor for reading it.
void ReadInto(const QString &path, std::vector<uchar> &buffer)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    buffer.resize(size_t(lseek(fd, 0, SEEK_END)));
    if (pread(fd, buffer.data(), buffer.size(), 0) != ssize_t(buffer.size()))
        qFatal("cannot read %s", qPrintable(path));
    ::close(fd);
}

// Page faults per iteration, reported beside the time.
class TFaultCounter {
public:
    explicit TFaultCounter(benchmark::State &state) : FState(state), FStart(MinorFaults()) {}
    ~TFaultCounter()
    {
        FState.counters["faults"] = benchmark::Counter(double(MinorFaults() - FStart), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State &FState;
    long FStart;
};

void Open(benchmark::State &state, const QString &path)
{
    TFaultCounter faults(state);
    for (auto _ : state) {
        std::optional<QImage> picture = LoadPictureFile(path);
        if (!picture)
            state.SkipWithError("the picture did not load");
        benchmark::DoNotOptimize(picture);
    }
}

// As pictures were opened before: Qt's reader told the format, then made 32-bit.
void QtReader(benchmark::State &state, const QString &path, const char *format)
{
    QImageReader::setAllocationLimit(0);
    TFaultCounter faults(state);
    for (auto _ : state) {
        QImageReader reader(path, format);
        QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(picture);
    }
}

void JfifOpen(benchmark::State &state) { Open(state, Fixtures().jfif); }
// The 6000 by 4000 photo decoded whole on the spot, as Open Image did before.
void BigJfifOpen(benchmark::State &state) { Open(state, Fixtures().bigJfif); }
void JfifQtReader(benchmark::State &state) { QtReader(state, Fixtures().jfif, "jpeg"); }

// The alternative to our own decoding: Qt's reader into a picture of ours, made beforehand.
void JfifQtReaderPresized(benchmark::State &state)
{
    TFaultCounter faults(state);
    for (auto _ : state) {
        QImageReader reader(Fixtures().jfif, "jpeg");
        QImage picture = NewPicture(reader.size());
        reader.read(&picture);
        benchmark::DoNotOptimize(picture);
    }
}

// The decoder's own speed: libjpeg-turbo, BGRX, every row into the same one; or, with
// `wholePicture`, each row into its place in one picture, kept from one decoding to the next so
// that only its first decoding pays for fresh memory.
void DecoderFloor(benchmark::State &state, const QString &path, unsigned scaleDenominator = 1, bool wholePicture = false)
{
    std::vector<uchar> file;
    ReadInto(path, file);
    std::vector<uchar> row;
    std::vector<uchar> picture;
    const auto decode = [&] {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGRX;
        info.scale_denom = scaleDenominator;
        jpeg_start_decompress(&info);
        const size_t stride = size_t(info.output_width) * 4;
        row.resize(stride);
        if (wholePicture)
            picture.resize(stride * info.output_height);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = {wholePicture ? picture.data() + stride * info.output_scanline : row.data()};
            jpeg_read_scanlines(&info, rows, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(row.data());
        benchmark::DoNotOptimize(picture.data());
    };
    decode(); // untimed: the memory is touched before
    TFaultCounter faults(state);
    for (auto _ : state)
        decode();
}

void JfifDecoderFloor(benchmark::State &state) { DecoderFloor(state, Fixtures().jfif); }
void BigJfifDecoderFloor(benchmark::State &state) { DecoderFloor(state, Fixtures().bigJfif); }
void BigJfifDecoderFloorWhole(benchmark::State &state) { DecoderFloor(state, Fixtures().bigJfif, 1, true); }
// libjpeg-turbo's own reduced decoding, an eighth of each side: what a preview of the whole
// picture would cost. Every coefficient is still read from the file.
void BigJfifEighthDecode(benchmark::State &state) { DecoderFloor(state, Fixtures().bigJfif, 8); }

std::unique_ptr<Tfrmtavrel> ShownEditor()
{
    auto form = std::make_unique<Tfrmtavrel>();
    form->resize(1000, 800);
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    QCoreApplication::processEvents();
    return form;
}

// Wall time from Open Image's file chosen to the picture on the screen: `whole`, every row of
// it decoded, else the rows the view shows at 100 %.
double OpenUntilShown(Tfrmtavrel &form, const QString &path, bool whole)
{
    TImage *image = form.Image1;
    QElapsedTimer clock;
    clock.start();
    TPictureOpener *opener = image->findChild<TPictureOpener *>(); // Open Image's, as it loads
    if (!opener || !opener->Open(path, nullptr))
        return -1;

    const int needed = whole ? image->Picture().height()
                             : std::min(image->Picture().height(), form.ScrollBox1->viewport()->height());
    while (image->RowsReady() < needed || (whole && image->Loading()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    form.ScrollBox1->viewport()->repaint();
    return double(clock.nsecsElapsed()) / 1e9;
}

// The 6000 by 4000 photo opened in the editor: arguments 0, until the view is covered with its
// pixels; 1, until the whole picture is in place. Against BigJfifDecoderFloor.
void BigJfifOnScreen(benchmark::State &state)
{
    const bool whole = state.range(0) != 0;
    {
        // Untimed: the process's first open is BigJfifOnScreenFirst's to measure. Here, after
        // the fixtures are made, it took up to three times a later one in some runs, with the
        // prefaulter or without it, and one such open swung a mean of seven.
        auto form = ShownEditor();
        if (OpenUntilShown(*form, Fixtures().bigJfif, true) < 0) {
            state.SkipWithError("the picture did not load");
            return;
        }
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        auto form = ShownEditor();
        const double seconds = OpenUntilShown(*form, Fixtures().bigJfif, whole);
        if (seconds < 0)
            state.SkipWithError("the picture did not load");
        state.SetIterationTime(seconds);
        form.reset();
        QCoreApplication::processEvents();
    }
}

// The same whole picture, the first opened in a process: each iteration a new process.
void BigJfifOnScreenFirst(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-picture-once"), Fixtures().bigJfif});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(child.readAllStandardOutput().trimmed().toDouble());
    }
}

void BitmapOpen(benchmark::State &state) { Open(state, Fixtures().bitmap); }
void BitmapQtReader(benchmark::State &state) { QtReader(state, Fixtures().bitmap, "bmp"); }

// Reading the file, and writing each of its pixels once as 32 bits, into memory already touched.
void BitmapFloor(benchmark::State &state)
{
    std::vector<uchar> file;
    std::vector<QRgb> pixels(size_t(4000) * 3000);
    TFaultCounter faults(state);
    for (auto _ : state) {
        ReadInto(Fixtures().bitmap, file);
        const uchar *rows = file.data() + qFromLittleEndian<quint32>(file.data() + 10);
        for (int y = 0; y < 3000; ++y) {
            const uchar *src = rows + size_t(2999 - y) * 12000;
            QRgb *dst = pixels.data() + size_t(y) * 4000;
            for (int x = 0; x < 4000; ++x, src += 3)
                dst[x] = qRgb(src[2], src[1], src[0]);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

void GifOpen(benchmark::State &state) { Open(state, Fixtures().gif); }
void GifQtReader(benchmark::State &state) { QtReader(state, Fixtures().gif, "gif"); }

struct TMemoryInput {
    const std::vector<uchar> *file;
    size_t at = 0;
};

int ReadGif(GifFileType *gif, GifByteType *into, int count)
{
    auto *input = static_cast<TMemoryInput *>(gif->UserData);
    const size_t n = std::min(size_t(count), input->file->size() - input->at);
    std::memcpy(into, input->file->data() + input->at, n);
    input->at += n;
    return int(n);
}

// Reading the file and writing its pixels once, the LZW decoding included (a GIF's pixels
// cannot be had without it): giflib into one reused row, coloured into memory already touched.
void GifFloor(benchmark::State &state)
{
    std::vector<uchar> file;
    std::vector<QRgb> pixels(size_t(2000) * 2000);
    std::vector<GifPixelType> row(2000);
    TFaultCounter faults(state);
    for (auto _ : state) {
        ReadInto(Fixtures().gif, file);
        TMemoryInput input{&file};
        int error = 0;
        GifFileType *gif = DGifOpen(&input, ReadGif, &error);
        GifRecordType type;
        DGifGetRecordType(gif, &type);
        DGifGetImageDesc(gif);
        QRgb colours[256];
        for (int i = 0; i < 256; ++i) {
            const GifColorType &c = gif->SColorMap->Colors[i];
            colours[i] = qRgb(c.Red, c.Green, c.Blue);
        }
        for (int y = 0; y < 2000; ++y) {
            DGifGetLine(gif, row.data(), 2000);
            for (int x = 0; x < 2000; ++x)
                pixels[size_t(y) * 2000 + size_t(x)] = colours[row[size_t(x)]];
        }
        DGifCloseFile(gif, &error);
        benchmark::DoNotOptimize(pixels.data());
    }
}

qint64 StatusField(const char *field)
{
    for (const QByteArray &line : Contents(QStringLiteral("/proc/self/status")).split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// The editor showing a 6000 by 4000 photo, as a user opens one: the resident memory's peak
// above what it was before the picture was opened, against the picture's own 96 MB.
void ShowBigPicture(benchmark::State &state)
{
    const QString path = Fixtures().bigJfif;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Tfrmtavrel>();
        form->resize(1000, 800);
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
        QCoreApplication::processEvents();
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
            state.SkipWithError("no resettable peak of resident memory here");
        refs.close();
        const qint64 before = StatusField("VmRSS:");
        state.ResumeTiming();
        if (std::optional<QImage> picture = LoadPictureFile(path))
            form->Image1->SetPicture(std::move(*picture));
        form->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        worst = std::max(worst, double(StatusField("VmHWM:") - before));
        form.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = worst / 1e6;
    state.counters["picture_MB"] = 6000.0 * 4000 * 4 / 1e6;
}

} // namespace

// Called by main before the benchmarks: the child's whole work for BigJfifOnScreenFirst.
int OpenPictureOnceIfAsked(int argc, char **argv)
{
    if (argc < 3 || qstrcmp(argv[1], "--open-picture-once") != 0)
        return -1;
    auto form = ShownEditor();
    std::printf("%.6f\n", OpenUntilShown(*form, QString::fromLocal8Bit(argv[2]), true));
    return 0;
}

BENCHMARK(BigJfifDecoderFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BigJfifDecoderFloorWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BigJfifEighthDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BigJfifOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BigJfifOnScreen)->Arg(0)->Arg(1)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BigJfifOnScreenFirst)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(JfifOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(JfifDecoderFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(JfifQtReaderPresized)->Unit(benchmark::kMillisecond);
BENCHMARK(JfifQtReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BitmapOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BitmapFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BitmapQtReader)->Unit(benchmark::kMillisecond);
BENCHMARK(GifOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(GifFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(GifQtReader)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowBigPicture)->Unit(benchmark::kMillisecond)->Iterations(3);
