// JFIF JPEGs that also carry an Exif orientation, as some editors and cameras write them: the
// stored picture's quadrants in four colours, so that where each went can be told.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

inline constexpr QRgb QuadrantColours[4] = {0xFFE00000, 0xFF00C000, 0xFF0000E0, 0xFFF0F0F0}; // top left, top right, bottom left, bottom right

// Orientation 0: no Exif segment at all. `bigEndian` picks the byte order of the Exif data.
inline QByteArray OrientedJpeg(QSize stored, int orientation, bool bigEndian = true)
{
    QImage image(stored, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = stored.width() / 2, h = stored.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(QuadrantColours[0]));
    painter.fillRect(w, 0, stored.width() - w, h, QColor(QuadrantColours[1]));
    painter.fillRect(0, h, w, stored.height() - h, QColor(QuadrantColours[2]));
    painter.fillRect(w, h, stored.width() - w, stored.height() - h, QColor(QuadrantColours[3]));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(image);
    if (orientation == 0 || !jpeg.startsWith("\xFF\xD8\xFF\xE0"))
        return jpeg;
    // APP1 "Exif\0\0", then TIFF: byte order, 42, the first IFD at 8 with one entry (0x0112,
    // SHORT, count 1), no next IFD.
    QByteArray tiff(26, '\0');
    const auto put16 = [&](int at, quint16 v) {
        bigEndian ? qToBigEndian(v, tiff.data() + at) : qToLittleEndian(v, tiff.data() + at);
    };
    const auto put32 = [&](int at, quint32 v) {
        bigEndian ? qToBigEndian(v, tiff.data() + at) : qToLittleEndian(v, tiff.data() + at);
    };
    tiff[0] = tiff[1] = bigEndian ? 'M' : 'I';
    put16(2, 42);
    put32(4, 8);
    put16(8, 1);
    put16(10, 0x0112);
    put16(12, 3);
    put32(14, 1);
    put16(18, quint16(orientation));
    QByteArray app1 = "\xFF\xE1" + QByteArray(2, '\0') + QByteArray("Exif\0\0", 6) + tiff;
    qToBigEndian(quint16(app1.size() - 2), app1.data() + 2);
    const int app0End = 4 + qFromBigEndian<quint16>(jpeg.constData() + 4);
    return jpeg.left(app0End) + app1 + jpeg.mid(app0End);
}

// Which stored quadrant (an index into QuadrantColours) a browser shows at the top left, for
// orientations 1 to 8: where Exif says the stored first row and first column go.
inline constexpr int ShownAtTopLeft[9] = {0, 0, 1, 3, 2, 0, 2, 3, 1};
inline constexpr int ShownAtTopRight[9] = {1, 1, 0, 2, 3, 2, 0, 1, 3};
