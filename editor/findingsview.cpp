#include "editor/findingsview.h"

#include "document/arealistmodel.h"
#include "document/mapdocument.h"
#include "editor/hotspot.h"
#include "editor/hotspotlayer.h"
#include "platform/tbusyindicator.h"
#include "platform/tscrollbox.h"

#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <algorithm>

namespace {
constexpr int KindRole = Qt::UserRole + 1;
constexpr int OverRole = Qt::UserRole + 2;
} // namespace

int TFindingsView::Area(const QListWidgetItem *row)
{
    return row ? row->data(Qt::UserRole).toInt() : -1;
}

TFindingKind TFindingsView::Kind(const QListWidgetItem *row)
{
    return TFindingKind(row ? row->data(KindRole).toInt() : -1);
}

QVector<int> TFindingsView::Over(const QListWidgetItem *row)
{
    return row ? row->data(OverRole).value<QVector<int>>() : QVector<int>();
}

void TFindingsView::CheckStarted()
{
    if (!FBusy)
        FBusy = new TBusyIndicator(FList.window());
    FBusy->Begin(tr("Checking the map..."));
}

void TFindingsView::Show(const QVector<TFinding> &findings, const QVector<int> *judged)
{
    List(findings);
    Mark(findings, judged);
    if (FBusy)
        FBusy->End();
}

void TFindingsView::List(const QVector<TFinding> &findings)
{
    // A keystroke seldom changes what is listed, and a list of thousands of wrapped lines takes
    // long to lay out and is read by no one.
    constexpr int MaxListed = 200;
    const qsizetype listed = std::min<qsizetype>(findings.size(), MaxListed);
    QStringList texts;
    texts.reserve(listed + 1);
    for (qsizetype i = 0; i < listed; ++i) // first(n) would copy them
        texts << findings[i].Text;
    texts << QString::number(findings.size());
    if (texts == FShown)
        return;
    FList.clear();
    for (const TFinding &finding : findings.first(listed)) {
        auto *item = new QListWidgetItem(finding.Text, &FList);
        item->setData(Qt::UserRole, finding.Area);
        item->setData(KindRole, int(finding.Kind));
        if (!finding.Over.isEmpty())
            item->setData(OverRole, QVariant::fromValue(finding.Over));
    }
    if (findings.size() > MaxListed)
        (new QListWidgetItem(tr("... and %1 more").arg(findings.size() - MaxListed), &FList))->setData(Qt::UserRole, -1);
    FCaption.setText(findings.size() == 1 ? tr("Map check: 1 finding") : tr("Map check: %1 findings").arg(findings.size()));
    // Out of the way while there is nothing to say: the picture keeps its room. A selected
    // hotspot in view stays in view as the list takes its room.
    if (FList.isHidden() != findings.isEmpty()) {
        THotSpot *spot = FHotSpots.Spot(FDocument.Selected());
        const bool inView = spot && FBox.viewport()->rect().contains(spot->geometry());
        FCaption.setVisible(!findings.isEmpty());
        FList.setVisible(!findings.isEmpty());
        if (QLayout *layout = FList.window()->layout(); inView && layout) {
            layout->activate();
            FBox.ScrollInView(spot->geometry());
        }
    }
    FShown = texts;
}

void TFindingsView::Mark(const QVector<TFinding> &findings, const QVector<int> *judged)
{
    // Each area's first finding, in the list of areas and as the mark on its hotspot: only those
    // of the areas judged again, when the check says which.
    QHash<int, QString> first;
    const auto note = [&](const TFinding &finding) {
        if (finding.Area >= 0 && !first.contains(finding.Area))
            first.insert(finding.Area, finding.Text);
    };
    if (judged) {
        // The findings come area by area, the map's own first.
        const auto byArea = [](const TFinding &finding, int area) { return finding.Area < area; };
        for (int i : *judged)
            if (auto it = std::lower_bound(findings.begin(), findings.end(), i, byArea); it != findings.end() && it->Area == i)
                note(*it);
    } else {
        for (const TFinding &finding : findings)
            note(finding);
    }
    const QVector<THotSpot *> &spots = FHotSpots.Spots();
    bool changed = false;
    const auto mark = [&](int i) {
        const bool marked = first.contains(i);
        changed = changed || spots[i]->Marked() != marked;
        spots[i]->SetMarked(marked, false);
    };
    if (judged) {
        for (int i : *judged)
            if (i < spots.size()) {
                mark(i);
                FAreaList.SetFinding(i, first.value(i));
            }
    } else {
        for (int i = 0; i < spots.size(); ++i)
            mark(i);
        FAreaList.SetFindings(first);
    }
    // One repaint of the picture shows the marks that changed, however many.
    if (changed)
        FPicture.update();
}
