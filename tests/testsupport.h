// Helpers for driving Qt widgets from headless tests with real input events.
// Header-only and Qt-only, so that tests linking nothing but Qt can use it too.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <type_traits>
#include <utility>

namespace TestSupport {

// Dismisses every open modal window, innermost first, so that each pending exec() returns once
// control gets back to it. A window that refuses to close is hidden instead; `limit` bounds the loop.
inline void closeModalWindows(int limit = 8)
{
    for (int i = 0; i < limit; ++i) {
        QPointer<QWidget> window = QApplication::activeModalWidget();
        if (!window)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(window.data()))
            dialog->reject();
        else
            window->close();
        if (window && window == QApplication::activeModalWidget())
            window->hide();
    }
}

// The first top-level window (parented dialogs included) with this object name, or null.
inline QWidget *topLevelWidget(const QString &objectName)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == objectName)
            return window;
    }
    return nullptr;
}

// Works a modal window from inside its own event loop. Create it before the call that runs
// exec() and keep it alive across that call:
//
//     TestSupport::ModalDriver<> editor("frmtavrel", [&](QWidget *dialog) {
//         ...;                                            // QVERIFY and friends work here
//         QVERIFY(TestSupport::clickToolButton(dialog, "actOK"));
//     });
//     runsExec();
//     QVERIFY(editor.ran());
//
// The driver runs, once, as soon as QApplication::activeModalWidget() is a T with the given
// object name (any name when empty) and its window is exposed. Drivers nest: a driver that
// triggers another modal window creates a ModalDriver for it before the triggering click.
//
// Nothing can hang: when the driver leaves the test failed (a failed QVERIFY returns from the
// lambda), every modal window is closed so the exec() calls return; when no matching window
// appears within `appearMs`, or the driver is still alive `deadlineMs` after creation (an
// unexpected modal window, a dialog that will not close), the test fails and every modal
// window is closed. Destroying the ModalDriver stops it.
template <typename T = QWidget>
class ModalDriver {
public:
    ModalDriver(QString objectName, std::type_identity_t<std::function<void(T *)>> driver,
                int appearMs = 10000, int deadlineMs = 30000)
        : m_name(std::move(objectName)), m_driver(std::move(driver)), m_appearMs(appearMs)
    {
        m_clock.start();
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { poll(); });
        m_poll.start(10);
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, &m_deadline, [this] {
            const QWidget *top = QApplication::activeModalWidget();
            const QString what = top ? QStringLiteral("%1 \"%2\" (title \"%3\")")
                                           .arg(QLatin1String(top->metaObject()->className()), top->objectName(),
                                                top->windowTitle())
                                     : QStringLiteral("no modal window");
            giveUp(qPrintable(QStringLiteral("still driving at the deadline; on top: %1").arg(what)));
        });
        m_deadline.start(deadlineMs);
    }
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    bool ran() const { return m_ran; }
    // The window the driver was given; null before it ran and once that window is destroyed.
    T *window() const { return m_window.data(); }

private:
    T *match() const
    {
        T *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window || (!m_name.isEmpty() && window->objectName() != m_name))
            return nullptr;
        const QWindow *handle = window->windowHandle();
        return handle && handle->isExposed() ? window : nullptr;
    }

    void poll()
    {
        if (T *window = match()) {
            m_poll.stop();
            m_ran = true;
            m_window = window;
            m_driver(window);
            if (QTest::currentTestFailed())
                closeModalWindows();
            return;
        }
        if (m_clock.hasExpired(m_appearMs)) {
            const QString what = m_name.isEmpty() ? QStringLiteral("a modal %1").arg(T::staticMetaObject.className())
                                                  : QStringLiteral("modal window \"%1\"").arg(m_name);
            giveUp(qPrintable(QStringLiteral("%1 did not appear within %2 ms").arg(what).arg(m_appearMs)));
        }
    }

    void giveUp(const char *why)
    {
        m_poll.stop();
        m_deadline.stop();
        QTest::qFail(why, __FILE__, __LINE__);
        closeModalWindows();
    }

    QString m_name;
    std::function<void(T *)> m_driver;
    int m_appearMs;
    QElapsedTimer m_clock;
    QTimer m_poll;
    QTimer m_deadline;
    bool m_ran = false;
    QPointer<T> m_window;
};

// The tool button under `root` whose default action has the object name `actionName`, or null.
inline QToolButton *toolButtonFor(const QWidget *root, const QString &actionName)
{
    const QList<QToolButton *> buttons = root->findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        if (button->defaultAction() && button->defaultAction()->objectName() == actionName)
            return button;
    }
    return nullptr;
}

// Left-clicks that tool button as a user would. False (for QVERIFY2) when there is no such
// button or a user could not click it: hidden (e.g. in a toolbar's overflow) or disabled.
[[nodiscard]] inline bool clickToolButton(QWidget *root, const QString &actionName)
{
    QToolButton *button = toolButtonFor(root, actionName);
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Where a user clicks to toggle a check box or radio button: the middle of its indicator. The
// middle of the widget may lie beyond its label, where a click does nothing.
inline QPoint indicatorCenter(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle::SubElement indicator = qobject_cast<const QRadioButton *>(button)
        ? QStyle::SE_RadioButtonIndicator
        : QStyle::SE_CheckBoxIndicator;
    return button->style()->subElementRect(indicator, &option, button).center();
}

// Closes `window` the way a window manager's close box does: a close event to its native window,
// which the widget may still refuse.
inline void closeLikeWindowManager(QWidget *window)
{
    if (QWindow *handle = window->windowHandle()) {
        QCloseEvent event;
        QApplication::sendEvent(handle, &event);
    } else {
        window->close();
    }
}

// Chooses `path` in a widget-based file dialog and presses its accept button. selectFile() is
// ignored while the file-name field has the focus, so the focus is cleared first. True when the
// dialog closed accepting the file.
[[nodiscard]] inline bool chooseFile(QFileDialog *dialog, const QString &path)
{
    if (QWidget *focus = dialog->focusWidget())
        focus->clearFocus();
    dialog->selectFile(path);
    const auto *box = dialog->findChild<QDialogButtonBox *>();
    if (!box)
        return false;
    QAbstractButton *accept = nullptr;
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            accept = button;
    }
    // The listing is read in the background; the button follows it, as a user would wait.
    if (!accept || !QTest::qWaitFor([accept] { return accept->isEnabled(); }, 3000))
        return false;
    QTest::mouseClick(accept, Qt::LeftButton);
    return !dialog->isVisible() && dialog->result() == QDialog::Accepted;
}

// Writes a picture of one colour to `path` in the given format; false if it could not.
[[nodiscard]] inline bool writePicture(const QString &path, QSize size, const char *format = "BMP",
                                       QColor colour = Qt::white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, format);
}

} // namespace TestSupport
