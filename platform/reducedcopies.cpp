#include "platform/reducedcopies.h"

#include <algorithm>

namespace {
// Each of the four channels averaged at once: two channels a word half, with room for the sum
// of four bytes between them.
QRgb Mean(QRgb a, QRgb b, QRgb c, QRgb d)
{
    constexpr QRgb mask = 0x00FF00FF, round = 0x00020002;
    const QRgb even = (a & mask) + (b & mask) + (c & mask) + (d & mask) + round;
    const QRgb odd = ((a >> 8) & mask) + ((b >> 8) & mask) + ((c >> 8) & mask) + ((d >> 8) & mask) + round;
    return ((even >> 2) & mask) | (((odd >> 2) & mask) << 8);
}

// Half the size, rounded up; an odd last row or column stands for itself.
QImage Halve(const QImage &source)
{
    const int w = source.width(), h = source.height();
    QImage half((w + 1) / 2, (h + 1) / 2, source.format());
    if (half.isNull())
        return half;
    for (int y = 0; y < half.height(); ++y) {
        const auto *top = reinterpret_cast<const QRgb *>(source.constScanLine(2 * y));
        const auto *bottom = reinterpret_cast<const QRgb *>(source.constScanLine(std::min(2 * y + 1, h - 1)));
        auto *out = reinterpret_cast<QRgb *>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x) {
            const int x0 = 2 * x, x1 = std::min(x0 + 1, w - 1);
            out[x] = Mean(top[x0], top[x1], bottom[x0], bottom[x1]);
        }
    }
    return half;
}
} // namespace

const QImage &TReducedCopies::Halved(const QImage &picture, int halvings)
{
    Q_ASSERT(halvings >= 1);
    while (FCopies.size() < halvings)
        FCopies.append(Halve(FCopies.isEmpty() ? picture : FCopies.constLast()));
    return FCopies[halvings - 1];
}

qint64 TReducedCopies::Bytes() const
{
    qint64 bytes = 0;
    for (const QImage &copy : FCopies)
        bytes += copy.sizeInBytes();
    return bytes;
}
