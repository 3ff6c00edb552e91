// Memory for pictures and the file snapshots they are decoded from: anonymous pages, mapped in
// 2 MiB pages where the kernel can. Fresh 4 KiB pages cost one fault each, and for a big photo
// those faults take longer than decoding it.
#pragma once

#include <QImage>
#include <QSize>
#include <atomic>
#include <cstddef>
#include <thread>

class TPageBlock {
public:
    TPageBlock() = default;
    // Zero-filled bytes, or a null block when the memory cannot be had.
    explicit TPageBlock(std::size_t bytes);
    TPageBlock(TPageBlock &&other) noexcept;
    TPageBlock &operator=(TPageBlock &&other) noexcept;
    ~TPageBlock();

    bool IsNull() const { return FData == nullptr; }
    unsigned char *Data() const { return FData; }
    std::size_t Size() const { return FSize; }
    // Fewer of the bytes count; the memory stays until the block goes.
    void Shrink(std::size_t bytes) { FSize = bytes < FSize ? bytes : FSize; }

private:
    friend QImage NewPicture(QSize size);
    void Release();

    unsigned char *FData = nullptr;
    std::size_t FSize = 0;   // what was asked for
    std::size_t FMapped = 0; // what is mapped, from FData on
};

// A zero-filled picture in Format_RGB32 whose pixels live in a TPageBlock, unmapped when the
// last copy of the image goes; a null image when the memory cannot be had. Writing through
// scanLine() or bits() of the only copy does not copy the pixels.
QImage NewPicture(QSize size);

// Faults in the pages of `bytes` at `data`, from the start on, on a thread that runs only when a
// core is idle, while the caller writes them from the start on too. A fresh 2 MiB page costs
// the kernel a zeroing of it, which this moves off the writer's thread; writing a page first
// or later makes no difference to its content. Ends when done or when it goes, whichever is
// first; the pages must stay mapped until then.
class TPrefaulter {
public:
    TPrefaulter(unsigned char *data, std::size_t bytes);
    ~TPrefaulter();
    TPrefaulter(const TPrefaulter &) = delete;
    TPrefaulter &operator=(const TPrefaulter &) = delete;

private:
    std::atomic_bool FEnough = false;
    std::thread FThread;
};
