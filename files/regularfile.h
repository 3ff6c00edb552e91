// Opening a file that is to be read whole: what is checked is what is read.
#pragma once

#include <QFile>
#include <QString>
#include <optional>

// The system's own words for an error, made to run on after a colon: "No such file or
// directory" becomes "no such file or directory"; "I/O error" stays as it is.
QString SystemWords(int error);

// Opens `path` for reading without waiting (a pipe or a device put in a file's place can
// neither stall the open nor be read) and checks through the open descriptor that it is a
// regular file. Its size, or nothing with `why` saying why in a few words for the user: the
// system's own, or "it is not a regular file".
std::optional<qint64> OpenRegularFile(const QString &path, QFile &file, QString *why);
