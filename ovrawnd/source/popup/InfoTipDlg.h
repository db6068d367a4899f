/*
 * Declares a dialog that takes its texts before it is shown and yields two answers: the close
 * result and the check box state.
 */
#pragma once
#include "AppWindow.h"
#include "StdString.h"

// A modal question with an optional "don't remind" check box (layout 1497).
class CInfoTipDlg : public LumoraCore::CAppWindow
{
public:
    CInfoTipDlg();
    void SetInfo(LPCWSTR pszText, LPCWSTR pszTitle, bool bShowCheck);
    // Stays readable after the window has closed, whichever button closed it, and is false if the
    // box was never clicked.
    bool IsNoTipChecked() const { return m_bNoTip != 0; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnCheckNoTip(LumoraCore::TNotifyUI& msg);

    LumoraCore::CStdString m_strText;
    LumoraCore::CStdString m_strTitle;
    BYTE m_bShowCheck;
    BYTE m_bNoTip;
    LumoraCore::CControlUI* m_pIcon;
    LumoraCore::CControlUI* m_pTitle;
    LumoraCore::CControlUI* m_pTextNote;
    LumoraCore::CControlUI* m_pCheckNoTip;
};
