// A component made the first time it is used, not with the form that holds it: a file dialog
// costs more to build than the rest of the editor, and many uses of the editor never open it.
#pragma once

#include <QPointer>
#include <functional>
#include <utility>

template <class T>
class TOnDemand {
public:
    explicit TOnDemand(std::function<T *()> make) : FMake(std::move(make)) {}

    T *operator->() { return Get(); }
    T *Get()
    {
        if (!FMade)
            FMade = FMake();
        return FMade;
    }
    // Whether it has been made (and is still there).
    bool Made() const { return !FMade.isNull(); }

private:
    std::function<T *()> FMake;
    QPointer<T> FMade;
};
