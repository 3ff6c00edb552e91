// The map check: what a browser will do with the map, kept up to date as the user works, and
// never in the way of OK or Save. It runs on a thread of its own, so a map of thousands of
// areas costs the user no pause; a result that comes back for a map since changed is dropped.
#include "editor/frmtavrel.h"

#include "model/hotspot.h"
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
}

void Tfrmtavrel::ApplicationEvents1Idle()
{
    // Gathering a big map's values takes milliseconds, and the loop idles after every event:
    // the map is looked at no more than a tenth of the time.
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
    FLastLook.start();
    // Looked at again only when the map has changed since.
    TMapValues map = MapValues();
    FLookCost = FLastLook.nsecsElapsed();
    if (FCheckedMap && *FCheckedMap == map)
        return;
    if (FCheckJob) {
        FCheckJob->Stop = true; // its answer would be dropped; its end starts the next
        return;
    }
    StartCheck(map);
}

void Tfrmtavrel::StartCheck(const TMapValues &map)
{
    FCheckedMap = map;
    auto job = std::make_shared<TCheckJob>();
    job->Map = map;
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
    TMapValues map = MapValues();
    if (job->Stop || map != job->Map) {
        StartCheck(map);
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
    // One repaint of the picture shows the marks that changed, however many.
    const QList<THotSpot *> spots = HotSpots();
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
    const QList<THotSpot *> spots = HotSpots();
    if (area < 0 || area >= spots.size()) {
        // What the map's own findings are about.
        const auto kind = TFindingKind(Item ? Item->data(KindRole).toInt() : -1);
        (kind == TFindingKind::ImageNotLoaded || kind == TFindingKind::LocalImage ? eImage : eName)->setFocus();
        return;
    }
    ScrollBox1->ScrollInView(spots[area]->geometry());
    Select(spots[area]);
}

void Tfrmtavrel::lbMapCheckContextPopup(QPoint Pos)
{
    // Only a finding with a fix has a menu.
    const QListWidgetItem *item = lbMapCheck->itemAt(Pos);
    if (!item || TFindingKind(item->data(KindRole).toInt()) != TFindingKind::LocalImage)
        return;
    actImageRelativeUpdate();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("MapCheckMenu"));
    menu.addAction(actImageRelative);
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
    // A location in a page is a URL: its separators are forward slashes.
    const QString relative = QDir::fromNativeSeparators(QDir(folder).relativeFilePath(file));
    // The picture shown keeps going with the location, or keeps not going with it.
    const QString before = eImage->text(), picturedBefore = FPictureLocation;
    const QString pictured = before == FPictureLocation ? relative : FPictureLocation;
    const auto put = [this](const QString &location, const QString &picture) {
        return [this, location, picture] {
            eImage->setText(location);
            FPictureLocation = picture;
        };
    };
    FHistory->push(new TValueStep(tr("Make Image Location Relative"), put(before, picturedBefore), put(relative, pictured)));
}
