// The map editor dialog. Its layout and wiring live in frmtavrel.ui; this class only reacts.
#pragma once

#include "document/mapdocument.h"
#include "editor/drawingtool.h"
#include "model/mapcheck.h"
#include "model/mapmarkup.h"
#include "model/hotspotstate.h"
#include "model/shape.h"
#include "platform/graphics.h"
#include "platform/tondemand.h"
#include "platform/topenpicturedialog.h"
#include "ui_frmtavrel.h"

#include <QByteArray>
#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QListWidgetItem;
class TMapCheckRunner;
class TActionList;
class TAreaListView;
class THintPanel;
class TApplicationEvents;
class TDisplaySizeFields;
class THotSpot;
class TDetailPanel;
class TFindingsView;
class TMapFileCommands;
class TKeyboardTool;
class TZoomControl;
class TPictureOpener;
class THotSpotLayer;
struct TView;

// The status bar's panels, left to right.
enum TStatusPanel { HintPanel = 0, PointerPanel = 1, HotSpotPanel = 2, ZoomPanel = 3 };

// The dialog's results, as the host's class library numbers them.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class Tfrmtavrel : public QDialog, public Ui::frmtavrel {
    Q_OBJECT
public:
    explicit Tfrmtavrel(QWidget *owner = nullptr);
    ~Tfrmtavrel() override;

    // The close box cancels; Escape does not, so a stray key never throws a map away.
    void reject() override;

    // The map: the one truth the controls show and the markup is written from.
    TMapDocument &Document() const { return *FDocument; }
    // The map as plain values, and as the markup handed to the host.
    TMapValues MapValues() const;
    QByteArray BuildMapMarkup() const;

    // Open Map's work once the file is chosen: the map in the page replaces the dialog's, after
    // asking, and what the user should know is said.
    void OpenMapFile(const QString &path);

    // Hotspots in creation order.
    QList<THotSpot *> HotSpots() const;
    void DrawRubberBand(QPoint p1, QPoint p2, TPenMode mode);

    // What the map check runs, on a thread of its own; a test may put a slower one in its place.
    // One that leaves the work unset is asked about every change (see TMapCheckRunner).
    std::function<QVector<TFinding>(const TMapValues &, const std::atomic_bool *, qint64 *)> MapChecker = CheckMap;
    // The findings shown are for the map as it is: no change waits to be looked at.
    bool MapCheckCurrent() const;

signals:
    // The map check's findings are shown, for the map as it is.
    void MapChecked();

public slots:
    void FormCreate();
    void actOKExecute();
    void actCancelExecute();
    void actOpenImageExecute();
    void eImageEdited();
    void actHelpExecute();
    void actOpenExecute();
    void actSaveExecute();
    void ApplicationEvents1Hint();
    void ApplicationEvents1Idle();
    void lbMapCheckActivate(QListWidgetItem *Item);
    void lbMapCheckContextPopup(QPoint Pos);
    void actImageRelativeExecute();
    void actImageRelativeUpdate();
    void actScaleHotSpotsExecute();
    void actScaleHotSpotsUpdate();

    void Image1Change(QObject *Sender);
    void Image1MouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);
    void Image1MouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, QPoint Pos);
    void Image1MouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);
    void HotSpotMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint Pos);
    void Handle1MouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, QPoint Pos);
    void Handle1Moved(QObject *Sender, const QRect &Before, const QRect &After, bool ByKey);
    void ScrollBox1MouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, QPoint Pos);
    void actHotSpotDeleteExecute();

    void actZoomInExecute();
    void actZoomOutExecute();
    void actZoomActualExecute();
    void actZoomFitExecute();
    void actZoomInUpdate();
    void actZoomOutUpdate();
    void ScrollBox1MouseWheel(QObject *Sender, Qt::KeyboardModifiers Shift, int WheelDelta, QPoint MousePos, bool &Handled);

    void actUndoExecute();
    void actRedoExecute();
    void actUndoUpdate();
    void actRedoUpdate();

    void actHotSpotDeleteUpdate();
    void actAreaUpExecute();
    void actAreaDownExecute();
    void actAreaFrontExecute();
    void actAreaBackExecute();
    void actAreaOrderUpdate();
    void actAreasReadingOrderExecute();
    void eURLChange();
    void eTargetChange();
    void eTitleChange();
    void eAltChange();
    void cbColourChange();
    void cbPenStyleChange();
    void cbShapeChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How the picture is shown in the scroll box.
    TView View() const;
    // A new hotspot as the pickers make it.
    THotSpotState NewHotSpotState(TShapeType shape, const QRect &imageBounds) const;
    // Wires a hotspot control the layer made.
    void HotSpotCreated(THotSpot *spot);
    void Select(THotSpot *spot);
    // The handle frames the selected area's control, or nothing.
    void FollowSelection(int index);
    // The fields outside the detail panel show the map's own properties.
    void ShowProperties();
    // Ctrl+click: the hotspot under `box` beneath the selected one, from the top again after
    // the lowest.
    void SelectBeneath(QPoint box);
    THotSpot *SelectedHotSpot() const;
    // Runs an undo or redo; the focus never lands in a text field by it.
    void KeepingFocusOutOfFields(const std::function<void()> &step);
    bool CheckMapName();
    // Scrolls the selected hotspot into view and reads it out in the status bar.
    void ShowSelected();
    // The command a Ctrl+key carries out where the focused control leaves the key alone.
    QAction *CommandForKey(int key) const;
    TOpenPictureDialog *MakeOpenPictureDialog();

    // Built when first used: it costs more than the rest of the dialog.
    TOnDemand<TOpenPictureDialog> OpenPictureDialog1{[this] { return MakeOpenPictureDialog(); }};

    TActionList *ActionList1;
    TApplicationEvents *ApplicationEvents1;
    TMapCheckRunner *FMapCheck = nullptr;
    std::unique_ptr<TFindingsView> FFindings; // what the map check found, as shown
    // The page the map was last opened from or saved to; "" while there is none.
    QString FPagePath;
    std::unique_ptr<THintPanel> FHints;
    // A picture of another size under the hotspots: says what that did to them, and keeps the
    // size they were drawn on for Scale Hotspots to Picture.
    void PictureReplaced(QSize before, const QString &startHint);
    QSize FHotSpotsPictureSize; // empty while they belong to the picture shown
    TDisplaySizeFields *FDisplaySize = nullptr;
    TDrawingTool FDrawingTool{[this](QPoint p1, QPoint p2) { DrawRubberBand(p1, p2, pmNotXor); }};
    TMapDocument *FDocument;
    THotSpotLayer *FHotSpots = nullptr;
    TPictureOpener *FPictureOpener = nullptr;
    TDetailPanel *FDetails = nullptr; // none yet while setupUi sets the fields' first values
    QMetaObject::Connection FFocusMoves;
    std::unique_ptr<TKeyboardTool> FKeys; // the picture's own keys
    std::unique_ptr<TZoomControl> FZoom; // the picture shown at a zoom, with what lies on it
    std::unique_ptr<TMapFileCommands> FMapFile; // Open Map and Save Map
    QPointer<THotSpot> FReadOut; // the hotspot the status bar reads out

    // The area list.
    void SetUpAreaList();
    // The selected area to place `to` in the markup, as one step named `text`.
    void MoveSelectedArea(const QString &text, int to);
    TAreaListView *FAreaList = nullptr;
};

// Texts cross between widgets and markup as the system's 8-bit encoding, UTF-8, unchanged.
inline QByteArray ToAnsi(const QString &text) { return text.toUtf8(); }
inline QString FromAnsi(const QByteArray &text) { return QString::fromUtf8(text); }
