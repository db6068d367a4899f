// What the data-conference module needs of the middleware around it: the road
// of its UI notifications, the library's whiteboard-engine host mode and the
// conference module's call state. CWbHost is the running middleware's; tests
// hand in their own.
#pragma once

#include <windows.h>

class IWbHost
{
public:
    virtual ~IWbHost() {}
    virtual int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) = 0;
    virtual int IsWbHostMode() = 0;
    virtual int IsInConf() = 0;
    virtual int IsInP2PConf() = 0;
    virtual int IsInMConf() = 0;
};

// The host the module uses: the one a test set, else the running middleware's.
IWbHost* WbHost();
void SetWbHost(IWbHost* pHost);

// A line of the whiteboard log; texts of SDK fields read within the field.
void WbLogF(const wchar_t* pszFormat, ...);
void WbMsgErrorF(const wchar_t* pszFormat, ...);
