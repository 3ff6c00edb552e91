#include "editor/warmup.h"

#include "editor/frmtavrel.h"

#include <QImage>

void WarmUpDialog()
{
    Tfrmtavrel form;
    const qreal ratio = form.devicePixelRatioF();
    const QSize pixels = (QSizeF(form.size()) * ratio).toSize();
    {
        QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        form.render(&canvas);
    }
    // A shown dialog's pixels are one block the size of that canvas. The C library maps a block
    // that big afresh, a fault for each page, until it has given one such back; from then on it
    // keeps them in its heap. A second block, touched and freed here, is where the first shown
    // dialog's pixels then go, as a later dialog's go where the one before had them.
    QImage pages(pixels, QImage::Format_ARGB32_Premultiplied);
    pages.fill(Qt::transparent);
}
