// tavrel-host: loads the Tavrel plug-in the way a host application does.
#include "host/hostwindow.h"
#include "host/pluginlibrary.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <memory>

namespace {

// Exit codes: 0 markup written, description printed or window closed; 1 editor cancelled in
// --print mode; 2 plug-in missing or unusable, or a usage error.
constexpr int kCancelled = 1;
constexpr int kFailed = 2;

// Collects what the plug-in hands over; no owner, so the editor opens as a window of its own.
class CaptureHost final : public TPluginHost {
public:
    void InsertText(const QByteArray &Text) override
    {
        received += Text;
        called = true;
    }
    QByteArray received;
    bool called = false;
};

void printError(const QString &message)
{
    std::fprintf(stderr, "tavrel-host: %s\n", qPrintable(message));
}

// Writes `bytes` to standard output; the exit code.
int writeOut(const QByteArray &bytes)
{
    if (std::fwrite(bytes.constData(), 1, bytes.size(), stdout) != size_t(bytes.size()) || std::fflush(stdout) != 0) {
        printError(QStringLiteral("cannot write to standard output"));
        return kFailed;
    }
    return 0;
}

int runPrint(const PluginLibrary &plugin)
{
    CaptureHost host;
    QAction menuItem;
    plugin.init(&host, &menuItem);
    try {
        plugin.click();
    } catch (const std::exception &e) {
        printError(QStringLiteral("the plug-in failed: %1").arg(QString::fromLocal8Bit(e.what())));
        return kFailed;
    }
    if (!host.called)
        return kCancelled;
    // The exact bytes, unconverted: the markup is the product, not a log line.
    return writeOut(host.received);
}

int runDescribe(const PluginLibrary &plugin)
{
    return writeOut(plugin.describe() + '\n');
}

// Whether one of `options` is among the arguments before any "--".
bool argumentsHold(int argc, char **argv, std::initializer_list<QByteArrayView> options)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        if (arg == "--")
            break;
        if (std::find(options.begin(), options.end(), arg) != options.end())
            return true;
    }
    return false;
}

// With --print, standard error is for failures only: editors that run the host take anything
// there as an error (Geany) or insert it into the page (Vim, Emacs). So Qt's own warnings, such
// as those about the desktop's environment, are dropped; fatal messages still go through.
QtMessageHandler qtDefaultHandler = nullptr;
void dropAllButFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && qtDefaultHandler)
        qtDefaultHandler(type, context, message);
}

// QGuiApplication takes "-plugin <name>" (also spelled "--plugin") for itself and would swallow
// ours, so it is lifted out of argv before the application sees it and handed back afterwards.
QStringList takePluginOption(int &argc, char **argv)
{
    QStringList taken;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--") {
            while (i < argc)
                argv[kept++] = argv[i++];
            break;
        }
        if (arg == "--plugin") {
            taken << QStringLiteral("--plugin");  // without a value the parser reports it
            if (i + 1 < argc)
                taken << QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        if (arg.startsWith("--plugin=")) {
            taken << QString::fromLocal8Bit(arg);
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return taken;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList pluginArgs = takePluginOption(argc, argv);
    if (argumentsHold(argc, argv, {"--print"}))
        qtDefaultHandler = qInstallMessageHandler(dropAllButFatal);
    // Options that only print and exit need no window system, so they run on a plain
    // QCoreApplication: `tavrel-host --version` then works over ssh and in scripts without a display.
    const bool gui = !argumentsHold(argc, argv, {"--describe", "--version", "-v", "--help", "-h", "--help-all"});
    const std::unique_ptr<QCoreApplication> app =
        gui ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrel-host"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
    // Ties the window to the installed desktop entry, whose icon and name docks then show.
    if (gui)
        QGuiApplication::setDesktopFileName(QStringLiteral("org.tavrel.Tavrel"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Edits an HTML file as plain text; Plugins > Tavrel inserts an image map at the cursor.\n"
        "Exit codes: 0 done, 1 editor cancelled (--print), 2 plug-in unusable or bad usage."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption pluginOption(
        QStringLiteral("plugin"), QStringLiteral("Load the plug-in from <path> (default: tavrel.plg beside this program)."),
        QStringLiteral("path"));
    const QCommandLineOption printOption(
        QStringLiteral("print"),
        QStringLiteral("Run the map editor at once, without the editor window, and write the markup it returns "
                       "to standard output."));
    const QCommandLineOption describeOption(
        QStringLiteral("describe"), QStringLiteral("Print the plug-in's description and exit."));
    parser.addOption(pluginOption);
    parser.addOption(printOption);
    parser.addOption(describeOption);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("HTML file to edit."),
                                 QStringLiteral("[FILE.html]"));

    // parse() rather than process(): usage errors get our exit code, not QCommandLineParser's 1,
    // which --print reserves for a cancelled editor.
    const QStringList appArguments = QCoreApplication::arguments();
    if (!parser.parse(appArguments.first(1) + pluginArgs + appArguments.mid(1))) {
        printError(parser.errorText());
        return kFailed;
    }
    if (parser.isSet(helpOption))
        parser.showHelp(0);
    if (parser.isSet(versionOption))
        parser.showVersion();

    const QStringList files = parser.positionalArguments();
    const bool print = parser.isSet(printOption);
    if (files.size() > 1 || (print && !files.isEmpty())) {
        printError(print ? QStringLiteral("--print takes no file") : QStringLiteral("only one file can be edited"));
        return kFailed;
    }

    const QString pluginPath = parser.isSet(pluginOption)
        ? parser.value(pluginOption)
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tavrel.plg"));
    PluginLibrary plugin;
    if (!plugin.load(pluginPath)) {
        printError(plugin.errorString());
        if (gui && !print)
            QMessageBox::critical(nullptr, QStringLiteral("Tavrel Host"), plugin.errorString());
        return kFailed;
    }

    if (parser.isSet(describeOption))
        return runDescribe(plugin);
    if (print)
        return runPrint(plugin);

    HostWindow window(plugin);
    // An unreadable file has been reported; the window still opens, on an untitled document.
    if (!files.isEmpty())
        window.openFile(files.first());
    window.show();
    return QCoreApplication::exec();
}
