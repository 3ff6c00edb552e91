/*
 * Keeps FStyle in step with the typed text. Every text change, including the setText in
 * SetPenStyle, runs TextEdited, which adopts a recognised name or shows the text in red with a
 * tooltip. The drop-down is a popup list built on first use, with one line-sample row per style
 * and the style's index stored under UserRole. Picking a row hides the list and sets the text,
 * which updates FStyle through TextEdited.
 */
#include "platform/tpenstyleedit.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>

namespace {
constexpr QSize SampleSize(120, 14);

QIcon LineSample(TPenStyle style)
{
    QPixmap pixmap(SampleSize);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    QPen pen(Qt::black, 1, PenStyleToQt(style));
    painter.setPen(pen);
    // The line runs across the middle of the 120 by 14 sample, from x 4 to x 115 at y 7.
    painter.drawLine(4, SampleSize.height() / 2, SampleSize.width() - 5, SampleSize.height() / 2);
    return QIcon(pixmap);
}
} // namespace

TPenStyleEdit::TPenStyleEdit(QWidget *parent) : QLineEdit(parent)
{
    // This runs before the connect, so TextEdited does not run here; FNamesStyle already starts
    // true.
    setText(PenStyleName(FStyle));
    connect(this, &QLineEdit::textChanged, this, &TPenStyleEdit::TextEdited);
}

void TPenStyleEdit::SetPenStyle(TPenStyle style)
{
    setText(PenStyleName(style));
}

void TPenStyleEdit::TextEdited(const QString &text)
{
    const std::optional<TPenStyle> style = PenStyleFromName(text);
    FNamesStyle = style.has_value();
    if (style)
        FStyle = *style;
    QPalette p = palette();
    // A default-constructed QPalette supplies the application's normal text colour, undoing the
    // red once a valid name is typed.
    p.setColor(QPalette::Text, FNamesStyle ? QPalette().color(QPalette::Text) : QColor(Qt::red));
    setPalette(p);
    setToolTip(FNamesStyle ? QString() : tr("Not a pen style; %1 stays in force").arg(PenStyleName(FStyle)));
}

void TPenStyleEdit::ShowList()
{
    if (!FList) {
        FList = new QListWidget(this);
        FList->setObjectName(objectName() + QStringLiteral("List"));
        FList->setWindowFlags(Qt::Popup);
        FList->setIconSize(SampleSize);
        for (int i = 0; i < PenStyleCount; ++i) {
            auto *item = new QListWidgetItem(LineSample(TPenStyle(i)), QString(), FList);
            item->setData(Qt::UserRole, i);
            item->setToolTip(PenStyleName(TPenStyle(i)));
        }
        connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            FList->hide();
            SetPenStyle(TPenStyle(item->data(Qt::UserRole).toInt()));
        });
        // Activation, for example Enter, is forwarded to the click handler, so keyboard picks
        // close the list and set the style the same way.
        connect(FList, &QListWidget::itemActivated, FList, &QListWidget::itemClicked);
        FList->installEventFilter(this);
    }
    FList->setCurrentRow(int(FStyle));
    const int rowHeight = FList->sizeHintForRow(0);
    // Height is row 0's height times the style count, which fits every row only if all rows are as
    // tall as row 0; width is at least 132.
    FList->setFixedSize(std::max(width(), SampleSize.width() + 12), rowHeight * PenStyleCount + 4);
    FList->move(mapToGlobal(QPoint(0, height())));
    FList->show();
    FList->setFocus();
}

void TPenStyleEdit::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first, so the cursor is placed in the text before the list opens.
    QLineEdit::mousePressEvent(event);
    ShowList();
}

void TPenStyleEdit::keyPressEvent(QKeyEvent *event)
{
    // F4 or Alt+Down open the list; all other keys edit the text as usual.
    const bool drop = event->key() == Qt::Key_F4
        || ((event->modifiers() & Qt::AltModifier) && event->key() == Qt::Key_Down);
    if (drop)
        ShowList();
    else
        QLineEdit::keyPressEvent(event);
}

bool TPenStyleEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Escape closes the list and leaves the field as it was, ready for typing.
    if (watched == FList && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        FList->hide();
        setFocus();
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}
