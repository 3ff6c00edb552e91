/*
 * Keeps the detail panel's fields in line with the document's selected area and turns the user's
 * edits of them into history steps. Refresh writes a field only where its text differs. Each text
 * Edit handler returns early when its field already shows the stored value, so a refresh never
 * records an edit of its own. Text edits carry a step kind and the run counter FRun. Keystrokes in
 * one field on one area therefore merge into one step until EndRun starts a new run. Colour, pen
 * style and shape changes are single steps.
 */
#include "editor/detailpanel.h"

#include "editor/frmtavrel.h"
#include "editor/hotspot.h"
#include "editor/hotspotlayer.h"
#include "model/coords.h"

namespace {
// Writing the value a control already shows must raise no change event.
void SetText(QLineEdit *edit, const QString &text)
{
    // Skipping an equal text also keeps the cursor where the user left it, since setText moves the
    // cursor to the end.
    if (edit->text() != text)
        edit->setText(text);
}

void SetText(QComboBox *combo, const QString &text)
{
    if (combo->currentText() != text)
        combo->setCurrentText(text);
}

// The field shows `value` already: what the refresh wrote, not an edit. A value the field
// cannot show exactly (bytes that are not UTF-8) stays as it is until the user edits it.
bool Shows(const QString &text, const QByteArray &value)
{
    return text == FromAnsi(value);
}

void SetIndex(QComboBox *combo, int index)
{
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
}
} // namespace

TDetailPanel::TDetailPanel(TMapDocument &document, THotSpotLayer &hotSpots, Ui::frmtavrel &ui, QObject *parent)
    : QObject(parent), FDocument(document), FHotSpots(hotSpots), FUi(ui)
{
}

void TDetailPanel::Refresh()
{
    const int selected = FDocument.Selected();
    THotSpot *spot = FHotSpots.Spot(selected);
    FUi.actHotSpotDelete->setEnabled(spot != nullptr);
    // With no hotspot for the selection, as when nothing is selected, the fields are emptied and
    // disabled.
    if (!spot) {
        for (QLineEdit *edit : {FUi.eCoord, FUi.eTitle, FUi.eURL, FUi.eAlt})
            SetText(edit, QString());
        // eTarget is a combo box, so it takes the combo overload of SetText.
        SetText(FUi.eTarget, QString());
        SetEnabled(false);
        // Forgetting the shown hotspot makes the next one count as another hotspot, so a run ends
        // and the pen style text is reset.
        FShown = nullptr;
        return;
    }
    const THotSpotState &state = FDocument.Area(selected);
    SetIndex(FUi.cbShape, ShapeIndex(state.Area.Shape));
    ShowCoordinates();
    SetText(FUi.eTitle, FromAnsi(state.Area.Title));
    SetText(FUi.eURL, FromAnsi(state.Area.URL));
    SetText(FUi.eTarget, FromAnsi(state.Area.Target));
    SetText(FUi.eAlt, FromAnsi(state.Area.Alt));
    FUi.cbColour->SetColorValue(state.Color);
    // Text naming no style is left for the user to finish, until another hotspot is shown.
    if (FUi.cbPenStyle->PenStyle() != state.PenStyle || (spot != FShown && !FUi.cbPenStyle->NamesStyle()))
        FUi.cbPenStyle->SetPenStyle(state.PenStyle);
    SetEnabled(true);
    if (spot != FShown)
        EndRun(); // another hotspot: typing there starts a step of its own
    FShown = spot;
}

void TDetailPanel::ShowCoordinates()
{
    if (const int selected = FDocument.Selected(); selected >= 0) {
        const TAreaValues &area = FDocument.Area(selected).Area;
        // A CoordinatesText function set on the panel takes precedence; otherwise the markup's own
        // numbers are shown.
        SetText(FUi.eCoord, CoordinatesText ? CoordinatesText(area.Shape, area.ImageBounds)
                                            : FromAnsi(::CoordinatesText(area.Shape, area.ImageBounds)));
        FUi.eCoord->setCursorPosition(0); // the numbers first, what follows them after
    }
}

void TDetailPanel::SetEnabled(bool enabled)
{
    // The shape, colour and pen style boxes are not in this list and keep their enabled state.
    for (QWidget *w : std::initializer_list<QWidget *>{FUi.eCoord, FUi.eURL, FUi.eTarget, FUi.lCoord, FUi.lURL,
                                                       FUi.lTarget, FUi.lTitle, FUi.eTitle, FUi.lAlt, FUi.eAlt})
        w->setEnabled(enabled);
}

void TDetailPanel::EditSelected(const QString &text, TStepKind kind, const std::function<void(THotSpotState &)> &edit)
{
    const int index = FDocument.Selected();
    // With nothing selected, the edit is dropped and makes no step.
    if (index < 0)
        return;
    // A copy of the whole state is changed and handed over, so the step holds the area's full
    // values before and after, not just the one field.
    THotSpotState state = FDocument.Area(index);
    edit(state);
    // FRun stays the same for each keystroke until EndRun, which lets EditArea merge them. For
    // example, typing "abc" into one area's URL gives one "Edit URL" step.
    FDocument.EditArea(text, index, state, kind, FRun);
}

// The refresh writing back the value it just read makes no step.
void TDetailPanel::EditURL()
{
    if (const int at = FDocument.Selected(); at >= 0 && Shows(FUi.eURL->text(), FDocument.Area(at).Area.URL))
        return;
    EditSelected(tr("Edit URL"), TStepKind::EditURL, [this](THotSpotState &s) { s.Area.URL = ToAnsi(FUi.eURL->text()); });
}

void TDetailPanel::EditTarget()
{
    if (const int at = FDocument.Selected(); at >= 0 && Shows(FUi.eTarget->currentText(), FDocument.Area(at).Area.Target))
        return;
    EditSelected(tr("Edit Target"), TStepKind::EditTarget,
                 [this](THotSpotState &s) { s.Area.Target = ToAnsi(FUi.eTarget->currentText()); });
}

void TDetailPanel::EditTitle()
{
    if (const int at = FDocument.Selected(); at >= 0 && Shows(FUi.eTitle->text(), FDocument.Area(at).Area.Title))
        return;
    EditSelected(tr("Edit Title"), TStepKind::EditTitle, [this](THotSpotState &s) { s.Area.Title = ToAnsi(FUi.eTitle->text()); });
}

void TDetailPanel::EditAlt()
{
    if (const int at = FDocument.Selected(); at >= 0 && Shows(FUi.eAlt->text(), FDocument.Area(at).Area.Alt))
        return;
    EditSelected(tr("Edit Alt Text"), TStepKind::EditAlt, [this](THotSpotState &s) { s.Area.Alt = ToAnsi(FUi.eAlt->text()); });
}

void TDetailPanel::EditColour()
{
    // Single steps never merge, so each colour picked can be undone on its own.
    EditSelected(tr("Change Colour"), TStepKind::Single, [this](THotSpotState &s) { s.Color = FUi.cbColour->ColorValue(); });
}

void TDetailPanel::EditPenStyle()
{
    // Pen style text that names no style makes no step, so a half-typed name is not stored.
    if (FUi.cbPenStyle->NamesStyle())
        EditSelected(tr("Change Pen Style"), TStepKind::Single, [this](THotSpotState &s) { s.PenStyle = FUi.cbPenStyle->PenStyle(); });
}

void TDetailPanel::EditShape()
{
    EditSelected(tr("Change Shape"), TStepKind::Single,
                 [this](THotSpotState &s) { s.Area.Shape = ShapeAtIndex(FUi.cbShape->currentIndex()); });
}
