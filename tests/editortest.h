// Driving the editor dialog as a user does, for the in-process tests.
#pragma once

#include "editor/frmtavrel.h"
#include "testsupport.h"

#include <QEventLoop>
#include <optional>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// Any Qt connection warning fails the running test, so a misspelt signal or slot cannot hide.
inline void FailOnConnectionWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect|No such (slot|signal)")));
}

// Lets the event loop run dry, so work done when it goes idle happens (QTest::qWait never
// lets it block).
inline void SpinIdle(int ms = 30)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets the dialog go idle until the map check has looked at the map as it is; its thread runs
// at low priority, so on a loaded machine that may take far longer than one idle moment.
inline bool WaitForMapCheck(Tfrmtavrel *form)
{
    for (int i = 0; i < 1000 && !form->MapCheckCurrent(); ++i)
        SpinIdle(10);
    return form->MapCheckCurrent();
}

// The dialog a test starts from: shown and active, with `picture` (none when null), the map
// named `name` (unnamed when empty), at `size` (the layout's own when not valid).
inline Tfrmtavrel *OpenEditor(const QImage &picture = {}, const QString &name = {}, QSize size = {})
{
    FailOnConnectionWarnings();
    auto *form = new Tfrmtavrel;
    if (!picture.isNull())
        form->Image1->SetPicture(picture);
    if (!name.isEmpty())
        form->eName->setText(name);
    if (size.isValid())
        form->resize(size);
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        qWarning("the dialog did not show");
    form->activateWindow();
    return form;
}

// Closes what a test left open, and the dialog.
inline void CloseEditor(Tfrmtavrel *&form)
{
    TestSupport::closeModalWindows();
    delete form;
    form = nullptr;
}

inline QImage White(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

// A mouse event sent straight to the widget: going through the window would add a move to the
// release point.
inline void Send(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    const QPointF local(pos);
    QMouseEvent event(type, local, widget->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline QToolButton *ToolButtonFor(QWidget *form, const char *actionName)
{
    return TestSupport::toolButtonFor(form, QLatin1String(actionName));
}

inline void ClickToolButton(QWidget *form, const char *actionName)
{
    QTest::mouseClick(ToolButtonFor(form, actionName), Qt::LeftButton);
}

// Clicks the tool button and chooses `path` in the file dialog it opens, agreeing to replace
// an existing file if asked; then hands the message box that follows, if `reply` is given, to
// `reply`.
inline void ChooseFileThrough(QWidget *form, const char *actionName, const QString &path,
                              std::function<void(QMessageBox *)> reply = {})
{
    std::optional<TestSupport::ModalDriver<QMessageBox>> after;
    TestSupport::ModalDriver<QFileDialog> files(QString(), [&](QFileDialog *dialog) {
        {
            // Stops quietly when no question comes.
            TestSupport::ModalDriver<QMessageBox> replace(QString(), [](QMessageBox *box) {
                box->button(QMessageBox::Yes)->click();
            });
            // Typed into the name field and accepted, as a user may do with a file the
            // current filter does not list.
            if (QWidget *focus = dialog->focusWidget())
                focus->clearFocus(); // selectFile is ignored while the name field has the focus
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
            QVERIFY(!dialog->isVisible());
        }
        if (reply)
            after.emplace(QString(), reply);
    });
    ClickToolButton(form, actionName);
    QVERIFY(files.ran());
    if (reply)
        QVERIFY(after && after->ran());
}

// Chooses `path` as ChooseFileThrough does and returns the text of the message box that follows,
// closing it; with `expectMessage` false, no message box may come and the text is empty.
inline QString ChooseFileAndRead(QWidget *form, const char *actionName, const QString &path, bool expectMessage = true)
{
    QString text;
    if (expectMessage)
        ChooseFileThrough(form, actionName, path, [&text](QMessageBox *box) {
            text = box->text();
            box->close();
        });
    else
        ChooseFileThrough(form, actionName, path);
    return text;
}

// What Save Map asked and told: the question it asked, answered Yes, and the message after it.
struct TSaveReplies {
    QString Question, Message;
};

// Save Map to `path` through the file dialog, answering Yes to its question, if it asks one.
inline TSaveReplies SaveMapThrough(QWidget *form, const QString &path)
{
    TSaveReplies replies;
    std::optional<TestSupport::ModalDriver<QMessageBox>> after;
    {
        // Both stop quietly when no message comes.
        TestSupport::ModalDriver<QMessageBox> first(QString(), [&](QMessageBox *box) {
            if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                replies.Question = box->text();
                after.emplace(QString(), [&replies](QMessageBox *next) {
                    replies.Message = next->text();
                    next->close();
                });
                yes->click();
            } else {
                replies.Message = box->text();
                box->close();
            }
        });
        ChooseFileThrough(form, "actSave", path);
    }
    return replies;
}

// Clicks the tool button and returns the text of the message box it shows, closing it.
inline QString MessageFrom(std::function<void()> trigger)
{
    QString text;
    TestSupport::ModalDriver<QMessageBox> box(QString(), [&](QMessageBox *message) {
        text = message->text();
        message->close();
    });
    trigger();
    return text;
}

// A picture whose neighbouring pixels all differ, so that a pixel out of place shows.
inline QImage Striped(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    return image;
}

// Press, a few moves, release: a drag with the left button, in `widget`'s coordinates.
inline void DragOn(QWidget *widget, QPoint from, QPoint to, int steps = 4)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(widget, from + (to - from) * i / steps);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// A click delivered through the window, so Qt picks the widget under the point as it does for
// a real pointer.
inline void ClickThroughWindow(QWidget *widget, QPoint pos)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, pos));
}

