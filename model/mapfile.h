// Map files on disk: replaced whole or not at all, and read with a size cap.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Writes `text` to `path` through a temporary file that replaces the old one only once every
// byte is on disk; on failure the old file is untouched and `error` says why.
bool SaveTextFile(const QString &path, const QByteArray &text, QString *error);

// The file's bytes, or nothing with `error` set when it cannot be read or is over `maxBytes`.
std::optional<QByteArray> ReadTextFile(const QString &path, qint64 maxBytes, QString *error);
