// The map check: what a browser will do with the map, kept up to date as the user works (see
// TMapCheckRunner), and never in the way of OK or Save.
#include "editor/frmtavrel.h"

#include "editor/findingsview.h"
#include "editor/hotspot.h"
#include "editor/hotspotlayer.h"
#include "editor/mapcheckrunner.h"
#include "model/mapcheck.h"
#include "platform/tfiledialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <algorithm>

void Tfrmtavrel::ApplicationEvents1Idle()
{
    if (FMapCheck) // not while the dialog is taken down
        FMapCheck->Look();
}

bool Tfrmtavrel::MapCheckCurrent() const
{
    return FMapCheck && FMapCheck->Current();
}

void Tfrmtavrel::lbMapCheckActivate(QListWidgetItem *Item)
{
    const int area = TFindingsView::Area(Item);
    THotSpot *spot = FHotSpots->Spot(area);
    if (!spot) {
        // What the map's own findings are about.
        const TFindingKind kind = TFindingsView::Kind(Item);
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
    const TFindingKind kind = TFindingsView::Kind(item);
    actScaleHotSpotsUpdate();
    const bool outside = (kind == TFindingKind::OutsidePicture || kind == TFindingKind::PartlyOutside) && actScaleHotSpots->isEnabled();
    // A covered area is cured by going before the first area over it.
    const int area = TFindingsView::Area(item);
    const QVector<int> over = TFindingsView::Over(item);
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
