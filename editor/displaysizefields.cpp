/*
 * Runs the two display size fields: it limits what they accept, and fills one from the picture's
 * ratio while the other is typed with the ratio box checked. It also reads them back as a size.
 * From that size comes the scale through which coordinates and points are written as the page
 * shows them. The same scale brings areas read from a page back to picture pixels, unless the
 * page's own map gives them.
 */
#include "editor/displaysizefields.h"

#include "model/coords.h"
#include "model/mapreader.h"

#include <QAbstractButton>
#include <QIntValidator>
#include <QLineEdit>

TDisplaySizeFields::TDisplaySizeFields(QLineEdit *width, QLineEdit *height, QAbstractButton *keepRatio,
                                       std::function<QSize()> picture, QObject *parent)
    : QObject(parent), FWidth(width), FHeight(height), FKeepRatio(keepRatio), FPicture(std::move(picture))
{
    for (QLineEdit *edit : {width, height})
        edit->setValidator(new QIntValidator(1, MaxImageCoordinate, edit));
    // Typed only: a size set from a page is the page's, ratio or not.
    connect(width, &QLineEdit::textEdited, this, [this] { Typed(FWidth, FHeight, true); });
    connect(height, &QLineEdit::textEdited, this, [this] { Typed(FHeight, FWidth, false); });
}

void TDisplaySizeFields::Typed(QLineEdit *typed, QLineEdit *other, bool width)
{
    const QSize picture = FPicture();
    // With the ratio box unchecked, or with no picture to take a ratio from, the other field stays
    // as the user left it.
    if (!FKeepRatio->isChecked() || picture.isEmpty())
        return;
    bool ok = false;
    const qint64 n = typed->text().toLongLong(&ok);
    // A field cleared, or holding no positive number, clears the other field, because no size
    // follows from it.
    if (!ok || n <= 0) {
        other->clear();
        return;
    }
    // Only the typed side is passed on, so PageShownSize supplies the other side from the
    // picture's size.
    const QSize size = width ? PageShownSize(typed->text().toLatin1(), std::nullopt, picture)
                             : PageShownSize(std::nullopt, typed->text().toLatin1(), picture);
    const int value = width ? size.height() : size.width();
    // A derived side of 0 or less is shown as an empty field.
    other->setText(value > 0 ? QString::number(value) : QString());
}

QSize TDisplaySizeFields::Size() const
{
    bool wOk = false, hOk = false;
    const int w = FWidth->text().toInt(&wOk), h = FHeight->text().toInt(&hOk);
    // Both sides must be positive numbers; otherwise the size is empty.
    return wOk && hOk && w > 0 && h > 0 ? QSize(w, h) : QSize();
}

void TDisplaySizeFields::SetSize(QSize size)
{
    // An empty size, such as one 0 wide, empties both fields.
    FWidth->setText(size.isEmpty() ? QString() : QString::number(size.width()));
    FHeight->setText(size.isEmpty() ? QString() : QString::number(size.height()));
}

QString TDisplaySizeFields::CoordinatesText(TShapeType shape, const QRect &imageBounds) const
{
    const TDisplayScale scale = Scale();
    QStringList numbers;
    for (int n : scale.ShownCoords(shape, imageBounds))
        numbers << QString::number(n);
    const QString text = numbers.join(QLatin1Char(','));
    // Without scaling, the plain numbers are all that is shown.
    if (!scale.Scales())
        return text;
    return tr("%1 (shown at %2 × %3)").arg(text).arg(scale.Shown().width()).arg(scale.Shown().height());
}

QString TDisplaySizeFields::PointText(QPoint image) const
{
    // A point is read as a pixel's corner: the same rule as an area's edges.
    const QVector<int> n = Scale().ShownCoords(stRectangle, QRect(image, QSize(0, 0)));
    // The first two numbers of the zero-size rectangle placed at the point are its x and y.
    return QStringLiteral("%1x%2").arg(n[0]).arg(n[1]);
}

QVector<TAreaValues> TDisplaySizeFields::FromPage(const TReadMap &read, QSize picture, QSize *displaySize) const
{
    // When the page's image uses the map, both the areas and the display size come from
    // MapFromPage. Otherwise the fields' size becomes the display size, and each area is scaled
    // back to picture pixels with it.
    if (read.ImageUsesMap) {
        const TMapValues opened = MapFromPage(read, picture);
        *displaySize = opened.DisplaySize;
        return opened.Areas;
    }
    *displaySize = Size();
    const TDisplayScale scale(picture, *displaySize);
    QVector<TAreaValues> areas = read.Areas;
    for (TAreaValues &area : areas)
        area = scale.ToPicture(area);
    return areas;
}
