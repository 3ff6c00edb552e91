// tavrel-host: loads the Tavrel plug-in the way a host application does.
#include "host/hoststyle.h"
#include "host/hostwindow.h"
#include "host/pluginlibrary.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <exception>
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

// With --print, standard error is for failures only: editors that run the host take anything
// there as an error (Geany) or insert it into the page (Vim, Emacs). So Qt's own warnings, such
// as those about the desktop's environment, are dropped; fatal messages still go through.
QtMessageHandler qtDefaultHandler = nullptr;
void dropAllButFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && qtDefaultHandler)
        qtDefaultHandler(type, context, message);
}

// QGuiApplication takes "-plugin <name>" (also spelled "--plugin") for itself and would act on
// ours, so it is taken out of argv before the application sees it; the parser has read it already.
void removePluginOption(int &argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--") {
            while (i < argc)
                argv[kept++] = argv[i++];
            break;
        }
        if (arg == "--plugin" || arg == "-plugin") {
            ++i; // and its value
            continue;
        }
        if (arg.startsWith("--plugin=") || arg.startsWith("-plugin="))
            continue;
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}

// The options Qt's GUI application takes for itself (from QGuiApplication's and QApplication's
// documentation). Our options are read before there is an application, so the parser must know
// them too, or `tavrel-host -style fusion page.html` would be a usage error; Qt reads them later.
void addQtOptions(QCommandLineParser &parser)
{
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "qwindowgeometry", "qwindowicon",
                             "qwindowtitle", "session", "display", "geometry", "style", "stylesheet", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : {"reverse", "widgetcount"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Whether Qt can find a window system: without one, QApplication aborts the program.
bool displayAvailable(const QCommandLineParser &parser)
{
    return parser.isSet(QStringLiteral("platform")) || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    removePluginOption(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrel-host"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));

    // The options are read before any application exists: a wrong command line, or a request that
    // cannot be met here, must be told as such and not end in Qt aborting for want of a display.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions); // Qt's own: -style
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
    addQtOptions(parser);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("HTML file to edit."),
                                 QStringLiteral("[FILE.html]"));

    // parse() rather than process(): usage errors get our exit code, not QCommandLineParser's 1,
    // which --print reserves for a cancelled editor.
    if (!parser.parse(arguments)) {
        printError(parser.errorText());
        // Without an application the parser names the program by a placeholder.
        std::fprintf(stderr, "\n%s",
                     qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                          QStringLiteral("tavrel-host"))));
        return kFailed;
    }
    if (parser.isSet(helpOption) || parser.isSet(versionOption) || parser.isSet(QStringLiteral("help-all"))) {
        // Prints and exits, naming the program as it was called, as Qt's parser does.
        QCoreApplication app(argc, argv);
        parser.process(arguments);
    }

    const QStringList files = parser.positionalArguments();
    const bool print = parser.isSet(printOption);
    const bool describe = parser.isSet(describeOption);
    if (files.size() > 1 || (print && !files.isEmpty())) {
        printError(print ? QStringLiteral("--print takes no file") : QStringLiteral("only one file can be edited"));
        return kFailed;
    }
    // Only --describe does without a window system; the editor needs one, with --print too.
    const bool gui = !describe;
    if (gui && !displayAvailable(parser)) {
        printError(print ? QStringLiteral("--print needs a display to show the map editor, and there is none "
                                          "(DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset)")
                         : QStringLiteral("the editor window needs a display, and there is none "
                                          "(DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset)"));
        return kFailed;
    }

    if (print)
        qtDefaultHandler = qInstallMessageHandler(dropAllButFatal);
    const std::unique_ptr<QCoreApplication> app =
        gui ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    // Ties the window to the installed desktop entry, whose icon and name docks then show.
    if (gui) {
        QGuiApplication::setDesktopFileName(QStringLiteral("org.tavrel.Tavrel"));
        QApplication::setStyle(new THostStyle);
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

    if (describe)
        return runDescribe(plugin);
    if (print)
        return runPrint(plugin);

    HostWindow window(plugin);
    // An unreadable file has been reported; the window still opens, on an untitled document.
    if (!files.isEmpty())
        window.openFile(files.first());
    if (qEnvironmentVariableIsSet("TAVREL_HOST_EXIT_AFTER_FIRST_PAINT"))
        ExitAfterFirstPaint(window);
    window.show();
    return QCoreApplication::exec();
}
