// Open Map and Save Map: a map kept in an HTML file, read back with a real HTML parser.
#include "editor/frmtavrel.h"

#include "model/coords.h"
#include "model/hotspot.h"
#include "model/mapfile.h"
#include "model/mapmarkup.h"
#include "model/mapreader.h"
#include "model/mapsave.h"
#include "platform/picture.h"
#include "platform/tfiledialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {
// The picture an image's src names, on this computer: relative to the page's folder, or an
// absolute path or file: URL. Nothing is fetched from the network.
std::optional<QImage> LoadPagePicture(const QString &source, const QString &pageFolder, QString *why)
{
    const QUrl url(source);
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty() || QFileInfo(source).isAbsolute())
        path = source;
    if (path.isEmpty()) {
        *why = source.isEmpty() ? QCoreApplication::translate("Tfrmtavrel", "the page gives no location")
                                : QCoreApplication::translate("Tfrmtavrel", "only pictures on this computer are opened");
        return std::nullopt;
    }
    if (!QFileInfo(path).isAbsolute())
        path = pageFolder + QLatin1Char('/') + path;
    return LoadPictureFile(path, why);
}
} // namespace

QString Tfrmtavrel::ChooseMapFile(QFileDialog::AcceptMode mode)
{
    const bool saving = mode == QFileDialog::AcceptSave;
    TFileDialog dialog(this, saving ? tr("Save Map") : tr("Open Map"));
    dialog.setObjectName(saving ? QStringLiteral("SaveMapDialog") : QStringLiteral("OpenMapDialog"));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("HTML files (*.html *.htm)"), tr("All files (*)")});
    if (saving) {
        dialog.setDefaultSuffix(QStringLiteral("html"));
        // What saving does to a file that is there depends on what it holds: asked after.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    return dialog.Execute() ? dialog.FileName() : QString();
}

void Tfrmtavrel::actSaveExecute()
{
    if (!CheckMapName())
        return;
    const QString path = ChooseMapFile(QFileDialog::AcceptSave);
    if (path.isEmpty())
        return;
    const QString file = QFileInfo(path).fileName();
    QString error;
    std::optional<QByteArray> existing;
    if (const QFileInfo info(path); info.exists() || info.isSymLink()) {
        existing = ReadTextFile(path, MaxMapFileBytes, &error);
        if (!existing) {
            QMessageBox::critical(this, windowTitle(),
                                  tr("The map could not be saved to %1: %2. Nothing was written.").arg(path, error));
            return;
        }
    }
    const TSavePlan plan = PlanMapSave(existing, MapValues());
    QString question;
    switch (plan.Action) {
    case TSaveAction::Create:
        break;
    case TSaveAction::ReplaceWhole:
        question = tr("%1 already exists. Replace it?").arg(file);
        break;
    case TSaveAction::UpdateInPage:
        question = plan.PageMap == ToAnsi(eName->text())
            ? tr("Update the map \"%1\" in %2?").arg(FromAnsi(plan.PageMap), file)
            : tr("Replace the map \"%1\" in %2 with the map \"%3\"?").arg(FromAnsi(plan.PageMap), file, eName->text());
        break;
    case TSaveAction::Refuse:
        QMessageBox::warning(this, windowTitle(),
                             plan.PageHasMaps
                                 ? tr("Save Map cannot tell exactly where the map lies in the page %1, so it leaves "
                                      "the page alone. Nothing was written.").arg(file)
                                 : tr("%1 is a web page without an image map. Save Map does not overwrite a page; "
                                      "nothing was written.").arg(file));
        return;
    }
    if (!question.isEmpty() && QMessageBox::question(this, windowTitle(), question) != QMessageBox::Yes)
        return;
    if (!SaveTextFile(path, plan.Text, &error))
        QMessageBox::critical(this, windowTitle(),
                              tr("The map could not be saved to %1: %2. %3")
                                  .arg(path, error, existing ? tr("The file was kept as it was.") : tr("Nothing was written.")));
    else
        FPageFolder = QFileInfo(path).absolutePath();
}

void Tfrmtavrel::actOpenExecute()
{
    const QString path = ChooseMapFile(QFileDialog::AcceptOpen);
    if (!path.isEmpty())
        OpenMapFile(path);
}

void Tfrmtavrel::OpenMapFile(const QString &path)
{
    QString error;
    const std::optional<QByteArray> page = ReadTextFile(path, MaxMapFileBytes, &error);
    if (!page) {
        QMessageBox::critical(this, windowTitle(), tr("%1 could not be opened: %2.").arg(path, error));
        return;
    }
    const TReadMap map = ReadMapMarkup(*page);
    switch (map.Problem) {
    case TMapProblem::None:
        break;
    case TMapProblem::NoMap:
        QMessageBox::warning(this, windowTitle(), tr("%1 holds no image map.").arg(path));
        return;
    case TMapProblem::Unreadable:
        QMessageBox::warning(this, windowTitle(),
                             tr("%1 has image maps, but the page is built in a way the HTML reader cannot follow, "
                                "so they cannot be opened.").arg(path));
        return;
    case TMapProblem::TooManyAreas:
        QMessageBox::warning(this, windowTitle(),
                             tr("The map \"%1\" in %2 has %L3 areas; Open Map opens maps of at most %L4 areas.")
                                 .arg(FromAnsi(map.Name), path).arg(map.AreaCount).arg(MaxMapAreas));
        return;
    }
    QStringList notes;
    if (!ReplaceMap(map, QFileInfo(path).absolutePath(), &notes))
        return;
    FPageFolder = QFileInfo(path).absolutePath();
    if (map.Skipped > 0)
        notes << tr("%n area(s) of the map could not be opened and were left out: only RECT and CIRCLE "
                    "areas with whole-number coordinates, within %L1 pixels of the picture, are kept.",
                    nullptr, map.Skipped).arg(MaxImageCoordinate);
    if (!notes.isEmpty())
        QMessageBox::information(this, windowTitle(), notes.join(QStringLiteral("\n\n")));
}

bool Tfrmtavrel::ReplaceMap(const TReadMap &map, const QString &pageFolder, QStringList *notes)
{
    const QList<THotSpot *> current = HotSpots();
    if (!current.isEmpty()
        && QMessageBox::question(this, windowTitle(),
                                 tr("Replace the %n hotspot(s) of this map with the map that was opened?",
                                    nullptr, int(current.size())))
            != QMessageBox::Yes)
        return false;
    QVector<THotSpotState> before;
    for (const THotSpot *spot : current)
        before.append(StateOf(spot));

    eName->setText(FromAnsi(map.Name));
    cbIncludeImage->setChecked(map.ImageUsesMap);
    if (map.ImageUsesMap) {
        // The page's picture, or none: never its location with another picture's size.
        const QString source = FromAnsi(map.ImageSource);
        QString why;
        std::optional<QImage> picture = LoadPagePicture(source, pageFolder, &why);
        if (!picture)
            notes->append(tr("The page's picture %1 was not loaded: %2. The map is shown without a picture; "
                             "Open Image loads one.").arg(source, why));
        Image1->SetPicture(picture ? std::move(*picture) : QImage());
        eImage->setText(source);
        FPictureLocation = source;
    } else {
        // The picture shown stays, with the location it came from.
        eImage->setText(FPictureLocation);
    }
    // One step brings the earlier hotspots back; the name, the picture and its location are
    // not in the history.
    QVector<THotSpotState> after;
    for (const TAreaValues &area : map.Areas) {
        THotSpotState state = NewHotSpotState(area.Shape, area.ImageBounds);
        state.Area = area;
        after.append(state);
    }
    FHistory->push(new TAllHotSpotsStep(*this, tr("Open Map"), std::move(before), std::move(after)));
    return true;
}
