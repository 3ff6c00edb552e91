// The help: the compiled file the build makes, and the window that shows it inside the process,
// beside the modal editor dialog.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "platform/chmfile.h"
#include "platform/htmlhelp.h"
#include "platform/thelpviewer.h"

#include <QDesktopServices>
#include <QDirIterator>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>

namespace {

// The one the build made.
QString HelpFile()
{
    // An unset variable gives an empty path, which initTestCase rejects before any test runs.
    return qEnvironmentVariable("TAVREL_HELP_FILE");
}

// This test is built beside tavrel.chm, as tavrel-host is, so the dialog's Help finds it there.
QString HelpBesideExecutable()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tavrel.chm");
}

QString PagePath(const QTextBrowser *browser)
{
    return browser->source().path();
}

QToolButton *Button(QWidget *viewer, const char *name)
{
    return viewer->findChild<QToolButton *>(QLatin1String(name));
}

void Click(QWidget *widget)
{
    // The click goes to the widget's centre.
    ClickThroughWindow(widget, widget->rect().center());
}

// Clicks the link to `href` on the page shown, where it is drawn, as a pointer would.
bool ClickLink(QTextBrowser *browser, const QString &href)
{
    // Walks every fragment of every block and clicks the first one whose anchor matches href
    // exactly. It returns false when no fragment matches or when the link cannot be brought into
    // view.
    QTextDocument *document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(document);
            // The middle character of the fragment, so the click lands inside the link and not on
            // its edge.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            QPoint at = browser->cursorRect(cursor).center();
            if (!browser->viewport()->rect().contains(at)) { // scroll it into view, as a reader would
                QScrollBar *bar = browser->verticalScrollBar();
                // Scrolls by the link's offset from the viewport's middle; with the link at y 900
                // and a viewport 400 high, the value grows by 700.
                bar->setValue(bar->value() + at.y() - browser->viewport()->height() / 2);
                at = browser->cursorRect(cursor).center();
            }
            // A link that is still off-screen after the scroll, for example at the end of a short
            // page, is reported as unclickable.
            if (!browser->viewport()->rect().contains(at))
                return false;
            ClickThroughWindow(browser->viewport(), at);
            return true;
        }
    return false;
}

int OpenViewers()
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        count += window->objectName() == QLatin1String("HelpViewer") && window->isVisible();
    return count;
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fileHoldsEveryPage();
    void everyLinkResolvesInsideTheFile();
    void viewerShowsDefaultTopicAndNavigates();
    void picturesAndStyleSheetComeFromTheFile();
    void externalLinksOpenOutside();
    void unusableFileIsReportedWithoutWindow_data();
    void unusableFileIsReportedWithoutWindow();
    void otherCommandsAreIgnored();
    void closedViewerIsGoneAndReopens();
    void usableBesideTheModalDialog_data();
    void usableBesideTheModalDialog();

public slots:
    // Registered by name as the URL handler in externalLinksOpenOutside; it only records the URLs
    // the desktop would have opened.
    void OpenOutside(const QUrl &url) { OpenedOutside << url; }

private:
    QTextBrowser *ShowHelp();
    QList<QUrl> OpenedOutside;
};

void TestHelp::initTestCase()
{
    QVERIFY2(QFileInfo(HelpFile()).isFile(), "TAVREL_HELP_FILE names no built help file");
    QVERIFY2(QFileInfo(qEnvironmentVariable("TAVREL_HELP_SOURCE")).isDir(), "TAVREL_HELP_SOURCE names no folder");
    QVERIFY2(QFileInfo(HelpBesideExecutable()).isFile(), "tavrel.chm is not beside the test");
}

void TestHelp::init()
{
    FailOnConnectionWarnings();
}

void TestHelp::cleanup()
{
    // Modal windows are closed and the viewer deleted, and its deferred deletion is flushed so the
    // next test starts with no viewer.
    TestSupport::closeModalWindows();
    delete THelpViewer::Instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTextBrowser *TestHelp::ShowHelp()
{
    // HH_DISPLAY_TOPIC returns the viewer window, or null; the browser is looked up only once the
    // window is exposed.
    QWidget *viewer = HtmlHelpA(nullptr, HelpFile(), HH_DISPLAY_TOPIC, 0);
    if (!viewer || !QTest::qWaitForWindowExposed(viewer))
        return nullptr;
    return viewer->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
}

void TestHelp::fileHoldsEveryPage()
{
    const std::unique_ptr<TChmFile> chm = TChmFile::Open(HelpFile());
    QVERIFY(chm);
    const QStringList inside = chm->Files();
    // A missing contents file reads as empty and fails the check below.
    const QString contents = QString::fromUtf8(chm->Read(QStringLiteral("/tavrel.hhc")).value_or(QByteArray()));
    QVERIFY(!contents.isEmpty());

    const QDir source(qEnvironmentVariable("TAVREL_HELP_SOURCE"));
    QDirIterator it(source.path(), {QStringLiteral("*.html"), QStringLiteral("*.css"), QStringLiteral("*.png"),
                                    QStringLiteral("*.gif")},
                    QDir::Files, QDirIterator::Subdirectories);
    int pages = 0;
    while (it.hasNext()) {
        const QString relative = source.relativeFilePath(it.next());
        // Paths inside the help file begin with '/', so "a/b.html" in the source folder is looked
        // up as "/a/b.html".
        const QString path = QLatin1Char('/') + relative;
        QFile original(it.filePath());
        QVERIFY(original.open(QIODevice::ReadOnly));
        QVERIFY2(inside.contains(path), qPrintable(relative + QStringLiteral(" is not in the help file")));
        // Each source file must be stored byte for byte.
        QCOMPARE(chm->Read(path).value_or(QByteArray()), original.readAll());
        if (relative.endsWith(QLatin1String(".html"))) {
            ++pages;
            // Each HTML page must appear in the contents file as value="relative path".
            QVERIFY2(contents.contains(QStringLiteral("value=\"%1\"").arg(relative)),
                     qPrintable(relative + QStringLiteral(" is missing from the contents")));
        }
    }
    QVERIFY(pages >= 5);

    // Each place a reader may take the first page from names the contents page.
    const QString home = QStringLiteral("/index.html");
    // Four places can name the first page, and each of them must name /index.html.
    QCOMPARE(chm->SystemDefaultTopic(), home);
    QCOMPARE(chm->WindowDefaultTopic(), home);
    QCOMPARE(chm->ContentsFirstTopic(), home);
    QCOMPARE(chm->DefaultTopic(), home);
}

void TestHelp::everyLinkResolvesInsideTheFile()
{
    const std::unique_ptr<TChmFile> chm = TChmFile::Open(HelpFile());
    QVERIFY(chm);
    // In tags only: the markup page shows IMG elements as text.
    static const QRegularExpression reference(QStringLiteral(R"re(<\w+\s[^>]*?\b(?:href|src)\s*=\s*"([^"]*)")re"),
                                              QRegularExpression::CaseInsensitiveOption);
    int links = 0;
    for (const QString &page : chm->Files()) {
        if (!page.endsWith(QLatin1String(".html")))
            continue;
        const QString text = QString::fromUtf8(chm->Read(page).value_or(QByteArray()));
        for (const QRegularExpressionMatch &match : reference.globalMatch(text)) {
            const QUrl link(match.captured(1));
            // Absolute URLs and fragment-only links such as "#top" have nothing to find in the
            // file and are skipped.
            if (!link.isRelative() || link.path().isEmpty())
                continue;
            ++links;
            // The link is resolved against the page's own URL, so a relative link on a page in a
            // subfolder stays in that subfolder.
            const QString target = THelpBrowser::UrlFor(page).resolved(link).path();
            QVERIFY2(chm->Read(target), qPrintable(page + QStringLiteral(" links to a missing ") + link.toString()));
        }
    }
    QVERIFY(links >= 10);
}

void TestHelp::viewerShowsDefaultTopicAndNavigates()
{
    QTextBrowser *browser = ShowHelp();
    QVERIFY(browser);
    QWidget *viewer = browser->window();
    QCOMPARE(viewer->objectName(), QStringLiteral("HelpViewer"));
    // No parent and no modality, so the viewer is a window of its own.
    QVERIFY(!viewer->parent());
    QCOMPARE(viewer->windowModality(), Qt::NonModal);
    QCOMPARE(PagePath(browser), QStringLiteral("/index.html"));
    QCOMPARE(browser->documentTitle(), QStringLiteral("Tavrel help"));
    QToolButton *back = Button(viewer, "HelpBack"), *forward = Button(viewer, "HelpForward"),
                *home = Button(viewer, "HelpHome");
    QVERIFY(back && forward && home);
    // With no history yet, both Back and Forward are disabled.
    QVERIFY(!back->isEnabled() && !forward->isEnabled());

    QVERIFY(ClickLink(browser, QStringLiteral("drawing.html")));
    QTRY_COMPARE(PagePath(browser), QStringLiteral("/drawing.html"));
    QCOMPARE(browser->documentTitle(), QStringLiteral("Drawing hotspots"));
    QVERIFY(back->isEnabled());

    Click(back);
    QTRY_COMPARE(PagePath(browser), QStringLiteral("/index.html"));
    QVERIFY(forward->isEnabled());
    Click(forward);
    QTRY_COMPARE(PagePath(browser), QStringLiteral("/drawing.html"));
    // Relative to the page shown, not to the contents page.
    QVERIFY(ClickLink(browser, QStringLiteral("details.html")));
    QTRY_COMPARE(PagePath(browser), QStringLiteral("/details.html"));
    Click(home);
    QTRY_COMPARE(PagePath(browser), QStringLiteral("/index.html"));
}

void TestHelp::picturesAndStyleSheetComeFromTheFile()
{
    QTextBrowser *browser = ShowHelp();
    QVERIFY(browser);
    // Asked for as the page writes it, the picture resolves against the page.
    const QVariant picture = browser->document()->resource(QTextDocument::ImageResource,
                                                           QUrl(QStringLiteral("images/handle.png")));
    // The resource may come back as a QImage or as raw bytes, so both are tried.
    QImage image = qvariant_cast<QImage>(picture);
    if (image.isNull())
        image.loadFromData(picture.toByteArray());
    QCOMPARE(image.size(), QSize(220, 110));

    // help.css colours the headings.
    QTextBlock block = browser->document()->begin();
    // Skips to the first level-one heading, whose colour the style sheet sets.
    while (block.isValid() && block.blockFormat().headingLevel() != 1)
        block = block.next();
    QVERIFY(block.isValid());
    QCOMPARE(block.charFormat().foreground().color(), QColor(0x1f, 0x3f, 0x6f));
}

void TestHelp::externalLinksOpenOutside()
{
    QTextBrowser *browser = ShowHelp();
    QVERIFY(browser);
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "OpenOutside");
    // The guard removes the handler even when a failed check returns from the slot early.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });
    OpenedOutside.clear();
    browser->setHtml(QStringLiteral("<p><a href=\"http://example.org/page.html\">elsewhere</a></p>"));
    // The source is kept to show later that clicking an outside link does not move the browser.
    const QUrl shown = browser->source();

    QVERIFY(ClickLink(browser, QStringLiteral("http://example.org/page.html")));
    QTRY_COMPARE(OpenedOutside, QList<QUrl>{QUrl(QStringLiteral("http://example.org/page.html"))});
    QCOMPARE(browser->source(), shown);

    // A link to a local file could start a program through the desktop: it goes nowhere.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "OpenOutside");
    const auto unsetFile = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    OpenedOutside.clear();
    browser->setHtml(QStringLiteral("<p><a href=\"file:///usr/bin/xterm\">run</a></p>"));
    QVERIFY(ClickLink(browser, QStringLiteral("file:///usr/bin/xterm")));
    // Gives a queued handler call 50 ms to arrive before checking that none came.
    QTest::qWait(50);
    QVERIFY(OpenedOutside.isEmpty());
}

void TestHelp::unusableFileIsReportedWithoutWindow_data()
{
    // A null QByteArray creates no file, while QByteArray("", 0) is not null and writes an empty
    // one.
    QTest::addColumn<QByteArray>("content"); // no content: no file at all
    QTest::addColumn<bool>("folder");

    QFile built(HelpFile());
    QVERIFY(built.open(QIODevice::ReadOnly));
    const QByteArray whole = built.readAll();
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("folder") << QByteArray() << true;
    QTest::newRow("empty") << QByteArray("", 0) << false;
    QTest::newRow("text") << QByteArray("This is not a help file.\n") << false;
    // Its directory still opens; its pages do not.
    QTest::newRow("first 8 KiB only") << whole.left(8192) << false;
}

void TestHelp::unusableFileIsReportedWithoutWindow()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("tavrel.chm"));
    if (folder)
        QVERIFY(QDir().mkdir(file));
    else if (!content.isNull()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool ownerless = false;
    TestSupport::ModalDriver<QMessageBox> message({}, [&](QMessageBox *box) {
        text = box->text();
        icon = box->icon();
        // The message must have no parent widget.
        ownerless = !box->parentWidget();
        box->close();
    });
    // Every unusable case must return null, raise exactly one critical message that names the
    // path, and leave no viewer behind.
    QCOMPARE(HtmlHelpA(nullptr, file, HH_DISPLAY_TOPIC, 0), nullptr);
    QVERIFY(message.ran());
    QVERIFY2(text.contains(file), qPrintable(text));
    QCOMPARE(icon, QMessageBox::Critical);
    QVERIFY(ownerless);
    QCOMPARE(OpenViewers(), 0);
    QVERIFY(!THelpViewer::Instance());
}

void TestHelp::otherCommandsAreIgnored()
{
    bool modalShown = false;
    QTimer watch;
    // Polls every 20 ms for a modal window, records it and closes it, so a modal raised by one of
    // the calls cannot block the test.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QApplication::activeModalWidget()) {
            modalShown = true;
            TestSupport::closeModalWindows();
        }
    });
    watch.start(20);
    for (const QString &file : {HelpFile(), QStringLiteral("missing.chm")}) {
        // Neither command value opens a window, with the built file or with a missing name.
        QCOMPARE(HtmlHelpA(nullptr, file, 1, 0), nullptr);
        QCOMPARE(HtmlHelpA(nullptr, file, 0x0F, 0), nullptr);
    }
    QVERIFY(!modalShown);
    QCOMPARE(OpenViewers(), 0);
}

void TestHelp::closedViewerIsGoneAndReopens()
{
    QTextBrowser *browser = ShowHelp();
    QVERIFY(browser);
    QPointer<QWidget> first = browser->window();
    QVERIFY(first->close());
    // Closing deletes the viewer, but only through a posted deferred delete, which is flushed here
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(!THelpViewer::Instance());

    browser = ShowHelp();
    QVERIFY(browser);
    // Reopening starts from the default topic, not from where the closed window was.
    QCOMPARE(PagePath(browser), QStringLiteral("/index.html"));
    QCOMPARE(OpenViewers(), 1);
}

void TestHelp::usableBesideTheModalDialog_data()
{
    QTest::addColumn<bool>("openFirst");
    QTest::newRow("opened from the dialog") << false;
    QTest::newRow("already open when the dialog opens") << true;
}

// Everything below goes through the windows, where Qt drops input to a blocked window.
void TestHelp::usableBesideTheModalDialog()
{
    QFETCH(bool, openFirst);
    // In the second row the viewer already exists before the dialog runs; it must be the same
    // window that the dialog's Help reaches.
    QPointer<QWidget> earlier = openFirst ? HtmlHelpA(nullptr, HelpBesideExecutable(), HH_DISPLAY_TOPIC, 0) : nullptr;
    QVERIFY(!openFirst || earlier);

    // QPointer, so that the guard and the timer below see null once the form is deleted.
    QPointer<Tfrmtavrel> form = new Tfrmtavrel;
    struct {
        QPointer<QWidget> viewer, again;
        QString afterLink, afterBack, afterSecondHelp;
        int viewers = 0;
    } seen;
    // Runs while form->exec() is in its loop and drives the editor and the help only through
    // clicks.
    TestSupport::ModalDriver<Tfrmtavrel> editor(QStringLiteral("frmtavrel"), [&](Tfrmtavrel *) {
        QToolButton *help = ToolButtonFor(form, "actHelp");
        // Without the button or an exposed form it returns at once, and the timer below ends the
        // dialog.
        if (!help || !QTest::qWaitForWindowExposed(form))
            return;
        Click(help);
        SpinIdle(50);
        seen.viewer = THelpViewer::Instance();
        if (seen.viewer) {
            auto *browser = seen.viewer->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
            if (ClickLink(browser, QStringLiteral("picture.html")))
                QTest::qWait(50);
            seen.afterLink = PagePath(browser);
            Click(Button(seen.viewer, "HelpBack"));
            QTest::qWait(50);
            seen.afterBack = PagePath(browser);
            if (ClickLink(browser, QStringLiteral("markup.html")))
                QTest::qWait(50);
            // A second Help click keeps the same window but shows its first page again.
            Click(help); // again: the same window, back at its first page
            SpinIdle(50);
            seen.again = THelpViewer::Instance();
            seen.afterSecondHelp = PagePath(browser);
            seen.viewers = OpenViewers();
        }
        if (QToolButton *cancel = ToolButtonFor(form, "actCancel"))
            Click(cancel); // the dialog is not blocked by the help either
    });
    // After ten seconds done(-1) ends exec, so a stuck run fails the mrCancel check instead of
    // hanging.
    QTimer::singleShot(10000, form, [&form] {
        if (form && form->isVisible())
            form->done(-1);
    });
    const int result = form->exec();
    // Once the explicit delete below has nulled the QPointer, this guard deletes nothing.
    const auto deleteForm = qScopeGuard([&form] { delete form; });

    QCOMPARE(result, int(mrCancel));
    // Once the dialog has closed, the help is tied to it no more, even while it still exists.
    QVERIFY(seen.viewer && seen.viewer->windowHandle());
    // QTRY because the viewer's transient parent is cleared only after the dialog has closed.
    QTRY_VERIFY(!seen.viewer->windowHandle()->transientParent());
    if (openFirst)
        QCOMPARE(seen.viewer, earlier);
    QCOMPARE(seen.afterLink, QStringLiteral("/picture.html"));
    QCOMPARE(seen.afterBack, QStringLiteral("/index.html"));
    QCOMPARE(seen.again, seen.viewer);
    QCOMPARE(seen.afterSecondHelp, QStringLiteral("/index.html"));
    QCOMPARE(seen.viewers, 1);

    // The dialog is gone; its help is not, and still answers.
    delete form;
    QVERIFY(seen.viewer && seen.viewer->isVisible());
    // The viewer has no parent and is still shown after the form is deleted, and a link click
    // still navigates.
    QVERIFY(!seen.viewer->parent());
    auto *browser = seen.viewer->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    QVERIFY(ClickLink(browser, QStringLiteral("editing.html")));
    QTRY_COMPARE(PagePath(browser), QStringLiteral("/editing.html"));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
