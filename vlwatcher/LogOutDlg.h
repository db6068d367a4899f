#pragma once
// The watchdog's small notice window (layout 1853): 0 the antivirus notice,
// 1 logging off with its animation, 2 logged in elsewhere. Kinds 0 and 2
// close themselves after 15 s.
#include "AppWindow.h"
#include "StdString.h"

enum
{
    LOGOUT_KIND_ANTIVIRUS = 0,
    LOGOUT_KIND_LOGGING_OFF = 1,
    LOGOUT_KIND_ELSEWHERE = 2,
    LOGOUT_TIMER_CLOSE = 111,
    LOGOUT_CLOSE_MS = 15000,
};

class CLogOutDlg : public LumoraCore::CAppWindow
{
public:
    CLogOutDlg(int nKind, const wchar_t* pszMessage);
    ~CLogOutDlg() override;
    int GetKind() const { return m_nKind; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override { return L"CLogOutDlg"; }
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;

private:
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnTimer(LumoraCore::TNotifyUI& msg);

    int m_nKind;
    LumoraCore::CStdString m_strMessage;
};

// Creates the window without owner, centres it and runs it modally; the
// handle goes to *phWnd while it is up. The close result.
UINT RunLogOutDlg(CLogOutDlg& dlg, HWND* phWnd = nullptr, bool bTopMost = false);
