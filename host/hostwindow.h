// The reference host: a plain-text HTML editor with one plug-in menu item.
#pragma once

#include "plugin/plugcom.h"

#include <QMainWindow>
#include <QString>
#include <QStringConverter>

class PluginLibrary;
class QAction;
class QFileSystemWatcher;
class QPlainTextEdit;
class QTimer;

// How a file's text is written: saving writes it back the same way, so that an edit changes
// the bytes it touches and no others.
struct TextFileFormat {
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    bool byteOrderMark = false;
    QString lineEnd = QStringLiteral("\n");

    // The text of `bytes`, and the format they were written in: the encoding a byte order mark
    // names, else UTF-8 when they are valid UTF-8, else Latin-1, which takes any byte back as
    // it was; the line end is the first one's.
    static QString decode(const QByteArray &bytes, TextFileFormat &format);
    // `text` (lines ended by "\n" or QChar::ParagraphSeparator) as this format writes it. A
    // character Latin-1 lacks is written as an HTML character reference.
    QByteArray encode(const QString &text) const;
};

// What the plug-in sees of the host: its dialog's owner and the receiver of its markup.
class EditorHost final : public TPluginHost {
public:
    EditorHost(QObject *owner, QPlainTextEdit *editor);
    // Inserts the markup at the cursor, replacing any selection, as typing would.
    void InsertText(const QByteArray &Text) override;

private:
    QPlainTextEdit *m_editor;
};

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(const PluginLibrary &plugin, QWidget *parent = nullptr);

    // Loads `path` into the editor. A file that does not exist yet starts an empty document that
    // Save will create; an unreadable one is reported and leaves the editor as it was.
    bool openFile(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void open();
    bool save();
    bool saveAs();
    void runPlugin();
    void aboutPlugins();

private:
    bool saveTo(const QString &path);
    bool maybeSave();
    void setCurrentFile(const QString &path);
    void showFileBytes(const QByteArray &bytes);
    void checkFileOnDisk();

    const PluginLibrary &m_plugin;
    QPlainTextEdit *m_editor;
    QAction *m_pluginAction;
    EditorHost m_host;
    QString m_path;
    TextFileFormat m_format;
    // The file's contents as last read or written here: a change notice that leaves them as they
    // were (our own save, a touch) is no change.
    QByteArray m_diskBytes;
    QFileSystemWatcher *m_watcher;
    QTimer *m_diskCheck;
    bool m_askingAboutDisk = false;
};
