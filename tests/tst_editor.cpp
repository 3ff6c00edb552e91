// The editor window: its layout, its commands and its background picture, driven through
// real input events.
#include "editor/frmtavrel.h"
#include "editor/toolpictures.h"
#include "editortest.h"

#include <QImage>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <sys/stat.h>
#include <QStatusTipEvent>
#include <QToolTip>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Each slot runs against a fresh editor that init opens and cleanup closes. Dir lasts as long as
// the test object, so files that the _data functions write into it are still there when their rows
// run.
class TestEditor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutNamesAndKinds();
    void startState();
    void actionsAndToolbars();
    void tabOrder();
    void emptyNameRefused_data();
    void emptyNameRefused();
    void okAcceptsAnyName();
    void cancelAndCloseBox();
    void escapeKeepsTheDialog();
    void openImage_data();
    void openImage();
    void openImageCancelled();
    void fileDialogBuiltOnFirstUse();
    void helpReportsMissingFile();
    void hintsGoToPanelZero();
    void pictureDoesNotMoveHotSpots();
    void noPopupOutlivesAFileDialog_data();
    void noPopupOutlivesAFileDialog();
    void emptyPictureAreaSaysHowToStart();
    void f1OpensHelp();
    void picturePreview_data();
    void picturePreview();

private:
    // Set again by init before every slot and every data row, so no slot sees the editor state a
    // previous slot left.
    Tfrmtavrel *Form = nullptr;
    QTemporaryDir Dir;
    // Called from data functions as well as from slots, so every picture a row names already
    // exists on disk before the row's slot runs.
    QString Picture(const char *name, QSize size, Qt::GlobalColor color, const char *format);
};

void TestEditor::init()
{
    Form = OpenEditor();
}

void TestEditor::cleanup()
{
    CloseEditor(Form);
}

QString TestEditor::Picture(const char *name, QSize size, Qt::GlobalColor color, const char *format)
{
    // The image is a single solid colour, so only its size and format matter to the slots that
    // load it.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    // Names are relative to Dir, so writing the same name twice, as picture.bmp or d.png, replaces
    // the earlier file.
    const QString path = Dir.filePath(QString::fromLatin1(name));
    image.save(path, format);
    return path;
}

void TestEditor::layoutNamesAndKinds()
{
    QCOMPARE(Form->objectName(), QStringLiteral("frmtavrel"));
    const char *widgets[] = {"StatusBar1", "Panel1", "Panel2", "Panel3", "ToolBar1", "ToolBar2",
                             "pnlStatus", "ScrollBox1", "Image1", "Handle1", "Label1", "eName",
                             "lbImageName", "eImage", "cbIncludeImage", "lURL", "eURL", "lTarget",
                             "eTarget", "lTitle", "eTitle", "lAlt", "eAlt", "lCoord", "eCoord", "lColour", "cbColour",
                             "lPenStyle", "cbPenStyle", "Label2", "cbShape", "Bevel1", "Bevel2",
                             "Bevel3"};
    for (const char *name : widgets)
        QVERIFY2(Form->findChild<QWidget *>(QLatin1String(name)), name);
    for (const char *name : {"eName", "eImage", "eURL", "eTitle", "eAlt", "eCoord"})
        QVERIFY2(Form->findChild<QLineEdit *>(QLatin1String(name)), name);
    QVERIFY(Form->findChild<QComboBox *>("eTarget")->isEditable());
    QVERIFY(!Form->findChild<QComboBox *>("cbShape")->isEditable());
    QVERIFY(Form->findChild<QCheckBox *>("cbIncludeImage"));
    QVERIFY(Form->findChild<QAbstractScrollArea *>("ScrollBox1"));
    // The alternative text field: its own access key, its hint.
    QCOMPARE(Form->lAlt->buddy(), Form->eAlt);
    QCOMPARE(Form->eAlt->statusTip(), QStringLiteral("Hotspot Alternative Text"));
    QStringList keys;
    for (const QLabel *label : Form->pnlStatus->findChildren<QLabel *>())
        if (const qsizetype amp = label->text().indexOf('&'); amp >= 0)
            keys << label->text().mid(amp + 1, 1).toLower();
    for (const QAction *action : Form->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        if (const qsizetype amp = action->text().indexOf('&'); amp >= 0)
            keys << action->text().mid(amp + 1, 1).toLower();
    QVERIFY(keys.contains("x"));
    // A set built from the list keeps its size only when no access key appears twice.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    // The picture and the handle live on the scroll box's client area.
    QCOMPARE(Form->Image1->parentWidget(), Form->ScrollBox1->viewport());
    QCOMPARE(Form->Handle1->parentWidget(), Form->ScrollBox1->viewport());
}

void TestEditor::startState()
{
    // The starting size and the minimum size are both fixed values, so a layout change that moves
    // either one fails here.
    QCOMPARE(Form->size(), QSize(663, 740));
    QCOMPARE(Form->minimumSize(), QSize(400, 338));
    QVERIFY(Form->windowTitle().startsWith("Tavrel"));
    QCOMPARE(Form->Image1->geometry(), QRect());
    QVERIFY(Form->Handle1->isHidden() && !Form->Handle1->isEnabled());
    QCOMPARE(Form->cbShape->currentText(), QStringLiteral("RECT"));
    QCOMPARE(Form->cbColour->currentText(), QStringLiteral("Black"));
    QCOMPARE(Form->cbPenStyle->text(), QStringLiteral("psSolid"));
    // The target box starts with three entries, and the first must read "_Self".
    QCOMPARE(Form->eTarget->count(), 3);
    QCOMPARE(Form->eTarget->itemText(0), QStringLiteral("_Self"));
    QVERIFY(!Form->cbIncludeImage->isChecked());
    for (QWidget *w : {(QWidget *)Form->eName, (QWidget *)Form->eImage, (QWidget *)Form->cbIncludeImage,
                       (QWidget *)Form->cbColour, (QWidget *)Form->cbPenStyle, (QWidget *)Form->cbShape})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    // The first idle refresh shows the panel with nothing selected.
    SpinIdle();
    for (QWidget *w : {(QWidget *)Form->eURL, (QWidget *)Form->eTarget, (QWidget *)Form->eTitle,
                       (QWidget *)Form->eCoord, (QWidget *)Form->lCoord, (QWidget *)Form->lURL})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(!Form->actHotSpotDelete->isEnabled());
    QVERIFY(Form->eCoord->isReadOnly());
    // Masking with Qt::TabFocus gives zero only when Tab never stops on the read-only coordinate
    // field.
    QCOMPARE(Form->eCoord->focusPolicy() & Qt::TabFocus, 0);
}

void TestEditor::actionsAndToolbars()
{
    // name is the action's object name, hint its expected status tip or null, index its imageIndex
    // property, and picture the art drawn for it.
    struct Expected { const char *name, *text, *hint; int index; TToolPicture picture; };
    // The layout names pictures by index; the art is drawn in that order.
    const Expected actions[] = {{"actCancel", "Cancel", "Cancel", 4, tpCancel},
                                {"actOK", "OK", "OK", 1, tpOK},
                                {"actOpen", "Open", "Open Map", 2, tpOpen},
                                {"actOpenImage", "Open Image", "Open Image", 3, tpOpenImage},
                                {"actSave", "Save", "Save Map", 0, tpSave},
                                {"actHelp", "&Help", "Help", 5, tpHelp},
                                {"actHotSpotDelete", "Delete Hotspot", "Delete Hotspot", 6, tpDeleteHotSpot},
                                {"actAreaUp", "Move Up", nullptr, 13, tpAreaUp},
                                {"actAreaDown", "Move Down", nullptr, 14, tpAreaDown},
                                {"actAreaFront", "To Front", nullptr, 15, tpAreaFront},
                                {"actAreaBack", "To Back", nullptr, 16, tpAreaBack},
                                {"actAreasReadingOrder", "Order by Reading Position", nullptr, 17, tpReadingOrder}};
    for (const Expected &e : actions) {
        // Only actions that are direct children of the form count, matching the access-key scan in
        // layoutNamesAndKinds.
        auto *action = Form->findChild<QAction *>(QLatin1String(e.name), Qt::FindDirectChildrenOnly);
        QVERIFY2(action, e.name);
        QCOMPARE(action->text(), QLatin1String(e.text));
        if (e.hint)
            QCOMPARE(action->statusTip(), QLatin1String(e.hint));
        else // a sentence saying what the order means
            QVERIFY2(action->statusTip().contains("in the markup"), e.name);
        QCOMPARE(action->property("imageIndex").toInt(), e.index);
        // Ties each enum value to its layout index, so the art's drawing order and the layout's
        // numbering cannot drift apart.
        QCOMPARE(int(e.picture), e.index);
        // Equal cache keys mean the action shows the very icon stored in ToolPictures, not a
        // separately built copy.
        QCOMPARE(action->icon().cacheKey(), ToolPictures()[e.picture].cacheKey());
    }
    QCOMPARE(Form->actHotSpotDelete->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));

    QStringList order;
    for (QAction *a : Form->ToolBar1->actions())
        order << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    QCOMPARE(order, QStringList({"actCancel", "actOK", "|", "actOpen", "actSave", "|", "actOpenImage", "|",
                                 "actHotSpotDelete"}));
    QCOMPARE(Form->ToolBar2->actions(), QList<QAction *>({Form->actHelp}));
    order.clear();
    for (QAction *a : Form->ToolBar4->actions())
        order << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    QCOMPARE(order, QStringList({"actAreaUp", "actAreaDown", "actAreaFront", "actAreaBack", "|", "actAreasReadingOrder"}));
    QCOMPARE(ToolButtonFor(Form, "actAreaUp")->size(), QSize(39, 38));
    QToolButton *ok = ToolButtonFor(Form, "actOK");
    QVERIFY(ok);
    QCOMPARE(ok->size(), QSize(39, 38));
    QCOMPARE(ok->iconSize(), QSize(32, 32));
    QCOMPARE(ok->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(Form->StatusBar1->height(), 19);
    QCOMPARE(Form->StatusBar1->panelRect(0).width(), 300);
    QCOMPARE(Form->StatusBar1->panelRect(1).width(), 80);
    // Panel two must stretch to the bar's last pixel column; panels zero and one keep fixed widths
    // of 300 and 80.
    QCOMPARE(Form->StatusBar1->panelRect(2).right(), Form->StatusBar1->width() - 1);
    QCOMPARE(Form->Panel3->width(), 178);
    QCOMPARE(Form->Panel1->height(), 42);
}

void TestEditor::tabOrder()
{
    Form->eName->setFocus();
    QStringList visited{QStringLiteral("eName")};
    // The detail fields start disabled; enable them as a selection would.
    for (QWidget *w : {(QWidget *)Form->eURL, (QWidget *)Form->eTarget, (QWidget *)Form->eTitle, (QWidget *)Form->eAlt})
        w->setEnabled(true);
    // Focus is set again after enabling the fields, so the Tab walk starts at eName.
    Form->eName->setFocus();
    // Twelve Tab presses plus the starting field give the thirteen names expected below.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // An editable combo box hands its focus to its line edit.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        // A widget with no named ancestor is recorded as an empty string, so the comparison shows
        // where the walk left the expected fields.
        visited << (focus ? focus->objectName() : QString());
    }
    QCOMPARE(visited, QStringList({"eName", "eImage", "tbDisplayRatio", "eDisplayWidth", "eDisplayHeight", "cbIncludeImage",
                                   "eURL", "eTarget", "cbColour", "cbPenStyle", "cbShape", "eTitle", "eAlt"}));
}

void TestEditor::emptyNameRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("OK") << "actOK";
    QTest::newRow("Save Map") << "actSave";
}

void TestEditor::emptyNameRefused()
{
    QFETCH(QString, action);
    // With a picture set and the include box ticked, the map name is the only thing missing, so
    // the refusal must come from it.
    Form->Image1->SetPicture(QImage(20, 20, QImage::Format_RGB32)); // whatever else is set
    Form->cbIncludeImage->setChecked(true);
    // MessageFrom gives back the text of the box that the click raised, and that text is compared
    // with the refusal message.
    QCOMPARE(MessageFrom([&] { ClickToolButton(Form, action.toLatin1().constData()); }),
             QStringLiteral("Map name should be defined"));
    QVERIFY(Form->isVisible());
    // A result still at mrNone shows that the refusal neither accepted nor rejected the dialog.
    QCOMPARE(Form->result(), int(mrNone));
    // QTRY because focus reaches eName only after the message box has gone.
    QTRY_COMPARE(QApplication::focusWidget(), Form->eName);
}

void TestEditor::okAcceptsAnyName()
{
    // Two spaces count as a name. OK closes with mrOk, and the markup written is an empty MAP
    // element carrying those spaces.
    QTest::keyClicks(Form->eName, "  ");
    QTest::mouseClick(ToolButtonFor(Form, "actOK"), Qt::LeftButton);
    QVERIFY(!Form->isVisible());
    QCOMPARE(Form->result(), int(mrOk));
    QCOMPARE(Form->BuildMapMarkup(), QByteArray("<MAP NAME=\"  \">\n</MAP>\n"));
}

void TestEditor::cancelAndCloseBox()
{
    QTest::mouseClick(ToolButtonFor(Form, "actCancel"), Qt::LeftButton);
    QVERIFY(!Form->isVisible());
    QCOMPARE(Form->result(), int(mrCancel));
    // Resetting to mrNone before showing again proves that the mrCancel checked next comes from
    // close() and not from the earlier click.
    Form->setResult(mrNone);
    Form->show();
    QVERIFY(Form->close()); // what the close box does
    QCOMPARE(Form->result(), int(mrCancel));
}

void TestEditor::escapeKeepsTheDialog()
{
    // Escape would reject a plain QDialog; here the dialog must stay open.
    QTest::keyClick(Form->eName, Qt::Key_Escape);
    QVERIFY(Form->isVisible());
}

void TestEditor::openImage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("pictureSize");
    // An empty hint means the load must succeed and panel zero must not report a refusal.
    QTest::addColumn<QString>("hint"); // in the status bar after a refusal
    QTest::newRow("bitmap") << Picture("a.bmp", {40, 30}, Qt::red, "BMP") << QSize(40, 30) << QString();
    QTest::newRow("jpeg") << Picture("b.jpg", {64, 48}, Qt::blue, "JPG") << QSize(64, 48) << QString();
    // A picture that does not load fills in the location, loads nothing, and says why.
    QTest::newRow("png") << Picture("c.png", {10, 10}, Qt::green, "PNG") << QSize(0, 0)
                         << "Not loaded: c.png: only BMP, GIF and JFIF JPEG pictures can be opened";
    const QString whole = Picture("e.bmp", {10, 10}, Qt::green, "BMP");
    QFile cut(Dir.filePath("cut.bmp"));
    QFile source(whole);
    // If either file fails to open, cut.bmp is left unwritten and the row still runs.
    if (source.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly))
        cut.write(source.readAll().chopped(7));
    QTest::newRow("cut short") << cut.fileName() << QSize(0, 0) << "Not loaded: cut.bmp: the file is cut short";
}

void TestEditor::openImage()
{
    QFETCH(QString, file);
    QFETCH(QSize, pictureSize);
    QFETCH(QString, hint);
    const auto panel0 = [this] { return Form->StatusBar1->panelText(0); };
    // Moving into the viewport before the button gives the hover something to leave, so the button
    // gets an enter event and shows its tip.
    QTest::mouseMove(Form->ScrollBox1->viewport(), QPoint(20, 20)); // enter the window first
    QTest::mouseMove(ToolButtonFor(Form, "actOpenImage"));
    QTRY_COMPARE(panel0(), QStringLiteral("Open Image"));
    ChooseFileThrough(Form, "actOpenImage", file);
    // The location field shows the chosen path with native separators, whether or not the picture
    // loaded.
    QCOMPARE(Form->eImage->text(), QDir::toNativeSeparators(file));
    // A refused load leaves the picture at QSize(0, 0).
    QCOMPARE(Form->Image1->size(), pictureSize);
    QCOMPARE(Form->Image1->pos(), QPoint(0, 0));
    if (hint.isEmpty())
        QVERIFY2(!panel0().startsWith("Not loaded"), qPrintable(panel0()));
    else
        QCOMPARE(panel0(), hint);
    // An empty hint has zero width, so only refusals that are too long for the 300-pixel panel
    // reach the tooltip check.
    if (Form->StatusBar1->fontMetrics().horizontalAdvance(hint) > Form->StatusBar1->panelRect(0).width()) {
        // Too long for the panel: cut short there, whole in its tooltip.
        const QPoint at = Form->StatusBar1->panelRect(0).center();
        // A ToolTip help event at the panel's centre, with matching global coordinates, stands in
        // for the pointer resting there.
        QHelpEvent help(QEvent::ToolTip, at, Form->StatusBar1->mapToGlobal(at));
        QApplication::sendEvent(Form->StatusBar1, &help);
        QTRY_COMPARE(QToolTip::text(), hint);
    }
    // Only rows whose picture loaded go on to test a failing load after a good one.
    if (!pictureSize.isEmpty()) {
        QCOMPARE(Form->Image1->Picture().format(), QImage::Format_RGB32);
        // A second, failing load keeps the picture that is there, and says so.
        ChooseFileThrough(Form, "actOpenImage", Picture("d.png", {5, 5}, Qt::black, "PNG"));
        QVERIFY(Form->eImage->text().endsWith("d.png"));
        QCOMPARE(Form->Image1->size(), pictureSize);
        QVERIFY2(panel0().startsWith("Not loaded: d.png: "), qPrintable(panel0()));
        // A picture that loads after it ends the notice.
        ChooseFileThrough(Form, "actOpenImage", file);
        QVERIFY2(!panel0().startsWith("Not loaded"), qPrintable(panel0()));
        // Ends on a failing load again, so these rows also finish with a refusal that the hover on
        // eName must replace at the end.
        ChooseFileThrough(Form, "actOpenImage", Picture("d.png", {5, 5}, Qt::black, "PNG"));
    }
    // The reason stays until a new hint comes: not the pointer leaving a control, nor coming
    // back to the button it left for the file dialog.
    for (const QString &tip : {QString(), QStringLiteral("Open Image"), QString()}) {
        QStatusTipEvent event(tip);
        QApplication::sendEvent(Form->ScrollBox1, &event);
    }
    if (!hint.isEmpty())
        QVERIFY2(panel0().startsWith("Not loaded: "), qPrintable(panel0()));
    QTest::mouseMove(Form->ScrollBox1->viewport(), QPoint(300, 300));
    QTest::mouseMove(Form->eName);
    // A real hint from a hovered control finally replaces whatever notice panel zero showed.
    QTRY_COMPARE(panel0(), QStringLiteral("Map name"));
}

void TestEditor::openImageCancelled()
{
    Form->eImage->setText("kept");
    // An empty name makes the driver act on the file dialog that opens, and rejecting it is the
    // same as pressing Cancel.
    TestSupport::ModalDriver<QFileDialog> files(QString(), [](QFileDialog *dialog) { dialog->reject(); });
    ClickToolButton(Form, "actOpenImage");
    QVERIFY(files.ran());
    QCOMPARE(Form->eImage->text(), QStringLiteral("kept"));
    // A cancelled dialog leaves both the typed location and the empty picture alone.
    QCOMPARE(Form->Image1->size(), QSize(0, 0));
}

void TestEditor::fileDialogBuiltOnFirstUse()
{
    QVERIFY(!Form->findChild<QFileDialog *>()); // the editor opens without one
    // QPointer so that the first dialog can be held across both uses and compared with the one the
    // second use opens.
    QPointer<QFileDialog> first;
    for (int use = 0; use < 2; ++use) {
        TestSupport::ModalDriver<QFileDialog> files(QStringLiteral("OpenPictureDialog1"), [&](QFileDialog *dialog) {
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dialog->nameFilters().value(0), QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"));
            // Nine name filters in all, with "All" first.
            QCOMPARE(dialog->nameFilters().size(), 9);
            if (!first)
                first = dialog;
            QCOMPARE(dialog, first.data()); // and it is kept, with where the user left it
            dialog->reject();
        });
        ClickToolButton(Form, "actOpenImage");
        QVERIFY(files.ran());
    }
    // After two uses the form still owns exactly one file dialog.
    QCOMPARE(Form->findChildren<QFileDialog *>().size(), 1);
}

void TestEditor::helpReportsMissingFile()
{
    const QString shown = MessageFrom([this] { ClickToolButton(Form, "actHelp"); });
    // The message must name the help file expected beside the executable.
    QVERIFY2(shown.contains(QCoreApplication::applicationDirPath() + "/tavrel.chm"), qPrintable(shown));
}

void TestEditor::hintsGoToPanelZero()
{
    const auto panel0 = [this] { return Form->StatusBar1->panelText(0); };
    // As in openImage, the pointer enters the window first so that later moves produce enter
    // events on the controls.
    QTest::mouseMove(Form->ScrollBox1->viewport(), QPoint(20, 20)); // enter the window first
    QTest::mouseMove(Form->eName);
    QTRY_COMPARE(panel0(), QStringLiteral("Map name"));
    QTest::mouseMove(ToolButtonFor(Form, "actOpenImage"));
    QTRY_COMPARE(panel0(), QStringLiteral("Open Image"));
    QTest::mouseMove(Form->cbIncludeImage);
    // Each hovered control's status tip replaces the previous one in panel zero.
    QTRY_COMPARE(panel0(), QStringLiteral("Tick to create <IMG..> element"));
}

void TestEditor::pictureDoesNotMoveHotSpots()
{
    // A hotspot drawn before a picture is loaded stays where it is, in the markup as well.
    ChooseFileThrough(Form, "actOpenImage", Picture("big.bmp", {300, 200}, Qt::white, "BMP"));
    // The hotspot runs from (250,150) to (290,190), well outside the 50 by 50 picture loaded next.
    DragOn(Form->Image1, {250, 150}, {290, 190});
    ChooseFileThrough(Form, "actOpenImage", Picture("small.bmp", {50, 50}, Qt::white, "BMP"));
    QCOMPARE(Form->Image1->size(), QSize(50, 50));
    Form->eName->setText("m");
    // The coordinates stay as drawn after the smaller picture is loaded; the name is set first
    // because markup for an empty name is refused.
    QVERIFY(Form->BuildMapMarkup().contains("COORDS=\"250,150,290,190\""));
}

void TestEditor::noPopupOutlivesAFileDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::newRow("Open Image") << "actOpenImage" << "picture.bmp";
    QTest::newRow("Open Map") << "actOpen" << "pagemap.html";
    QTest::newRow("Save Map") << "actSave" << "saved.html";
}

void TestEditor::noPopupOutlivesAFileDialog()
{
    // A name typed into the file dialog and confirmed with Enter, its completion list open:
    // nothing of the dialog stays to swallow the click that follows.
    QFETCH(QString, action);
    QFETCH(QString, file);
    Form->resize(700, 500);
    Form->eName->setText("m");
    Picture("picture.bmp", {300, 200}, Qt::white, "BMP");
    // The map page names pagemap.bmp, so opening the map also loads a 300 by 200 picture, which is
    // checked later.
    Picture("pagemap.bmp", {300, 200}, Qt::white, "BMP");
    QFile page(Dir.filePath("pagemap.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // Open Map needs an existing page whose map name matches the "m" set in eName.
    page.write("<img src=pagemap.bmp usemap=#m><map name=m></map>");
    page.close();
    bool popupSeen = false;
    TestSupport::ModalDriver<QFileDialog> files(QString(), [&](QFileDialog *dialog) {
        // The dialog lists Dir, so the first four letters typed match the files written there.
        dialog->setDirectory(Dir.path());
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(name);
        name->setFocus();
        // For example, "picture.bmp" is typed as "pict", then after the wait as "ure.bmp".
        QTest::keyClicks(name, file.left(4)); // "pict", "page", "save": the list offers what is there
        // Waits up to three seconds for the completion popup and records whether it appeared.
        popupSeen = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
        // Typing goes to whatever has focus, because the popup may now hold it.
        QTest::keyClicks(QApplication::focusWidget(), file.mid(4));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    ClickToolButton(Form, action.toLatin1().constData());
    QVERIFY(files.ran());
    // Only the open rows have a file in Dir that starts with the letters typed, so only they can
    // show a completion list.
    if (action == "actOpenImage" || action == "actOpen")
        QVERIFY2(popupSeen, "the completion list never opened: the test shows nothing");
    QVERIFY(!QApplication::activePopupWidget());
    if (action == "actSave")
        QVERIFY(QFileInfo(Dir.filePath(file)).isFile());
    else
        QCOMPARE(Form->Image1->size(), QSize(300, 200));
    // The first drag on the picture draws.
    Form->activateWindow();
    // A fresh picture of a known size gives the drag something to draw on in every row, including
    // the save row, which loads none.
    Form->Image1->SetPicture(QImage(300, 200, QImage::Format_RGB32));
    QWindow *window = Form->windowHandle();
    const QPoint from = Form->Image1->mapTo(Form, QPoint(20, 20));
    // Events go to the QWindow, so they pass through Qt's routing, where a leftover popup would
    // take them first.
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, from + QPoint(30, 30));
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(40, 40));
    // Exactly one hotspot means the press, move and release all reached the picture.
    QCOMPARE(Form->HotSpots().size(), 1);
}

void TestEditor::emptyPictureAreaSaysHowToStart()
{
    QCOMPARE(Form->ScrollBox1->PlaceholderText(), QStringLiteral("Open a picture to start mapping it"));
    const auto inked = [this] {
        const QImage shot = Form->ScrollBox1->viewport()->grab().toImage();
        // The colour three pixels in from the bottom-right corner is taken as the empty
        // background.
        const QRgb background = shot.pixel(shot.width() - 3, shot.height() - 3);
        int count = 0;
        // Only the middle third of the rows is scanned, where the placeholder text is drawn.
        for (int y = shot.height() / 3; y < shot.height() * 2 / 3; ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += shot.pixel(x, y) != background;
        return count;
    };
    QVERIFY(inked() > 50); // the text, across the middle
    ChooseFileThrough(Form, "actOpenImage", Picture("small.bmp", {20, 20}, Qt::white, "BMP"));
    // With a picture loaded, no pixel in that band differs from the background, so the placeholder
    // is gone.
    QCOMPARE(inked(), 0);
}

void TestEditor::f1OpensHelp()
{
    // F1 pressed in a field opens the help just as the toolbar button does.
    const QString shown = MessageFrom([this] { QTest::keyClick(Form->eName, Qt::Key_F1); });
    QVERIFY2(shown.contains("tavrel.chm"), qPrintable(shown));
}

void TestEditor::picturePreview_data()
{
    QTest::addColumn<QString>("file");
    // A value of "picture" expects a pixmap; any other value is the exact text the preview label
    // must show.
    QTest::addColumn<QString>("shown"); // "picture", or the preview's text
    QTest::newRow("a bitmap") << Picture("p.bmp", {300, 200}, Qt::red, "BMP") << "picture";
    QTest::newRow("a PNG, which does not open") << Picture("p.png", {30, 20}, Qt::red, "PNG") << "(does not open)";
    const QString fifo = Dir.filePath("pipe.bmp");
    // mkfifo fails on an existing path, so any file already there is removed first.
    QFile::remove(fifo);
    // A named pipe blocks a reader until some writer opens it; its preview must come back empty,
    // without the dialog hanging.
    mkfifo(QFile::encodeName(fifo).constData(), 0600);
    QTest::newRow("a pipe, which must not stall the dialog") << fifo << "";
}

void TestEditor::picturePreview()
{
    QFETCH(QString, file);
    QFETCH(QString, shown);
    TestSupport::ModalDriver<QFileDialog> files(QString(), [&](QFileDialog *dialog) {
        auto *preview = dialog->findChild<QLabel *>("Preview");
        QVERIFY(preview);
        // The signal is emitted directly, just as the dialog emits it when the user selects a file
        // in the list.
        emit dialog->currentChanged(file); // as when the user picks it in the list
        if (shown == "picture")
            QVERIFY(!preview->pixmap().isNull() && preview->pixmap().width() <= 160);
        else
            QCOMPARE(preview->text(), shown);
        dialog->reject();
    });
    ClickToolButton(Form, "actOpenImage");
    QVERIFY(files.ran());
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
