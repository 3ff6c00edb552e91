// The window, its commands and its background picture.
#include "editor/frmtavrel.h"

#include "editor/accessibility.h"
#include "editor/toolpictures.h"
#include "model/coords.h"
#include "model/hotspot.h"
#include "model/mapmarkup.h"
#include "model/mapreader.h"
#include "platform/htmlhelp.h"
#include "platform/picture.h"
#include "platform/tactionlist.h"
#include "platform/tapplicationevents.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QThread>
#include <QUndoStack>

Tfrmtavrel::Tfrmtavrel(QWidget *owner) : QDialog(owner)
{
    InstallAccessibility();
    setupUi(this);
    setWindowIcon(ToolPictures()[tpOpenImage]);
    ActionList1 = new TActionList(this, ToolPictures());
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    ApplicationEvents1 = new TApplicationEvents(this);
    ApplicationEvents1->setObjectName(QStringLiteral("ApplicationEvents1"));
    connect(ApplicationEvents1, &TApplicationEvents::OnHint, this, &Tfrmtavrel::ApplicationEvents1Hint);
    connect(ApplicationEvents1, &TApplicationEvents::OnIdle, this, &Tfrmtavrel::ApplicationEvents1Idle);
    // Shift and Ctrl presses on the handle, as on a hotspot; keys on it and on the picture.
    Handle1->installEventFilter(this);
    ScrollBox1->installEventFilter(this);
    // A hotspot may be dragged anywhere over the picture, also where it is scrolled out of view.
    Handle1->DragArea = [this] { return ScrollBox1->viewport()->rect() | Image1->geometry(); };
    FHistory = new QUndoStack(this);
    FHistory->setUndoLimit(1000);
    // Typing in another field, or anywhere else, ends a run of typing.
    FFocusMoves = connect(qApp, &QApplication::focusChanged, this, [this] { ++FEditRun; });
    FormCreate();
}

Tfrmtavrel::~Tfrmtavrel()
{
    // Hidden while the form is whole: hiding sends its controls events (the pointer leaving
    // them) that its handlers take; so does destroying the control with the focus.
    hide();
    disconnect(FFocusMoves);
    // The check's thread runs our code: it must be over before the plug-in may be unloaded.
    if (FCheckJob) {
        FCheckJob->Stop = true;
        FCheckThread->wait();
    }
}

void Tfrmtavrel::FormCreate()
{
    // An empty picture takes no room and receives no pointer events.
    Image1->setGeometry(0, 0, 0, 0);
    cbShape->setCurrentIndex(0);
    // A field holds a value as long as a page can give it; Qt's default cuts at 32,767.
    for (QLineEdit *edit : {eURL, eTitle, eAlt, eTarget->lineEdit(), eName, eImage})
        edit->setMaxLength(int(MaxMapFileBytes));
    FollowZoom(); // shows the zoom, 100 %
}

QList<THotSpot *> Tfrmtavrel::HotSpots() const
{
    QList<THotSpot *> spots;
    for (QObject *component : Image1->Components())
        if (auto *spot = qobject_cast<THotSpot *>(component))
            spots.append(spot);
    return spots;
}

TMapValues Tfrmtavrel::MapValues() const
{
    TMapValues map;
    map.Name = ToAnsi(eName->text());
    map.ImageLocation = ToAnsi(eImage->text());
    map.LocationLoaded = eImage->text() == FPictureLocation;
    map.IncludeImage = cbIncludeImage->isChecked();
    map.PictureSize = Image1->Picture().size();
    const QList<THotSpot *> spots = HotSpots();
    map.Areas.reserve(spots.size());
    for (const THotSpot *spot : spots)
        map.Areas.append({spot->Shape(), spot->ImageBounds(), spot->URL, spot->Target, spot->Title, spot->Alt, spot->Source});
    map.PageName = FPageMapName;
    return map;
}

TView Tfrmtavrel::View() const
{
    return Image1->View();
}

QByteArray Tfrmtavrel::BuildMapMarkup() const
{
    return WriteMapMarkup(MapValues());
}

// Only emptiness is refused: a name of spaces is the user's business.
bool Tfrmtavrel::CheckMapName()
{
    if (!eName->text().isEmpty())
        return true;
    QMessageBox::warning(this, windowTitle(), tr("Map name should be defined"));
    activateWindow(); // the message box may not hand activation back by itself
    eName->setFocus();
    return false;
}

void Tfrmtavrel::actOKExecute()
{
    if (CheckMapName())
        done(mrOk);
}

void Tfrmtavrel::actCancelExecute()
{
    done(mrCancel);
}

void Tfrmtavrel::reject()
{
    done(mrCancel);
}

void Tfrmtavrel::keyPressEvent(QKeyEvent *event)
{
    // Keys the control with the focus left alone; a text field keeps Delete and letters.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool inTextField = qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr;
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // never closes: a stray key must not throw the map away
    } else if (event->key() == Qt::Key_Delete && modifiers == Qt::NoModifier && !inTextField) {
        actHotSpotDeleteUpdate();
        actHotSpotDelete->trigger();
    } else if (event->key() == Qt::Key_F1 && modifiers == Qt::NoModifier) {
        actHelp->trigger();
    } else if (modifiers == Qt::ControlModifier && CommandForKey(event->key())) {
        // A key for each command, so a map can be made without a mouse.
        CommandForKey(event->key())->trigger();
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier
               && QApplication::focusWidget() == eName) {
        actOK->trigger();
    } else if (QApplication::focusWidget() == Handle1 && SelectedHotSpot() && !event->text().isEmpty()
               && event->text().front().isPrint() && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // Typing with a hotspot's handle in focus writes its link, as the help says.
        actHotSpotDeleteUpdate(); // the detail panel shows this hotspot
        eURL->setFocus(Qt::OtherFocusReason);
        eURL->end(false);
        QCoreApplication::sendEvent(eURL, event);
    } else {
        QDialog::keyPressEvent(event);
    }
}

QAction *Tfrmtavrel::CommandForKey(int key) const
{
    switch (key) {
    case Qt::Key_I: return actOpenImage;
    case Qt::Key_O: return actOpen;
    case Qt::Key_S: return actSave;
    case Qt::Key_Return:
    case Qt::Key_Enter: return actOK;
    default: return nullptr;
    }
}

void Tfrmtavrel::actOpenImageExecute()
{
    const QString startHint = ApplicationEvents1->Hint(); // the button's, when it was clicked
    if (!OpenPictureDialog1->Execute())
        return;
    const QString path = OpenPictureDialog1->FileName();
    eImage->setText(QDir::toNativeSeparators(path));
    QString why;
    // Should the decoding refuse the file after all, it is as if it had been refused now.
    const auto refusedLater = [this, path, startHint, before = FPictureLocation](const QString &why) {
        FPictureLocation = before;
        HoldHint(tr("Not loaded: %1: %2").arg(QFileInfo(path).fileName(), why), startHint);
    };
    if (Image1->LoadFromFile(path, &why, refusedLater)) {
        FPictureLocation = eImage->text();
        ReleaseHint(); // an earlier refusal no longer holds
    } else { // the field keeps the path and the picture stays; say why, until the next hint
        HoldHint(tr("Not loaded: %1: %2").arg(QFileInfo(path).fileName(), why), startHint);
    }
}

TOpenPictureDialog *Tfrmtavrel::MakeOpenPictureDialog()
{
    auto *dialog = new TOpenPictureDialog(this);
    dialog->setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog->setNameFilters({tr("All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"),
                            tr("GIF Image (*.gif)"), tr("JPEG Image File (*.jpg)"),
                            tr("JPEG Image File (*.jpeg)"), tr("Bitmaps (*.bmp)"),
                            tr("Icons (*.ico)"), tr("Enhanced Metafiles (*.emf)"),
                            tr("Metafiles (*.wmf)"), tr("All files (*)")});
    return dialog;
}

void Tfrmtavrel::Image1Change(QObject *)
{
    ScrollBox1->ShowPlaceholder(Image1->Picture().isNull());
    FollowZoom(); // a picture too large for the zoom shown lowers it
}

void Tfrmtavrel::eImageEdited()
{
    FPictureLocation = eImage->text();
}

void Tfrmtavrel::actHelpExecute()
{
    const QString file = QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("tavrel.chm");
    HtmlHelpA(nullptr, file, HH_DISPLAY_TOPIC, 0);
}

void Tfrmtavrel::HoldHint(const QString &message, const QString &startHint)
{
    StatusBar1->setPanelText(0, message);
    FHintHeld = true;
    FHeldOverHint = startHint;
}

void Tfrmtavrel::ReleaseHint()
{
    if (!FHintHeld)
        return;
    FHintHeld = false;
    StatusBar1->setPanelText(0, ApplicationEvents1->Hint());
}

void Tfrmtavrel::ApplicationEvents1Hint()
{
    // A message held in the panel waits for a new hint: not the pointer leaving a control, nor
    // coming back to the button that gave rise to it.
    const QString hint = ApplicationEvents1->Hint();
    if (FHintHeld && (hint.isEmpty() || hint == FHeldOverHint))
        return;
    FHintHeld = false;
    StatusBar1->setPanelText(0, hint);
}
