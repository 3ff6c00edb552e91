// The detail panel: a view of the selected hotspot, refreshed when the dialog is idle, whose
// edits go straight into that hotspot.
#include "editor/frmtavrel.h"

#include "editor/displaysizefields.h"
#include "model/coords.h"
#include "model/hotspot.h"

namespace {
// Writing the value a control already shows must raise no change event.
void SetText(QLineEdit *edit, const QString &text)
{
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

void Tfrmtavrel::actHotSpotDeleteUpdate()
{
    THotSpot *spot = SelectedHotSpot();
    actHotSpotDelete->setEnabled(spot != nullptr);
    if (!spot) {
        SetText(eCoord, QString());
        SetText(eTitle, QString());
        SetText(eURL, QString());
        SetText(eTarget, QString());
        SetText(eAlt, QString());
        SetDetailsEnabled(false);
        FShownHotSpot = nullptr;
        return;
    }
    SetIndex(cbShape, ShapeIndex(spot->Shape()));
    ShowCoordinates(spot);
    SetText(eTitle, FromAnsi(spot->Title));
    SetText(eURL, FromAnsi(spot->URL));
    SetText(eTarget, FromAnsi(spot->Target));
    SetText(eAlt, FromAnsi(spot->Alt));
    cbColour->SetColorValue(spot->PenColor());
    // Text naming no style is left for the user to finish, until another hotspot is shown.
    if (cbPenStyle->PenStyle() != spot->PenStyle() || (spot != FShownHotSpot && !cbPenStyle->NamesStyle()))
        cbPenStyle->SetPenStyle(spot->PenStyle());
    SetDetailsEnabled(true);
    if (spot != FShownHotSpot)
        ++FEditRun; // another hotspot: typing there starts a step of its own
    FShownHotSpot = spot;
}

void Tfrmtavrel::ShowCoordinates(const THotSpot *spot)
{
    SetText(eCoord, FDisplaySize->CoordinatesText(spot->Shape(), spot->ImageBounds()));
    eCoord->setCursorPosition(0); // the numbers first, what follows them after
}

void Tfrmtavrel::SetDetailsEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(eCoord), static_cast<QWidget *>(eURL),
                       static_cast<QWidget *>(eTarget), static_cast<QWidget *>(lCoord),
                       static_cast<QWidget *>(lURL), static_cast<QWidget *>(lTarget),
                       static_cast<QWidget *>(lTitle), static_cast<QWidget *>(eTitle),
                       static_cast<QWidget *>(lAlt), static_cast<QWidget *>(eAlt)})
        w->setEnabled(enabled);
}

// Each edit goes into the history, whose step writes it into the hotspot; the refresh writing
// back the value it just read makes no step.
void Tfrmtavrel::eURLChange()
{
    if (const THotSpot *spot = SelectedHotSpot(); spot && Shows(eURL->text(), spot->URL))
        return;
    EditSelected(tr("Edit URL"), TStepKind::EditURL, [this](THotSpotState &s) { s.Area.URL = ToAnsi(eURL->text()); });
}

void Tfrmtavrel::eTargetChange()
{
    if (const THotSpot *spot = SelectedHotSpot(); spot && Shows(eTarget->currentText(), spot->Target))
        return;
    EditSelected(tr("Edit Target"), TStepKind::EditTarget,
                 [this](THotSpotState &s) { s.Area.Target = ToAnsi(eTarget->currentText()); });
}

void Tfrmtavrel::eTitleChange()
{
    if (const THotSpot *spot = SelectedHotSpot(); spot && Shows(eTitle->text(), spot->Title))
        return;
    EditSelected(tr("Edit Title"), TStepKind::EditTitle, [this](THotSpotState &s) { s.Area.Title = ToAnsi(eTitle->text()); });
}

void Tfrmtavrel::eAltChange()
{
    if (const THotSpot *spot = SelectedHotSpot(); spot && Shows(eAlt->text(), spot->Alt))
        return;
    EditSelected(tr("Edit Alt Text"), TStepKind::EditAlt, [this](THotSpotState &s) { s.Area.Alt = ToAnsi(eAlt->text()); });
}

void Tfrmtavrel::cbColourChange()
{
    EditSelected(tr("Change Colour"), TStepKind::Single, [this](THotSpotState &s) { s.Color = cbColour->ColorValue(); });
}

void Tfrmtavrel::cbPenStyleChange()
{
    if (cbPenStyle->NamesStyle())
        EditSelected(tr("Change Pen Style"), TStepKind::Single, [this](THotSpotState &s) { s.PenStyle = cbPenStyle->PenStyle(); });
}

void Tfrmtavrel::cbShapeChange()
{
    EditSelected(tr("Change Shape"), TStepKind::Single,
                 [this](THotSpotState &s) { s.Area.Shape = ShapeAtIndex(cbShape->currentIndex()); });
}
