#pragma once
#include "AppWindow.h"

namespace LumoraCore {
class COptionUI;
class CCheckBoxUI;
}

// The quit question (layout 1473): minimise to the tray or quit, and whether
// to ask again. Ends with 1 when confirmed (GetMode: 1 minimise, 0 quit),
// with 2 when cancelled or closed, which writes nothing.
class CQuitDlg : public LumoraCore::CAppWindow
{
public:
    CQuitDlg();
    ~CQuitDlg() override;
    int GetMode() const { return m_nMode; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;

private:
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnCancel(LumoraCore::TNotifyUI& msg);
    bool OnCheckMin(LumoraCore::TNotifyUI& msg);
    bool OnCheckQuit(LumoraCore::TNotifyUI& msg);

    LumoraCore::COptionUI* m_pCheckMin;
    LumoraCore::COptionUI* m_pCheckQuit;
    LumoraCore::CCheckBoxUI* m_pCheckNoTip;
    int m_nMode;
};
