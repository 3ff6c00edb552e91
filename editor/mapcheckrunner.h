// Keeps the map check's findings up to date with the document, without ever keeping the user
// waiting: a step that changed a few areas is judged again in place, at once; any other change
// has the whole map checked on a thread of its own, one check at a time, and an answer for a
// map since changed is dropped.
#pragma once

#include "model/mapcheck.h"

#include <QElapsedTimer>
#include <QObject>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class QTimer;
class TMapDocument;

class TMapCheckRunner : public QObject {
    Q_OBJECT
public:
    using TChecker = std::function<QVector<TFinding>(const TMapValues &, const std::atomic_bool *, qint64 *)>;

    // `checker` is read at each whole check, so its owner may put another in its place.
    TMapCheckRunner(TMapDocument &document, const TChecker &checker, QObject *parent = nullptr);
    // Our code runs on the check's thread: it is over before this returns.
    ~TMapCheckRunner() override;

    // Looks at the map if it changed since it was last looked at; meant for idle moments.
    void Look();
    // The findings last given are for the map as it is, and no check is running.
    bool Current() const;

signals:
    // A whole check has begun, which may take a while.
    void Started();
    // The findings for the map as it is. `judged`, when given, holds the only areas whose
    // findings may have changed since the last findings given; otherwise any may have.
    void Checked(const QVector<TFinding> &findings, const QVector<int> *judged);

private:
    struct TJob {
        TMapValues Map;
        quint64 Revision = 0;
        std::atomic_bool Stop = false;
        QVector<TFinding> Findings;
        qint64 Work = -1;
    };
    bool Recheck();
    void Start(const TMapValues &map);
    void Done(const std::shared_ptr<TJob> &job);

    TMapDocument &FDocument;
    const TChecker &FChecker;
    std::optional<quint64> FRevision; // of the map last looked at
    std::shared_ptr<TJob> FJob;       // the check running, if any
    QThread *FThread = nullptr;
    QElapsedTimer FLastLook;          // since the map's values were last gathered
    qint64 FLookCost = 0;             // and what that took, in nanoseconds
    QTimer *FLookAgain = nullptr;     // to look once more when a look was put off
    // What the findings given are for, and the areas changed in place since.
    TMapValues FMap;
    QVector<TFinding> FFindings;
    qint64 FWork = -1; // of the overlaps, -1 while the findings are not CheckMap's own
    QVector<int> FChangedAreas;
    bool FWholeMap = true;
};
