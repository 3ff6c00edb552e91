// Runs the built tavrel-host as a user or a script does: its options, what it prints, and its
// exit codes. --print is driven by a stand-in plug-in whose PluginClick inserts, cancels or throws.
//
// Environment: TAVREL_HOST (the program, with tavrel.plg beside it), TAVREL_FAKE_PLUGIN,
// TAVREL_PARTIAL_PLUGIN (the stand-in without PluginDescribe), TAVREL_VERSION (the project's).

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run RunHost(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(qEnvironmentVariable("TAVREL_HOST"), arguments);
    Run run;
    // Nothing here opens a window; a host still running at the deadline has hung.
    if (!host.waitForFinished(60000)) {
        host.kill();
        host.waitForFinished();
        run.err = "did not finish";
        return run;
    }
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.out = host.readAllStandardOutput();
    run.err = host.readAllStandardError();
    return run;
}

} // namespace

class TestHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void optionsAndExitCodes_data();
    void optionsAndExitCodes();
    void printOnlyOptionsNeedNoDisplay_data();
    void printOnlyOptionsNeedNoDisplay();
    void withoutADisplay_data();
    void withoutADisplay();
    void firstWindowLoadsNoImagePlugin();

private:
    QTemporaryDir m_dir;
    QString m_junk;
};

void TestHost::initTestCase()
{
    for (const char *name : {"TAVREL_HOST", "TAVREL_FAKE_PLUGIN", "TAVREL_PARTIAL_PLUGIN"})
        QVERIFY2(QFile::exists(qEnvironmentVariable(name)), name);
    QVERIFY(!qEnvironmentVariable("TAVREL_VERSION").isEmpty());
    QVERIFY(m_dir.isValid());
    m_junk = m_dir.filePath(QStringLiteral("junk.plg"));
    QFile junk(m_junk);
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a shared object\n") > 0);
}

// Arguments use {fake}, {partial}, {junk} and {dir} for paths made at run time. `out` is the
// whole of standard output, or with a trailing "..." its beginning; `err` a part of standard error.
void TestHost::optionsAndExitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("click");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QByteArray version = qgetenv("TAVREL_VERSION");
    const QByteArray markup = "<MAP NAME=\"fake\">\n<AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"x.html\">\n</MAP>\n";
    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << 0 << QByteArray("Usage: ...") << QByteArray();
    QTest::newRow("version") << QStringList{"--version"} << QByteArray() << 0 << "tavrel-host " + version + "\n"
                             << QByteArray();
    QTest::newRow("describe, plug-in beside the program")
        << QStringList{"--describe"} << QByteArray() << 0 << "Tavrel Version " + version + " ..." << QByteArray();
    QTest::newRow("describe, --plugin PATH") << QStringList{"--plugin", "{fake}", "--describe"} << QByteArray() << 0
                                             << QByteArray("Fake plug-in for tests\n") << QByteArray();
    QTest::newRow("describe, --plugin=PATH") << QStringList{"--plugin={fake}", "--describe"} << QByteArray() << 0
                                             << QByteArray("Fake plug-in for tests\n") << QByteArray();

    QTest::newRow("print, markup handed over")
        << QStringList{"--plugin", "{fake}", "--print"} << QByteArray("insert") << 0 << markup << QByteArray();
    QTest::newRow("print, cancelled") << QStringList{"--plugin", "{fake}", "--print"} << QByteArray("cancel") << 1
                                      << QByteArray() << QByteArray();
    QTest::newRow("print, plug-in throws") << QStringList{"--plugin", "{fake}", "--print"} << QByteArray("throw") << 2
                                           << QByteArray() << QByteArray("the plug-in failed: fake failure");

    QTest::newRow("missing plug-in") << QStringList{"--plugin", "{dir}/none.plg", "--print"} << QByteArray() << 2
                                     << QByteArray() << QByteArray("none.plg not found");
    QTest::newRow("plug-in is a folder") << QStringList{"--plugin", "{dir}", "--describe"} << QByteArray() << 2
                                         << QByteArray() << QByteArray("is not a file");
    QTest::newRow("plug-in is no shared object") << QStringList{"--plugin", "{junk}", "--print"} << QByteArray() << 2
                                                 << QByteArray() << QByteArray("cannot be loaded");
    QTest::newRow("plug-in lacks an entry point")
        << QStringList{"--plugin", "{partial}", "--describe"} << QByteArray() << 2 << QByteArray()
        << QByteArray("is not a Tavrel plug-in: it does not export PluginDescribe.");

    QTest::newRow("--plugin without a value") << QStringList{"--plugin"} << QByteArray() << 2 << QByteArray()
                                              << QByteArray("Missing value after '--plugin'");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QByteArray() << 2 << QByteArray()
                                    << QByteArray("Unknown option 'frobnicate'");
    QTest::newRow("print with a file") << QStringList{"--plugin", "{fake}", "--print", "page.html"} << QByteArray("insert")
                                       << 2 << QByteArray() << QByteArray("--print takes no file");
    QTest::newRow("two files") << QStringList{"a.html", "b.html"} << QByteArray() << 2 << QByteArray()
                               << QByteArray("only one file can be edited");
}

void TestHost::optionsAndExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, click);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    for (QString &argument : arguments) {
        argument.replace(QStringLiteral("{fake}"), qEnvironmentVariable("TAVREL_FAKE_PLUGIN"))
            .replace(QStringLiteral("{partial}"), qEnvironmentVariable("TAVREL_PARTIAL_PLUGIN"))
            .replace(QStringLiteral("{junk}"), m_junk)
            .replace(QStringLiteral("{dir}"), m_dir.path());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TAVREL_FAKE_CLICK"), QString::fromLatin1(click));
    const Run run = RunHost(arguments, environment);

    QVERIFY2(run.exitCode == exitCode,
             qPrintable(QStringLiteral("exit code %1, expected %2; stderr: %3")
                            .arg(run.exitCode)
                            .arg(exitCode)
                            .arg(QString::fromLocal8Bit(run.err))));
    if (out.endsWith("...")) {
        QVERIFY2(run.out.startsWith(out.chopped(3)), run.out.constData());
        QVERIFY2(run.out.size() > out.size() - 3 && run.out.endsWith('\n'), run.out.constData());
    } else {
        QCOMPARE(run.out, out);
    }
    QVERIFY2(run.err.contains(err), run.err.constData());
    // Editors that run --print take anything on standard error for a failure, or insert it into
    // the page; Qt's complaints about the environment (no XDG_RUNTIME_DIR here) must not get there.
    if (arguments.contains(QStringLiteral("--print")) && exitCode != 2)
        QVERIFY2(run.err.isEmpty(), run.err.constData());
    // A failure is explained on standard error in a line that names the program.
    if (exitCode == 2) {
        const QList<QByteArray> lines = run.err.split('\n');
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [&err](const QByteArray &line) {
                                 return line.startsWith("tavrel-host: ") && line.contains(err);
                             }),
                 run.err.constData());
    }
}

// Options that print and exit must work where no window system can be reached (a terminal over
// ssh, a build script): a GUI application would abort there before reading its options.
void TestHost::printOnlyOptionsNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--describe") << QStringList{"--describe"};
    QTest::newRow("--version") << QStringList{"--version"};
    QTest::newRow("--help") << QStringList{"--help"};
}

void TestHost::printOnlyOptionsNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const Run run = RunHost(arguments, environment);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY(!run.out.isEmpty());
}

// Where no window system can be reached, what cannot work says so and exits 2, as any usage error
// does: the command line is read before Qt looks for a display (and would abort with 134). `platform`
// is QT_QPA_PLATFORM, unset when empty: "xcb" names a window system that is not there.
void TestHost::withoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QByteArray>("err");

    const QByteArray usage = "Usage: tavrel-host [options] [FILE.html]";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QString() << usage;
    QTest::newRow("unknown option, xcb asked for") << QStringList{"--frobnicate"} << QStringLiteral("xcb") << usage;
    QTest::newRow("--plugin without a value") << QStringList{"--print", "--plugin"} << QStringLiteral("xcb")
                                              << QByteArray("Missing value after '--plugin'");
    QTest::newRow("two files") << QStringList{"a.html", "b.html"} << QString()
                               << QByteArray("only one file can be edited");
    QTest::newRow("--print") << QStringList{"--plugin", "{fake}", "--print"} << QString()
                             << QByteArray("--print needs a display");
    QTest::newRow("the editor window") << QStringList{"--plugin", "{fake}", "page.html"} << QString()
                                       << QByteArray("needs a display");
    // Qt's own options are still known, and still Qt's.
    QTest::newRow("-style, a Qt option") << QStringList{"-style", "fusion", "--print"} << QString()
                                         << QByteArray("--print needs a display");
}

void TestHost::withoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QByteArray, err);

    arguments.replaceInStrings(QStringLiteral("{fake}"), qEnvironmentVariable("TAVREL_FAKE_PLUGIN"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const Run run = RunHost(arguments, environment);
    QVERIFY2(run.exitCode == 2, qPrintable(QStringLiteral("exit code %1; stderr: %2")
                                               .arg(run.exitCode)
                                               .arg(QString::fromLocal8Bit(run.err))));
    QVERIFY2(run.err.startsWith("tavrel-host: "), run.err.constData());
    QVERIFY2(run.err.contains(err), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

void TestHost::firstWindowLoadsNoImagePlugin()
{
    // Qt tells of each plug-in library it loads; up to the window's first paint the host needs
    // none for pictures.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TAVREL_HOST_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    const Run run = RunHost({}, environment);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("tavrel.plg\" loaded library"), run.err.constData()); // the report is there
    QVERIFY2(!run.err.contains("imageformats/"), run.err.constData());
}

QTEST_GUILESS_MAIN(TestHost)
#include "tst_host.moc"
