/*
 * Carries out Open Map and Save Map between the document and HTML pages on disk. Opening reads the
 * page, parses its map, asks before anything is replaced, loads the page's picture where that
 * picture uses the map, and puts the whole map in as one undoable step. Saving reads any file
 * already at the path and plans the write from what that file holds. It then sets the picture
 * location relative to the page, asks or refuses as the plan says, checks that the file can be
 * written, and writes. FPagePath remembers the last page that was opened or saved, and the next
 * file dialog starts there.
 */
#include "editor/mapfilecommands.h"

#include "document/mapdocument.h"
#include "editor/displaysizefields.h"
#include "editor/frmtavrel.h" // FromAnsi
#include "editor/hintpanel.h"
#include "files/mapfile.h"
#include "files/picture.h"
#include "model/coords.h"
#include "model/mapmarkup.h"
#include "model/mapreader.h"
#include "model/mapsave.h"
#include "platform/tbusyindicator.h"
#include "platform/tfiledialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <optional>

namespace {
// The picture an image's src names, resolved against the page as a browser resolves it: the
// value as the parser read it (references decoded), percent-escapes decoded, and the query and
// fragment ignored for a file. Only files on this computer are opened.
std::optional<QImage> LoadPagePicture(const QByteArray &source, const QString &pagePath, QString *why)
{
    // Spaces at either end are trimmed, and tabs and line breaks are removed anywhere in the
    // value, before it is read as a URL.
    const QString value = QString::fromUtf8(source).trimmed().remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (value.isEmpty()) {
        *why = QCoreApplication::translate("TMapFileCommands", "the page gives no location");
        return std::nullopt;
    }
    // Worked example: a page at /site/a/index.html with the value ../img/p%20q.png resolves to the
    // file /site/img/p q.png. A value with its own scheme, such as http, stays non-local.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(pagePath).absoluteFilePath()).resolved(QUrl(value));
    if (!url.isLocalFile()) {
        *why = QCoreApplication::translate("TMapFileCommands", "only pictures on this computer are opened");
        return std::nullopt;
    }
    return LoadPictureFile(url.toLocalFile(), why);
}

// A picture location that is a path on this computer, as a link relative to the page's folder;
// anything else as it is.
QByteArray RelativeToPage(const QByteArray &location, const QString &pagePath)
{
    QString path = QString::fromUtf8(location);
    // A file: URL is first turned into a path; any relative path, or anything else that is not
    // absolute, is returned unchanged.
    if (const QUrl url(path); url.isLocalFile())
        path = url.toLocalFile();
    if (!QFileInfo(path).isAbsolute())
        return location;
    // Worked example: a page in /site/a with the picture at /site/img/p.png gives ../img/p.png.
    const QString relative = QDir(QFileInfo(pagePath).absolutePath()).relativeFilePath(QDir::cleanPath(path));
    return QUrl::toPercentEncoding(relative, "/!$'()*+,;=:@-._~"); // '&' escaped too: no reference begins
}
} // namespace

QString TMapFileCommands::ChooseFile(QFileDialog::AcceptMode mode)
{
    const bool saving = mode == QFileDialog::AcceptSave;
    TFileDialog dialog(&FWindow, saving ? tr("Save Map") : tr("Open Map"));
    dialog.setObjectName(saving ? QStringLiteral("SaveMapDialog") : QStringLiteral("OpenMapDialog"));
    dialog.setAcceptMode(mode);
    // Opening needs a file that exists; saving may name a new one.
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("HTML files (*.html *.htm)"), tr("All files (*)")});
    // Where the map came from, or last went: the page to save it back into.
    if (!FPagePath.isEmpty()) {
        dialog.setDirectory(QFileInfo(FPagePath).absolutePath());
        if (saving)
            dialog.selectFile(QFileInfo(FPagePath).fileName());
    }
    if (saving) {
        dialog.setDefaultSuffix(QStringLiteral("html"));
        // What saving does to a file that is there depends on what it holds: asked after.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    // Returns an empty string on cancel, and every caller takes that to mean there is nothing to
    // do.
    return dialog.Execute() ? dialog.FileName() : QString();
}

void TMapFileCommands::Save()
{
    const QString path = ChooseFile(QFileDialog::AcceptSave);
    if (path.isEmpty())
        return;
    const QString file = QFileInfo(path).fileName();
    QString error;
    std::optional<QByteArray> existing;
    // A link whose target is missing still counts as there, so it is read, and the save stops if
    // that read fails.
    if (const QFileInfo info(path); info.exists() || info.isSymLink()) {
        existing = ReadTextFile(path, MaxMapFileBytes, &error);
        if (!existing) {
            QMessageBox::critical(&FWindow, FWindow.windowTitle(),
                                  tr("The map could not be saved to %1: %2. Nothing was written.").arg(path, error));
            return;
        }
    }
    TMapValues values = FDocument.Values();
    // The busy scope is held in an optional so that it can end before any message box appears.
    std::optional<TBusyIndicator::TScope> planning(std::in_place, &FWindow); // a big page takes a while
    TSavePlan plan = PlanMapSave(existing, values);
    // A page gets a link it can keep, never a path that only means something on this computer.
    QString relativeNote;
    // This applies only when updating a map inside an existing page that includes the picture. The
    // plan is made again, so its text carries the relative location.
    if (plan.Action == TSaveAction::UpdateInPage && values.IncludeImage) {
        const QByteArray relative = RelativeToPage(values.ImageLocation, path);
        if (relative != values.ImageLocation) {
            values.ImageLocation = relative;
            plan = PlanMapSave(existing, values);
            relativeNote = QLatin1Char(' ') + tr("The picture goes in as %1, relative to the page.").arg(FromAnsi(relative));
        }
    }
    planning.reset();
    QString question;
    // Create asks nothing; ReplaceWhole and UpdateInPage ask before writing; Refuse explains why
    // and stops.
    switch (plan.Action) {
    case TSaveAction::Create:
        break;
    case TSaveAction::ReplaceWhole:
        question = tr("%1 already exists. Replace it?").arg(file);
        break;
    case TSaveAction::UpdateInPage:
        // A map of the same name is called an update; otherwise the question names both the map in
        // the page and the map being saved.
        question = (plan.PageMap == values.Name
                        ? tr("Update the map \"%1\" in %2?").arg(FromAnsi(plan.PageMap), file)
                        : tr("Replace the map \"%1\" in %2 with the map \"%3\"?").arg(FromAnsi(plan.PageMap), file, FLinks.Name()))
            + relativeNote;
        break;
    case TSaveAction::Refuse:
        QMessageBox::warning(&FWindow, FWindow.windowTitle(),
                             plan.Why == TRefusal::Encoding
                                 ? tr("%1 is written in the encoding %2, which Save Map cannot write; nothing was written.")
                                       .arg(file, QString::fromLatin1(plan.Encoding))
                                 : tr("%1 is a web page without an image map. Save Map does not overwrite a page; "
                                      "nothing was written.").arg(file));
        return;
    }
    // Whatever would stop the write is said before anything is asked.
    if (!CheckWritable(path, &error)) {
        // The last sentence depends on whether a file was there before, so it never claims to have
        // kept a file that did not exist.
        QMessageBox::critical(&FWindow, FWindow.windowTitle(),
                              tr("The map could not be saved to %1: %2. %3")
                                  .arg(path, error, existing ? tr("The file was kept as it was.") : tr("Nothing was written.")));
        return;
    }
    if (!question.isEmpty() && QMessageBox::question(&FWindow, FWindow.windowTitle(), question) != QMessageBox::Yes)
        return;
    // The busy indicator covers only the write itself, and it is gone before any error box opens.
    const bool saved = [&] {
        const TBusyIndicator::TScope busy(&FWindow);
        return SaveTextFile(path, plan.Text, &error);
    }();
    // FPagePath moves only when the write succeeded.
    if (!saved)
        QMessageBox::critical(&FWindow, FWindow.windowTitle(),
                              tr("The map could not be saved to %1: %2. %3")
                                  .arg(path, error, existing ? tr("The file was kept as it was.") : tr("Nothing was written.")));
    else
        FPagePath = QFileInfo(path).absoluteFilePath();
}

void TMapFileCommands::Open()
{
    const QString path = ChooseFile(QFileDialog::AcceptOpen);
    if (!path.isEmpty())
        OpenFile(path);
}

void TMapFileCommands::OpenFile(const QString &path)
{
    QString error;
    // Pages larger than MaxMapFileBytes are turned away here, with the reason in error.
    const std::optional<QByteArray> page = ReadTextFile(path, MaxMapFileBytes, &error);
    if (!page) {
        QMessageBox::critical(&FWindow, FWindow.windowTitle(), tr("%1 could not be opened: %2.").arg(path, error));
        return;
    }
    const TReadMap map = [&] {
        const TBusyIndicator::TScope busy(&FWindow);
        return ReadMapMarkup(*page);
    }();
    // Each problem is reported and stops the open before the document is touched.
    switch (map.Problem) {
    case TMapProblem::None:
        break;
    case TMapProblem::NoMap:
        QMessageBox::warning(&FWindow, FWindow.windowTitle(), tr("%1 holds no image map.").arg(path));
        return;
    case TMapProblem::Encoding:
        QMessageBox::warning(&FWindow, FWindow.windowTitle(),
                             tr("%1 is written in the encoding %2, which Open Map cannot read.")
                                 .arg(path, QString::fromLatin1(map.Encoding)));
        return;
    case TMapProblem::TooManyAreas:
        QMessageBox::warning(&FWindow, FWindow.windowTitle(),
                             tr("The map \"%1\" in %2 has %L3 areas; Open Map opens maps of at most %L4 areas.")
                                 .arg(FromAnsi(map.Name), path).arg(map.AreaCount).arg(MaxMapAreas));
        return;
    }
    QStringList notes;
    // False when the user declines to replace the current hotspots; FPagePath then stays as it
    // was.
    if (!ReplaceMap(map, path, &notes))
        return;
    FPagePath = QFileInfo(path).absoluteFilePath();
    if (map.Simplified)
        notes << tr("The page nests elements deeper, or gives a tag more attributes, than a browser builds; "
                    "Open Map read it without the excess.");
    // %n picks the singular or plural wording from the Skipped count.
    if (map.Skipped > 0)
        notes << tr("%n area(s) of the map could not be opened and were left out: only RECT and CIRCLE "
                    "areas with whole-number coordinates, within %L1 pixels of the picture, are kept.",
                    nullptr, map.Skipped).arg(MaxImageCoordinate);
    if (!notes.isEmpty())
        QMessageBox::information(&FWindow, FWindow.windowTitle(), notes.join(QStringLiteral("\n\n")));
}

bool TMapFileCommands::ReplaceMap(const TReadMap &map, const QString &pagePath, QStringList *notes)
{
    // The user is asked only when hotspots would be lost; an empty document is replaced without a
    // question.
    if (const int count = FDocument.Count();
        count > 0
        && QMessageBox::question(&FWindow, FWindow.windowTitle(),
                                 tr("Replace the %n hotspot(s) of this map with the map \"%1\" from %2?", nullptr, count)
                                     .arg(FromAnsi(map.Name), QFileInfo(pagePath).fileName()))
            != QMessageBox::Yes)
        return false;
    TMapProperties properties = FDocument.Properties();
    properties.Name = map.Name;
    properties.PageName = map.Name;
    // The picture is included when the page's own image uses this map.
    properties.IncludeImage = map.ImageUsesMap;
    std::optional<QImage> picture;
    if (map.ImageUsesMap) {
        // The page's picture, or none: never its location with another picture's size.
        QString why;
        // The decoded source value is used for loading, while ImageSource is what is shown and
        // stored as the location.
        picture = LoadPagePicture(map.ImageSourceValue, pagePath, &why);
        if (!picture) {
            notes->append(tr("The page's picture %1 was not loaded: %2. The map is shown without a picture; "
                             "Open Image loads one.").arg(FromAnsi(map.ImageSource), why));
            // An empty image rather than none, so the size below is 0 by 0 and not the size of the
            // picture shown now.
            picture = QImage();
        } else {
            FHints.Release(); // an earlier picture's refusal no longer holds
        }
        properties.ImageLocation = properties.PictureLocation = map.ImageSource;
    } else {
        // The picture shown stays, with the location it came from.
        properties.ImageLocation = properties.PictureLocation;
    }
    FHotSpotsPictureSize = QSize(); // the page's hotspots go with the page's picture
    // Worked example: when a loaded 800 by 600 picture is used, the page's areas are fitted
    // against 800 by 600; without a picture from the page, the current picture's size is used
    // instead.
    const QSize pictureSize = picture ? picture->size() : FLinks.PictureSize();
    QVector<THotSpotState> areas;
    areas.reserve(map.Areas.size());
    // FromPage also fills in the display size. Each area takes the pickers' colour and pen from
    // NewHotSpot, then its own values replace Area.
    for (const TAreaValues &area : FDisplaySize.FromPage(map, pictureSize, &properties.DisplaySize)) {
        THotSpotState state = FLinks.NewHotSpot(area.Shape, area.ImageBounds);
        state.Area = area;
        areas.append(state);
    }
    // One step: undone, it gives back the whole map as it was, picture and all.
    FDocument.ReplaceMap(tr("Open Map"), properties, areas, std::move(picture));
    return true;
}
