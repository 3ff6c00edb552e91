// The image-map markup, written from plain values so it is testable without a dialog.
#pragma once

#include "model/shape.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QVector>

struct TAreaValues {
    TShapeType Shape = stRectangle;
    QRect ImageBounds;
    QByteArray URL, Target, Title;
    QByteArray Alt; // written only when not empty, so a map without it is as it always was

    bool operator==(const TAreaValues &) const = default;
};

struct TMapValues {
    QByteArray Name;
    QByteArray ImageLocation;
    bool IncludeImage = false;
    QSize PictureSize;          // 0 by 0 while no picture is loaded
    // False when ImageLocation names a file that was not loaded: the picture shown, whose size
    // is written, came from elsewhere.
    bool LocationLoaded = true;
    QVector<TAreaValues> Areas; // creation order

    bool operator==(const TMapValues &) const = default;
};

// The empty string for an empty value, else templ with its one "%s" replaced by value.
QByteArray FormatIfNotEmpty(const char *templ, const QByteArray &value);

// Values go in verbatim: the caller decides what the page gets. Lines end with LF only.
QByteArray WriteMapMarkup(const TMapValues &map);
// Its two parts: the image element's line (empty unless it is asked for and there is a
// picture), and the map element's lines.
QByteArray WriteImageElement(const TMapValues &map);
QByteArray WriteMapElement(const TMapValues &map);
