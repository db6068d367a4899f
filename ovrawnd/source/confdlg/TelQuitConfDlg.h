#pragma once
#include "AppWindow.h"
#include "UIString.h"

namespace LumoraCore {
class CControlUI;
}

// Asks the chairman whether a telephone that dropped out is called again. Unanswered for ten seconds it
// answers as the recall-dial setting says.
class CTelQuitConfDlg : public LumoraCore::CAppWindow
{
public:
    CTelQuitConfDlg();

    // Opens one over the main window; the member model's factory.
    static HWND Open(const CUIString& strNote, const CUIString& strPhone, bool bAutoNo);
    // Tests shorten the ten seconds.
    static void SetWaitMs(UINT uMs) { s_uWaitMs = uMs ? uMs : 10000; }

    void SetTexts(const CUIString& strNote, const CUIString& strTitle, const CUIString& strPhone);
    void SetAutoNo(bool bAutoNo) { m_bAutoNo = bAutoNo; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void OnFinalMessage(HWND hWnd) override;

private:
    bool OnYes(LumoraCore::TNotifyUI& msg);
    bool OnNo(LumoraCore::TNotifyUI& msg);
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    void Answer(bool bYes);

    CUIString m_strNote;
    CUIString m_strTitle;
    CUIString m_strPhone;
    bool m_bAutoNo;
    bool m_bAnswered;
    LumoraCore::CControlUI* m_pRoot;

    static UINT s_uWaitMs;
};
