// The status bar's hint panel: the hint of whatever the pointer is over, or a message held there
// until a new hint comes (not the pointer leaving a control, nor coming back to the one whose
// use brought the message about).
#pragma once

#include <QString>

class QAction;
class TApplicationEvents;
class TStatusBar;

class THintPanel {
public:
    THintPanel(TStatusBar &bar, int panel, const TApplicationEvents &events) : FBar(bar), FPanel(panel), FEvents(events) {}

    // Says `message` until a new hint comes; `startHint` is the hint of what brought it about.
    void Hold(const QString &message, const QString &startHint);
    // Ends a held message at once, as a picture that loads makes a refusal stale.
    void Release();
    // The application's hint changed.
    void HintChanged();
    // `action`'s status tip becomes `hint`; a pointer resting on its button reads the new words.
    void Retell(QAction *action, const QString &hint);

private:
    TStatusBar &FBar;
    int FPanel;
    const TApplicationEvents &FEvents;
    bool FHeld = false;
    QString FHeldOver;
};
