// Loads a Tavrel plug-in module and resolves its three entry points.
#pragma once

#include "plugin/plugcom.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>

class PluginLibrary {
public:
    // Loads the module at `path`. On failure returns false and leaves a message in errorString()
    // that names the file and what was wrong with it.
    bool load(const QString &path);

    QString errorString() const { return m_error; }

    // Valid only after a successful load().
    QByteArray describe() const;
    void init(TPluginHost *host, TMenuItem *menuItem) const { m_init(host, menuItem); }
    void click() const { m_click(); }

private:
    // Never unloaded: widgets and meta-objects of the plug-in may outlive any owner of this object.
    QLibrary m_library;
    QString m_error;
    TPluginClick m_click = nullptr;
    TPluginInit m_init = nullptr;
    TPluginDescribe m_describe = nullptr;
};
