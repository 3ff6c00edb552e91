// Open Map and Save Map: a map kept in an HTML file, read back with a real HTML parser.
#include "editor/frmtavrel.h"

#include "model/hotspot.h"
#include "model/mapfile.h"
#include "model/mapmarkup.h"
#include "model/mapreader.h"
#include "platform/picture.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {
// The file an image's src names on this computer, relative to the page's folder, or nothing
// when it names another place: nothing is fetched from the network.
QString LocalPicturePath(const QString &source, const QString &pageFolder)
{
    const QUrl url(source);
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty() || QFileInfo(source).isAbsolute())
        path = source;
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    return pageFolder + QLatin1Char('/') + path;
}
} // namespace

QString Tfrmtavrel::ChooseMapFile(QFileDialog::AcceptMode mode)
{
    const bool saving = mode == QFileDialog::AcceptSave;
    QFileDialog dialog(this, saving ? tr("Save Map") : tr("Open Map"));
    dialog.setObjectName(saving ? QStringLiteral("SaveMapDialog") : QStringLiteral("OpenMapDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("HTML files (*.html *.htm)"), tr("All files (*)")});
    if (saving)
        dialog.setDefaultSuffix(QStringLiteral("html"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void Tfrmtavrel::actSaveExecute()
{
    if (!CheckMapName())
        return;
    const QString path = ChooseMapFile(QFileDialog::AcceptSave);
    if (path.isEmpty())
        return;
    // The file always names its picture, so that opening it brings the picture back.
    TMapValues map = MapValues();
    map.IncludeImage = true;
    QString error;
    if (!SaveTextFile(path, WriteMapMarkup(map), &error))
        QMessageBox::critical(this, windowTitle(), tr("The map could not be saved to %1: %2.").arg(path, error));
}

void Tfrmtavrel::actOpenExecute()
{
    const QString path = ChooseMapFile(QFileDialog::AcceptOpen);
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<QByteArray> page = ReadTextFile(path, MaxMapFileBytes, &error);
    if (!page) {
        QMessageBox::critical(this, windowTitle(), tr("%1 could not be opened: %2.").arg(path, error));
        return;
    }
    const std::optional<TReadMap> map = ReadMapMarkup(*page);
    if (!map) {
        QMessageBox::warning(this, windowTitle(), tr("%1 holds no image map.").arg(path));
        return;
    }
    if (!ReplaceMap(*map, QFileInfo(path).absolutePath()))
        return;
    if (map->Skipped > 0)
        QMessageBox::information(this, windowTitle(),
                                 tr("%n area(s) of the map could not be opened and were left out: "
                                    "only RECT and CIRCLE areas with whole-number coordinates are kept.",
                                    nullptr, map->Skipped));
}

bool Tfrmtavrel::ReplaceMap(const TReadMap &map, const QString &pageFolder)
{
    const QList<THotSpot *> current = HotSpots();
    if (!current.isEmpty()
        && QMessageBox::question(this, windowTitle(),
                                 tr("Replace the %n hotspot(s) of this map with the map that was opened?",
                                    nullptr, int(current.size())))
            != QMessageBox::Yes)
        return false;
    Handle1->Detach();
    qDeleteAll(current);

    eName->setText(FromAnsi(map.Name));
    cbIncludeImage->setChecked(map.ImageUsesMap);
    if (map.ImageUsesMap) {
        eImage->setText(FromAnsi(map.ImageSource));
        const QString local = LocalPicturePath(FromAnsi(map.ImageSource), pageFolder);
        if (std::optional<QImage> picture = local.isEmpty() ? std::nullopt : LoadPictureFile(local))
            Image1->SetPicture(std::move(*picture));
    }
    for (const TAreaValues &area : map.Areas) {
        THotSpot *spot = CreateHotSpot(area.Shape, area.ImageBounds);
        spot->URL = area.URL;
        spot->Target = area.Target;
        spot->Title = area.Title;
    }
    return true;
}
