// Map files on disk: replaced whole or not at all, and read with a size cap.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Writes `text` to `path` through a temporary file beside it that replaces the old one only
// once every byte is on disk, keeping the old file's permissions, and its owner and group
// where the process may. On failure the old file is untouched and `error` says why, in the
// system's words where the system gave the reason.
bool SaveTextFile(const QString &path, const QByteArray &text, QString *error);

// What SaveTextFile checks before it writes anything, for asking the user only once it is known
// that the file can be written: false with `error` saying why.
bool CheckWritable(const QString &path, QString *error);

// The file's bytes, or nothing with `error` set when it cannot be read, is no regular file or
// is over `maxBytes`. What is checked is what is read: the file is opened without waiting
// (a pipe put in its place cannot block) and checked through the open descriptor.
std::optional<QByteArray> ReadTextFile(const QString &path, qint64 maxBytes, QString *error);
