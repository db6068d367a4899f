/*
 * Reduces the firewall's settings to one of four states. The overload that takes a view holds the
 * decision and knows nothing of COM; the other one sets up COM, supplies a view backed by the
 * firewall manager and asks about the running executable. That view fetches the current profile on
 * first need and keeps it for all later questions.
 */
#include "selfcheck/FirewallProbe.h"

#include <netfw.h>
#include <ole2.h>

#include "selfcheck/SelfCheckSystem.h"

// The order matters: each answer decides whether the next question is asked, and a failed query
// ends in FIREWALL_UNKNOWN. A firewall that is on, accepts exceptions and lists the program with
// its entry disabled gives FIREWALL_BLOCKING.
int QueryFirewallState(IFirewallView& view, const wchar_t* pszProgram)
{
    if (!view.IsServiceRunning())
        return FIREWALL_UNKNOWN;
    bool bOn = false;
    if (!view.GetEnabled(bOn))
        return FIREWALL_UNKNOWN;
    if (!bOn)
        return FIREWALL_OFF;
    bool bNoExceptions = false;
    if (!view.GetExceptionsNotAllowed(bNoExceptions))
        return FIREWALL_UNKNOWN;
    // With exceptions disallowed the program's own entry makes no difference, so it is not read.
    if (bNoExceptions)
        return FIREWALL_BLOCKING;
    bool bListed = false, bEnabled = false;
    if (!view.GetProgramEntry(pszProgram, bListed, bEnabled))
        return FIREWALL_UNKNOWN;
    return bListed && bEnabled ? FIREWALL_ALLOWED : FIREWALL_BLOCKING;
}

namespace {

// Takes the pointer by reference and clears it, so null or already released pointers can be
// passed.
template <typename T> void ReleaseFw(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}

bool ServiceRunning(SC_HANDLE hManager, const wchar_t* pszName)
{
    SC_HANDLE hService = OpenServiceW(hManager, pszName, SERVICE_QUERY_STATUS);
    if (!hService)
        return false;
    SERVICE_STATUS status = {};
    // A service that is still starting or is paused does not count as running.
    bool bRunning = QueryServiceStatus(hService, &status) && status.dwCurrentState == SERVICE_RUNNING;
    CloseServiceHandle(hService);
    return bRunning;
}

// The current profile of the manager; COM is set up by the caller.
class CComFirewallView : public IFirewallView
{
public:
    ~CComFirewallView() { ReleaseFw(m_pProfile); }

    bool IsServiceRunning() override
    {
        SC_HANDLE hManager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
        if (!hManager)
            return false;
        // The firewall service of Vista and later, and that of XP.
        bool bRunning = ServiceRunning(hManager, L"MpsSvc") || ServiceRunning(hManager, L"SharedAccess");
        CloseServiceHandle(hManager);
        // A running service without a readable profile also counts as not running, which leads to
        // FIREWALL_UNKNOWN.
        return bRunning && Profile();
    }
    bool GetEnabled(bool& bOn) override
    {
        VARIANT_BOOL v = VARIANT_FALSE;
        if (!Profile() || FAILED(m_pProfile->get_FirewallEnabled(&v)))
            return false;
        bOn = v != VARIANT_FALSE;
        return true;
    }
    bool GetExceptionsNotAllowed(bool& bNone) override
    {
        VARIANT_BOOL v = VARIANT_FALSE;
        if (!Profile() || FAILED(m_pProfile->get_ExceptionsNotAllowed(&v)))
            return false;
        bNone = v != VARIANT_FALSE;
        return true;
    }
    bool GetProgramEntry(const wchar_t* pszPath, bool& bListed, bool& bEnabled) override
    {
        bListed = bEnabled = false;
        INetFwAuthorizedApplications* pApps = nullptr;
        if (!Profile() || FAILED(m_pProfile->get_AuthorizedApplications(&pApps)) || !pApps)
            return false;
        BSTR name = SysAllocString(pszPath);
        INetFwAuthorizedApplication* pApp = nullptr;
        // A failed string allocation becomes an error code, so it ends as a failed query and not
        // as "not listed".
        HRESULT hr = name ? pApps->Item(name, &pApp) : E_OUTOFMEMORY;
        SysFreeString(name);
        bool ok = true;
        if (SUCCEEDED(hr) && pApp)
        {
            VARIANT_BOOL v = VARIANT_FALSE;
            // If the entry is found but its flag cannot be read, the whole query fails.
            ok = SUCCEEDED(pApp->get_Enabled(&v));
            bListed = true;
            bEnabled = v != VARIANT_FALSE;
        }
        // A program that is not listed is answered with "file not found".
        else if (hr != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
            ok = false;
        ReleaseFw(pApp);
        ReleaseFw(pApps);
        return ok;
    }

private:
    bool Profile()
    {
        if (m_pProfile)
            return true;
        // One failed attempt is remembered, so later questions fail at once and do not create the
        // manager again.
        if (m_bTried)
            return false;
        m_bTried = true;
        static const CLSID clsidFwMgr = {0x304CE942, 0x6E39, 0x40D8, {0x94, 0x3A, 0xB9, 0x13, 0xC4, 0x0C, 0x9C, 0xD4}};
        static const IID iidFwMgr = {0xF7898AF5, 0xCAC4, 0x4632, {0xA2, 0xEC, 0xDA, 0x06, 0xE5, 0x11, 0x1A, 0xF2}};
        INetFwMgr* pMgr = nullptr;
        INetFwPolicy* pPolicy = nullptr;
        if (SUCCEEDED(CoCreateInstance(clsidFwMgr, nullptr, CLSCTX_INPROC_SERVER, iidFwMgr,
                                       reinterpret_cast<void**>(&pMgr))) && pMgr &&
            SUCCEEDED(pMgr->get_LocalPolicy(&pPolicy)) && pPolicy)
            pPolicy->get_CurrentProfile(&m_pProfile);
        ReleaseFw(pPolicy);
        ReleaseFw(pMgr);
        return m_pProfile != nullptr;
    }

    INetFwProfile* m_pProfile = nullptr;
    bool m_bTried = false;
};

}  // namespace

int QueryFirewallState()
{
    // S_FALSE, COM already set up on this thread, is a success too and needs its own
    // CoUninitialize; a failure must not be balanced.
    HRESULT init = CoInitialize(nullptr);
    wchar_t szExe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szExe, MAX_PATH - 1);
    int nState;
    {
        // The inner block destroys the view, and so releases its profile, before CoUninitialize
        // runs.
        CComFirewallView view;
        nState = QueryFirewallState(view, szExe);
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    return nState;
}
