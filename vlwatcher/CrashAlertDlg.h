#pragma once
// The crash notice after the main program died (layout 1882): Restart starts
// this folder's Velmora.exe, the link opens the crash log in Notepad.
#include <functional>
#include <string>

#include "AppWindow.h"

// Starts a program by its full path with parameters; tests record instead.
typedef std::function<bool(const std::wstring& strFile, const std::wstring& strParams)> ShellStartFn;
ShellStartFn& WatchShellStarter();

class CCrashAlertDlg : public LumoraCore::CAppWindow
{
public:
    CCrashAlertDlg();
    ~CCrashAlertDlg() override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override { return L"CCrashAlertDlg"; }
    void Init() override;

private:
    bool OnCloseButton(LumoraCore::TNotifyUI& msg);
    bool OnRestart(LumoraCore::TNotifyUI& msg);
    bool OnLink(LumoraCore::TNotifyUI& msg);
};

// "-crashalert": the notice, modal, centred.
void ShowCrashAlert();
