#pragma once
// The net test dialog (layout 1578): a start page, then the self check's
// result page. One at a time; the main window brings an open one forward.
#include "AppWindow.h"
#include "StdPtrArray.h"

namespace LumoraCore {
class CControlUI;
}
class CSelfCheckDlg;
class CStartNetTest;

class CNetTestDlg : public LumoraCore::CAppWindow
{
public:
    CNetTestDlg();
    ~CNetTestDlg() override;
    // The program's own controls by their layout names.
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    // Whether the user was logged in when the dialog was opened.
    void SetCheckMode(bool bLoggedIn);
    CSelfCheckDlg* GetResultPage() const { return m_pResultPage; }

    // Finds the open dialog by class and the current language's title, or
    // opens a new one. Returns its window (null when none could be made).
    static HWND OpenOrActivate(bool bLoggedIn);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    using CAppWindow::OnClose;

private:
    LumoraCore::CControlUI* m_pVersion;
    LumoraCore::CControlUI* m_pStartPage;
    LumoraCore::CControlUI* m_pResultList;
    LumoraCore::CStdPtrArray m_aPages;
    CSelfCheckDlg* m_pResultPage;
    CStartNetTest* m_pStartTest;
};
