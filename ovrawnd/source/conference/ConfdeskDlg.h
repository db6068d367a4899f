#pragma once
#include <string>

#include "AppWindow.h"

// Hidden launcher of the meeting-management program confdesk.exe (layout
// 2097): starts it from the program folder, or brings the running one
// forward, and ends it at log-out.
class CConfdeskDlg : public LumoraCore::CAppWindow
{
public:
    static CConfdeskDlg* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    ~CConfdeskDlg() override;

    // 1 when the program runs (started now or before), 0 when it could not start.
    int OpenConfdesk();
    void LogOut();
    // Another folder for confdesk.exe (ending in a backslash); empty: the program's.
    void SetProgramFolder(const wchar_t* pszFolder);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;

private:
    CConfdeskDlg();
    static CConfdeskDlg* s_pInstance;
    HANDLE m_hProcess;
    DWORD m_dwProcessId;
    std::wstring m_strFolder;
};
