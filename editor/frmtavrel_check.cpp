// The map check: what a browser will do with the map, kept up to date as the user works (see
// TMapCheckRunner), and never in the way of OK or Save.
#include "editor/frmtavrel.h"

#include "document/arealistmodel.h"
#include "editor/arealistview.h"
#include "editor/hotspot.h"
#include "editor/hotspotlayer.h"
#include "editor/mapcheckrunner.h"
#include "model/mapcheck.h"
#include "platform/tbusyindicator.h"
#include "platform/tfiledialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QUndoStack>
#include <algorithm>

namespace {
constexpr int KindRole = Qt::UserRole + 1;
constexpr int OverRole = Qt::UserRole + 2; // the earlier areas over a covered one
}

void Tfrmtavrel::ApplicationEvents1Idle()
{
    if (FMapCheck) // not while the dialog is taken down
        FMapCheck->Look();
}

bool Tfrmtavrel::MapCheckCurrent() const
{
    return FMapCheck && FMapCheck->Current();
}

void Tfrmtavrel::ShowFindings(const QVector<TFinding> &findings, const QVector<int> *judged)
{
    // A keystroke seldom changes what is listed, and a list of thousands of wrapped lines takes
    // long to lay out and is read by no one.
    constexpr int MaxListed = 200;
    const qsizetype listed = std::min<qsizetype>(findings.size(), MaxListed);
    QStringList texts;
    texts.reserve(listed + 1);
    for (const TFinding &finding : findings.first(listed))
        texts << finding.Text;
    texts << QString::number(findings.size());
    if (texts != FFindingsShown) {
        lbMapCheck->clear();
        for (const TFinding &finding : findings.first(listed)) {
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
        // Out of the way while there is nothing to say: the picture keeps its room. A selected
        // hotspot in view stays in view as the list takes its room.
        if (lbMapCheck->isHidden() != findings.isEmpty()) {
            THotSpot *spot = SelectedHotSpot();
            const bool inView = spot && ScrollBox1->viewport()->rect().contains(spot->geometry());
            lMapCheck->setVisible(!findings.isEmpty());
            lbMapCheck->setVisible(!findings.isEmpty());
            if (inView && layout()) {
                layout()->activate();
                ScrollBox1->ScrollInView(spot->geometry());
            }
        }
        FFindingsShown = texts;
    }
    // Each area's first finding, in the list of areas and as the mark on its hotspot: only those
    // of the areas judged again, when the check says which.
    QHash<int, QString> first;
    const auto note = [&](const TFinding &finding) {
        if (finding.Area >= 0 && !first.contains(finding.Area))
            first.insert(finding.Area, finding.Text);
    };
    if (judged) {
        // The findings come area by area, the map's own first.
        const auto byArea = [](const TFinding &finding, int area) { return finding.Area < area; };
        for (int i : *judged)
            if (auto it = std::lower_bound(findings.begin(), findings.end(), i, byArea); it != findings.end() && it->Area == i)
                note(*it);
    } else {
        for (const TFinding &finding : findings)
            note(finding);
    }
    const QVector<THotSpot *> &spots = FHotSpots->Spots();
    bool changed = false;
    const auto mark = [&](int i) {
        const bool marked = first.contains(i);
        changed = changed || spots[i]->Marked() != marked;
        spots[i]->SetMarked(marked, false);
    };
    if (judged) {
        for (int i : *judged)
            if (i < spots.size()) {
                mark(i);
                FAreaList->Model().SetFinding(i, first.value(i));
            }
    } else {
        for (int i = 0; i < spots.size(); ++i)
            mark(i);
        FAreaList->Model().SetFindings(first);
    }
    // One repaint of the picture shows the marks that changed, however many.
    if (changed)
        Image1->update();
    if (FCheckBusy)
        FCheckBusy->End();
    emit MapChecked();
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
