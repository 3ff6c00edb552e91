/*
 * Lays out panels from left to right in ShownOrder. Each panel is its Width wide with PanelGap
 * between neighbours, and the last one shown stretches to the widget's right edge. Painting, the
 * partial repaints after a text or note change, and the tooltip hit test all get their rectangles
 * from panelRect, so they agree. setPanels parses the same property strings that panels writes
 * back.
 */
#include "platform/tstatusbar.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {
constexpr int PanelGap = 2;
}

TStatusBar::TStatusBar(QWidget *parent) : QWidget(parent) {}

QStringList TStatusBar::panels() const
{
    QStringList out;
    for (const Panel &p : FPanels) {
        QString entry = QString::number(p.Width);
        if (p.Centred)
            entry += QStringLiteral(" centre");
        if (p.Before >= 0)
            entry += QStringLiteral(" before %1").arg(p.Before);
        out << entry;
    }
    return out;
}

void TStatusBar::setPanels(const QStringList &panels)
{
    FPanels.clear();
    for (const QString &entry : panels) {
        // Words are split on spaces, dropping empties, so "60 centre before 2" gives width 60,
        // centred text, shown before panel 2; a missing or non-numeric width becomes 0, as does
        // "before" with nothing after it.
        const QStringList words = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        Panel p;
        p.Width = words.value(0).toInt();
        p.Centred = words.contains(QLatin1String("centre"));
        const qsizetype before = words.indexOf(QLatin1String("before"));
        if (before >= 0)
            p.Before = words.value(before + 1).toInt();
        FPanels.append(p);
    }
    update();
}

QString TStatusBar::panelText(int index) const
{
    return index >= 0 && index < FPanels.size() ? FPanels[index].Text : QString();
}

void TStatusBar::setPanelText(int index, const QString &text)
{
    // An index out of range, or unchanged text, costs no repaint; otherwise only that panel's
    // rectangle is repainted.
    if (index < 0 || index >= FPanels.size() || FPanels[index].Text == text)
        return;
    FPanels[index].Text = text;
    update(panelRect(index));
}

QVector<int> TStatusBar::ShownOrder() const
{
    QVector<int> order;
    // The first pass keeps, in list order, each panel whose Before is unusable: negative, out of
    // range, or itself.
    for (int i = 0; i < FPanels.size(); ++i)
        if (FPanels[i].Before < 0 || FPanels[i].Before >= FPanels.size() || FPanels[i].Before == i)
            order.append(i);
    // The second pass inserts the rest in front of their target: with three panels and panel 2
    // "before 0", [0, 1] becomes [2, 0, 1]. A target not yet placed gives -1, clamped to the
    // front.
    for (int i = 0; i < FPanels.size(); ++i)
        if (!order.contains(i))
            order.insert(std::max<qsizetype>(0, order.indexOf(FPanels[i].Before)), i);
    return order;
}

QRect TStatusBar::panelRect(int index) const
{
    const QVector<int> order = ShownOrder();
    int x = 0;
    for (int shown : order) {
        if (shown == index)
            break;
        // x sums the widths and gaps of the panels shown earlier: widths 50 and 80 put the third
        // at 134; if it is the last shown and the widget is 300 wide, it gets 166, never below 0.
        x += FPanels[shown].Width + PanelGap;
    }
    const bool last = !order.isEmpty() && index == order.constLast();
    const int w = last ? std::max(0, width() - x) : FPanels[index].Width;
    return QRect(x, 0, w, height());
}

void TStatusBar::setNote(const QString &note)
{
    if (note == FNote)
        return;
    FNote = note;
    if (!FPanels.isEmpty())
        update(panelRect(0));
}

QRect TStatusBar::TextArea(int index) const
{
    return panelRect(index).adjusted(3, 1, -4, -1);
}

bool TStatusBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        for (int i = 0; i < FPanels.size(); ++i) {
            const QRect area = TextArea(i);
            // A tip appears only when the panel's own text is wider than its text area, that is,
            // when painting elides it.
            if (panelRect(i).contains(help->pos()) && fontMetrics().horizontalAdvance(FPanels[i].Text) > area.width()) {
                QToolTip::showText(help->globalPos(), FPanels[i].Text, this, panelRect(i));
                return true;
            }
        }
        // Over no clipped panel, any earlier tip is hidden and the event still counts as handled.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TStatusBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    for (int i = 0; i < FPanels.size(); ++i) {
        // The rectangle is shrunk by one on the right and bottom so the frame lines fall inside
        // the panel.
        const QRect r = panelRect(i).adjusted(0, 1, -1, -1);
        if (!r.intersects(event->rect()))
            continue;
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect textArea = TextArea(i);
        // A set note replaces panel 0's text only in the painting; the stored text is kept.
        const QString &shown = i == 0 && !FNote.isEmpty() ? FNote : FPanels[i].Text;
        const QString text = fontMetrics().elidedText(shown, Qt::ElideRight, textArea.width());
        painter.drawText(textArea, Qt::AlignVCenter | (FPanels[i].Centred ? Qt::AlignHCenter : Qt::AlignLeft), text);
    }
}
