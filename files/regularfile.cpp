/*
 * Opens the path through a raw descriptor, checks that descriptor with fstat, and only then hands
 * it to the QFile, so the size returned belongs to the very file that will be read.
 */
#include "files/regularfile.h"

#include <QCoreApplication>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString SystemWords(int error)
{
    QString words = qt_error_string(error);
    if (words.size() > 1 && words[0].isUpper() && words[1].isLower())
        words[0] = words[0].toLower();
    return words;
}

std::optional<qint64> OpenRegularFile(const QString &path, QFile &file, QString *why)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        // errno is taken before close, which may set it anew.
        const int cause = errno;
        if (fd >= 0)
            ::close(fd);
        *why = SystemWords(cause);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        *why = QCoreApplication::translate("RegularFile", "it is not a regular file");
        return std::nullopt;
    }
    // Once the hand-over succeeds, the QFile closes the descriptor when it closes. When the
    // hand-over fails, the code closes the descriptor itself.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = file.errorString();
        return std::nullopt;
    }
    return qint64(status.st_size);
}
