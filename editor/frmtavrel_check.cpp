// The map check: what a browser will do with the map, kept up to date as the user works, and
// never in the way of OK or Save. It runs on a thread of its own, so a map of thousands of
// areas costs the user no pause; a result that comes back for a map since changed is dropped.
#include "editor/frmtavrel.h"

#include "editor/hotspot.h"
#include "editor/hotspotlayer.h"
#include "model/mapcheck.h"
#include "platform/tbusyindicator.h"
#include "platform/tfiledialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>

namespace {
constexpr int KindRole = Qt::UserRole + 1;
constexpr int OverRole = Qt::UserRole + 2; // the earlier areas over a covered one
}

void Tfrmtavrel::ApplicationEvents1Idle()
{
    // Looked at only when the map has changed since.
    if (FCheckedRevision == FDocument->Revision())
        return;
    // Gathering a big map's values takes milliseconds, and a run of typing changes it at every
    // key: the map is looked at no more than a tenth of the time.
    if (FLastLook.isValid() && FLastLook.nsecsElapsed() < 10 * FLookCost) {
        if (!FLookAgain) {
            FLookAgain = new QTimer(this);
            FLookAgain->setSingleShot(true);
            connect(FLookAgain, &QTimer::timeout, this, &Tfrmtavrel::ApplicationEvents1Idle);
        }
        if (!FLookAgain->isActive())
            FLookAgain->start(int((10 * FLookCost - FLastLook.nsecsElapsed()) / 1'000'000) + 1);
        return;
    }
    if (FCheckJob) {
        FCheckJob->Stop = true; // its answer would be dropped; its end starts the next
        return;
    }
    FLastLook.start();
    StartCheck(MapValues());
    FLookCost = FLastLook.nsecsElapsed();
}

void Tfrmtavrel::StartCheck(const TMapValues &map)
{
    FCheckedRevision = FDocument->Revision();
    auto job = std::make_shared<TCheckJob>();
    job->Map = map;
    job->Revision = FDocument->Revision();
    FCheckJob = job;
    FCheckThread = QThread::create([job, check = MapChecker] { job->Findings = check(job->Map, &job->Stop); });
    FCheckThread->setParent(this);
    connect(FCheckThread, &QThread::finished, this, [this, job] { CheckDone(job); });
    FCheckThread->start(QThread::LowPriority);
    if (!FCheckBusy)
        FCheckBusy = new TBusyIndicator(this);
    FCheckBusy->Begin(tr("Checking the map..."));
}

void Tfrmtavrel::CheckDone(const std::shared_ptr<TCheckJob> &job)
{
    FCheckThread->deleteLater();
    FCheckThread = nullptr;
    FCheckJob.reset();
    if (job->Stop || job->Revision != FDocument->Revision()) {
        StartCheck(MapValues());
        return;
    }
    ShowFindings(job->Findings);
    FCheckBusy->End();
    emit MapChecked();
}

void Tfrmtavrel::ShowFindings(const QVector<TFinding> &findings)
{
    QStringList texts;
    QSet<int> marked;
    for (const TFinding &finding : findings) {
        texts << finding.Text;
        if (finding.Area >= 0)
            marked.insert(finding.Area);
    }
    if (texts != FFindingsShown) { // a keystroke seldom changes what is found
        lbMapCheck->clear();
        // A list of thousands of wrapped lines takes long to lay out and is read by no one.
        constexpr int MaxListed = 200;
        for (const TFinding &finding : findings.first(std::min<qsizetype>(findings.size(), MaxListed))) {
            auto *item = new QListWidgetItem(finding.Text, lbMapCheck);
            item->setData(Qt::UserRole, finding.Area);
            item->setData(KindRole, int(finding.Kind));
            if (!finding.Over.isEmpty())
                item->setData(OverRole, QVariant::fromValue(finding.Over));
        }
        if (findings.size() > MaxListed)
            (new QListWidgetItem(tr("... and %1 more").arg(findings.size() - MaxListed), lbMapCheck))->setData(Qt::UserRole, -1);
        lMapCheck->setText(findings.size() == 1 ? tr("Map check: 1 finding")
                                                : tr("Map check: %1 findings").arg(findings.size()));
        // Out of the way while there is nothing to say: the picture keeps its room.
        lMapCheck->setVisible(!findings.isEmpty());
        lbMapCheck->setVisible(!findings.isEmpty());
        FFindingsShown = texts;
    }
    ShowFindingsInList(findings);
    // One repaint of the picture shows the marks that changed, however many.
    const QVector<THotSpot *> &spots = FHotSpots->Spots();
    bool changed = false;
    for (int i = 0; i < spots.size(); ++i) {
        changed = changed || spots[i]->Marked() != marked.contains(i);
        spots[i]->SetMarked(marked.contains(i), false);
    }
    if (changed)
        Image1->update();
}

void Tfrmtavrel::lbMapCheckActivate(QListWidgetItem *Item)
{
    const int area = Item ? Item->data(Qt::UserRole).toInt() : -1;
    THotSpot *spot = FHotSpots->Spot(area);
    if (!spot) {
        // What the map's own findings are about.
        const auto kind = TFindingKind(Item ? Item->data(KindRole).toInt() : -1);
        (kind == TFindingKind::ImageNotLoaded || kind == TFindingKind::LocalImage ? eImage : eName)->setFocus();
        return;
    }
    ScrollBox1->ScrollInView(spot->geometry());
    FDocument->Select(area);
}

void Tfrmtavrel::lbMapCheckContextPopup(QPoint Pos)
{
    // Only a finding with a fix has a menu.
    const QListWidgetItem *item = lbMapCheck->itemAt(Pos);
    const auto kind = TFindingKind(item ? item->data(KindRole).toInt() : -1);
    actScaleHotSpotsUpdate();
    const bool outside = (kind == TFindingKind::OutsidePicture || kind == TFindingKind::PartlyOutside) && actScaleHotSpots->isEnabled();
    // A covered area is cured by going before the first area over it.
    const int area = item ? item->data(Qt::UserRole).toInt() : -1;
    const QVector<int> over = item ? item->data(OverRole).value<QVector<int>>() : QVector<int>();
    const bool covered = (kind == TFindingKind::Unreachable || kind == TFindingKind::PartlyCovered) && !over.isEmpty()
        && area >= 0 && area < FDocument->Count();
    if (!item || (kind != TFindingKind::LocalImage && !outside && !covered))
        return;
    actImageRelativeUpdate();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("MapCheckMenu"));
    if (covered) {
        const int first = *std::min_element(over.begin(), over.end());
        QAction *fix = menu.addAction(tr("Move area %1 in front of area %2").arg(area + 1).arg(first + 1));
        fix->setObjectName(QStringLiteral("actMoveInFront"));
        connect(fix, &QAction::triggered, this, [this, area, first] {
            FDocument->MoveArea(tr("Move Hotspot in Front"), area, first);
            FDocument->Select(first);
            ShowSelected();
        });
    } else {
        menu.addAction(outside ? actScaleHotSpots : actImageRelative);
    }
    menu.exec(lbMapCheck->viewport()->mapToGlobal(Pos));
}

void Tfrmtavrel::actImageRelativeUpdate()
{
    actImageRelative->setEnabled(QFileInfo(LocalFileOf(eImage->text())).isAbsolute());
}

void Tfrmtavrel::actImageRelativeExecute()
{
    const QString file = LocalFileOf(eImage->text());
    if (!QFileInfo(file).isAbsolute())
        return;
    // The page's folder, confirmed; without a page, a folder the user picks.
    QString folder = FPagePath.isEmpty() ? QString() : QFileInfo(FPagePath).absolutePath();
    if (!folder.isEmpty()) {
        const auto answer = QMessageBox::question(
            this, windowTitle(),
            tr("Make the image location relative to the page's folder %1?").arg(QDir::toNativeSeparators(folder)),
            QMessageBox::Yes | QMessageBox::No);
        activateWindow(); // the message box may not hand activation back by itself
        if (answer != QMessageBox::Yes)
            return;
    } else {
        TFileDialog dialog(this, tr("The folder of the page the map goes into"));
        dialog.setObjectName(QStringLiteral("PageFolderDialog"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setDirectory(QFileInfo(file).absolutePath());
        const bool chosen = dialog.Execute();
        activateWindow();
        if (!chosen)
            return;
        folder = dialog.FileName();
    }
    // A location in a page is a URL: its separators are forward slashes. The picture shown
    // keeps going with the location, or keeps not going with it.
    TMapProperties properties = FDocument->Properties();
    const bool pictured = properties.ImageLocation == properties.PictureLocation;
    properties.ImageLocation = ToAnsi(QDir::fromNativeSeparators(QDir(folder).relativeFilePath(file)));
    if (pictured)
        properties.PictureLocation = properties.ImageLocation;
    FDocument->EditProperties(tr("Make Image Location Relative"), properties);
}
