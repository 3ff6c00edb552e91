/*
 * Shows in one status bar panel either the application's current hint or a message held over it. A
 * held message survives an empty hint and a return of the hint it was started with; any other
 * hint, or Release, ends the hold.
 */
#include "editor/hintpanel.h"

#include "platform/tapplicationevents.h"
#include "platform/tstatusbar.h"

#include <QAction>

void THintPanel::Hold(const QString &message, const QString &startHint)
{
    FBar.setPanelText(FPanel, message);
    FHeld = true;
    FHeldOver = startHint;
}

void THintPanel::Release()
{
    if (!FHeld)
        return;
    FHeld = false;
    FBar.setPanelText(FPanel, FEvents.Hint());
}

void THintPanel::HintChanged()
{
    const QString hint = FEvents.Hint();
    if (FHeld && (hint.isEmpty() || hint == FHeldOver))
        return;
    FHeld = false;
    FBar.setPanelText(FPanel, hint);
}

void THintPanel::Retell(QAction *action, const QString &hint)
{
    const QString old = action->statusTip();
    if (old == hint)
        return;
    action->setStatusTip(hint);
    // The panel is rewritten only while it still shows the old tip, so a held message or another
    // control's hint is left alone.
    if (!FHeld && FBar.panelText(FPanel) == old)
        FBar.setPanelText(FPanel, hint);
}
