// A status bar of fixed panels side by side; the last one shown reaches to the right end. A
// text too long for its panel is cut short with an ellipsis and shown whole as the panel's
// tooltip.
#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

class TStatusBar : public QWidget {
    Q_OBJECT
    // One entry a panel: its width, optionally followed by "centre" for centred text and by
    // "before N" to be shown just before panel N rather than after the panels listed before it.
    Q_PROPERTY(QStringList panels READ panels WRITE setPanels)
public:
    explicit TStatusBar(QWidget *parent = nullptr);

    QStringList panels() const;
    void setPanels(const QStringList &panels);

    Q_INVOKABLE QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    QRect panelRect(int index) const;
    // A note shown in the first panel in place of its text while it is set, such as how a long
    // wait is going; the panel's own text is kept for when the note goes.
    QString note() const { return FNote; }
    void setNote(const QString &note);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect TextArea(int index) const;
    // Panel indexes from left to right.
    QVector<int> ShownOrder() const;
    struct Panel {
        int Width = 50;
        bool Centred = false;
        int Before = -1; // shown before this panel; -1: in its place in the list
        QString Text;
    };
    QVector<Panel> FPanels;
    QString FNote;
};
