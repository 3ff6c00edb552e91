// The least a Qt Widgets program does to show a window: the yardstick for the host's start-up.
#include "host/hoststyle.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    ExitAfterFirstPaint(window);
    window.show();
    return QApplication::exec();
}
