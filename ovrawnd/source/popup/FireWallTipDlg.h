#pragma once
#include "AppWindow.h"
#include "StdString.h"

// The note that the Windows firewall may hurt audio and video (layout 1550);
// "don't remind" is stored in the per-user settings when OK is pressed.
class CFireWallTipDlg : public LumoraCore::CAppWindow
{
public:
    explicit CFireWallTipDlg(bool bDeleteOnFinalMessage = true);
    void SetInfo(LPCWSTR pszText, LPCWSTR pszTitle);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);

    LumoraCore::CControlUI* m_pTitle;
    LumoraCore::CControlUI* m_pTextNote;
    LumoraCore::CControlUI* m_pCheckNoTip;
    LumoraCore::CStdString m_strText;
    LumoraCore::CStdString m_strTitle;
};
