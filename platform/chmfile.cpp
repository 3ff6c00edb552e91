#include "platform/chmfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <chm_lib.h>

namespace {

// Help pages and pictures are small; a bigger claim is a damaged or hostile file.
constexpr quint64 MaxObjectBytes = 64ULL * 1024 * 1024;

// #WINDOWS entries point into #STRINGS at these offsets: the default page, then the home page.
constexpr int WindowDefaultFileAt = 0x68;
constexpr int WindowHomeFileAt = 0x6C;

quint32 Dword(const QByteArray &data, qsizetype at)
{
    return at >= 0 && at + 4 <= data.size() ? qFromLittleEndian<quint32>(data.constData() + at) : 0;
}

// Topics are recorded as typed in the project: relative, with backslashes, or as
// "other.chm::/page.htm", and maybe with an anchor. Inside the file they are absolute.
QString TopicPath(QString topic)
{
    topic = topic.trimmed();
    if (const qsizetype at = topic.indexOf(QLatin1String("::")); at >= 0)
        topic = topic.mid(at + 2);
    topic.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (const qsizetype at = topic.indexOf(QRegularExpression(QStringLiteral("[#?]"))); at >= 0)
        topic.truncate(at);
    if (topic.isEmpty())
        return {};
    return topic.startsWith(QLatin1Char('/')) ? topic : QLatin1Char('/') + topic;
}

// The text up to its terminating NUL.
QString CString(const QByteArray &data, qsizetype at = 0)
{
    if (at < 0 || at >= data.size())
        return {};
    const qsizetype end = data.indexOf('\0', at);
    return QString::fromUtf8(data.mid(at, end < 0 ? -1 : end - at));
}

bool IsPage(const QString &path)
{
    return path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

} // namespace

std::unique_ptr<TChmFile> TChmFile::Open(const QString &fileName)
{
    // CHMLib takes any path it can read, a directory included; only a file is a help file.
    if (!QFileInfo(fileName).isFile())
        return nullptr;
    chmFile *handle = chm_open(QFile::encodeName(fileName).constData());
    if (!handle)
        return nullptr;
    return std::unique_ptr<TChmFile>(new TChmFile(handle));
}

TChmFile::~TChmFile()
{
    chm_close(FHandle);
}

std::optional<QByteArray> TChmFile::Read(const QString &path) const
{
    chmUnitInfo unit{};
    if (chm_resolve_object(FHandle, path.toUtf8().constData(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (unit.length > MaxObjectBytes)
        return std::nullopt;
    QByteArray data(qsizetype(unit.length), Qt::Uninitialized);
    quint64 done = 0;
    while (done < unit.length) {
        const LONGINT64 got = chm_retrieve_object(FHandle, &unit, reinterpret_cast<unsigned char *>(data.data()) + done,
                                                  done, LONGINT64(unit.length - done));
        if (got <= 0)
            return std::nullopt; // cut short: a page's first half is no page
        done += quint64(got);
    }
    return data;
}

QStringList TChmFile::Files() const
{
    QStringList files;
    chm_enumerate(FHandle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES,
                  [](chmFile *, chmUnitInfo *unit, void *context) {
                      static_cast<QStringList *>(context)->append(QString::fromUtf8(unit->path));
                      return CHM_ENUMERATOR_CONTINUE;
                  },
                  &files);
    return files;
}

QByteArray TChmFile::SystemEntry(quint16 code) const
{
    const QByteArray system = Read(QStringLiteral("/#SYSTEM")).value_or(QByteArray());
    // A version number, then entries of a 16-bit code, a 16-bit length and the data.
    for (qsizetype at = 4; at + 4 <= system.size();) {
        const quint16 entryCode = qFromLittleEndian<quint16>(system.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(system.constData() + at + 2);
        at += 4;
        if (at + length > system.size())
            break;
        if (entryCode == code)
            return system.mid(at, length);
        at += length;
    }
    return {};
}

QString TChmFile::SystemDefaultTopic() const
{
    return TopicPath(CString(SystemEntry(2)));
}

QString TChmFile::WindowDefaultTopic() const
{
    const QByteArray windows = Read(QStringLiteral("/#WINDOWS")).value_or(QByteArray());
    const QByteArray strings = Read(QStringLiteral("/#STRINGS")).value_or(QByteArray());
    // The entry count and each entry's size, then the entries; the first window is the one
    // a reader opens.
    if (Dword(windows, 0) == 0 || Dword(windows, 4) < WindowHomeFileAt + 4)
        return {};
    for (int at : {WindowDefaultFileAt, WindowHomeFileAt})
        if (const quint32 offset = Dword(windows, 8 + at))
            if (QString topic = TopicPath(CString(strings, offset)); !topic.isEmpty())
                return topic;
    return {};
}

QString TChmFile::ContentsFirstTopic() const
{
    QString contents = TopicPath(CString(SystemEntry(0)));
    if (contents.isEmpty())
        for (const QString &file : Files())
            if (file.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive)) {
                contents = file;
                break;
            }
    if (contents.isEmpty())
        return {};
    static const QRegularExpression local(
        QStringLiteral(R"re(<param\s+name\s*=\s*"Local"\s+value\s*=\s*"([^"]*)")re"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(Read(contents).value_or(QByteArray()));
    return TopicPath(local.match(text).captured(1));
}

QString TChmFile::DefaultTopic() const
{
    const auto readable = [this](const QString &path) { return !path.isEmpty() && Read(path).has_value(); };
    for (const QString &topic : {SystemDefaultTopic(), WindowDefaultTopic(), ContentsFirstTopic()})
        if (readable(topic))
            return topic;
    for (const QString &file : Files())
        if (IsPage(file) && readable(file))
            return file;
    return {};
}
