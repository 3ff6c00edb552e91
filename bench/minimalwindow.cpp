// The least a Qt Widgets program does to show a window: the yardstick for the host's start-up.
// With --one-line the window shows one line of text, which an empty one never lays out: the
// first text of a process has the font configuration read and a font loaded.
#include "host/hoststyle.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool oneLine = argc > 1 && std::strcmp(argv[1], "--one-line") == 0;
    const std::unique_ptr<QWidget> window =
        oneLine ? std::make_unique<QLabel>(QStringLiteral("untitled.html")) : std::make_unique<QWidget>();
    window->resize(640, 480);
    // As the host: left open otherwise, so that it can be timed on a screen by its pixels.
    if (qEnvironmentVariableIsSet("TAVREL_HOST_EXIT_AFTER_FIRST_PAINT"))
        ExitAfterFirstPaint(*window);
    window->show();
    return QApplication::exec();
}
