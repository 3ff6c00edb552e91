#include "editor/warmup.h"

#include "editor/frmtavrel.h"

#include <QImage>

void WarmUpDialog()
{
    Tfrmtavrel form;
    QImage canvas(form.size(), QImage::Format_ARGB32_Premultiplied);
    form.render(&canvas);
}
