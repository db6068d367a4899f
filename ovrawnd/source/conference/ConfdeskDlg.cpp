#include "conference/ConfdeskDlg.h"

#include <cstring>

#include <new>
#include <string>

#include "log/AppLog.h"
#include "log/StandInLog.h"
#include "system/AppPaths.h"

namespace {
struct TConfdeskWindowSearch
{
    DWORD dwPid;
    HWND hWnd;
};

BOOL CALLBACK FindConfdeskWindow(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<TConfdeskWindowSearch*>(lParam);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    if (dwPid == pSearch->dwPid && ::IsWindowVisible(hWnd) && !::GetWindow(hWnd, GW_OWNER))
    {
        pSearch->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

CConfdeskDlg* CConfdeskDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CConfdeskDlg, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CConfdeskDlg::CConfdeskDlg() : CAppWindow(2097, 255, true), m_hProcess(nullptr), m_dwProcessId(0) {}

CConfdeskDlg::~CConfdeskDlg()
{
    if (m_hProcess)
        CloseHandle(m_hProcess);
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CConfdeskDlg* CConfdeskDlg::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CConfdeskDlg();
    return s_pInstance;
}

LPCWSTR CConfdeskDlg::GetWindowClassName() const { return L"ConfdeskDlg"; }

void CConfdeskDlg::SetProgramFolder(const wchar_t* pszFolder) { m_strFolder = pszFolder ? pszFolder : L""; }

int CConfdeskDlg::OpenConfdesk()
{
    if (m_hProcess && WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT)
    {
        TConfdeskWindowSearch search = {m_dwProcessId, nullptr};
        EnumWindows(FindConfdeskWindow, reinterpret_cast<LPARAM>(&search));
        if (search.hWnd)
            ::SetForegroundWindow(search.hWnd);
        return 1;
    }
    if (m_hProcess)
    {
        CloseHandle(m_hProcess);
        m_hProcess = nullptr;
    }
    std::wstring strExe = m_strFolder.empty() ? std::wstring(static_cast<const wchar_t*>(GetProgramDir())) : m_strFolder;
    strExe += L"confdesk.exe";
    std::wstring strCmd = L"\"" + strExe + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(strExe.c_str(), &strCmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    {
        UiLogW(L"[CConfdeskDlg::OpenConfdesk] %s could not start, error %d", strExe.c_str(),
               static_cast<int>(GetLastError()));
        return 0;
    }
    CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
    m_dwProcessId = pi.dwProcessId;
    return 1;
}

void CConfdeskDlg::SetUserName(const char* pszUtf8)
{
    m_strUserName.assign(pszUtf8 ? pszUtf8 : "", pszUtf8 ? strnlen(pszUtf8, 128) : 0);
}

void CConfdeskDlg::SetPassword(const char* pszUtf8)
{
    SecureZeroMemory(m_achPassword, sizeof(m_achPassword));
    if (pszUtf8)
        memcpy(m_achPassword, pszUtf8, strnlen(pszUtf8, sizeof(m_achPassword) - 1));
}

void CConfdeskDlg::LogOut()
{
    NoteStandInCall("CConfdeskDlg::LogOut");
    // The next user must not find this one's credentials.
    SecureZeroMemory(m_achPassword, sizeof(m_achPassword));
    m_strUserName.clear();
    m_nManageRight = 0;
    if (!m_hProcess)
        return;
    if (WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(m_hProcess, 0);
    CloseHandle(m_hProcess);
    m_hProcess = nullptr;
}
