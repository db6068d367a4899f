#pragma once
#include "AppWindow.h"

// Confirmation before quitting (1) or ending (2) a conference, leaving a
// live room (3) or a VOD room (4), on layout 2022. Ends with 1 when confirmed.
class CQuitConfOrLiveTipDlg : public LumoraCore::CAppWindow
{
public:
    CQuitConfOrLiveTipDlg();
    void SetTipType(int nType) { m_nTipType = nType; }
    int GetTipType() const { return m_nTipType; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);

    LumoraCore::CControlUI* m_pLbTitle;
    LumoraCore::CControlUI* m_pLabTip;
    LumoraCore::CControlUI* m_pBtnOK;
    int m_nTipType;
};
