// Says that a window is busy with something the user waits for: after a tenth of a second the
// busy cursor over it (the arrow with a clock: it still takes input), after a second a note in
// its status bar. The window keeps painting meanwhile, or the work is done in a moment.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

class TBusyIndicator : public QObject {
    Q_OBJECT
public:
    explicit TBusyIndicator(QWidget *over);
    ~TBusyIndicator() override;

    void Begin(const QString &note);
    void End();
    bool Busy() const { return FBusy; }

    // For work done on the thread that paints: the cursor at once, as no timer can fire while
    // it runs; nothing is painted meanwhile, so there is no note.
    class TScope {
    public:
        explicit TScope(QWidget *over);
        ~TScope();
        TScope(const TScope &) = delete;
        TScope &operator=(const TScope &) = delete;

    private:
        TBusyIndicator *FIndicator;
    };

private:
    void ShowCursor();
    void ShowNote();
    QPointer<QWidget> FOver;
    QTimer FCursorTimer, FNoteTimer;
    QString FNote;
    bool FBusy = false;
    bool FCursorShown = false;
};
