#pragma once
#include "AppWindow.h"

// The quit question (layout 1473): minimise to the tray or quit. Ends with
// 1 when confirmed; GetMode then tells 1 minimise, 0 quit.
class CQuitDlg : public LumoraCore::CAppWindow
{
public:
    CQuitDlg();
    int GetMode() const { return m_nMode; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnCancel(LumoraCore::TNotifyUI& msg);
    int m_nMode;
};
