// The window, its commands and its background picture.
#include "editor/frmtavrel.h"

#include "editor/accessibility.h"
#include "editor/arealistview.h"
#include "editor/detailpanel.h"
#include "editor/displaysizefields.h"
#include "editor/findingsview.h"
#include "editor/hintpanel.h"
#include "editor/hotspotlayer.h"
#include "editor/keyboardtool.h"
#include "editor/mapfilecommands.h"
#include "editor/pictureopener.h"
#include "editor/toolpictures.h"
#include "editor/zoomcontrol.h"
#include "model/coords.h"
#include "editor/hotspot.h"
#include "editor/mapcheckrunner.h"
#include "model/mapmarkup.h"
#include "model/mapreader.h"
#include "model/shape.h"
#include "platform/htmlhelp.h"
#include "files/picture.h"
#include "files/regularfile.h"
#include "platform/tactionlist.h"
#include "platform/tapplicationevents.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QUndoStack>
#include <utility>

Tfrmtavrel::Tfrmtavrel(QWidget *owner) : QDialog(owner), FDocument(new TMapDocument(this))
{
    InstallAccessibility();
    setupUi(this);
    FHotSpots = new THotSpotLayer(*FDocument, *Image1, *ScrollBox1->viewport());
    connect(FHotSpots, &THotSpotLayer::Created, this, &Tfrmtavrel::HotSpotCreated);
    FZoom = std::make_unique<TZoomControl>(*Image1, *ScrollBox1, *FHotSpots, *Handle1, *StatusBar1, ZoomPanel,
                                           [this](const std::function<void()> &change) { FDrawingTool.Redrawing(change); });
    FDetails = new TDetailPanel(*FDocument, *FHotSpots, *this, this);
    FPictureOpener = new TPictureOpener(*Image1);
    FKeys = std::make_unique<TKeyboardTool>(*FDocument, TKeyboardTool::TLinks{
        .NewHotSpot = [this](const QRect &bounds) { return NewHotSpotState(ShapeAtIndex(cbShape->currentIndex()), bounds); },
        .PictureSize = [this] { return Image1->Picture().size(); },
        .MiddleInView = [this] { return FZoom->MiddleInView(); },
        .Run = [this] { return FDetails->Run(); },
        .Edited = [this] { FDetails->ShowCoordinates(); },
        .ShowSelected = [this] { ShowSelected(); }});
    connect(FDocument, &TMapDocument::SelectionChanged, this, &Tfrmtavrel::FollowSelection);
    connect(FDocument, &TMapDocument::AreaChanged, this, [this](int index) {
        if (index == FDocument->Selected()) { // the focus stays where the user is typing
            Handle1->SetColors(FDocument->Area(index).Color, FDocument->Area(index).Color);
            Handle1->Follow();
        }
    });
    // A hotspot that goes from under the pointer, deleted or undone, takes its read-out along.
    const auto readOutGone = [this] {
        if (!FReadOut)
            StatusBar1->setPanelText(HotSpotPanel, QString());
    };
    connect(FDocument, &TMapDocument::AreaRemoved, this, readOutGone);
    connect(FDocument, &TMapDocument::AreasReset, this, readOutGone);
    connect(FDocument, &TMapDocument::PropertiesChanged, this, &Tfrmtavrel::ShowProperties);
    connect(FDocument, &TMapDocument::PictureExchanged, this, [this](QImage &picture) {
        QImage shown = Image1->Picture();
        Image1->SetPicture(std::exchange(picture, std::move(shown)));
    });
    // The fields outside the detail panel write into the map as they change; they keep their
    // own undo, as they always had.
    connect(eName, &QLineEdit::textChanged, this, [this](const QString &text) { FDocument->SetName(ToAnsi(text)); });
    connect(eImage, &QLineEdit::textChanged, this,
            [this](const QString &text) { FDocument->SetImageLocation(ToAnsi(text), false); });
    connect(cbIncludeImage, &QCheckBox::toggled, FDocument, &TMapDocument::SetIncludeImage);
    QUndoStack *history = FDocument->History();
    connect(history, &QUndoStack::canUndoChanged, this, &Tfrmtavrel::actUndoUpdate);
    connect(history, &QUndoStack::undoTextChanged, this, &Tfrmtavrel::actUndoUpdate);
    connect(history, &QUndoStack::canRedoChanged, this, &Tfrmtavrel::actRedoUpdate);
    connect(history, &QUndoStack::redoTextChanged, this, &Tfrmtavrel::actRedoUpdate);
    setWindowIcon(ToolPictures()[tpOpenImage]);
    ActionList1 = new TActionList(this, ToolPictures());
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    ApplicationEvents1 = new TApplicationEvents(this);
    ApplicationEvents1->setObjectName(QStringLiteral("ApplicationEvents1"));
    FHints = std::make_unique<THintPanel>(*StatusBar1, HintPanel, *ApplicationEvents1);
    connect(ApplicationEvents1, &TApplicationEvents::OnHint, this, &Tfrmtavrel::ApplicationEvents1Hint);
    connect(ApplicationEvents1, &TApplicationEvents::OnIdle, this, &Tfrmtavrel::ApplicationEvents1Idle);
    // Shift and Ctrl presses on the handle, as on a hotspot; keys on it and on the picture.
    Handle1->installEventFilter(this);
    ScrollBox1->installEventFilter(this);
    // A hotspot may be dragged anywhere over the picture, also where it is scrolled out of view.
    // The history's step moves the hotspot, once.
    Handle1->MovesControl = false;
    Handle1->DragArea = [this] { return ScrollBox1->viewport()->rect() | Image1->geometry(); };
    FDisplaySize = new TDisplaySizeFields(eDisplayWidth, eDisplayHeight, tbDisplayRatio, [this] { return Image1->Picture().size(); }, this);
    for (QLineEdit *edit : {eDisplayWidth, eDisplayHeight})
        connect(edit, &QLineEdit::textChanged, this, [this] { FDocument->SetDisplaySize(FDisplaySize->Size()); });
    addAction(actScaleHotSpots); // its key works wherever the focus is
    FDetails->CoordinatesText = [this](TShapeType shape, const QRect &bounds) {
        return FDisplaySize->CoordinatesText(shape, bounds);
    };
    // Typing in another field, or anywhere else, ends a run of typing.
    FFocusMoves = connect(qApp, &QApplication::focusChanged, FDetails, &TDetailPanel::EndRun);
    FMapFile = std::make_unique<TMapFileCommands>(*this, *FDocument, *FDisplaySize, *FHints, FPagePath, FHotSpotsPictureSize,
        TMapFileCommands::TLinks{
            .NewHotSpot = [this](TShapeType shape, const QRect &bounds) { return NewHotSpotState(shape, bounds); },
            .Name = [this] { return eName->text(); },
            .PictureSize = [this] { return Image1->Picture().size(); }});
    SetUpAreaList();
    FFindings = std::make_unique<TFindingsView>(*lbMapCheck, *lMapCheck, *FDocument, *FHotSpots, FAreaList->Model(),
                                                *ScrollBox1, *Image1);
    FMapCheck = new TMapCheckRunner(*FDocument, MapChecker, this);
    connect(FMapCheck, &TMapCheckRunner::Started, this, [this] { FFindings->CheckStarted(); });
    connect(FMapCheck, &TMapCheckRunner::Checked, this, [this](const QVector<TFinding> &findings, const QVector<int> *judged) {
        FFindings->Show(findings, judged);
        emit MapChecked();
    });
    FormCreate();
}

Tfrmtavrel::~Tfrmtavrel()
{
    // Hidden while the form is whole: hiding sends its controls events (the pointer leaving
    // them) that its handlers take; so does destroying the control with the focus.
    hide();
    disconnect(FFocusMoves);
    // The history tells of its end as it is cleared, when this form is no longer whole.
    disconnect(FDocument->History(), nullptr, this, nullptr);
    disconnect(FDocument, nullptr, this, nullptr);
    // The check's thread runs our code: it must be over before the plug-in may be unloaded.
    delete std::exchange(FMapCheck, nullptr);
}

void Tfrmtavrel::FormCreate()
{
    // An empty picture takes no room and receives no pointer events.
    Image1->setGeometry(0, 0, 0, 0);
    cbShape->setCurrentIndex(0);
    // A field holds a value as long as a page can give it; Qt's default cuts at 32,767.
    for (QLineEdit *edit : {eURL, eTitle, eAlt, eTarget->lineEdit(), eName, eImage})
        edit->setMaxLength(int(MaxMapFileBytes));
    FZoom->Follow(); // shows the zoom, 100 %
}

QList<THotSpot *> Tfrmtavrel::HotSpots() const
{
    return QList<THotSpot *>(FHotSpots->Spots().begin(), FHotSpots->Spots().end());
}

TMapValues Tfrmtavrel::MapValues() const
{
    return FDocument->Values();
}

void Tfrmtavrel::ShowProperties()
{
    const TMapProperties &properties = FDocument->Properties();
    // Only what differs: writing a field moves its caret and ends its own undo.
    if (ToAnsi(eName->text()) != properties.Name)
        eName->setText(FromAnsi(properties.Name));
    if (ToAnsi(eImage->text()) != properties.ImageLocation)
        eImage->setText(FromAnsi(properties.ImageLocation));
    cbIncludeImage->setChecked(properties.IncludeImage);
    if (FDisplaySize->Size() != properties.DisplaySize)
        FDisplaySize->SetSize(properties.DisplaySize);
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
    const auto refusedLater = [this, path, startHint, pictured = FDocument->Properties().PictureLocation](const QString &why) {
        FDocument->SetPictureLocation(pictured);
        FHints->Hold(tr("Not loaded: %1: %2").arg(QFileInfo(path).fileName(), why), startHint);
    };
    const QSize before = Image1->Picture().size();
    if (FPictureOpener->Open(path, &why, refusedLater)) {
        FDocument->SetImageLocation(ToAnsi(eImage->text()), true);
        FHints->Release(); // an earlier refusal no longer holds
        PictureReplaced(before, startHint);
    } else { // the field keeps the path and the picture stays; say why, until the next hint
        FHints->Hold(tr("Not loaded: %1: %2").arg(QFileInfo(path).fileName(), why), startHint);
    }
}

TOpenPictureDialog *Tfrmtavrel::MakeOpenPictureDialog()
{
    auto *dialog = new TOpenPictureDialog(this);
    dialog->setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog->OpenForPreview = [](const QString &path, QFile &file) -> std::optional<bool> {
        // Read as the loader reads: a pipe chosen in the list must not stall the dialog, and a
        // picture that will not open is not shown as if it would.
        QString why;
        if (!OpenRegularFile(path, file, &why))
            return std::nullopt;
        return LoadablePictureKind(SniffPictureKind(file.peek(11)));
    };
    dialog->setNameFilters({tr("All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"),
                            tr("GIF Image (*.gif)"), tr("JPEG Image File (*.jpg)"),
                            tr("JPEG Image File (*.jpeg)"), tr("Bitmaps (*.bmp)"),
                            tr("Icons (*.ico)"), tr("Enhanced Metafiles (*.emf)"),
                            tr("Metafiles (*.wmf)"), tr("All files (*)")});
    return dialog;
}

void Tfrmtavrel::Image1Change(QObject *)
{
    FDocument->SetPictureSize(Image1->Picture().size());
    ScrollBox1->ShowPlaceholder(Image1->Picture().isNull());
    FZoom->Follow(); // a picture too large for the zoom shown lowers it
}

void Tfrmtavrel::eImageEdited()
{
    FDocument->SetImageLocation(ToAnsi(eImage->text()), true);
}

void Tfrmtavrel::actHelpExecute()
{
    const QString file = QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("tavrel.chm");
    HtmlHelpA(nullptr, file, HH_DISPLAY_TOPIC, 0);
}

void Tfrmtavrel::ApplicationEvents1Hint()
{
    FHints->HintChanged();
}
