#pragma once
// The notice window (layout 1551): the conference notice log, newest first, or a tip while the log is empty.
#include <windows.h>

#include <string>

#include "AppWindow.h"

namespace LumoraCore {
class CRichEditUI;
}

class CInfoDlg : public LumoraCore::CAppWindow
{
public:
    // Brings the open window to the front, else opens one (parent the desktop) and registers it.
    static HWND Open();
    static CInfoDlg* GetOpen() { return s_pOpen; }
    std::wstring GetContentText() const;
    bool IsTipShown() const;
    void FillNotices();
    void ScrollToTop();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void OnFinalMessage(HWND hWnd) override;

private:
    CInfoDlg();
    bool OnCloseClick(LumoraCore::TNotifyUI& msg);
    LRESULT OnNoticeMsg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void ShowTip(bool bTip);

    static CInfoDlg* s_pOpen;
    LumoraCore::CControlUI* m_pTitle = nullptr;
    LumoraCore::CControlUI* m_pClose = nullptr;
    LumoraCore::CControlUI* m_pTip = nullptr;
    LumoraCore::CRichEditUI* m_pContent = nullptr;
};
