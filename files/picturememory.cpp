#include "files/picturememory.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define TAVREL_HAVE_MMAP 1
#endif
#if __has_include(<pthread.h>) && __has_include(<sched.h>)
#include <pthread.h>
#include <sched.h>
#endif

namespace {

constexpr std::size_t SmallPage = 4096;
constexpr std::size_t LargePage = std::size_t(2) << 20;

std::size_t RoundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

#ifdef TAVREL_HAVE_MMAP
// Blocks of a large page or more start on a large-page boundary and end on one, so that every
// part of them can be a large page; smaller blocks are not worth one.
unsigned char *Map(std::size_t bytes, std::size_t *mapped)
{
    const bool large = bytes >= LargePage;
    const std::size_t length = RoundUp(bytes, large ? LargePage : SmallPage);
    const std::size_t slack = large ? LargePage : 0;
    void *raw = ::mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    auto *start = static_cast<unsigned char *>(raw);
    if (large) {
        const auto address = reinterpret_cast<std::uintptr_t>(raw);
        const std::size_t head = RoundUp(address, LargePage) - address;
        if (head)
            ::munmap(start, head);
        if (slack - head)
            ::munmap(start + head + length, slack - head);
        start += head;
        // Without transparent huge pages this fails harmlessly: the pages stay small.
        ::madvise(start, length, MADV_HUGEPAGE);
    }
    *mapped = length;
    return start;
}

void Unmap(unsigned char *data, std::size_t mapped) { ::munmap(data, mapped); }
#else
unsigned char *Map(std::size_t bytes, std::size_t *mapped)
{
    *mapped = bytes;
    return static_cast<unsigned char *>(std::calloc(bytes ? bytes : 1, 1));
}

void Unmap(unsigned char *data, std::size_t) { std::free(data); }
#endif

struct TMapping {
    unsigned char *data;
    std::size_t mapped;
};

void ReleasePicture(void *info)
{
    auto *mapping = static_cast<TMapping *>(info);
    Unmap(mapping->data, mapping->mapped);
    delete mapping;
}

} // namespace

TPageBlock::TPageBlock(std::size_t bytes) : FSize(bytes)
{
    FData = Map(bytes, &FMapped);
    if (!FData)
        FSize = FMapped = 0;
}

TPageBlock::TPageBlock(TPageBlock &&other) noexcept
    : FData(std::exchange(other.FData, nullptr)), FSize(std::exchange(other.FSize, 0)),
      FMapped(std::exchange(other.FMapped, 0))
{
}

TPageBlock &TPageBlock::operator=(TPageBlock &&other) noexcept
{
    if (this != &other) {
        Release();
        FData = std::exchange(other.FData, nullptr);
        FSize = std::exchange(other.FSize, 0);
        FMapped = std::exchange(other.FMapped, 0);
    }
    return *this;
}

TPageBlock::~TPageBlock() { Release(); }

void TPageBlock::Release()
{
    if (FData)
        Unmap(FData, FMapped);
    FData = nullptr;
    FSize = FMapped = 0;
}

QImage NewPicture(QSize size)
{
    if (size.isEmpty())
        return {};
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    TPageBlock block(std::size_t(bytesPerLine) * std::size_t(size.height()));
    if (block.IsNull())
        return {};
    auto *mapping = new TMapping{block.FData, block.FMapped};
    QImage picture(block.FData, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
                   ReleasePicture, mapping);
    if (picture.isNull()) { // the block still owns its pages
        delete mapping;
        return {};
    }
    block.FData = nullptr; // now the image's
    block.FSize = block.FMapped = 0;
    return picture;
}

TPrefaulter::TPrefaulter(unsigned char *data, std::size_t bytes)
{
#if defined(TAVREL_HAVE_MMAP) && defined(MADV_POPULATE_WRITE)
    if (!data || bytes == 0)
        return;
    try {
        FThread = std::thread([this, data, bytes] {
#ifdef SCHED_IDLE
            // The decoder and the dialog's painting come first; this takes what is left of a core.
            const sched_param none{};
            pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
#endif
            constexpr std::size_t Step = LargePage; // each step short, as it may be waited for
            for (std::size_t at = 0; at < bytes && !FEnough.load(std::memory_order_relaxed); at += Step)
                if (::madvise(data + at, std::min(Step, bytes - at), MADV_POPULATE_WRITE) != 0)
                    break; // an older kernel: the writer faults them in itself, as it always did
        });
    } catch (const std::system_error &) {
        // No thread to be had: the writer faults the pages in itself.
    }
#else
    (void)data;
    (void)bytes;
#endif
}

TPrefaulter::~TPrefaulter()
{
    FEnough = true;
    if (!FThread.joinable())
        return;
#ifdef SCHED_IDLE
    // On a busy machine an idle thread may wait long for a core: the step it is in should not.
    const sched_param none{};
    pthread_setschedparam(FThread.native_handle(), SCHED_OTHER, &none);
#endif
    FThread.join();
}
