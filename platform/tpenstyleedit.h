// A pen-style field: its text is the style's name; clicking it drops down the seven styles
// drawn as line samples. Typed text that names no style leaves the last good style in force
// and is shown as not a style.
#pragma once

#include "platform/graphics.h"

#include <QLineEdit>

class QListWidget;

class TPenStyleEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TPenStyleEdit(QWidget *parent = nullptr);

    // The style the text names, or while it names none, the last one it did.
    TPenStyle PenStyle() const { return FStyle; }
    void SetPenStyle(TPenStyle style);
    bool NamesStyle() const { return FNamesStyle; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowList();
    void TextEdited(const QString &text);
    TPenStyle FStyle = psSolid;
    bool FNamesStyle = true;
    QListWidget *FList = nullptr;
};
