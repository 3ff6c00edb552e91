/*
 * Draws the tool bar extension arrow here instead of taking the base style's picture; every other
 * standard icon passes through to the proxied style. It also offers a hook that ends the process
 * right after a window's first paint.
 */
#include "host/hoststyle.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

QIcon THostStyle::standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const
{
    const bool horizontal = which == SP_ToolBarHorizontalExtensionButton;
    if (!horizontal && which != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(which, option, widget);
    // A double chevron pointing where the hidden items are, in the text colour.
    QIcon icon;
    // Each pass draws the icon at 16 and then 32 pixels. Points lie on a 16-unit grid scaled by u,
    // so at side 32, u is 2 and the pen is 3.2 pixels wide.
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen((widget ? widget->palette() : QPalette()).color(QPalette::ButtonText), side / 10.0));
        const qreal u = side / 16.0;
        for (const qreal at : {4.0, 8.0}) {
            // There are two chevrons, at 4 and 8 units across. At side 16 the first runs through
            // (4,4), (7,8) and (4,12), pointing right.
            const QPointF chevron[] = {{at * u, 4 * u}, {(at + 3) * u, 8 * u}, {at * u, 12 * u}};
            if (horizontal) {
                painter.drawPolyline(chevron, 3);
            } else {
                // Swapping x and y mirrors each chevron across the diagonal: (4,4), (8,7), (4,12)
                // become (4,4), (8,7)... that is, the points become (4,4), (7,8) turned to (8,7),
                // and the tip now points down.
                const QPointF turned[] = {{chevron[0].y(), chevron[0].x()}, {chevron[1].y(), chevron[1].x()},
                                          {chevron[2].y(), chevron[2].x()}};
                painter.drawPolyline(turned, 3);
            }
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {
class TExitAfterPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) // once this paint is done
            QTimer::singleShot(0, [] { std::_Exit(0); });
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void ExitAfterFirstPaint(QWidget &window)
{
    window.installEventFilter(new TExitAfterPaint(&window));
}
