// Drives the built plug-in as a host does: dlopen, the three exported functions, and the dialog
// reached only through QObject/QWidget APIs by object name.
//
// Usage: tst_boundary PATH/TO/tavrel.plg [Qt Test options and test functions]
// (or set TAVREL_PLUGIN). The module keeps its host between calls, so the tests that need a
// module no PluginInit has reached come first; they skip themselves when run after another one.

#include "plugin/plugcom.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <malloc.h>

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace {

const QString kDialog = QStringLiteral("frmtavrel");
const QSize kPictureSize(64, 48);

struct HostRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class RecordingHost final : public TPluginHost {
public:
    explicit RecordingHost(QObject *owner = nullptr) { OwnerComponent = owner; }
    void InsertText(const QByteArray &Text) override
    {
        received << Text;
        if (refuse)
            throw HostRefused("host refused the markup");
    }
    QByteArrayList received;
    bool refuse = false;
};

template <typename T>
T *part(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

QString panelText(QWidget *dialog, int index)
{
    QObject *bar = dialog->findChild<QObject *>(QStringLiteral("StatusBar1"));
    QString text;
    if (!bar
        || !QMetaObject::invokeMethod(bar, "panelText", Qt::DirectConnection, Q_RETURN_ARG(QString, text),
                                      Q_ARG(int, index)))
        return QStringLiteral("<StatusBar1 has no panelText(int)>");
    return text;
}

// Types into a field after clicking it, as a user does.
void typeInto(QWidget *dialog, const char *field, const QString &text)
{
    auto *edit = part<QLineEdit>(dialog, field);
    QVERIFY2(edit, field);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
}

void tickIncludeImage(QWidget *dialog)
{
    auto *box = part<QCheckBox>(dialog, "cbIncludeImage");
    QVERIFY(box);
    QVERIFY(!box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, {}, TestSupport::indicatorCenter(box));
    QVERIFY(box->isChecked());
}

void clickAction(QWidget *dialog, const char *action)
{
    QVERIFY2(TestSupport::clickToolButton(dialog, QLatin1String(action)),
             qPrintable(QStringLiteral("no clickable tool button for %1").arg(QLatin1String(action))));
}

// Open Image, choosing `path` in the picture dialog.
void openPicture(QWidget *dialog, const QString &path)
{
    TestSupport::ModalDriver<QFileDialog> chooser(QStringLiteral("OpenPictureDialog1"), [&](QFileDialog *files) {
        QVERIFY(dialog->findChildren<QFileDialog *>().contains(files));
        QVERIFY2(TestSupport::chooseFile(files, path), "the picture dialog did not accept the file");
    });
    clickAction(dialog, "actOpenImage");
    QVERIFY2(chooser.ran(), "Open Image did not run OpenPictureDialog1 modally");
}

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; gcc ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Bytes handed out by the heap and not yet freed, less Qt's pixmap cache, which fills with
// each run's pixmaps up to its own limit and only then evicts.
std::size_t HeapInUse()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPixmapCache::clear();
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace

class tst_Boundary : public QObject {
    Q_OBJECT
public:
    explicit tst_Boundary(QString pluginPath) : m_pluginPath(std::move(pluginPath)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Only meaningful before any PluginInit in this process: keep them first.
    void clickWithoutHostDoesNothing();
    void describeIsTheSameBeforeAndAfterInit();
    // Only meaningful before any PluginClick in this process.
    void idleHostReadiesFirstDialogUnseen();

    void initCaptionsTheMenuItemOnly();
    void latestInitWins();
    void openImageFillsLocationAndSizesPicture();
    void okDeliversMarkupOnce_data();
    void okDeliversMarkupOnce();
    void cancelDeliversNothing_data();
    void cancelDeliversNothing();
    void okWithEmptyNameIsRefused();
    void everyRunStartsEmpty();
    void exceptionFromHostPropagatesAndDialogIsGone();
    void dialogBelongsToOwnerWindow_data();
    void dialogBelongsToOwnerWindow();
    void manyRunsKeepNothing();

private:
    void initPlugin(TPluginHost *host)
    {
        m_initCalled = true;
        m_pluginInit(host, &m_menuItem);
    }
    // PluginInit with `host`, then PluginClick, with `drive` working the dialog; true if it ran.
    bool runEditor(RecordingHost &host, const std::function<void(QWidget *)> &drive)
    {
        initPlugin(&host);
        m_clickCalled = true;
        TestSupport::ModalDriver<> editor(kDialog, drive);
        m_pluginClick();
        return editor.ran();
    }
    QByteArray expectedImageLine(const QByteArray &name) const
    {
        return "<IMG src=\"" + m_picture.toUtf8() + "\" border=\"0\" width=\"" + QByteArray::number(kPictureSize.width())
            + "\" height=\"" + QByteArray::number(kPictureSize.height()) + "\" usemap=\"#" + name + "\">\n";
    }

    QString m_pluginPath;
    TPluginClick m_pluginClick = nullptr;
    TPluginInit m_pluginInit = nullptr;
    TPluginDescribe m_pluginDescribe = nullptr;
    bool m_initCalled = false;
    bool m_clickCalled = false;
    QAction m_menuItem;
    QTemporaryDir m_dir;
    QString m_picture;
    QList<QPointer<QWidget>> m_leftovers;
};

void tst_Boundary::initTestCase()
{
    QVERIFY2(!m_pluginPath.isEmpty(), "pass the plug-in's path as the first argument or in TAVREL_PLUGIN");
    QVERIFY2(QFileInfo(m_pluginPath).isFile(), qPrintable(m_pluginPath + QStringLiteral(" not found")));
    // Never closed: the plug-in's meta-objects must outlive every widget it made.
    void *module = dlopen(QFile::encodeName(m_pluginPath).constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(module, dlerror());
    m_pluginClick = reinterpret_cast<TPluginClick>(dlsym(module, "PluginClick"));
    m_pluginInit = reinterpret_cast<TPluginInit>(dlsym(module, "PluginInit"));
    m_pluginDescribe = reinterpret_cast<TPluginDescribe>(dlsym(module, "PluginDescribe"));
    QVERIFY(m_pluginClick && m_pluginInit && m_pluginDescribe);

    QVERIFY(m_dir.isValid());
    // A space in the name: the location must come through whole.
    m_picture = m_dir.filePath(QStringLiteral("map picture.bmp"));
    QVERIFY(TestSupport::writePicture(m_picture, kPictureSize));
}

void tst_Boundary::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect|No such (slot|signal)")));
}

void tst_Boundary::cleanup()
{
    TestSupport::closeModalWindows();
    // Every path out of PluginClick destroys the dialog. Each leftover is reported once, by the
    // test that left it.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == kDialog && !m_leftovers.contains(window)) {
            m_leftovers << window;
            QFAIL("the editor dialog outlived PluginClick");
        }
    }
}

void tst_Boundary::clickWithoutHostDoesNothing()
{
    if (m_initCalled)
        QSKIP("PluginInit already ran in this process");
    TestSupport::ModalDriver<> anything({}, [](QWidget *window) {
        QFAIL(qPrintable(QStringLiteral("PluginClick without a host opened \"%1\"").arg(window->objectName())));
    });
    m_pluginClick();
    QVERIFY(!anything.ran());
    QVERIFY(!TestSupport::topLevelWidget(kDialog));
}

void tst_Boundary::describeIsTheSameBeforeAndAfterInit()
{
    if (m_initCalled)
        QSKIP("PluginInit already ran in this process");
    QByteArray before("stale text the plug-in must replace");
    m_pluginDescribe(before);
    QVERIFY2(before.startsWith("Tavrel Version 1.0 "), before.constData());
    QVERIFY2(before.size() > int(qstrlen("Tavrel Version 1.0 ")), "nothing follows the version");

    RecordingHost host;
    initPlugin(&host);
    QByteArray after;
    m_pluginDescribe(after);
    QCOMPARE(after, before);
}

// Notes what happens to dialogs of the editor anywhere in the application.
class DialogWatch : public QObject {
public:
    DialogWatch() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->objectName() == kDialog) {
            made += event->type() == QEvent::Polish;
            shown += event->type() == QEvent::Show;
        }
        return false;
    }
    int made = 0;
    int shown = 0;
};

// The first dialog of a process is made once ahead, while the host idles after PluginInit: it
// is painted off the screen, never shown, and nothing of it stays.
void tst_Boundary::idleHostReadiesFirstDialogUnseen()
{
    if (m_clickCalled)
        QSKIP("PluginClick already ran in this process");
    const qsizetype widgets = QApplication::allWidgets().size();
    DialogWatch watch;
    RecordingHost host;
    if (!m_initCalled)
        initPlugin(&host);
    QTRY_COMPARE_WITH_TIMEOUT(watch.made, 1, 20000);
    QCOMPARE(watch.shown, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    initPlugin(&host); // once a process, however often the host calls
    QTest::qWait(1000);
    QCOMPARE(watch.made, 1);
}

void tst_Boundary::initCaptionsTheMenuItemOnly()
{
    RecordingHost host;
    QAction item(QStringLiteral("placeholder"));
    m_initCalled = true;
    m_pluginInit(&host, &item);
    QCOMPARE(item.text(), QStringLiteral("&Tavrel"));

    // Choosing the item is the host's to wire; the plug-in connecting to it too would open the
    // editor twice in a host that does.
    TestSupport::ModalDriver<> anything({}, [](QWidget *window) {
        QFAIL(qPrintable(QStringLiteral("triggering the menu item opened \"%1\"").arg(window->objectName())));
    });
    item.trigger();
    QTest::qWait(50);
    QVERIFY(!anything.ran());
}

void tst_Boundary::latestInitWins()
{
    RecordingHost earlier;
    RecordingHost latest;
    initPlugin(&earlier);
    QVERIFY(runEditor(latest, [](QWidget *dialog) {
        typeInto(dialog, "eName", QStringLiteral("nav"));
        if (QTest::currentTestFailed())
            return;
        clickAction(dialog, "actOK");
    }));
    QVERIFY(earlier.received.isEmpty());
    QCOMPARE(latest.received, QByteArrayList{"<MAP NAME=\"nav\">\n</MAP>\n"});
}

void tst_Boundary::openImageFillsLocationAndSizesPicture()
{
    RecordingHost host;
    QVERIFY(runEditor(host, [this](QWidget *dialog) {
        auto *image = part<QWidget>(dialog, "Image1");
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(0, 0));
        openPicture(dialog, m_picture);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(part<QLineEdit>(dialog, "eImage")->text(), m_picture);
        QCOMPARE(image->size(), kPictureSize);
        QVERIFY(dialog->isVisible());

        // The picture takes pointer events now: panel 1 reads the position in picture pixels.
        // The first move into a window gives no Enter event, so move twice.
        QTest::mouseMove(image, QPoint(5, 5));
        QTest::mouseMove(image, QPoint(21, 14));
        QCOMPARE(panelText(dialog, 1), QStringLiteral("21x14"));
        clickAction(dialog, "actCancel");
    }));
    QVERIFY(host.received.isEmpty());
}

void tst_Boundary::okDeliversMarkupOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loadPicture");
    QTest::addColumn<bool>("tickInclude");
    QTest::addColumn<bool>("imageLine");

    QTest::newRow("no picture") << "nav" << false << false << false;
    QTest::newRow("picture included") << "nav" << true << true << true;
    QTest::newRow("picture, box unticked") << "nav" << true << false << false;
    QTest::newRow("box ticked, no picture") << "nav" << false << true << false;
    QTest::newRow("name of spaces") << "  " << false << false << false;
    QTest::newRow("name verbatim") << "a&b \"c\" <d>" << false << false << false;
}

void tst_Boundary::okDeliversMarkupOnce()
{
    QFETCH(QString, name);
    QFETCH(bool, loadPicture);
    QFETCH(bool, tickInclude);
    QFETCH(bool, imageLine);

    RecordingHost host;
    QVERIFY(runEditor(host, [&](QWidget *dialog) {
        if (loadPicture)
            openPicture(dialog, m_picture);
        if (QTest::currentTestFailed())
            return;
        typeInto(dialog, "eName", name);
        if (tickInclude && !QTest::currentTestFailed())
            tickIncludeImage(dialog);
        if (QTest::currentTestFailed())
            return;
        clickAction(dialog, "actOK");
        QVERIFY2(!dialog->isVisible(), "OK did not close the dialog");
    }));
    if (QTest::currentTestFailed())
        return;

    const QByteArray mapName = name.toUtf8();
    const QByteArray expected =
        (imageLine ? expectedImageLine(mapName) : QByteArray()) + "<MAP NAME=\"" + mapName + "\">\n</MAP>\n";
    QCOMPARE(host.received, QByteArrayList{expected});
}

void tst_Boundary::cancelDeliversNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("close box") << true;
}

void tst_Boundary::cancelDeliversNothing()
{
    QFETCH(bool, closeBox);

    RecordingHost host;
    QVERIFY(runEditor(host, [&](QWidget *dialog) {
        // Everything OK would need, so only the way out decides.
        typeInto(dialog, "eName", QStringLiteral("nav"));
        if (QTest::currentTestFailed())
            return;
        if (closeBox)
            TestSupport::closeLikeWindowManager(dialog);
        else
            clickAction(dialog, "actCancel");
        QVERIFY2(!dialog->isVisible(), "the dialog is still open");
    }));
    QVERIFY(host.received.isEmpty());
}

void tst_Boundary::okWithEmptyNameIsRefused()
{
    RecordingHost host;
    QString message;
    bool stayedOpen = false;
    QVERIFY(runEditor(host, [&](QWidget *dialog) {
        TestSupport::ModalDriver<QMessageBox> refusal({}, [&](QMessageBox *box) {
            message = box->text();
            QAbstractButton *dismiss = box->escapeButton() ? box->escapeButton() : box->buttons().value(0);
            QVERIFY(dismiss);
            QTest::mouseClick(dismiss, Qt::LeftButton);
            QVERIFY(!box->isVisible());
        });
        clickAction(dialog, "actOK");
        QVERIFY2(refusal.ran(), "no message box for the empty name");
        if (QTest::currentTestFailed())
            return;
        stayedOpen = dialog->isVisible();
        QCOMPARE(dialog->focusWidget(), part<QWidget>(dialog, "eName"));
        clickAction(dialog, "actCancel");
    }));
    QCOMPARE(message, QStringLiteral("Map name should be defined"));
    QVERIFY(stayedOpen);
    QVERIFY(host.received.isEmpty());
}

void tst_Boundary::everyRunStartsEmpty()
{
    // The first run leaves a name, a picture, the ticked box and a hotspot behind in its dialog.
    RecordingHost first;
    QVERIFY(runEditor(first, [this](QWidget *dialog) {
        openPicture(dialog, m_picture);
        if (QTest::currentTestFailed())
            return;
        typeInto(dialog, "eName", QStringLiteral("first"));
        if (QTest::currentTestFailed())
            return;
        tickIncludeImage(dialog);
        if (QTest::currentTestFailed())
            return;
        auto *image = part<QWidget>(dialog, "Image1");
        QTest::mousePress(image, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(image, QPoint(25, 20));
        QTest::mouseMove(image, QPoint(40, 30));
        QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(40, 30));
        clickAction(dialog, "actOK");
    }));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(first.received, QByteArrayList{expectedImageLine("first")
                                            + "<MAP NAME=\"first\">\n"
                                              "<AREA SHAPE=\"RECT\" COORDS=\"10,10,40,30\" HREF=\"\">\n"
                                              "</MAP>\n"});

    RecordingHost second;
    QVERIFY(runEditor(second, [](QWidget *dialog) {
        QCOMPARE(part<QLineEdit>(dialog, "eName")->text(), QString());
        QCOMPARE(part<QLineEdit>(dialog, "eImage")->text(), QString());
        QCOMPARE(part<QWidget>(dialog, "Image1")->size(), QSize(0, 0));
        QVERIFY(!part<QCheckBox>(dialog, "cbIncludeImage")->isChecked());
        typeInto(dialog, "eName", QStringLiteral("second"));
        if (QTest::currentTestFailed())
            return;
        clickAction(dialog, "actOK");
    }));
    // No hotspot came along either.
    QCOMPARE(second.received, QByteArrayList{"<MAP NAME=\"second\">\n</MAP>\n"});
}

void tst_Boundary::exceptionFromHostPropagatesAndDialogIsGone()
{
    RecordingHost host;
    host.refuse = true;
    initPlugin(&host);
    QPointer<QWidget> seen;
    TestSupport::ModalDriver<> editor(kDialog, [&](QWidget *dialog) {
        seen = dialog;
        typeInto(dialog, "eName", QStringLiteral("nav"));
        if (QTest::currentTestFailed())
            return;
        clickAction(dialog, "actOK");
    });
    QVERIFY_THROWS_EXCEPTION(HostRefused, m_pluginClick());
    QVERIFY(editor.ran());
    QCOMPARE(host.received.size(), 1);
    QVERIFY2(seen.isNull(), "the dialog outlived the exception");
    QVERIFY(!TestSupport::topLevelWidget(kDialog));
}

void tst_Boundary::dialogBelongsToOwnerWindow_data()
{
    QTest::addColumn<QString>("owner");
    QTest::newRow("host window") << "window";
    QTest::newRow("no owner") << "none";
    QTest::newRow("owner not a widget") << "object";
}

void tst_Boundary::dialogBelongsToOwnerWindow()
{
    QFETCH(QString, owner);

    QMainWindow window;
    window.setObjectName(QStringLiteral("hostWindow"));
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QObject plainObject;
    QObject *ownerComponent = owner == QLatin1String("window") ? &window
        : owner == QLatin1String("object")                     ? &plainObject
                                                               : nullptr;

    RecordingHost host(ownerComponent);
    QWidget *parentWindow = nullptr;
    QVERIFY(runEditor(host, [&](QWidget *dialog) {
        parentWindow = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        clickAction(dialog, "actCancel");
    }));
    QCOMPARE(parentWindow, owner == QLatin1String("window") ? static_cast<QWidget *>(&window) : nullptr);
}

// A full run, 200 times over: the heap settles after the first few runs and stays where it
// was, so nothing of a run outlives it. Qt's own widget-based file dialog keeps a few kilobytes
// each time it is used (Qt 6.4); that cost is measured here with a bare file dialog and allowed.
void tst_Boundary::manyRunsKeepNothing()
{
    const auto bareFileDialog = [this] {
        QDialog owner;
        QFileDialog files(&owner);
        files.setOption(QFileDialog::DontUseNativeDialog);
        TestSupport::ModalDriver<QFileDialog> chooser({}, [this](QFileDialog *dialog) {
            QVERIFY(TestSupport::chooseFile(dialog, m_picture));
        });
        files.exec();
    };
    const auto oneRun = [this](int i) {
        RecordingHost host;
        const bool ran = runEditor(host, [this, i](QWidget *dialog) {
            openPicture(dialog, m_picture);
            if (QTest::currentTestFailed())
                return;
            auto *image = part<QWidget>(dialog, "Image1");
            QTest::mousePress(image, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseMove(image, QPoint(20, 15));
            QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(20 + i % 7, 15));
            QTest::keyClicks(part<QLineEdit>(dialog, "eName"), QStringLiteral("m"));
            clickAction(dialog, "actOK");
        });
        QVERIFY(ran);
        QCOMPARE(host.received.size(), 1);
        QVERIFY(host.received[0].contains("<AREA SHAPE=\"RECT\""));
    };
    // Growth of the heap over `count` repetitions, after ten to settle.
    const auto growth = [](const std::function<void(int)> &repeat, int count) -> qint64 {
        for (int i = 0; i < 10 && !QTest::currentTestFailed(); ++i)
            repeat(i);
        const std::size_t before = HeapInUse();
        for (int i = 0; i < count && !QTest::currentTestFailed(); ++i)
            repeat(i);
        return qint64(HeapInUse()) - qint64(before);
    };
    const qint64 qtPerUse = std::max<qint64>(0, growth([&](int) { bareFileDialog(); }, 100) / 100);
    const qsizetype widgets = QApplication::allWidgets().size();
    const qint64 runs = growth(oneRun, 190);
    if (QTest::currentTestFailed())
        return;
    // Every widget of a run, owned or not, is gone with it.
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    // A picture or a dialog kept per run would be well over the margin.
    const qint64 allowed = 190 * (qtPerUse + 1024);
    QVERIFY2(runs < allowed, qPrintable(QStringLiteral("the heap grew by %1 bytes over 190 runs; Qt's file dialog "
                                                       "accounts for %2 bytes a use")
                                            .arg(runs)
                                            .arg(qtPerUse)));
}

int main(int argc, char *argv[])
{
    // CTest puts the plug-in first; anything after it is for Qt Test. Test functions never hold
    // a '/' or end in ".plg", so those tell the path apart.
    QString pluginPath = qEnvironmentVariable("TAVREL_PLUGIN");
    std::vector<char *> args(argv, argv + argc);
    if (argc > 1 && argv[1][0] != '-') {
        const QString first = QString::fromLocal8Bit(argv[1]);
        if (first.contains(QLatin1Char('/')) || first.endsWith(QLatin1String(".plg"))) {
            pluginPath = first;
            args.erase(args.begin() + 1);
        }
    }
    int count = int(args.size());
    args.push_back(nullptr);

    QApplication app(count, args.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_Boundary test(pluginPath);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, count, args.data());
}

#include "tst_boundary.moc"
