/*
 * Starts, raises and ends the separate program confdesk.exe and gives it the site address and the
 * user's login over window messages. StartConfdesk passes this window's handle on the command
 * line; confdesk greets that window with CMD_HELLO, the handler remembers the sender and posts
 * CMD_LOAD to itself, and that step sends the data. The window must therefore exist before
 * confdesk is started, and the right, address and login must be set before the greeting arrives.
 * CloseConfdesk forgets both the window and the process id, which ends the exchange until the next
 * start.
 */
#include "conference/ConfdeskDlg.h"

#include <shellapi.h>

#include <new>
#include <string>
#include <vector>

#include "app/OvrawndApp.h"
#include "app/ProcessHelper.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/AppPaths.h"

CConfdeskDlg* CConfdeskDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CConfdeskDlg, LumoraCore::CAppWindow)
LUMORA_ON_MESSAGE(CConfdeskDlg, CConfdeskDlg::WM_CONFDESK_COMMAND, OnConfdeskMessage)
LUMORA_END_MESSAGE_MAP()

CConfdeskDlg::CConfdeskDlg() : CAppWindow(2097, 255, false) {}

CConfdeskDlg::~CConfdeskDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// Creates the object on first use and returns null when memory runs out; a later call then tries
// again.
CConfdeskDlg* CConfdeskDlg::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CConfdeskDlg();
    return s_pInstance;
}

LPCWSTR CConfdeskDlg::GetWindowClassName() const { return L"ConfdeskDlg"; }

void CConfdeskDlg::SetProgramFolder(const wchar_t* pszFolder) { m_strFolder = pszFolder ? pszFolder : L""; }

std::wstring CConfdeskDlg::ConfdeskPath() const
{
    std::wstring folder = m_strFolder.empty() ? std::wstring(static_cast<const wchar_t*>(GetProgramDir())) : m_strFolder;
    return folder + L"confdesk.exe";
}

// Writes each unit as its upper part and its low four bits. For a unit up to 255 these are its two
// hex digits: "a7" is 0x61 and 0x37 and becomes "6137". Input stops at the first zero or after 100
// units, so the result has at most 200 characters.
CUIString CConfdeskDlg::EncodePassword(const CUIString& strPlain)
{
    CUIString out;
    const wchar_t* p = strPlain;
    for (int i = 0; i < PASSWORD_UNITS && p && p[i]; ++i)
    {
        const unsigned u = p[i];
        for (unsigned v : {u >> 4, u & 15u})
        {
            const wchar_t ch = static_cast<wchar_t>(v <= 9 ? L'0' + v : L'A' + (v - 10));
            out += CUIString(&ch, 1);
        }
    }
    return out;
}

void CConfdeskDlg::SetPassword(const CUIString& strPlain) { m_strPassword = EncodePassword(strPlain); }

// Adds the slash only where it is missing, so "host" and "host/" both become "host/meeting"; an
// empty base gives "/meeting".
void CConfdeskDlg::SetServerUrl(const CUIString& strBase)
{
    CUIString url = strBase;
    const int n = url.GetLength();
    if (n == 0 || static_cast<const wchar_t*>(url)[n - 1] != L'/')
        url += L"/";
    // Either form of the base shows the same site, which needs the same browser mode.
    SetBrowserEmulation();
    url += L"meeting";
    m_strServerUrl = url;
}

// Writes a per-user value named after the executable it applies to. The key is opened, not
// created, so the result is false where it does not exist; SetServerUrl carries on regardless.
bool CConfdeskDlg::SetBrowserEmulation()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION",
                      0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        return false;
    const DWORD dwValue = 9000;
    const bool bOk = RegSetValueExW(hKey, L"confdesk.exe", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                                    sizeof dwValue) == ERROR_SUCCESS;
    RegCloseKey(hKey);
    return bOk;
}

// The order matters: the right is checked first, then a live window is raised, and only when there
// is none are remaining processes ended and a new one started.
int CConfdeskDlg::OpenConfdesk()
{
    if (!m_bRight)
    {
        ShowTipMsgBox(LangText(L"STRING_NO_CONFDESK_RIGHT"), g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr);
        return 1;
    }
    if (BringConfdeskToFront())
        return 1;
    // A leftover confdesk holds the program's single-instance lock.
    CloseConfdesk();
    return StartConfdesk();
}

int CConfdeskDlg::BringConfdeskToFront()
{
    // The handle can outlive confdesk when the program ends by itself; IsWindow then fails and
    // OpenConfdesk starts a new one.
    if (!m_hConfdesk || !::IsWindow(m_hConfdesk))
        return 0;
    if (g_pMainLogic && ::GetFocus() != g_pMainLogic->GetMainWnd())
        ::SetFocus(g_pMainLogic->GetMainWnd());
    ::PostMessageW(m_hConfdesk, WM_CONFDESK_COMMAND, CMD_FRONT, 0);
    ::PostMessageW(m_hConfdesk, WM_CONFDESK_COMMAND, 2, 0);
    return 1;
}

int CConfdeskDlg::StartConfdesk()
{
    const std::wstring strExe = ConfdeskPath();
    wchar_t szArgs[32];
    // The handle goes out in decimal after "#", so 0x1A2B becomes "#6699". Window handles have
    // only 32 significant bits even in 64-bit Windows, so the cast to int loses nothing.
    _snwprintf(szArgs, 32, L"#%d", static_cast<int>(reinterpret_cast<intptr_t>(m_hWnd)));
    szArgs[31] = 0;
    std::wstring strCmd = L"\"" + strExe + L"\" " + szArgs;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command line, hence the modifiable string. The quotes
    // around the path keep a folder with spaces in one argument.
    if (CreateProcessW(strExe.c_str(), &strCmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    {
        // The id is kept for IsOurConfdesk to compare greetings with. Closing the two handles does
        // not end the process.
        m_dwStartedPid = pi.dwProcessId;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return 1;
    }
    UiLogW(L"[CConfdeskDlg::StartConfdesk] CreateProcess failed, error %d", static_cast<int>(GetLastError()));
    // The shell is the second attempt; it can start programs CreateProcessW refuses, such as one
    // that needs elevation.
    const HRESULT hrCom = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW sei = {};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpFile = strExe.c_str();
    sei.lpParameters = szArgs;
    sei.nShow = SW_SHOWNORMAL;
    const bool bStarted = ShellExecuteExW(&sei) != FALSE;
    if (bStarted && sei.hProcess)
    {
        m_dwStartedPid = GetProcessId(sei.hProcess);
        CloseHandle(sei.hProcess);
    }
    // Each successful CoInitializeEx, S_FALSE included, needs its CoUninitialize; a failed one, as
    // on a thread already in another COM mode, must not get one.
    if (SUCCEEDED(hrCom))
        CoUninitialize();
    return bStarted ? 1 : 0;
}

void CConfdeskDlg::CloseConfdesk()
{
    // Another user's confdesk of this installation, in another Windows session, is not ours to end.
    DWORD dwOwnSession = 0;
    const bool bOwnSession = ProcessIdToSessionId(GetCurrentProcessId(), &dwOwnSession) != FALSE;
    CProcessHelper helper;
    const CUIString strPath = ConfdeskPath().c_str();
    for (uint32_t dwPid : helper.FindProcessesByPath(strPath))
    {
        DWORD dwSession = 0;
        // A process whose session cannot be read is left running. If this program's own session is
        // unknown, the path alone decides.
        if (bOwnSession && (!ProcessIdToSessionId(dwPid, &dwSession) || dwSession != dwOwnSession))
            continue;
        helper.TerminateProcessIfPath(dwPid, strPath);
    }
    // With the id at zero, IsOurConfdesk refuses every window until the next start.
    m_hConfdesk = nullptr;
    m_dwStartedPid = 0;
}

void CConfdeskDlg::LogOut()
{
    CloseConfdesk();
    // The next user must not find this one's credentials.
    m_strPassword = CUIString();
    m_strUserName = CUIString();
    m_bRight = 0;
}

bool CConfdeskDlg::IsOurConfdesk(HWND hWnd) const
{
    DWORD dwPid = 0;
    if (!hWnd || !::IsWindow(hWnd) || !GetWindowThreadProcessId(hWnd, &dwPid))
        return false;
    return m_dwStartedPid != 0 && dwPid == m_dwStartedPid;
}

// The size is in bytes and includes the terminator: "abc" goes out as 8 bytes. WM_COPYDATA has to
// be sent, not posted, because the text is valid only during the call.
void CConfdeskDlg::SendCopyData(ULONG_PTR nCode, const CUIString& strText)
{
    const wchar_t* psz = strText;
    COPYDATASTRUCT cds = {nCode, static_cast<DWORD>((strText.GetLength() + 1) * sizeof(wchar_t)),
                          const_cast<wchar_t*>(psz ? psz : L"")};
    ::SendMessageW(m_hConfdesk, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&cds));
}

LRESULT CConfdeskDlg::OnConfdeskMessage(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    if (wParam == CMD_HELLO)
    {
        // The credentials go only to a live window of the confdesk this host started.
        HWND hFrom = reinterpret_cast<HWND>(lParam);
        if (!IsOurConfdesk(hFrom))
        {
            UiLogW(L"[CConfdeskDlg::OnConfdeskMessage] a greeting from a window of another process is ignored");
            return 0;
        }
        m_hConfdesk = hFrom;
        // Both answers are posted, so the greeting returns first and confdesk is not still waiting
        // in it when the data arrives.
        if (m_bRight)
            ::PostMessageW(m_hWnd, WM_CONFDESK_COMMAND, CMD_LOAD, 0);
        else
            ::PostMessageW(m_hConfdesk, WM_CONFDESK_COMMAND, CMD_NO_RIGHT, 0);
    }
    else if (wParam == CMD_LOAD && m_hConfdesk)
    {
        // The three texts go before CMD_LOAD, and each send returns only after confdesk has
        // handled it, so confdesk has everything when told to load.
        SendCopyData(DATA_SERVER_URL, m_strServerUrl);
        SendCopyData(DATA_USER_NAME, m_strUserName);
        SendCopyData(DATA_PASSWORD, m_strPassword);
        ::SendMessageW(m_hConfdesk, WM_CONFDESK_COMMAND, CMD_LOAD, 0);
    }
    return 0;
}
