#pragma once
#include "AppWindow.h"

namespace LumoraCore {
class COptionUI;
class CControlUI;
}

// Asks how a saved account is cleared (layout 1478): from the list only, or
// with the account's record files, and whether to ask again. Ends with 1
// (OK, the choice stored), 2 (Cancel) or 8 (closed).
class CClearAccountDlg : public LumoraCore::CAppWindow
{
public:
    CClearAccountDlg();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnCancel(LumoraCore::TNotifyUI& msg);

    LumoraCore::CControlUI* m_pTextClearTip;
    LumoraCore::COptionUI* m_pRadioClearAccountFile;
    LumoraCore::COptionUI* m_pRadioClearFromList;
    LumoraCore::COptionUI* m_pCheckNoTip;
};
