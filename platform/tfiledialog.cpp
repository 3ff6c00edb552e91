#include "platform/tfiledialog.h"

#include <QApplication>

TFileDialog::TFileDialog(QWidget *parent, const QString &caption) : QFileDialog(parent, caption)
{
    setOption(QFileDialog::DontUseNativeDialog);
}

bool TFileDialog::Execute()
{
    const bool chosen = exec() == QDialog::Accepted && !selectedFiles().isEmpty();
    // Pop-ups the dialog opened (its completion list, a menu) go with it.
    for (int i = 0; i < 8; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    return chosen;
}

QString TFileDialog::FileName() const
{
    return selectedFiles().value(0);
}
