// Smaller copies of a picture, for showing it zoomed out without rescaling it at every paint:
// each is half the size of the one before (rounded up), every pixel the mean of the four it
// stands for. Each is made once, when first asked for, from the nearest larger one. All three
// that zooming out to 12.5 % needs take 21/64 of the picture's memory when its sides divide by
// eight, a few rows and columns more otherwise.
#pragma once

#include <QImage>
#include <QVector>

class TReducedCopies {
public:
    // Forgets every copy, as the picture they were made from changed.
    void Clear() { FCopies.clear(); }
    // `picture` (32-bit pixels) halved `halvings` times, 1 or more.
    const QImage &Halved(const QImage &picture, int halvings);
    // What the copies made so far take.
    qint64 Bytes() const;
    // How many halvings are made: Halved() up to this many costs nothing.
    int Made() const { return int(FCopies.size()); }

private:
    QVector<QImage> FCopies; // [0] is halved once
};
