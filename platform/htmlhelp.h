// Opens the compiled help file.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

inline constexpr unsigned HH_DISPLAY_TOPIC = 0;

// For HH_DISPLAY_TOPIC, shows the help file's default topic in the one help window, inside
// this process, and returns that window; other commands are ignored. A file that cannot be
// read, or is no compiled help file, is reported to the user, naming it, and opens no window.
QWidget *HtmlHelpA(QWidget *owner, const QString &file, unsigned command, std::uintptr_t data);
