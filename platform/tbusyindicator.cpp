#include "platform/tbusyindicator.h"

#include "platform/tstatusbar.h"

#include <QWidget>

namespace {
constexpr int CursorDelayMs = 100;
constexpr int NoteDelayMs = 1000;
} // namespace

TBusyIndicator::TBusyIndicator(QWidget *over) : QObject(over), FOver(over)
{
    FCursorTimer.setSingleShot(true);
    FNoteTimer.setSingleShot(true);
    connect(&FCursorTimer, &QTimer::timeout, this, &TBusyIndicator::ShowCursor);
    connect(&FNoteTimer, &QTimer::timeout, this, &TBusyIndicator::ShowNote);
}

TBusyIndicator::~TBusyIndicator()
{
    End();
}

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
    if (FCursorShown)
        window->unsetCursor();
    FCursorShown = false;
    if (auto *status = window->findChild<TStatusBar *>())
        status->setNote(QString());
}

void TBusyIndicator::ShowCursor()
{
    if (!FOver)
        return;
    QWidget *window = FOver->window();
    // A window with a cursor of its own is left as it is, so that End cannot take it away.
    if (window->testAttribute(Qt::WA_SetCursor) && window->cursor().shape() != Qt::ArrowCursor)
        return;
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
    delete FIndicator;
}
