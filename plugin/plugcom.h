// The contract between Tavrel and every host that loads it. Hosts include this file as it is.
#pragma once

#include <QAction>
#include <QByteArray>
#include <QObject>

// The three entry points use the platform's standard calling convention for exports. A 32-bit
// Windows build would also list them by name in a .def file at ordinals 1 (PluginClick),
// 2 (PluginInit) and 3 (PluginDescribe).
#if defined(_WIN32) && !defined(_WIN64)
#define TAVREL_CALL __stdcall
#else
#define TAVREL_CALL
#endif

#if defined(_WIN32)
#define TAVREL_EXPORT __declspec(dllexport)
#else
#define TAVREL_EXPORT __attribute__((visibility("default")))
#endif

using TMenuItem = QAction;                 // a host menu item
class TPluginHost {
public:
    QObject *OwnerComponent = nullptr;     // first data field: owner of the editor dialog
    virtual void Reserved() {}             // slot 0: not used by the plug-in
    virtual void InsertText(const QByteArray &Text) = 0;  // slot 1: receives the markup
protected:
    ~TPluginHost() = default;
};
extern "C" {
TAVREL_EXPORT void TAVREL_CALL PluginClick();
TAVREL_EXPORT void TAVREL_CALL PluginInit(TPluginHost *Host, TMenuItem *MenuItem);
TAVREL_EXPORT void TAVREL_CALL PluginDescribe(QByteArray &Description);
}

// Pointer types for hosts that resolve the entry points at run time.
using TPluginClick = void(TAVREL_CALL *)();
using TPluginInit = void(TAVREL_CALL *)(TPluginHost *Host, TMenuItem *MenuItem);
using TPluginDescribe = void(TAVREL_CALL *)(QByteArray &Description);
