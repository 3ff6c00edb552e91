// The detail panel: a view of the selected hotspot, refreshed when the dialog is idle, whose
// edits go straight into that hotspot.
#include "editor/frmtavrel.h"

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
    FShownHotSpot = spot;
}

void Tfrmtavrel::ShowCoordinates(const THotSpot *spot)
{
    SetText(eCoord, FromAnsi(CoordinatesText(spot->Shape(), spot->ImageBounds())));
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

void Tfrmtavrel::eURLChange()
{
    if (THotSpot *spot = SelectedHotSpot())
        spot->URL = ToAnsi(eURL->text());
}

void Tfrmtavrel::eTargetChange()
{
    if (THotSpot *spot = SelectedHotSpot())
        spot->Target = ToAnsi(eTarget->currentText());
}

void Tfrmtavrel::eTitleChange()
{
    if (THotSpot *spot = SelectedHotSpot())
        spot->Title = ToAnsi(eTitle->text());
}

void Tfrmtavrel::eAltChange()
{
    if (THotSpot *spot = SelectedHotSpot())
        spot->Alt = ToAnsi(eAlt->text());
}

void Tfrmtavrel::cbColourChange()
{
    if (THotSpot *spot = SelectedHotSpot()) {
        spot->SetPenColor(cbColour->ColorValue());
        Handle1->SetColors(spot->PenColor(), spot->PenColor());
    }
}

void Tfrmtavrel::cbPenStyleChange()
{
    THotSpot *spot = SelectedHotSpot();
    if (spot && cbPenStyle->NamesStyle())
        spot->SetPenStyle(cbPenStyle->PenStyle());
}

void Tfrmtavrel::cbShapeChange()
{
    if (THotSpot *spot = SelectedHotSpot())
        spot->SetShape(ShapeAtIndex(cbShape->currentIndex()));
}
