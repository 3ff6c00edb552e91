// The three entry points a host calls. Kept between calls: the host reference, and whether the
// first dialog has been got ready yet.
#include "plugin/plugcom.h"

#include "editor/frmtavrel.h"
#include "editor/warmup.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace {
TPluginHost *Host = nullptr;

// Long enough after the host's start for its window to be up and painted; a user reaches the
// menu later than that.
constexpr int kWarmUpDelayMs = 500;
bool WarmUpOver = false; // done, or too late: a dialog has been asked for
QPointer<QTimer> WarmUpTimer;

// The timer runs code of this module: should the host unload it first, the timer goes too.
struct WarmUpTimerGuard {
    ~WarmUpTimerGuard() { delete WarmUpTimer.data(); }
} TheWarmUpTimerGuard;

void ScheduleWarmUp()
{
    if (WarmUpOver || WarmUpTimer || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    WarmUpTimer = new QTimer(QCoreApplication::instance());
    WarmUpTimer->setSingleShot(true);
    QObject::connect(WarmUpTimer, &QTimer::timeout, [] {
        WarmUpTimer->deleteLater();
        WarmUpOver = true;
        WarmUpDialog();
    });
    WarmUpTimer->start(kWarmUpDelayMs);
}

void CancelWarmUp()
{
    WarmUpOver = true;
    delete WarmUpTimer.data();
}
} // namespace

extern "C" {

TAVREL_EXPORT void TAVREL_CALL PluginInit(TPluginHost *host, TMenuItem *menuItem)
{
    Host = host;
    if (menuItem)
        menuItem->setText(QStringLiteral("&Tavrel"));
    // A first dialog costs several times a later one: the host's idle time pays instead.
    ScheduleWarmUp();
}

TAVREL_EXPORT void TAVREL_CALL PluginDescribe(QByteArray &description)
{
    // TAVREL_VERSION is the project's version, as the package and the host's --version show it.
    description = QByteArray("Tavrel Version " TAVREL_VERSION " (c) 2026 the Tavrel developers");
}

TAVREL_EXPORT void TAVREL_CALL PluginClick()
{
    // Widgets need a GUI application, and the markup needs somewhere to go.
    if (!Host || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    CancelWarmUp();
    // Tracked, not owned outright: should the owner be destroyed during the modal loop, the
    // dialog goes with it and there is nothing left to read or delete.
    QPointer<Tfrmtavrel> dialog = new Tfrmtavrel(qobject_cast<QWidget *>(Host->OwnerComponent));
    const auto destroyOnEveryPath = qScopeGuard([&dialog] { delete dialog.data(); });
    const int result = dialog->exec();
    if (dialog && result == mrOk)
        Host->InsertText(dialog->BuildMapMarkup());
}

}
