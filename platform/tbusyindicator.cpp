#include "platform/tbusyindicator.h"

#include "platform/tstatusbar.h"

#include <QWidget>

namespace {
constexpr int CursorDelayMs = 100;
constexpr int NoteDelayMs = 1000;
// Several waits may overlap over one window: the cursor goes back when the last one ends.
constexpr char BusyCount[] = "_tavrel_busy";
} // namespace

TBusyIndicator::TBusyIndicator(QWidget *over) : QObject(over), FOver(over)
{
    FCursorTimer.setSingleShot(true);
    FNoteTimer.setSingleShot(true);
    connect(&FCursorTimer, &QTimer::timeout, this, &TBusyIndicator::ShowCursor);
    connect(&FNoteTimer, &QTimer::timeout, this, &TBusyIndicator::ShowNote);
}

// Nothing is given back here: an indicator goes with the widget it is over, whose window may
// be half destroyed by then.
TBusyIndicator::~TBusyIndicator() = default;

void TBusyIndicator::Begin(const QString &note)
{
    FNote = note;
    if (FBusy)
        return;
    FBusy = true;
    FCursorTimer.start(CursorDelayMs);
    FNoteTimer.start(NoteDelayMs);
}

void TBusyIndicator::End()
{
    if (!FBusy)
        return;
    FBusy = false;
    FCursorTimer.stop();
    FNoteTimer.stop();
    if (!FOver)
        return;
    QWidget *window = FOver->window();
    if (FCursorShown) {
        const int count = window->property(BusyCount).toInt() - 1;
        window->setProperty(BusyCount, count);
        if (count == 0)
            window->unsetCursor();
    }
    FCursorShown = false;
    if (auto *status = window->findChild<TStatusBar *>(); status && status->note() == FNote)
        status->setNote(QString());
}

void TBusyIndicator::ShowCursor()
{
    if (!FOver)
        return;
    QWidget *window = FOver->window();
    const int count = window->property(BusyCount).toInt();
    // A window with a cursor of its own is left as it is, so that End cannot take it away.
    if (count == 0 && window->testAttribute(Qt::WA_SetCursor) && window->cursor().shape() != Qt::ArrowCursor)
        return;
    window->setProperty(BusyCount, count + 1);
    if (count == 0)
        window->setCursor(Qt::BusyCursor);
    FCursorShown = true;
}

void TBusyIndicator::ShowNote()
{
    if (!FOver)
        return;
    if (auto *status = FOver->window()->findChild<TStatusBar *>())
        status->setNote(FNote);
}

TBusyIndicator::TScope::TScope(QWidget *over) : FIndicator(new TBusyIndicator(over))
{
    FIndicator->FBusy = true;
    FIndicator->ShowCursor();
}

TBusyIndicator::TScope::~TScope()
{
    FIndicator->End();
    delete FIndicator;
}
