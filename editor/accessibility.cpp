/*
 * Gives screen readers words for the hotspots, for the stretch handle of the selected hotspot, and
 * for the picture. It does this by registering a factory with Qt's accessibility that hands out
 * one interface per widget class. Each interface builds its text afresh on every request. It finds
 * the editing form through the widget's window to get an area's place and the number of areas. The
 * hotspot and the handle share HotSpotDescription, so both speak an area the same way.
 */
#include "editor/accessibility.h"

#include "editor/displaysizefields.h"
#include "editor/frmtavrel.h"
#include "model/coords.h"
#include "editor/hotspot.h"
#include "platform/timage.h"
#include "platform/tstretchhandle.h"

#include <QAccessibleWidget>

namespace {
Tfrmtavrel *FormOf(QWidget *widget)
{
    // This is null when the widget's window is not the editing form; callers then use 0 for the
    // place or the count.
    return qobject_cast<Tfrmtavrel *>(widget->window());
}

QString Value(const QByteArray &text)
{
    // An empty value is spoken as "none" rather than left out, so the listener hears that a link
    // or an alt is missing.
    return text.isEmpty() ? QStringLiteral("none") : FromAnsi(text);
}

QString Describe(THotSpot *spot)
{
    Tfrmtavrel *form = FormOf(spot);
    // indexOf gives -1 for a hotspot not in the form's list, so its place then reads 0, the same
    // as without a form; the first area reads 1.
    return HotSpotDescription(*spot, form ? int(form->HotSpots().indexOf(spot)) + 1 : 0);
}

// A hotspot: a link, named by what the markup will say of it.
class THotSpotAccessible : public QAccessibleWidget {
public:
    explicit THotSpotAccessible(THotSpot *spot) : QAccessibleWidget(spot, QAccessible::Link) {}
    QString text(QAccessible::Text t) const override
    {
        auto *spot = static_cast<THotSpot *>(widget());
        if (t == QAccessible::Name)
            return Describe(spot);
        if (t == QAccessible::Description)
            return FromAnsi(spot->Title);
        return QAccessibleWidget::text(t);
    }
};

// The handle holds the keyboard focus for the selected hotspot: it speaks for it.
class THandleAccessible : public QAccessibleWidget {
public:
    explicit THandleAccessible(TStretchHandle *handle) : QAccessibleWidget(handle, QAccessible::Link) {}
    QString text(QAccessible::Text t) const override
    {
        // The handle may be attached to something that is not a hotspot, or to nothing.
        // qobject_cast then gives null, and the name falls back to the widget's own.
        auto *spot = qobject_cast<THotSpot *>(static_cast<TStretchHandle *>(widget())->AttachedControl());
        if (t == QAccessible::Name && spot)
            return Describe(spot);
        if (t == QAccessible::Description)
            return QObject::tr("Selected. Arrows move it, Shift+arrows resize it, Tab selects the next area");
        return QAccessibleWidget::text(t);
    }
};

// The picture: its size, and how many areas lie on it.
class TImageAccessible : public QAccessibleWidget {
public:
    explicit TImageAccessible(TImage *image) : QAccessibleWidget(image, QAccessible::Graphic) {}
    QString text(QAccessible::Text t) const override
    {
        auto *image = static_cast<TImage *>(widget());
        if (t == QAccessible::Name) {
            if (image->Picture().isNull())
                return QObject::tr("No picture");
            const QSize size = image->Picture().size();
            return QObject::tr("Picture, %1 by %2 pixels").arg(size.width()).arg(size.height());
        }
        if (t == QAccessible::Description) {
            Tfrmtavrel *form = FormOf(image);
            const int areas = form ? int(form->HotSpots().size()) : 0;
            // A count of 1 takes the singular wording; every other count, 0 included, reads like
            // "0 areas".
            return (areas == 1 ? QObject::tr("1 area") : QObject::tr("%1 areas").arg(areas))
                + QObject::tr("; Insert adds one, Tab selects them in turn");
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    // Every class below wraps a QWidget, so non-widgets get no interface. Returning null leaves
    // every other class to Qt's own interfaces.
    if (!object || !object->isWidgetType())
        return nullptr;
    // Qt asks with the object's class name and then with each base class's name. A subclass of
    // these classes therefore gets the same interface, and the static_cast still holds.
    if (className == QLatin1String("THotSpot"))
        return new THotSpotAccessible(static_cast<THotSpot *>(object));
    if (className == QLatin1String("TStretchHandle"))
        return new THandleAccessible(static_cast<TStretchHandle *>(object));
    if (className == QLatin1String("TImage"))
        return new TImageAccessible(static_cast<TImage *>(object));
    return nullptr;
}
} // namespace

QString HotSpotDescription(const THotSpot &spot, int place)
{
    // The numbers the coordinates field shows: the page's, with a display size.
    const auto *display = spot.window()->findChild<const TDisplaySizeFields *>();
    // findChild searches the whole window and takes the first display-size fields it meets.
    const QString coords = display ? display->CoordinatesText(spot.Shape(), spot.ImageBounds())
                                   : QString::fromLatin1(CoordinatesText(spot.Shape(), spot.ImageBounds()));
    // For example, place 3, a rectangle at 10,20,60,50, link a.html and an empty alt give "Area 3,
    // rectangle 10,20,60,50, link a.html, alt none".
    QString text = QObject::tr("Area %1, %2 %3, link %4, alt %5")
                       .arg(place)
                       .arg(IsCircle(spot.Shape()) ? QObject::tr("circle") : QObject::tr("rectangle"), coords,
                            Value(spot.URL), Value(spot.Alt));
    // The title is optional, so it is added only when it is set.
    if (!spot.Title.isEmpty())
        text += QObject::tr(", title %1").arg(FromAnsi(spot.Title));
    return text;
}

void InstallAccessibility()
{
    // A function-local static is initialised once per process, even when called from several
    // threads, so a second call installs no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}
