// CWbHost: IWbHost over the running middleware: the middleware manager's
// notification road, the library settings and the hub's conference module.
#include "whiteboard/IWbHost.h"

#include <cstdarg>
#include <cwchar>
#include "conf/MtcConf.h"
#include "core/MainManager.h"
#include "core/StateMachine.h"
#include "core/VeradeSettings.h"
#include "log/LogWriter.h"

namespace
{
// Looked up anew on each call, so no pointer is kept between calls; null when there is no state
// machine.
CMtcConf* Conf()
{
    StateMachine* p = StateMachine::Get();
    return p ? p->GetConfModule() : nullptr;
}

// A missing manager, state machine or conference module is answered with 0, which the whiteboard
// reads as not being in a conference.
class CWbHost : public IWbHost
{
public:
    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        CMainManager* p = CMainManager::Existing();
        return p ? p->SendMsg(wId, wParam, lParam) : 0;
    }
    int IsWbHostMode() override { return CVeradeSettings::IsWbHostMode() ? 1 : 0; }
    int IsInConf() override
    {
        CMtcConf* p = Conf();
        return p ? p->IsInConf() : 0;
    }
    int IsInP2PConf() override
    {
        CMtcConf* p = Conf();
        return p ? p->IsInP2PConf() : 0;
    }
    int IsInMConf() override
    {
        CMtcConf* p = Conf();
        return p ? p->IsInMConf() : 0;
    }
};

// Borrowed, not owned: whoever sets it keeps it alive until SetWbHost(nullptr) brings the built-in
// host back.
IWbHost* g_pWbTestHost = nullptr;

void WbWrite(void (*pfnWrite)(const wchar_t*), const wchar_t* pszFormat, va_list args)
{
    wchar_t szLine[1024];
    _vsnwprintf(szLine, 1023, pszFormat, args);
    // _vsnwprintf writes no terminator when the text fills all 1023 places, so the last element is
    // set by hand; a longer line is cut to 1023 characters.
    szLine[1023] = L'\0';
    pfnWrite(szLine);
}
}

IWbHost* WbHost()
{
    static CWbHost s_wbHost;
    return g_pWbTestHost ? g_pWbTestHost : &s_wbHost;
}

void SetWbHost(IWbHost* pHost) { g_pWbTestHost = pHost; }

void WbLogF(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    WbWrite(&WriteWbLog, pszFormat, args);
    va_end(args);
}

void WbMsgErrorF(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    WbWrite(&WriteMsgErrorLog, pszFormat, args);
    va_end(args);
}
