// A colour picker listing the sixteen standard colours, each as a swatch with its name.
#pragma once

#include "platform/graphics.h"

#include <QComboBox>

class TColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorComboBox(QWidget *parent = nullptr);

    TColor ColorValue() const;
    // A colour not in the list leaves the picker as it is.
    void SetColorValue(TColor color);
};
