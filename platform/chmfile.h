// Read access to a compiled HTML help file, through CHMLib.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct chmFile;

class TChmFile {
public:
    // Null when the file cannot be opened or is not a compiled help file.
    static std::unique_ptr<TChmFile> Open(const QString &fileName);
    ~TChmFile();
    TChmFile(const TChmFile &) = delete;
    TChmFile &operator=(const TChmFile &) = delete;

    // Paths are absolute inside the file ("/images/a.png"); the file compares them without
    // regard to case. Nothing when the object is missing, or cannot be read in full.
    std::optional<QByteArray> Read(const QString &path) const;
    // The files a reader sees (pages, pictures, stylesheets), not the compiler's own tables.
    QStringList Files() const;

    // The first page to show, as each place a compiler may record it names it; empty where
    // the place is missing or names nothing.
    QString SystemDefaultTopic() const;
    QString WindowDefaultTopic() const;
    QString ContentsFirstTopic() const;
    // The first of those that can be read, else the first page; empty when no page can be read.
    QString DefaultTopic() const;

private:
    explicit TChmFile(chmFile *handle) : FHandle(handle) {}
    // Entry `code` of the #SYSTEM table.
    QByteArray SystemEntry(quint16 code) const;

    chmFile *FHandle;
};
