#include "model/mapfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
QString Tr(const char *text)
{
    return QCoreApplication::translate("MapFile", text);
}
} // namespace

bool SaveTextFile(const QString &path, const QByteArray &text, QString *error)
{
    const QFileInfo info(path);
    // Replacing by rename would get past a read-only file's protection; respect it instead,
    // also for the superuser, who may write anything.
    const QFile::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (info.exists() && (!(info.permissions() & QFile::WriteUser) || !(info.permissions() & writable))) {
        *error = Tr("the file is read-only");
        return false;
    }
    if (info.exists() && !info.isFile()) {
        *error = Tr("it is not a regular file");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Qt 6.4's commit() misses a write that fails in its final flush and replaces the old file
    // anyway, so the flush is checked here first.
    if (file.write(text) != text.size() || !file.flush()) {
        *error = file.errorString();
        file.cancelWriting(); // the temporary file goes, the old one stays
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<QByteArray> ReadTextFile(const QString &path, qint64 maxBytes, QString *error)
{
    QFile file(path);
    // Only regular files: reading a device or a pipe could block or never end.
    if (!QFileInfo(path).isFile()) {
        *error = Tr("it is not a regular file");
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > maxBytes) {
        *error = Tr("it is larger than %1 MiB").arg(maxBytes / (1024 * 1024));
        return std::nullopt;
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        *error = Tr("it is larger than %1 MiB").arg(maxBytes / (1024 * 1024));
        return std::nullopt;
    }
    return bytes;
}
