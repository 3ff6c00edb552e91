// The reference host's window as a user works it: what Save writes, and what it does when
// another program (Save Map, another editor) changes the file it has open. The plug-in is the
// stand-in, which inserts fixed markup when TAVREL_FAKE_CLICK is "insert".
//
// Environment: TAVREL_FAKE_PLUGIN (the stand-in plug-in).

#include "host/hostwindow.h"
#include "host/pluginlibrary.h"
#include "testsupport.h"

#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// As other programs write: in place, keeping the file, or by renaming a new file over it.
bool WriteFile(const QString &path, const QByteArray &bytes, bool byRename)
{
    if (byRename) {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Counts, and closes, any modal window that opens while it lives: a question that should not be
// asked fails the test instead of hanging it.
class QuestionCounter {
public:
    QuestionCounter()
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            if (QApplication::activeModalWidget()) {
                ++m_count;
                TestSupport::closeModalWindows();
            }
        });
        m_poll.start(10);
    }
    int count() const { return m_count; }

private:
    QTimer m_poll;
    int m_count = 0;
};

} // namespace

class TestHostWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveKeepsTheFilesBytes_data();
    void saveKeepsTheFilesBytes();
    void reloadsWhatChangesUnderIt_data();
    void reloadsWhatChangesUnderIt();
    void ownSaveIsNoChange();
    void asksBeforeDroppingEdits_data();
    void asksBeforeDroppingEdits();

private:
    // A window on `bytes`, saved as page.html, shown and active so that its shortcuts work.
    bool openWindow(const QByteArray &bytes);
    void save() { QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier); }

    QTemporaryDir m_dir;
    QString m_path;
    PluginLibrary m_plugin;
    std::unique_ptr<HostWindow> m_window;
    QPlainTextEdit *m_editor = nullptr;
};

void TestHostWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_plugin.load(qEnvironmentVariable("TAVREL_FAKE_PLUGIN")), qPrintable(m_plugin.errorString()));
    m_path = m_dir.filePath(QStringLiteral("page.html"));
}

void TestHostWindow::init()
{
    QFile::remove(m_path);
}

void TestHostWindow::cleanup()
{
    TestSupport::closeModalWindows();
    m_window.reset();
    m_editor = nullptr;
}

bool TestHostWindow::openWindow(const QByteArray &bytes)
{
    if (!WriteFile(m_path, bytes, false))
        return false;
    m_window = std::make_unique<HostWindow>(m_plugin);
    m_editor = m_window->findChild<QPlainTextEdit *>(QStringLiteral("editor"));
    if (!m_editor || !m_window->openFile(m_path))
        return false;
    m_window->show();
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window.get());
}

// Opened, edited or not, and saved with Ctrl+S: every byte the edit did not touch is as it was,
// line ends and encoding included, and what was added follows the file's ways.
void TestHostWindow::saveKeepsTheFilesBytes_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("typed"); // at the start of the page
    QTest::addColumn<bool>("insertMap"); // then at the same place
    QTest::addColumn<QByteArray>("saved");

    const QByteArray crlf = "<html>\r\n<body>\r\n<p>caf\xC3\xA9\xC2\xA0" "au lait</p>\r\n</body>\r\n</html>\r\n";
    QTest::newRow("CRLF, UTF-8, a non-breaking space") << crlf << QString() << false << crlf;
    QTest::newRow("LF, no line end at the end") << QByteArray("<p>a\n<p>b") << QString() << false
                                                << QByteArray("<p>a\n<p>b");
    QTest::newRow("CR") << QByteArray("<p>a\r<p>b\r") << QString() << false << QByteArray("<p>a\r<p>b\r");
    const QByteArray marked = "\xEF\xBB\xBF<p>a\r\n";
    QTest::newRow("UTF-8 with a byte order mark") << marked << QString() << false << marked;
    const QByteArray utf16 = QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(
        QStringLiteral("<p>\u00E9\u2192\r\n<p>b\r\n"));
    QTest::newRow("UTF-16LE with a byte order mark") << utf16 << QString() << false << utf16;
    const QByteArray latin1 = "<p>caf\xE9\r\n<p>\x93quoted\x94\r\n";
    QTest::newRow("not UTF-8: Latin-1") << latin1 << QString() << false << latin1;

    const QByteArray map = "<MAP NAME=\"fake\">\r\n<AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"x.html\">\r\n</MAP>\r\n";
    QTest::newRow("CRLF, map inserted") << crlf << QString() << true << map + crlf;
    QTest::newRow("CRLF, lines typed") << crlf << QStringLiteral("a\rb\r") << false << "a\r\nb\r\n" + crlf;
    QTest::newRow("Latin-1, what it cannot hold typed")
        << latin1 << QStringLiteral("\u00E9\u2605\U0001F600") << false << "\xE9&#9733;&#128512;" + latin1;
    QTest::newRow("UTF-16LE, map inserted")
        << utf16 << QString() << true
        << QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(
               QString::fromLatin1(map) + QStringLiteral("<p>\u00E9\u2192\r\n<p>b\r\n")));
}

void TestHostWindow::saveKeepsTheFilesBytes()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, typed);
    QFETCH(bool, insertMap);
    QFETCH(QByteArray, saved);

    QVERIFY(openWindow(page));
    // A key a character, as an input method delivers what the keyboard lacks.
    for (const char32_t c : typed.toUcs4()) {
        if (c == U'\r')
            QTest::keyClick(m_editor, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, m_editor, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
    if (insertMap) {
        qputenv("TAVREL_FAKE_CLICK", "insert");
        auto *plugin = m_window->findChild<QAction *>(QStringLiteral("actPlugin"));
        QVERIFY(plugin);
        plugin->trigger();
        qunsetenv("TAVREL_FAKE_CLICK");
    }
    save();
    QTRY_VERIFY(!m_window->isWindowModified());
    QCOMPARE(ReadFile(m_path), saved);
}

// Unedited, the text follows the file at once, however it was written; the cursor stays put.
void TestHostWindow::reloadsWhatChangesUnderIt_data()
{
    QTest::addColumn<bool>("byRename");
    QTest::newRow("written in place") << false;
    QTest::newRow("replaced by a rename") << true;
}

void TestHostWindow::reloadsWhatChangesUnderIt()
{
    QFETCH(bool, byRename);
    QVERIFY(openWindow("<p>first line\r\n<p>second\r\n"));
    QTest::keyClick(m_editor, Qt::Key_End);
    const int cursor = m_editor->textCursor().position();

    // A second change shows that the watch outlives the first, renamed or not.
    for (const QByteArray &text : {QByteArray("<p>first line, changed\r\n"), QByteArray("<p>third and last\r\n")}) {
        QVERIFY(WriteFile(m_path, text, byRename));
        QTRY_COMPARE(m_editor->toPlainText(), QString::fromLatin1(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(!m_window->isWindowModified());
        QCOMPARE(m_editor->textCursor().position(), cursor);
    }
    // Still the file's own line ends when saved again.
    save();
    QTest::qWait(200);
    QCOMPARE(ReadFile(m_path), QByteArray("<p>third and last\r\n"));
}

// Ctrl+S renames a new file over the old one, which the watch reports like anyone's change:
// no question, no reload, and later changes by others still seen.
void TestHostWindow::ownSaveIsNoChange()
{
    QVERIFY(openWindow("<p>a\n"));
    QTest::keyClicks(m_editor, QStringLiteral("x"));
    save();
    QTRY_VERIFY(!m_window->isWindowModified());
    QTest::keyClicks(m_editor, QStringLiteral("y"));
    const QuestionCounter questions;
    QTest::qWait(500);
    QCOMPARE(questions.count(), 0);
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("xy<p>a\n"));
    QVERIFY(m_window->isWindowModified());

    save();
    QTRY_VERIFY(!m_window->isWindowModified());
    QTest::qWait(300);
    QVERIFY(WriteFile(m_path, "<p>b\n", false));
    QTRY_COMPARE(m_editor->toPlainText(), QStringLiteral("<p>b\n"));
}

// Edited, the user decides: reload and lose the edits, or keep them, which the next save writes.
void TestHostWindow::asksBeforeDroppingEdits_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("reload") << QStringLiteral("reloadButton");
    QTest::newRow("keep") << QStringLiteral("keepButton");
}

void TestHostWindow::asksBeforeDroppingEdits()
{
    QFETCH(QString, answer);
    QVERIFY(openWindow("<p>old\r\n"));
    QTest::keyClicks(m_editor, QStringLiteral("edit"));
    QVERIFY(m_window->isWindowModified());

    TestSupport::ModalDriver<QMessageBox> question(QStringLiteral("fileChangedBox"), [&](QMessageBox *box) {
        auto *button = box->findChild<QPushButton *>(answer);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    });
    QVERIFY(WriteFile(m_path, "<p>map saved\r\n", true));
    QTRY_VERIFY(question.ran());
    QTRY_VERIFY(!QApplication::activeModalWidget());

    if (answer == QStringLiteral("reloadButton")) {
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("<p>map saved\n"));
        QVERIFY(!m_window->isWindowModified());
        return;
    }
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("edit<p>old\n"));
    QVERIFY(m_window->isWindowModified());
    // Asked once: touching the file again with the same bytes asks nothing more.
    {
        const QuestionCounter questions;
        QVERIFY(WriteFile(m_path, "<p>map saved\r\n", false));
        QTest::qWait(400);
        QCOMPARE(questions.count(), 0);
    }
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    save();
    QTRY_VERIFY(!m_window->isWindowModified());
    QCOMPARE(ReadFile(m_path), QByteArray("edit<p>old\r\n"));
}

QTEST_MAIN(TestHostWindow)
#include "tst_hostwindow.moc"
