#include "editor/mapcheckrunner.h"

#include "document/mapdocument.h"

#include <QThread>
#include <QTimer>
#include <utility>

namespace {
// Past this many areas changed in place, checking the whole map costs about as much.
constexpr int MaxChangedAreas = 64;

bool SameButAreas(const TMapValues &a, const TMapValues &b)
{
    return a.Name == b.Name && a.ImageLocation == b.ImageLocation && a.IncludeImage == b.IncludeImage
        && a.PictureSize == b.PictureSize && a.DisplaySize == b.DisplaySize && a.LocationLoaded == b.LocationLoaded
        && a.PageName == b.PageName;
}
} // namespace

TMapCheckRunner::TMapCheckRunner(TMapDocument &document, const TChecker &checker, QObject *parent)
    : QObject(parent), FDocument(document), FChecker(checker)
{
    connect(&FDocument, &TMapDocument::AreaChanged, this, [this](int index) {
        if (FWholeMap || FChangedAreas.contains(index))
            return;
        FChangedAreas.append(index);
        FWholeMap = FChangedAreas.size() > MaxChangedAreas;
    });
    // Areas come, go or change places: every later area's number, and so its findings' words, changes.
    for (const auto signal : {&TMapDocument::AreaInserted, &TMapDocument::AreaRemoved})
        connect(&FDocument, signal, this, [this] { FWholeMap = true; });
    connect(&FDocument, &TMapDocument::AreaMoved, this, [this] { FWholeMap = true; });
    connect(&FDocument, &TMapDocument::AreasReset, this, [this] { FWholeMap = true; });
}

TMapCheckRunner::~TMapCheckRunner()
{
    if (FJob) {
        FJob->Stop = true;
        FThread->wait();
    }
}

bool TMapCheckRunner::Current() const
{
    return !FJob && FRevision == FDocument.Revision();
}

void TMapCheckRunner::Look()
{
    if (FRevision == FDocument.Revision())
        return;
    if (Recheck())
        return;
    // Gathering a big map's values takes milliseconds, and a run of typing changes it at every
    // key: the whole map is looked at no more than a tenth of the time.
    if (FLastLook.isValid() && FLastLook.nsecsElapsed() < 10 * FLookCost) {
        if (!FLookAgain) {
            FLookAgain = new QTimer(this);
            FLookAgain->setSingleShot(true);
            connect(FLookAgain, &QTimer::timeout, this, &TMapCheckRunner::Look);
        }
        if (!FLookAgain->isActive())
            FLookAgain->start(int((10 * FLookCost - FLastLook.nsecsElapsed()) / 1'000'000) + 1);
        return;
    }
    if (FJob) {
        FJob->Stop = true; // its answer would be dropped; its end starts the next
        return;
    }
    FLastLook.start();
    Start(FDocument.Values());
    FLookCost = FLastLook.nsecsElapsed();
}

bool TMapCheckRunner::Recheck()
{
    if (FJob || FWholeMap || FWork < 0 || FChangedAreas.isEmpty() || FMap.Areas.size() != FDocument.Count()
        || !SameButAreas(FMap, FDocument.ValuesButAreas()))
        return false;
    QVector<TAreaChange> changes;
    for (int index : std::as_const(FChangedAreas)) {
        changes.append({index, FMap.Areas[index]});
        FMap.Areas[index] = FDocument.Area(index).Area;
    }
    FChangedAreas.clear();
    QVector<int> judged;
    if (!RecheckMap(FMap, changes, FFindings, FWork, &judged)) {
        FWholeMap = true;
        return false;
    }
    FRevision = FDocument.Revision();
    emit Checked(FFindings, &judged);
    return true;
}

void TMapCheckRunner::Start(const TMapValues &map)
{
    FRevision = FDocument.Revision();
    // The changes counted from here are to the map this check looks at.
    FMap = map;
    FWork = -1;
    FChangedAreas.clear();
    FWholeMap = false;
    auto job = std::make_shared<TJob>();
    job->Map = map;
    job->Revision = FDocument.Revision();
    FJob = job;
    FThread = QThread::create([job, check = FChecker] { job->Findings = check(job->Map, &job->Stop, &job->Work); });
    FThread->setParent(this);
    connect(FThread, &QThread::finished, this, [this, job] { Done(job); });
    FThread->start(QThread::LowPriority);
    emit Started();
}

void TMapCheckRunner::Done(const std::shared_ptr<TJob> &job)
{
    FThread->deleteLater();
    FThread = nullptr;
    FJob.reset();
    if (job->Stop || job->Revision != FDocument.Revision()) {
        Start(FDocument.Values());
        return;
    }
    FFindings = job->Findings;
    FWork = job->Work;
    emit Checked(FFindings, nullptr);
}
