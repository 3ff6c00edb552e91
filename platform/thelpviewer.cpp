#include "platform/thelpviewer.h"

#include "platform/chmfile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString HelpScheme = QStringLiteral("chm");

QPointer<THelpViewer> TheViewer;

// The plug-in may be unloaded with its help still open, and the window's code goes with it:
// the window goes first. Once the application is gone there is nothing left to tear down.
struct TViewerReaper {
    ~TViewerReaper()
    {
        if (QCoreApplication::instance())
            delete TheViewer.data();
    }
} ViewerReaper;

QToolButton *NavigationButton(QWidget *parent, const char *name, const QString &text, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

THelpBrowser::THelpBrowser(QWidget *parent) : QTextBrowser(parent)
{
    // QTextBrowser would hand every scheme but file: and qrc: to the desktop, ours included.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &THelpBrowser::FollowLink);
}

THelpBrowser::~THelpBrowser() = default;

void THelpBrowser::SetFile(std::unique_ptr<TChmFile> file)
{
    FFile = std::move(file);
}

QUrl THelpBrowser::UrlFor(const QString &path)
{
    QUrl url;
    url.setScheme(HelpScheme);
    url.setPath(path);
    return url;
}

void THelpBrowser::FollowLink(const QUrl &url)
{
    // Only web and mail links leave the help; a file: or other link could run something.
    static const QStringList outside{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    if (url.scheme() == HelpScheme)
        setSource(url);
    else if (outside.contains(url.scheme(), Qt::CaseInsensitive))
        QDesktopServices::openUrl(url);
}

QVariant THelpBrowser::loadResource(int type, const QUrl &name)
{
    // While a page loads, source() still names the one before; the document's base already
    // names the new page's folder.
    QUrl url = name;
    if (url.isRelative())
        url = (document()->baseUrl().isEmpty() ? source() : document()->baseUrl()).resolved(name);
    if (url.scheme() != HelpScheme || !FFile)
        return {};
    if (std::optional<QByteArray> data = FFile->Read(url.path()))
        return *data;
    if (type == QTextDocument::HtmlResource)
        return tr("<p>This page is missing from the help file: %1</p>").arg(url.path().toHtmlEscaped());
    return {};
}

THelpViewer::THelpViewer()
{
    setObjectName(QStringLiteral("HelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Help left open must not keep the host running once its own windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(tr("Help"));
    resize(640, 520);

    FBrowser = new THelpBrowser(this);
    FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    FBack = NavigationButton(this, "HelpBack", tr("Back"), QStyle::SP_ArrowBack);
    FForward = NavigationButton(this, "HelpForward", tr("Forward"), QStyle::SP_ArrowForward);
    FHome = NavigationButton(this, "HelpHome", tr("Home"), QStyle::SP_DirHomeIcon);
    FBack->setEnabled(false);
    FForward->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 0);
    buttons->addWidget(FBack);
    buttons->addWidget(FForward);
    buttons->addWidget(FHome);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(buttons);
    layout->addWidget(FBrowser);

    connect(FBack, &QToolButton::clicked, FBrowser, &QTextBrowser::backward);
    connect(FForward, &QToolButton::clicked, FBrowser, &QTextBrowser::forward);
    connect(FHome, &QToolButton::clicked, this, &THelpViewer::ShowDefaultTopic);
    connect(FBrowser, &QTextBrowser::backwardAvailable, FBack, &QWidget::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, FForward, &QWidget::setEnabled);
    connect(FBrowser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = FBrowser->documentTitle();
        setWindowTitle(title.isEmpty() ? tr("Help") : title);
    });
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
}

THelpViewer *THelpViewer::Instance()
{
    return TheViewer;
}

THelpViewer *THelpViewer::ShowTopic(std::unique_ptr<TChmFile> file)
{
    const QString topic = file ? file->DefaultTopic() : QString();
    if (topic.isEmpty())
        return nullptr;
    if (!TheViewer)
        TheViewer = new THelpViewer;
    THelpViewer *viewer = TheViewer;
    viewer->FHomeUrl = THelpBrowser::UrlFor(topic);
    viewer->FBrowser->SetFile(std::move(file));
    viewer->ShowDefaultTopic();
    viewer->winId(); // a window to exempt before it shows, so it never starts out blocked
    viewer->FollowModalWindow();
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

void THelpViewer::ShowDefaultTopic()
{
    // The same address may now come from a different file: read it again.
    if (FBrowser->source() == FHomeUrl)
        FBrowser->reload();
    else
        FBrowser->setSource(FHomeUrl);
}

bool THelpViewer::event(QEvent *event)
{
    // Qt sends this once a modal window starts blocking this one; the exemption has to wait
    // until the blocking is done being worked out.
    if (event->type() == QEvent::WindowBlocked)
        QMetaObject::invokeMethod(this, &THelpViewer::FollowModalWindow, Qt::QueuedConnection);
    return QWidget::event(event);
}

// Qt lets no modal window block its transient children: becoming one, without a QObject
// parent, leaves this window usable beside the dialog and no part of it.
void THelpViewer::FollowModalWindow()
{
    QWindow *own = windowHandle();
    QWindow *modal = QGuiApplication::modalWindow();
    if (!own || !modal || modal == own || own->transientParent() == modal)
        return;
    own->setTransientParent(modal);
    // Once the dialog closes, let go, so no window manager ties this window to one that is
    // gone; should another modal window still be open, blocking brings the next one here.
    disconnect(FModalHidden);
    FModalHidden = connect(modal, &QWindow::visibleChanged, this, [this, modal](bool visible) {
        QWindow *own = windowHandle();
        if (!visible && own && own->transientParent() == modal)
            own->setTransientParent(nullptr);
    }, Qt::QueuedConnection);
}
