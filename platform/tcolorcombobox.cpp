/*
 * Fills a combo box with the sixteen standard colours, each item carrying its TColor as data.
 * ColorValue reads the current item's data, and SetColorValue finds the matching item by that
 * data.
 */
#include "platform/tcolorcombobox.h"

#include <QPainter>
#include <QPixmap>
#include <utility>

namespace {
constexpr std::pair<TColor, const char *> StandardColors[] = {
    {clBlack, "Black"}, {clMaroon, "Maroon"}, {clGreen, "Green"},   {clOlive, "Olive"},
    {clNavy, "Navy"},   {clPurple, "Purple"}, {clTeal, "Teal"},     {clGray, "Gray"},
    {clSilver, "Silver"}, {clRed, "Red"},     {clLime, "Lime"},     {clYellow, "Yellow"},
    {clBlue, "Blue"},   {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"},   {clWhite, "White"}};

QPixmap Swatch(TColor color)
{
    // The size matches the combo's icon size, so the swatch is shown unscaled.
    QPixmap pixmap(22, 12);
    pixmap.fill(ColorToQColor(color));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // Shrunk by one pixel so the one-pixel black border falls inside the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}
} // namespace

TColorComboBox::TColorComboBox(QWidget *parent) : QComboBox(parent)
{
    setIconSize(QSize(22, 12));
    for (const auto &[color, name] : StandardColors)
        addItem(QIcon(Swatch(color)), QString::fromLatin1(name), QVariant::fromValue(color));
    setCurrentIndex(0);
}

TColor TColorComboBox::ColorValue() const
{
    // With no current item, for example after setCurrentIndex(-1), the value is black.
    return currentIndex() < 0 ? clBlack : currentData().value<TColor>();
}

void TColorComboBox::SetColorValue(TColor color)
{
    const int index = findData(QVariant::fromValue(color));
    if (index >= 0)
        setCurrentIndex(index);
}
