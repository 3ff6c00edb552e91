// The three entry points a host calls. The host reference is the only state kept between calls.
#include "plugin/plugcom.h"

#include "editor/frmtavrel.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>

namespace {
TPluginHost *Host = nullptr;
}

extern "C" {

TAVREL_EXPORT void TAVREL_CALL PluginInit(TPluginHost *host, TMenuItem *menuItem)
{
    Host = host;
    if (menuItem)
        menuItem->setText(QStringLiteral("&Tavrel"));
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
    // Tracked, not owned outright: should the owner be destroyed during the modal loop, the
    // dialog goes with it and there is nothing left to read or delete.
    QPointer<Tfrmtavrel> dialog = new Tfrmtavrel(qobject_cast<QWidget *>(Host->OwnerComponent));
    const auto destroyOnEveryPath = qScopeGuard([&dialog] { delete dialog.data(); });
    const int result = dialog->exec();
    if (dialog && result == mrOk)
        Host->InsertText(dialog->BuildMapMarkup());
}

}
