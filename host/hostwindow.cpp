/*
 * A plain-text editor window that hosts one plug-in, which gets the editor host and a menu action
 * at start and inserts text through EditorHost. Files pass through TextFileFormat, which remembers
 * the encoding, byte order mark and line end found on reading, so saving writes them back the same
 * way. The bytes last read or written are kept in m_diskBytes, and the open file is watched. When
 * another program changes the file, checkFileOnDisk reloads it silently if the text is unmodified,
 * or asks first. setCurrentFile resets the path, the watch, the modified flag and the title
 * together.
 */
#include "host/hostwindow.h"

#include "host/pluginlibrary.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <optional>

namespace {
const QString kAppTitle = QStringLiteral("Tavrel Host");
const QString kHtmlFilter = QStringLiteral("HTML files (*.html *.htm);;All files (*)");
}

QString TextFileFormat::decode(const QByteArray &bytes, TextFileFormat &format)
{
    format = TextFileFormat();
    QString text;
    // Any encoding told by a mark at the start counts as marked and gets its mark written back on
    // saving.
    const std::optional<QStringConverter::Encoding> marked = bytes.startsWith("\xEF\xBB\xBF")
        ? QStringConverter::Utf8
        : QStringConverter::encodingForData(bytes);
    if (marked) {
        format.encoding = *marked;
        format.byteOrderMark = true;
        text = QStringDecoder(*marked)(bytes); // the mark itself is skipped
    } else {
        QStringDecoder utf8(QStringConverter::Utf8);
        text = utf8(bytes);
        // Bytes that are not valid UTF-8 are read as Latin-1, which accepts every byte, so
        // decoding cannot fail.
        if (utf8.hasError()) {
            format.encoding = QStringConverter::Latin1;
            text = QString::fromLatin1(bytes);
        }
    }
    // Only the first line end decides. An LF found first leaves lineEnd as reset. A CR takes CRLF
    // when an LF follows it, so "a\r\nb\n" is saved with CRLF throughout.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n')
            break;
        if (text.at(i) == u'\r') {
            format.lineEnd = i + 1 < text.size() && text.at(i + 1) == u'\n' ? QStringLiteral("\r\n")
                                                                           : QStringLiteral("\r");
            break;
        }
    }
    return text;
}

QByteArray TextFileFormat::encode(const QString &text) const
{
    QString out;
    // The reserve leaves about one character in 32 spare for longer line ends and character
    // references.
    out.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Shift+Return puts a line separator into the editor; it ends a line like Return.
        if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            out += lineEnd;
        } else if (encoding == QStringConverter::Latin1 && c.unicode() > 0xFF) {
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(c, text.at(++i));
            out += QStringLiteral("&#%1;").arg(uint(code));
        } else {
            out += c;
        }
    }
    // The mark is written only when the file had one.
    QStringEncoder encoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(out);
}

EditorHost::EditorHost(QObject *owner, QPlainTextEdit *editor) : m_editor(editor)
{
    OwnerComponent = owner;
}

void EditorHost::InsertText(const QByteArray &Text)
{
    // The plug-in's text comes as UTF-8 and goes in at the cursor. Focus goes back to the editor
    // so typing can continue.
    m_editor->insertPlainText(QString::fromUtf8(Text));
    m_editor->setFocus();
}

HostWindow::HostWindow(const PluginLibrary &plugin, QWidget *parent)
    : QMainWindow(parent),
      m_plugin(plugin),
      m_editor(new QPlainTextEdit(this)),
      m_pluginAction(new QAction(QStringLiteral("(plug-in)"), this)),
      m_host(this, m_editor),
      m_watcher(new QFileSystemWatcher(this)),
      m_diskCheck(new QTimer(this))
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

    // The [*] in the title shows the mark while the document differs from what was last loaded or
    // saved.
    connect(m_editor->document(), &QTextDocument::modificationChanged, this,
            &QWidget::setWindowModified);
    // Another program (Save Map among them) may write the open file. A writer that truncates and
    // then writes sends several notices: the file is looked at once they have stopped.
    m_diskCheck->setSingleShot(true);
    // Each notice restarts this single-shot timer, so a burst of notices leads to one check, 100
    // ms after the last of them.
    m_diskCheck->setInterval(100);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_diskCheck, [this] { m_diskCheck->start(); });
    connect(m_diskCheck, &QTimer::timeout, this, &HostWindow::checkFileOnDisk);
    setCurrentFile(QString());
    resize(800, 600);

    // Init comes last, once the action sits in its menu and the editor is ready.
    m_plugin.init(&m_host, m_pluginAction);
}

bool HostWindow::openFile(const QString &path)
{
    QFile file(path);
    // A path that does not exist yet opens as an empty new document under that name. Save then
    // creates the file, and setCurrentFile adds no watch for it until then.
    if (!file.exists()) {
        m_editor->clear();
        m_format = TextFileFormat();
        m_diskBytes.clear();
        setCurrentFile(path);
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, kAppTitle,
                             tr("Cannot read %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    showFileBytes(file.readAll());
    // This comes after the text is shown, so the new text starts unmodified.
    setCurrentFile(path);
    return true;
}

void HostWindow::showFileBytes(const QByteArray &bytes)
{
    m_editor->setPlainText(TextFileFormat::decode(bytes, m_format));
    // The raw bytes are kept, and checkFileOnDisk compares them byte for byte with what is on
    // disk.
    m_diskBytes = bytes;
}

void HostWindow::checkFileOnDisk()
{
    // box.exec runs a nested event loop in which the timer can fire again. The flag keeps a second
    // question from opening over the first.
    if (m_path.isEmpty() || m_askingAboutDisk)
        return;
    // Saving by renaming a new file over the old one leaves the watch on a file that is gone.
    if (!m_watcher->files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher->addPath(m_path);
    const auto read = [this](QByteArray &bytes) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
        return true;
    };
    QByteArray bytes;
    // Gone or unreadable: the text shown is all there is, and Save writes it back.
    if (!read(bytes) || bytes == m_diskBytes)
        return;
    // An unmodified document is reloaded without asking.
    if (m_editor->document()->isModified()) {
        QMessageBox box(QMessageBox::Warning, kAppTitle,
                        tr("%1 has been changed by another program.\nReload it and lose your unsaved changes?")
                            .arg(QDir::toNativeSeparators(m_path)),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("fileChangedBox"));
        QPushButton *reload = box.addButton(tr("&Reload"), QMessageBox::DestructiveRole);
        reload->setObjectName(QStringLiteral("reloadButton"));
        QPushButton *keep = box.addButton(tr("&Keep My Changes"), QMessageBox::RejectRole);
        keep->setObjectName(QStringLiteral("keepButton"));
        // Return keeps the changes, since reloading is the choice that loses work.
        box.setDefaultButton(keep);
        m_askingAboutDisk = true;
        box.exec();
        m_askingAboutDisk = false;
        // The file may have changed again while the question was open.
        if (!read(bytes))
            return;
        // Any ending but Reload, Escape included, keeps the user's text.
        if (box.clickedButton() != reload) {
            // The next save writes this text over the file; until the file changes again, no more questions.
            m_diskBytes = bytes;
            return;
        }
    }
    // Reloaded under the reader's eyes: the cursor and the view stay where they were.
    const int position = m_editor->textCursor().position();
    const int across = m_editor->horizontalScrollBar()->value();
    const int down = m_editor->verticalScrollBar()->value();
    showFileBytes(bytes);
    m_editor->document()->setModified(false);
    QTextCursor cursor(m_editor->document());
    // characterCount counts the final paragraph separator. A 120-character document gives 121, so
    // a former position of 500 becomes 120, its end.
    cursor.setPosition(std::min(position, m_editor->document()->characterCount() - 1));
    m_editor->setTextCursor(cursor);
    // The scroll bars are set after the cursor, because setting the cursor may scroll to show it.
    m_editor->horizontalScrollBar()->setValue(across);
    m_editor->verticalScrollBar()->setValue(down);
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    // Closing is refused when the user cancels or the save fails.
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
    // An untitled document goes through Save As.
    return m_path.isEmpty() ? saveAs() : saveTo(m_path);
}

bool HostWindow::saveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save As"), m_path, kHtmlFilter);
    // A cancelled dialog gives false, so maybeSave, and the close or open waiting on it, stop.
    return !path.isEmpty() && saveTo(path);
}

bool HostWindow::saveTo(const QString &path)
{
    // toPlainText() would turn non-breaking spaces into plain ones; the raw text keeps them.
    const QByteArray bytes = m_format.encode(m_editor->document()->toRawText());
    // QSaveFile keeps the old file intact if writing fails halfway.
    QSaveFile file(path);
    // errorString tells which of the three steps failed. Only commit replaces the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        QMessageBox::warning(this, kAppTitle,
                             tr("Cannot save %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    // Recording the bytes means the watcher's notice for this very write finds nothing new.
    m_diskBytes = bytes;
    // QSaveFile renames a new file into place, so the watch must be set again on the path.
    setCurrentFile(path);
    return true;
}

bool HostWindow::maybeSave()
{
    if (!m_editor->document()->isModified())
        return true;
    const auto answer = QMessageBox::warning(this, kAppTitle, tr("The document has been modified.\nSave your changes?"),
                                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // A save that fails gives false, so the close or open stops as it does on Cancel.
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

void HostWindow::setCurrentFile(const QString &path)
{
    m_path = path;
    // The check keeps removePaths from being called with an empty list, which Qt warns about.
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!path.isEmpty() && QFileInfo::exists(path))
        m_watcher->addPath(path);
    m_editor->document()->setModified(false);
    // modificationChanged fires only on a change, so the window flag is cleared here as well.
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
        // The exception's text is read as local 8-bit.
        QMessageBox::critical(this, kAppTitle, tr("The plug-in failed: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        QMessageBox::critical(this, kAppTitle, tr("The plug-in failed."));
    }
}

void HostWindow::aboutPlugins()
{
    // The plug-in describes itself in UTF-8 bytes.
    QMessageBox::information(this, tr("About plug-ins"), QString::fromUtf8(m_plugin.describe()));
}
