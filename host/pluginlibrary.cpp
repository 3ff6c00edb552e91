/*
 * Loads a plug-in module from one exact path and resolves its three entry points, keeping them
 * only if all three are present. `load()` checks the path, loads the library with every symbol
 * bound at once, then resolves the entry points. On any failure it returns false with a message
 * naming the path. `describe()` calls the stored describe entry point, so it needs a successful
 * `load()` first.
 */
#include "host/pluginlibrary.h"

#include <QFileInfo>
#include <QStringList>

bool PluginLibrary::load(const QString &path)
{
    // Cleared first, so a failed load leaves no entry point from an earlier load callable.
    m_click = nullptr;
    m_init = nullptr;
    m_describe = nullptr;

    // QLibrary would quietly try other names (lib prefix, .so suffix); a host asks for one file.
    const QFileInfo file(path);
    if (!file.exists()) {
        m_error = QStringLiteral("Plug-in %1 not found.").arg(path);
        return false;
    }
    if (!file.isFile()) {
        m_error = QStringLiteral("Plug-in %1 is not a file.").arg(path);
        return false;
    }

    m_library.setFileName(file.absoluteFilePath());
    // Resolve everything now, so an incomplete module fails here and not halfway through a run.
    m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!m_library.load()) {
        m_error = QStringLiteral("Plug-in %1 cannot be loaded: %2").arg(path, m_library.errorString());
        return false;
    }

    auto click = reinterpret_cast<TPluginClick>(m_library.resolve("PluginClick"));
    auto init = reinterpret_cast<TPluginInit>(m_library.resolve("PluginInit"));
    auto describe = reinterpret_cast<TPluginDescribe>(m_library.resolve("PluginDescribe"));
    // Every absent name is gathered, so one message lists them all, e.g. "it does not export
    // PluginInit, PluginDescribe".
    QStringList missing;
    if (!click)
        missing << QStringLiteral("PluginClick");
    if (!init)
        missing << QStringLiteral("PluginInit");
    if (!describe)
        missing << QStringLiteral("PluginDescribe");
    if (!missing.isEmpty()) {
        m_error = QStringLiteral("%1 is not a Tavrel plug-in: it does not export %2.")
                      .arg(path, missing.join(QStringLiteral(", ")));
        return false;
    }

    // Stored only after all three have resolved, never a partial set.
    m_click = click;
    m_init = init;
    m_describe = describe;
    m_error.clear();
    return true;
}

QByteArray PluginLibrary::describe() const
{
    QByteArray description;
    // The plug-in fills the buffer it is handed.
    m_describe(description);
    return description;
}
