// The reference host: a plain-text HTML editor with one plug-in menu item.
#pragma once

#include "plugin/plugcom.h"

#include <QMainWindow>
#include <QString>

class PluginLibrary;
class QAction;
class QPlainTextEdit;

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

    const PluginLibrary &m_plugin;
    QPlainTextEdit *m_editor;
    QAction *m_pluginAction;
    EditorHost m_host;
    QString m_path;
};
