#include "host/hostwindow.h"

#include "host/pluginlibrary.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextDocument>

#include <exception>

namespace {
const QString kAppTitle = QStringLiteral("Tavrel Host");
const QString kHtmlFilter = QStringLiteral("HTML files (*.html *.htm);;All files (*)");
}

EditorHost::EditorHost(QObject *owner, QPlainTextEdit *editor) : m_editor(editor)
{
    OwnerComponent = owner;
}

void EditorHost::InsertText(const QByteArray &Text)
{
    m_editor->insertPlainText(QString::fromUtf8(Text));
    m_editor->setFocus();
}

HostWindow::HostWindow(const PluginLibrary &plugin, QWidget *parent)
    : QMainWindow(parent),
      m_plugin(plugin),
      m_editor(new QPlainTextEdit(this)),
      m_pluginAction(new QAction(QStringLiteral("(plug-in)"), this)),
      m_host(this, m_editor)
{
    setObjectName(QStringLiteral("hostWindow"));
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setCentralWidget(m_editor);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), QKeySequence::Open, this, &HostWindow::open);
    file->addAction(tr("&Save"), QKeySequence::Save, this, &HostWindow::save);
    file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, &HostWindow::saveAs);
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    // The plug-in captions this item itself; it installs no handler, so choosing it is ours to wire.
    QMenu *plugins = menuBar()->addMenu(tr("&Plugins"));
    m_pluginAction->setObjectName(QStringLiteral("actPlugin"));
    plugins->addAction(m_pluginAction);
    connect(m_pluginAction, &QAction::triggered, this, &HostWindow::runPlugin);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("About &plug-ins"), this, &HostWindow::aboutPlugins);

    connect(m_editor->document(), &QTextDocument::modificationChanged, this,
            &QWidget::setWindowModified);
    setCurrentFile(QString());
    resize(800, 600);

    m_plugin.init(&m_host, m_pluginAction);
}

bool HostWindow::openFile(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        m_editor->clear();
        setCurrentFile(path);
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, kAppTitle,
                             tr("Cannot read %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    m_editor->setPlainText(QString::fromUtf8(file.readAll()));
    setCurrentFile(path);
    return true;
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

void HostWindow::open()
{
    if (!maybeSave())
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open"), QFileInfo(m_path).path(), kHtmlFilter);
    if (!path.isEmpty())
        openFile(path);
}

bool HostWindow::save()
{
    return m_path.isEmpty() ? saveAs() : saveTo(m_path);
}

bool HostWindow::saveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save As"), m_path, kHtmlFilter);
    return !path.isEmpty() && saveTo(path);
}

bool HostWindow::saveTo(const QString &path)
{
    // QSaveFile keeps the old file intact if writing fails halfway.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_editor->toPlainText().toUtf8()) < 0 || !file.commit()) {
        QMessageBox::warning(this, kAppTitle,
                             tr("Cannot save %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    setCurrentFile(path);
    return true;
}

bool HostWindow::maybeSave()
{
    if (!m_editor->document()->isModified())
        return true;
    const auto answer = QMessageBox::warning(this, kAppTitle, tr("The document has been modified.\nSave your changes?"),
                                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

void HostWindow::setCurrentFile(const QString &path)
{
    m_path = path;
    m_editor->document()->setModified(false);
    setWindowModified(false);
    const QString name = path.isEmpty() ? tr("untitled.html") : QFileInfo(path).fileName();
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(name, kAppTitle));
}

void HostWindow::runPlugin()
{
    // An exception must not unwind through Qt's event loop, so it ends here.
    try {
        m_plugin.click();
    } catch (const std::exception &e) {
        QMessageBox::critical(this, kAppTitle, tr("The plug-in failed: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        QMessageBox::critical(this, kAppTitle, tr("The plug-in failed."));
    }
}

void HostWindow::aboutPlugins()
{
    QMessageBox::information(this, tr("About plug-ins"), QString::fromUtf8(m_plugin.describe()));
}
