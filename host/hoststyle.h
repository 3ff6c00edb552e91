// The application's own style, but for the arrow a menu bar or tool bar shows when its items
// do not fit: the styles read theirs from PNG files, and the first PNG read looks through every
// image plug-in Qt has, which a window that shows no picture should not wait for.
#pragma once

#include <QProxyStyle>

class THostStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

// Ends the process as soon as `window` has been painted once: how long a start takes, measured
// from outside.
void ExitAfterFirstPaint(QWidget &window);
