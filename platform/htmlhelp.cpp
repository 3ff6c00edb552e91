/*
 * Shows a compiled help file's default topic in the help viewer, or tells the user why it cannot.
 */
#include "platform/htmlhelp.h"

#include "platform/chmfile.h"
#include "platform/thelpviewer.h"

#include <QFile>
#include <QMessageBox>

QWidget *HtmlHelpA(QWidget *owner, const QString &file, unsigned command, std::uintptr_t)
{
    if (command != HH_DISPLAY_TOPIC)
        return nullptr;
    const auto refuse = [owner, &file](const QString &reason) -> QWidget * {
        QMessageBox::critical(owner, QObject::tr("HTML Help"),
                              QObject::tr("Cannot open the file: %1.").arg(file) + reason);
        return nullptr;
    };
    // A file that cannot be opened for reading is reported without a reason.
    if (QFile probe(file); !probe.open(QIODevice::ReadOnly))
        return refuse(QString());
    if (THelpViewer *viewer = THelpViewer::ShowTopic(TChmFile::Open(file)))
        return viewer;
    // Reached when the file reads but ShowTopic gives no viewer.
    return refuse(QObject::tr("\nIt is not a compiled help file, or it holds no page that can be read."));
}
