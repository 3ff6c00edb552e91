// The map check in the dialog: worked out on a thread of its own, shown only for the map as it
// is, and the fix it offers for an image location on this computer.
#include "editor/frmtavrel.h"
#include "editortest.h"
#include "document/arealistmodel.h"
#include "editor/hotspot.h"

#include <QListWidget>
#include <QMenu>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

class TestCheckDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void staleResultIsDropped();
    void stepsShowWhatTheWholeCheckFinds();
    void refusedPictureIsTold();
    void imageLocationMadeRelative_data();
    void imageLocationMadeRelative();

private:
    QStringList Findings() const;
    // Lets the check run until it shows `expected`, or for five seconds.
    bool ShowsFindings(const QStringList &expected) const;
    Tfrmtavrel *Form = nullptr;
    QTemporaryDir Dir;
};

void TestCheckDialog::init()
{
    QVERIFY(Dir.isValid());
    Form = OpenEditor();
    SpinIdle();
}

void TestCheckDialog::cleanup()
{
    CloseEditor(Form);
}

QStringList TestCheckDialog::Findings() const
{
    QStringList texts;
    for (int i = 0; i < Form->lbMapCheck->count(); ++i)
        texts << Form->lbMapCheck->item(i)->text();
    return texts;
}

bool TestCheckDialog::ShowsFindings(const QStringList &expected) const
{
    for (int i = 0; i < 500 && Findings() != expected; ++i)
        SpinIdle(10);
    if (Findings() != expected)
        qWarning("shown: %s", qPrintable(Findings().join(QStringLiteral(" | "))));
    return Findings() == expected;
}

void TestCheckDialog::staleResultIsDropped()
{
    // A check that waits to be let go, so an edit surely comes while it runs.
    QMutex lock;
    QVector<TMapValues> looked;
    QSemaphore go;
    Form->MapChecker = [&](const TMapValues &map, const std::atomic_bool *, qint64 *) {
        {
            QMutexLocker locked(&lock);
            looked.append(map);
        }
        go.tryAcquire(1, 10000);
        return CheckMap(map); // as if it never noticed the map change
    };
    const auto checks = [&] {
        QMutexLocker locked(&lock);
        return looked.size();
    };
    QSignalSpy shown(Form, &Tfrmtavrel::MapChecked);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    Form->Image1->SetPicture(picture);
    SpinIdle();
    QTRY_COMPARE(Form->cursor().shape(), Qt::BusyCursor); // a check that takes a while says so
    go.release(); // the picture, no areas yet: nothing to say
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(Form->cursor().shape(), Qt::ArrowCursor);
    shown.clear();

    DragOn(Form->Image1, {20, 20}, {120, 100});
    SpinIdle();
    QTRY_COMPARE(checks(), 2); // the area with no link, running
    QTest::keyClicks(Form->eURL, "a.html");
    QTest::keyClicks(Form->eAlt, "Home");
    SpinIdle();
    go.release(); // the stale answer comes: dropped, and the map as it is checked
    QTRY_COMPARE(checks(), 3);
    SpinIdle();
    QCOMPARE(shown.size(), 0);
    QVERIFY(Findings().isEmpty());
    QVERIFY(!Form->HotSpots().value(0)->Marked());
    {
        QMutexLocker locked(&lock);
        QCOMPARE(looked[1].Areas.value(0).URL, QByteArray());
        QCOMPARE(looked[2].Areas.value(0).URL, QByteArray("a.html"));
    }
    go.release();
    QTRY_COMPARE(shown.size(), 1);
    QVERIFY(Findings().isEmpty()); // link and alternative text given: nothing to say
    QCOMPARE(checks(), 3);
}

void TestCheckDialog::stepsShowWhatTheWholeCheckFinds()
{
    // A step on an area or two is judged in place, not by a whole check; after each step the list,
    // the marks on the hotspots and on the rows are what checking the whole map says.
    int wholeChecks = 0;
    Form->MapChecker = [&](const TMapValues &map, const std::atomic_bool *stop, qint64 *work) {
        ++wholeChecks;
        return CheckMap(map, stop, work);
    };
    Form->Image1->SetPicture(White({400, 300}));
    Form->eName->setText("m");
    const auto add = [this](QRect bounds, TShapeType shape) {
        THotSpotState state;
        state.Area.Shape = shape;
        state.Area.ImageBounds = bounds;
        state.Area.URL = "a.html";
        state.Area.Alt = "A";
        Form->Document().AddArea(QStringLiteral("Draw Hotspot"), state);
    };
    add({10, 10, 100, 100}, stRectangle);
    add({150, 10, 60, 60}, stCircle);
    add({250, 10, 60, 60}, stRectangle);
    add({150, 150, 20, 20}, stRectangle);
    QVERIFY(WaitForMapCheck(Form));
    const int before = wholeChecks;
    const auto agrees = [this] {
        const QVector<TFinding> whole = CheckMap(Form->Document().Values());
        QStringList texts;
        QSet<int> marked;
        for (const TFinding &finding : whole) {
            texts << finding.Text;
            marked.insert(finding.Area);
        }
        const auto *rows = static_cast<const TAreaListModel *>(Form->lvAreas->model());
        for (int i = 0; i < Form->Document().Count(); ++i)
            if (Form->HotSpots().value(i)->Marked() != marked.contains(i) || rows->Marked(i) != marked.contains(i))
                return false;
        return Findings() == texts;
    };
    const auto select = [this](int area) {
        Form->Document().Select(area);
        Form->Handle1->setFocus();
    };
    const std::function<void()> steps[] = {
        [&] { select(1); for (int i = 0; i < 12; ++i) QTest::keyClick(Form->Handle1, Qt::Key_Left); }, // under area 1
        [&] { for (int i = 0; i < 70; ++i) QTest::keyClick(Form->Handle1, Qt::Key_Left); },            // wholly under it
        [&] { Form->eURL->setFocus(); Form->eURL->clear(); },                                          // no link
        [&] { QTest::keyClicks(Form->eAlt, "\""); },                                                  // a quote
        [&] { Form->cbShape->setCurrentIndex(Form->cbShape->findText("Rectangle")); },
        [&] { select(3); QTest::keyClick(Form->Handle1, Qt::Key_Down, Qt::ShiftModifier); },         // grown
        [&] { Form->actUndo->trigger(); },
        [&] { Form->actUndo->trigger(); },
        [&] { Form->actRedo->trigger(); },
        [&] { select(0); for (int i = 0; i < 30; ++i) QTest::keyClick(Form->Handle1, Qt::Key_Right); }, // uncovers what it covered
    };
    for (const auto &step : steps) {
        step();
        QVERIFY(WaitForMapCheck(Form));
        QVERIFY2(agrees(), qPrintable(Findings().join(QStringLiteral(" | "))));
    }
    QCOMPARE(wholeChecks, before);
}

void TestCheckDialog::refusedPictureIsTold()
{
    const QString shown = Dir.filePath("shown.bmp"), refused = Dir.filePath("icon.png");
    QVERIFY(TestSupport::writePicture(shown, {1200, 400}));
    QVERIFY(TestSupport::writePicture(refused, {16, 16}, "PNG"));
    ChooseFileThrough(Form, "actOpenImage", shown);
    ChooseFileThrough(Form, "actOpenImage", refused);
    QCOMPARE(Form->eImage->text(), QDir::toNativeSeparators(refused)); // the field keeps the path
    Form->activateWindow();
    QVERIFY(ShowsFindings(QStringList({"Map: the image location names a file that was not loaded: the width and height written are "
                          "those of the picture shown",
                          "Map: the image location is a path on this computer: on a web server a browser will not find it"})));
    Form->cbIncludeImage->setChecked(true);
    Form->eName->setText("m");
    QVERIFY(Form->BuildMapMarkup().startsWith("<IMG src=\"" + refused.toUtf8() + "\" border=\"0\" width=\"1200\" height=\"400\""));

    // Activating either finding takes the user to the field.
    QTest::mouseClick(Form->lbMapCheck->viewport(), Qt::LeftButton, {},
                      Form->lbMapCheck->visualItemRect(Form->lbMapCheck->item(0)).center());
    QCOMPARE(QApplication::focusWidget(), Form->eImage);

    // Typed over, the location goes with the picture shown again.
    Form->eImage->clear();
    QTest::keyClicks(Form->eImage, "images/shown.bmp");
    QVERIFY(ShowsFindings({}));
}

void TestCheckDialog::imageLocationMadeRelative_data()
{
    QTest::addColumn<bool>("saved"); // the map saved to a page first, or never
    QTest::newRow("into the saved page's folder") << true;
    QTest::newRow("into a folder chosen") << false;
}

void TestCheckDialog::imageLocationMadeRelative()
{
    QFETCH(bool, saved);
    QVERIFY(QDir(Dir.path()).mkpath("pics"));
    const QString picture = Dir.filePath("pics/nav.bmp");
    QVERIFY(TestSupport::writePicture(picture, {400, 300}));
    ChooseFileThrough(Form, "actOpenImage", picture);
    Form->eName->setText("nav");
    if (saved)
        SaveMapThrough(Form, Dir.filePath("page.html"));
    Form->activateWindow();
    const QString local = "Map: the image location is a path on this computer: on a web server a browser will not find it";
    QVERIFY(ShowsFindings({local}));

    // The finding's menu offers the fix; the folder is confirmed, or chosen.
    QString asked;
    std::optional<TestSupport::ModalDriver<QMessageBox>> confirm;
    std::optional<TestSupport::ModalDriver<QFileDialog>> folder;
    if (saved)
        confirm.emplace(QString(), [&asked](QMessageBox *box) {
            asked = box->text();
            box->button(QMessageBox::Yes)->click();
        });
    else
        folder.emplace(QStringLiteral("PageFolderDialog"), [this](QFileDialog *dialog) {
            dialog->setDirectory(Dir.path());
            if (QWidget *focus = dialog->focusWidget())
                focus->clearFocus();
            dialog->selectFile(Dir.path());
            QMetaObject::invokeMethod(dialog, "accept");
        });
    bool menuShown = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || menu->objectName() != "MapCheckMenu" || !menu->isVisible())
            return;
        poll.stop();
        menuShown = true;
        QCOMPARE(menu->actions(), QList<QAction *>({Form->actImageRelative}));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Form->actImageRelative).center());
    });
    poll.start(10);
    QWidget *list = Form->lbMapCheck->viewport();
    const QPoint at = list->mapTo(Form, Form->lbMapCheck->visualItemRect(Form->lbMapCheck->item(0)).center());
    QTest::mouseClick(Form->windowHandle(), Qt::RightButton, {}, at);
    QTRY_VERIFY(menuShown);
    QTRY_COMPARE(Form->eImage->text(), QStringLiteral("pics/nav.bmp"));
    QVERIFY(confirm ? confirm->ran() : folder->ran());
    if (saved)
        QVERIFY2(asked.contains(QDir::toNativeSeparators(Dir.path())), qPrintable(asked));
    Form->activateWindow();
    QVERIFY(ShowsFindings({})); // relative, and still the picture shown
    Form->cbIncludeImage->setChecked(true);
    QVERIFY(Form->BuildMapMarkup().startsWith("<IMG src=\"pics/nav.bmp\" border=\"0\" width=\"400\" height=\"300\""));

    // One step of the history, undone and redone.
    QTest::keySequence(Form, QKeySequence::Undo);
    QCOMPARE(Form->eImage->text(), QDir::toNativeSeparators(picture));
    QVERIFY(ShowsFindings({local}));
    QTest::keySequence(Form, QKeySequence::Redo);
    QCOMPARE(Form->eImage->text(), QStringLiteral("pics/nav.bmp"));
    QVERIFY(ShowsFindings({}));
}

QTEST_MAIN(TestCheckDialog)
#include "tst_checkdialog.moc"
