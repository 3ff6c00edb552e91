// A stand-in plug-in for testing hosts: PluginClick does what TAVREL_FAKE_CLICK says ("insert" hands
// over fixed markup, "throw" raises, anything else cancels), so a host's handling of each outcome
// can be checked without driving the editor dialog. Built a second time without PluginDescribe.
#include "plugin/plugcom.h"

#include <stdexcept>

namespace {
TPluginHost *Host = nullptr;
}

extern "C" {

TAVREL_EXPORT void TAVREL_CALL PluginInit(TPluginHost *host, TMenuItem *menuItem)
{
    Host = host;
    if (menuItem)
        menuItem->setText(QStringLiteral("&Fake"));
}

#ifndef FAKE_WITHOUT_DESCRIBE
TAVREL_EXPORT void TAVREL_CALL PluginDescribe(QByteArray &description)
{
    description = QByteArray("Fake plug-in for tests");
}
#endif

TAVREL_EXPORT void TAVREL_CALL PluginClick()
{
    const QByteArray action = qgetenv("TAVREL_FAKE_CLICK");
    if (action == "throw")
        throw std::runtime_error("fake failure");
    if (action == "insert" && Host)
        Host->InsertText(QByteArray("<MAP NAME=\"fake\">\n<AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"x.html\">\n</MAP>\n"));
}

}
