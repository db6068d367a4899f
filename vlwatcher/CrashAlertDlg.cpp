/*
 * Shows a modal notice that the main program ended unexpectedly and reacts to its buttons and
 * link. ShowCrashAlert creates and runs the dialog, Init fills in the text, and the message map
 * routes clicks to the handlers. Restart and the link both start programs through the replaceable
 * function that WatchShellStarter holds.
 */
#include "CrashAlertDlg.h"

#include <shellapi.h>

#include "ControlUI.h"
#include "DataDir.h"
#include "WatchCommand.h"
#include "WatchLog.h"
#include "WatchText.h"

using namespace LumoraCore;

// Returns a reference to one static function object, so assigning to the result changes the
// starter for all later calls.
ShellStartFn& WatchShellStarter()
{
    static ShellStartFn s_fn = [](const std::wstring& strFile, const std::wstring& strParams) {
        const HINSTANCE h = ShellExecuteW(nullptr, L"open", strFile.c_str(), strParams.empty() ? nullptr : strParams.c_str(),
                                          nullptr, SW_SHOWNORMAL);
        // ShellExecuteW reports success as a value above 32; lower values are error codes.
        return reinterpret_cast<INT_PTR>(h) > 32;
    };
    return s_fn;
}

LUMORA_BEGIN_MESSAGE_MAP(CCrashAlertDlg, CAppWindow)
LUMORA_ON_NOTIFY(CCrashAlertDlg, L"click", L"IDC_BTN_CLOSE", OnCloseButton)
LUMORA_ON_NOTIFY(CCrashAlertDlg, L"click", L"IDC_BTN_OK", OnCloseButton)
LUMORA_ON_NOTIFY(CCrashAlertDlg, L"click", L"IDC_BTN_RESTART", OnRestart)
LUMORA_ON_NOTIFY(CCrashAlertDlg, L"link", L"IDC_TEXT_TIP", OnLink)
LUMORA_END_MESSAGE_MAP()

CCrashAlertDlg::CCrashAlertDlg() : CAppWindow(1882) {}

CCrashAlertDlg::~CCrashAlertDlg() {}

void CCrashAlertDlg::Init()
{
    if (CControlUI* pTip = m_PaintManager.FindControl(L"IDC_TEXT_TIP"))
        pTip->SetText(FillText(WatchText(L"STRING_VL_UNEXPECTEDLY_QUIT"), {L"Velmora"}).c_str());
}

bool CCrashAlertDlg::OnCloseButton(TNotifyUI&)
{
    Close(1);
    return true;
}

bool CCrashAlertDlg::OnRestart(TNotifyUI&)
{
    // This installation's program, never one the search order finds first.
    const std::wstring strProgram = WatcherFolder() + L"Velmora.exe";
    // A failed start is only logged; the notice closes either way.
    if (!WatchShellStarter()(strProgram, L""))
        WatchLog(L"[CCrashAlertDlg]无法启动%s", strProgram.c_str());
    Close(1);
    return true;
}

bool CCrashAlertDlg::OnLink(TNotifyUI&)
{
    wchar_t szSystem[MAX_PATH] = {};
    GetWindowsDirectoryW(szSystem, MAX_PATH);
    wchar_t szData[MAX_PATH] = {};
    GetDataDir(szData, MAX_PATH);
    // The quotes keep a data path with spaces together as one argument. The dialog stays open, so
    // the user can still restart after reading the log.
    WatchShellStarter()(std::wstring(szSystem) + L"\\notepad.exe", L"\"" + std::wstring(szData) + L"crash.log\"");
    return true;
}

void ShowCrashAlert()
{
    CCrashAlertDlg dlg;
    if (!dlg.Create(nullptr, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0))
        return;
    dlg.CenterWindow();
    dlg.ShowModal();
}
