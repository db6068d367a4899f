/*
 * Windows made here take the place of the host's notification windows and of the dispatch window,
 * around state shared by the whole test program. Notifications that reach a kind window are
 * appended to one list, which tests read through Seen, SeenIds and CountSeen and empty with
 * ClearSeen. The dispatch window hands posted ids and timer ticks to the manager last given to
 * SetDispatchTarget, and drops them while that is null.
 */
#include "LoginTestSupport.h"

#include <cstring>
#include <map>

#include "loginmgr/LoginManager.h"
#include "loginmgr/LoginMsg.h"

namespace
{
std::vector<TSeen> g_seen;
std::map<int, HWND> g_kindWnd;
HWND g_hDispatch = nullptr;
LoginManager* g_pTarget = nullptr;

LRESULT CALLBACK KindProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg >= 12000 && uMsg < 13000)
    {
        // A record passed with a notification lives only while it is delivered.
        unsigned dwFirst = 0;
        if (uMsg == MTC_UI_VALID_ACCOUNT_ACK && wParam)
            memcpy(&dwFirst, reinterpret_cast<const void*>(wParam), sizeof(dwFirst));
        // The refusal's code, where the account receiver reads it.
        if (uMsg == MTC_UI_VALID_ACCOUNT_NACK && wParam)
            memcpy(&dwFirst, reinterpret_cast<const char*>(wParam) + 8, sizeof(dwFirst));
        std::string record;
        // Copied by length, not as a string, because binary data follows the text: a test reads a
        // code at offset 264.
        if (uMsg == MTC_UI_GET_PLATFORM_ACCOUNT_TOKEN_NACK && wParam)
            record.assign(reinterpret_cast<const char*>(wParam), 272);
        if (uMsg != 12351)
            g_seen.push_back({static_cast<int>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)), uMsg, wParam, lParam, dwFirst,
                              record});
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK DispatchProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_LOGIN_POST_UI_MSG)
    {
        if (g_pTarget)
            g_pTarget->SendMsg(static_cast<unsigned short>(wParam), static_cast<WPARAM>(lParam), 0);
        return 0;
    }
    if (uMsg == WM_TIMER)
    {
        // The timer id serves as the event and as both bodies, so a receiver gets a number in
        // pointer form, not an address.
        if (g_pTarget)
            g_pTarget->GetSdkEvents().OnEvent(static_cast<uint32_t>(wParam),
                                              reinterpret_cast<void*>(wParam), reinterpret_cast<void*>(wParam));
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}

std::vector<TSeen>& Seen() { return g_seen; }

std::vector<UINT> SeenIds(int nKind)
{
    std::vector<UINT> ids;
    for (const TSeen& s : g_seen)
        if (!nKind || s.nKind == nKind)
            ids.push_back(s.uId);
    return ids;
}

int CountSeen(UINT uId)
{
    int n = 0;
    for (const TSeen& s : g_seen)
        n += s.uId == uId;
    return n;
}

void ClearSeen() { g_seen.clear(); }

HWND KindWindow(int nKind)
{
    // A kind not met before gets a null entry here, which makes the window once; later calls
    // return the same handle.
    HWND& h = g_kindWnd[nKind];
    if (!h)
    {
        h = TestSupport::MakeMessageWindow(L"LoginTestKind", &KindProc);
        SetWindowLongPtrW(h, GWLP_USERDATA, nKind);
    }
    return h;
}

HWND DispatchWindow()
{
    if (!g_hDispatch)
        g_hDispatch = TestSupport::MakeMessageWindow(L"LoginTestDispatch", &DispatchProc);
    return g_hDispatch;
}

void SetDispatchTarget(LoginManager* p) { g_pTarget = p; }

std::wstring MakeLoginTestFolder(const wchar_t* pszTag)
{
    return TestSupport::MakeTestFolder(pszTag, false);
}
