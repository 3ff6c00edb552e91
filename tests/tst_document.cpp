// The map document on its own, without a widget: every step undone gives the start back and
// redone the end, and what the document announces is exactly what changed.
#include "document/mapdocument.h"

#include <QTest>
#include <QUndoStack>
#include <functional>

namespace {
// Tests run scripted edits on a TMapDocument with no widget attached, while a TMirror rebuilds
// areas, selection, properties and picture only from the document's signals. stepsUndoAndRedo
// records a TState after every step. It then undoes back to the start and redoes to the end,
// checking each snapshot and that the mirror matches the document. The other tests check how the
// selection tracks moves and deletes, that undoing a ReplaceAreas step keeps a name typed
// afterwards, and that EditArea calls sharing a kind and run number merge into one undo step. Area
// builds a 20-by-20 hotspot at the given x and y 10.
THotSpotState Area(int x, QByteArray url = {})
{
    THotSpotState state;
    state.Area.ImageBounds = QRect(x, 10, 20, 20);
    state.Area.URL = std::move(url);
    return state;
}

// What a view of the document holds when it knows only what the document announced.
struct TMirror {
    // Kept index for index with doc.Areas(): each insert, remove and move is applied at the index
    // the signal names, so a signal with a wrong index shows up as a mismatch.
    QVector<THotSpotState> Areas;
    // -1 is what doc.Selected() reports when nothing is selected, as selectionFollowsTheAreas
    // checks after deleting the last area.
    int Selected = -1;
    TMapProperties Properties;
    QImage Picture; // the view's picture, swapped as announced
    // Counts Changed signals; stepsUndoAndRedo requires every step to raise it at least once.
    int Changes = 0;

    explicit TMirror(TMapDocument &doc)
    {
        // Reads the area back from the document while handling the signal, so the document must
        // already hold the new area when it emits.
        QObject::connect(&doc, &TMapDocument::AreaInserted, [this, &doc](int i) { Areas.insert(i, doc.Area(i)); });
        QObject::connect(&doc, &TMapDocument::AreaRemoved, [this](int i) { Areas.remove(i); });
        QObject::connect(&doc, &TMapDocument::AreaChanged, [this, &doc](int i) { Areas[i] = doc.Area(i); });
        QObject::connect(&doc, &TMapDocument::AreaMoved, [this](int from, int to) { Areas.move(from, to); });
        QObject::connect(&doc, &TMapDocument::AreasReset, [this, &doc] { Areas = doc.Areas(); });
        QObject::connect(&doc, &TMapDocument::SelectionChanged, [this](int i) { Selected = i; });
        QObject::connect(&doc, &TMapDocument::PropertiesChanged, [this, &doc] { Properties = doc.Properties(); });
        // The picture comes by swap: the mirror takes the new one and hands its old one back
        // through the reference, then reports the new size with SetPictureSize.
        QObject::connect(&doc, &TMapDocument::PictureExchanged, [this, &doc](QImage &picture) {
            std::swap(Picture, picture);
            doc.SetPictureSize(Picture.size());
        });
        QObject::connect(&doc, &TMapDocument::Changed, [this] { ++Changes; });
    }
};

// One snapshot per step; the defaulted == compares values, areas and picture size member by
// member.
struct TState {
    TMapValues Values;
    QVector<THotSpotState> Areas;
    QSize Picture;
    bool operator==(const TState &) const = default;
};

// The picture size comes from the mirror, not the document, so a picture that was swapped wrongly
// or not at all fails the comparison.
TState StateOf(const TMapDocument &doc, const TMirror &mirror)
{
    return {doc.Values(), doc.Areas(), mirror.Picture.size()};
}

using TStep = std::function<void(TMapDocument &)>;
} // namespace

class TestDocument : public QObject {
    Q_OBJECT
private slots:
    void stepsUndoAndRedo_data();
    void stepsUndoAndRedo();
    void selectionFollowsTheAreas();
    void replacingAreasLeavesWhatIsTyped();
    void typingRunsMerge();
};

// Each row is a list of steps applied in order to a fresh document; indexes assume earlier steps
// made enough areas, e.g. edit writes index 1 and back moves index 0 to 2, so each follows at
// least two or three adds.
void TestDocument::stepsUndoAndRedo_data()
{
    QTest::addColumn<QVector<TStep>>("steps");
    const TStep add1 = [](TMapDocument &d) { d.AddArea("Draw", Area(0, "a")); };
    const TStep add2 = [](TMapDocument &d) { d.AddArea("Draw", Area(30, "b")); };
    const TStep add3 = [](TMapDocument &d) { d.AddArea("Draw", Area(60, "c")); };
    const TStep edit = [](TMapDocument &d) { d.EditArea("Edit", 1, Area(35, "bb")); };
    const TStep remove = [](TMapDocument &d) { d.DeleteArea("Delete", 0); };
    // Moves area 2 to the front; back then reverses it, so undo and redo both go through MoveArea
    // in each direction.
    const TStep front = [](TMapDocument &d) { d.MoveArea("Move", 2, 0); };
    const TStep back = [](TMapDocument &d) { d.MoveArea("Move", 0, 2); };
    const TStep relative = [](TMapDocument &d) {
        TMapProperties p = d.Properties();
        p.ImageLocation = p.PictureLocation = "pic.gif";
        d.EditProperties("Relative", p);
    };
    const TStep open = [](TMapDocument &d) {
        TMapProperties p;
        p.Name = p.PageName = "page";
        p.ImageLocation = p.PictureLocation = "page.gif";
        p.IncludeImage = true;
        QImage picture(70, 50, QImage::Format_RGB32);
        picture.fill(Qt::red);
        d.ReplaceMap("Open Map", p, {Area(5, "p"), Area(9, "q")}, picture);
    };
    // Passes std::nullopt for the picture, unlike open, and keeps the current properties apart
    // from the name.
    const TStep openKeepingPicture = [](TMapDocument &d) {
        TMapProperties p = d.Properties();
        p.Name = "other";
        d.ReplaceMap("Open Map", p, {Area(7)}, std::nullopt);
    };
    QTest::newRow("draw, edit, delete") << QVector<TStep>{add1, add2, edit, remove};
    QTest::newRow("reorder") << QVector<TStep>{add1, add2, add3, front, back, edit};
    QTest::newRow("properties") << QVector<TStep>{add1, relative, add2};
    // open replaces two areas with p and q, so add3 makes three, and edit at 1 and remove at 0
    // work on the replaced list.
    QTest::newRow("open map over a map") << QVector<TStep>{add1, add2, open, add3, edit, remove};
    QTest::newRow("open map twice") << QVector<TStep>{add1, open, openKeepingPicture, add2, open};
}

void TestDocument::stepsUndoAndRedo()
{
    QFETCH(QVector<TStep>, steps);
    TMapDocument doc;
    TMirror mirror(doc);
    doc.SetName("mine");
    doc.SetImageLocation("/pictures/start.gif", true);
    doc.SetIncludeImage(false);
    // Assigned directly, since no signal sets the mirror's start picture; the next line tells the
    // document its size.
    mirror.Picture = QImage(40, 30, QImage::Format_RGB32);
    doc.SetPictureSize(mirror.Picture.size());
    // states[0] is the start and states[i] the state after step i, so N steps give N+1 entries.
    QVector<TState> states{StateOf(doc, mirror)};
    for (const TStep &step : steps) {
        // Every step must both change the revision and raise Changed at least once.
        const quint64 revision = doc.Revision();
        const int changes = mirror.Changes;
        step(doc);
        QVERIFY(doc.Revision() != revision);
        QVERIFY(mirror.Changes > changes);
        states.append(StateOf(doc, mirror));
        QCOMPARE(mirror.Areas, doc.Areas());
        QCOMPARE(mirror.Selected, doc.Selected());
    }
    // One undo command per step: a step that pushed two commands, or none, fails here.
    QCOMPARE(doc.History()->count(), steps.size());
    // With 4 steps, states has 5 entries and the loop undoes 4 times, comparing against states[3]
    // down to states[0].
    for (qsizetype i = states.size() - 1; i > 0; --i) {
        doc.History()->undo();
        QCOMPARE(StateOf(doc, mirror), states[i - 1]);
        QCOMPARE(mirror.Areas, doc.Areas());
        QCOMPARE(mirror.Selected, doc.Selected());
        QCOMPARE(mirror.Properties, doc.Properties());
    }
    // Replays forward, comparing states[1] to states[N]; the selection is not checked on redo.
    for (qsizetype i = 1; i < states.size(); ++i) {
        doc.History()->redo();
        QCOMPARE(StateOf(doc, mirror), states[i]);
        QCOMPARE(mirror.Areas, doc.Areas());
        QCOMPARE(mirror.Properties, doc.Properties());
    }
}

void TestDocument::selectionFollowsTheAreas()
{
    TMapDocument doc;
    TMirror mirror(doc);
    for (int x : {0, 30, 60})
        doc.AddArea("Draw", Area(x));
    QCOMPARE(doc.Selected(), 2); // a new area is selected
    doc.Select(1);
    // Area 1 is selected and moved to index 0, so the selection must move with it.
    doc.MoveArea("Move", 1, 0);
    QCOMPARE(doc.Selected(), 0); // the same area, in its new place
    // Deleting an area after the selected one leaves the selection at index 0.
    doc.DeleteArea("Delete", 2);
    QCOMPARE(doc.Selected(), 0);
    doc.Select(1);
    doc.DeleteArea("Delete", 0);
    QCOMPARE(doc.Selected(), 0); // one place on
    // Deleting the only area left leaves nothing to select.
    doc.DeleteArea("Delete", 0);
    QCOMPARE(doc.Selected(), -1);
    doc.History()->undo();
    QCOMPARE(doc.Selected(), 0); // brought back selected
    // Index 7 is out of range with one area: the selection is cleared, and the mirror must hear
    // it.
    doc.Select(7);
    QCOMPARE(doc.Selected(), -1);
    QCOMPARE(mirror.Selected, -1);
}

void TestDocument::replacingAreasLeavesWhatIsTyped()
{
    // A name typed after a step that replaced every area is not the step's to undo.
    TMapDocument doc;
    doc.AddArea("Draw", Area(0));
    // Replaces the single area with two as one step.
    doc.ReplaceAreas("Scale", {Area(5), Area(9)});
    doc.SetName("typed");
    // Undo brings back the single area but leaves the name typed after the step.
    doc.History()->undo();
    QCOMPARE(doc.Areas(), QVector<THotSpotState>{Area(0)});
    QCOMPARE(doc.Properties().Name, QByteArray("typed"));
    doc.History()->redo();
    QCOMPARE(doc.Count(), 2);
    QCOMPARE(doc.Properties().Name, QByteArray("typed"));
}

void TestDocument::typingRunsMerge()
{
    TMapDocument doc;
    doc.AddArea("Draw", Area(0));
    for (const QByteArray &url : {"a", "ab", "abc"}) {
        THotSpotState s = doc.Area(0);
        s.Area.URL = url;
        // The last two arguments give the kind and the run number; all three edits share run 1, so
        // with the add the history holds 2 commands.
        doc.EditArea("Edit URL", 0, s, TStepKind::EditURL, 1);
    }
    QCOMPARE(doc.History()->count(), 2);
    // Another run is a step of its own; typed away again, a run leaves nothing to undo.
    THotSpotState s = doc.Area(0);
    s.Area.URL = "abcd";
    // Run 2 types "abcd" and then back to "abc"; since the run ends where it began, the count
    // stays at 2.
    doc.EditArea("Edit URL", 0, s, TStepKind::EditURL, 2);
    s.Area.URL = "abc";
    doc.EditArea("Edit URL", 0, s, TStepKind::EditURL, 2);
    QCOMPARE(doc.History()->count(), 2);
    // No change, no step.
    doc.EditArea("Edit URL", 0, doc.Area(0), TStepKind::EditURL, 3);
    QCOMPARE(doc.History()->count(), 2);
}

// No QApplication with widgets is needed, since the document is tested on its own.
QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
