#include "files/mapfile.h"

#include "files/regularfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString Tr(const char *text)
{
    return QCoreApplication::translate("MapFile", text);
}

// As the process may, by its effective user and groups.
bool MayWrite(const QByteArray &path)
{
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

QString TooLarge(qint64 maxBytes)
{
    return Tr("it is larger than %1 MiB").arg(maxBytes / (1024 * 1024));
}
} // namespace

bool CheckWritable(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat link {}, target {};
    const bool isLink = ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode);
    const bool exists = ::stat(name.constData(), &target) == 0;
    if (isLink && !exists && errno == ELOOP) { // writing would put a plain file in the loop's place
        *error = Tr("it is a loop of symbolic links");
        return false;
    }
    if (exists && !S_ISREG(target.st_mode)) {
        *error = Tr("it is not a regular file");
        return false;
    }
    // Replacing by rename would get past a read-only file's protection; respect it instead,
    // also for the superuser, who may write anything.
    if (exists && (!(target.st_mode & S_IWUSR) || !(target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))
                   || (!MayWrite(name) && errno == EACCES))) {
        *error = Tr("the file is read-only");
        return false;
    }
    // The temporary file goes beside the file the path leads to.
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.isSymLink() && exists ? info.canonicalFilePath() : info.absoluteFilePath()).absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    if (::faccessat(AT_FDCWD, folderName.constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        const int cause = errno;
        *error = cause == EACCES || cause == EROFS
            ? (exists ? Tr("its folder is read-only, and saving all or nothing needs a temporary file beside it")
                      : Tr("its folder is read-only"))
            : SystemWords(cause);
        return false;
    }
    return true;
}

bool SaveTextFile(const QString &path, const QByteArray &text, QString *error)
{
    if (!CheckWritable(path, error))
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat target {};
    const bool exists = ::stat(name.constData(), &target) == 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QString folder = QFileInfo(QFileInfo(path).absoluteFilePath()).absolutePath();
        *error = exists && !MayWrite(QFile::encodeName(folder))
            ? Tr("its folder is read-only, and saving all or nothing needs a temporary file beside it")
            : file.errorString();
        return false;
    }
    if (exists) { // a new file takes the old one's place: it gets the old one's owner and rights
        if (::fchown(file.handle(), target.st_uid, target.st_gid) != 0 && errno == EPERM)
            (void)::fchown(file.handle(), uid_t(-1), target.st_gid); // the group, at least, if the user is in it
        (void)::fchmod(file.handle(), target.st_mode & 07777);
    }
    // Qt 6.4's commit() misses a write that fails in its final flush and replaces the old file
    // anyway, so the flush is checked here first.
    errno = 0;
    if (file.write(text) != text.size() || !file.flush()) {
        const int cause = errno;
        *error = cause ? SystemWords(cause) : file.errorString();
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
    QFile file;
    const std::optional<qint64> size = OpenRegularFile(path, file, error);
    if (!size)
        return std::nullopt;
    if (*size > maxBytes) {
        *error = TooLarge(maxBytes);
        return std::nullopt;
    }
    QByteArray bytes = file.read(maxBytes + 1); // the file may have grown since
    if (bytes.size() > maxBytes) {
        *error = TooLarge(maxBytes);
        return std::nullopt;
    }
    return bytes;
}
