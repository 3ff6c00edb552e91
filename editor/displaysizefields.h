// The display size fields: the size the page shows the picture at, empty for its own. With the
// ratio kept, typing one fills the other from the picture's ratio. While a size is set, the
// numbers the user reads (coordinates, pointer position) are the page's.
#pragma once

#include "model/displaysize.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>

class QAbstractButton;
class QLineEdit;
struct TReadMap;

class TDisplaySizeFields : public QObject {
    Q_OBJECT
public:
    TDisplaySizeFields(QLineEdit *width, QLineEdit *height, QAbstractButton *keepRatio, std::function<QSize()> picture,
                       QObject *parent);

    // Both fields as whole numbers above 0, else empty.
    QSize Size() const;
    // Empty clears both.
    void SetSize(QSize size);
    TDisplayScale Scale() const { return TDisplayScale(FPicture(), Size()); }

    // "3,5,15,13", and while a size other than the picture's is set, "3,5,15,13 (shown at 750 × 500)".
    QString CoordinatesText(TShapeType shape, const QRect &imageBounds) const;
    // The pointer's place, "375x250", in the pixels shown.
    QString PointText(QPoint image) const;
    // Open Map: the page's areas in the pixels of `picture`, the one it brings or the one shown,
    // and in *displaySize the size the page shows it at (kept as it is when no image of the
    // page uses the map).
    QVector<TAreaValues> FromPage(const TReadMap &read, QSize picture, QSize *displaySize) const;

private:
    void Typed(QLineEdit *typed, QLineEdit *other, bool width);

    QLineEdit *FWidth, *FHeight;
    QAbstractButton *FKeepRatio;
    std::function<QSize()> FPicture;
};
