#pragma once
// The chairman's settings of the running conference (layout 1548): name, extension, password, who sends
// content, calling dropped telephones back and, in a data conference, who operates the whiteboard.
#include <ctime>
#include <string>

#include "AppWindow.h"
#include "IDrawEvent.h"

class IMtcWhiteBoard;
namespace LumoraCore {
class CButtonUI;
class CCheckBoxUI;
class CComboUI;
class CControlUI;
class CEditUI;
class CLabelUI;
}  // namespace LumoraCore

// The whiteboard module and the server clock as the dialog asks them; tests put their own in place.
struct TConfInfoSetEnv
{
    IMtcWhiteBoard* (*pfnWhiteBoard)();
    time_t (*pfnServerTime)();
};

class CConfInfoSetDlg : public LumoraCore::CAppWindow, public LumoraCore::IDrawEvent
{
public:
    enum
    {
        SKIN = 1548,
        TIMER_REMAIN = 1025,
        TIMER_PSW_TIP = 1026,
        NAME_MAX = 21,
        PASSWORD_MAX = 12,
    };
    CConfInfoSetDlg();

    // Raises the open dialog, or opens one owned by the main window (null owner) and centred.
    static CConfInfoSetDlg* Open(HWND hOwner = nullptr);
    static void SetEnvForTest(const TConfInfoSetEnv* pEnv);

    // What OK refuses, as the tip's text; empty when every entry is acceptable.
    std::wstring CheckEntries(int* pnMinutes, LumoraCore::CControlUI** ppFocus) const;

    void DoDrawEvent(LPCWSTR, HDC) override {}

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnCloseClick(LumoraCore::TNotifyUI& msg);
    bool OnPwdSwitch(LumoraCore::TNotifyUI& msg);
    bool OnRecallSwitch(LumoraCore::TNotifyUI& msg);
    bool OnOk(LumoraCore::TNotifyUI& msg);
    bool OnPwdKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnPwdSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnPwdChanged(LumoraCore::TNotifyUI& msg);
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    LRESULT OnConfCtrlNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);

    void ShowEndTime();
    void ShowRemainTime();
    void ShowPwdEdit(bool bOn);
    void SetRecall(bool bOn);
    void CloseDialog();
    void ApplyDataConf(const std::wstring& strName);
    static const TConfInfoSetEnv& Env();

    LumoraCore::CEditUI* m_pEditName = nullptr;
    LumoraCore::CLabelUI* m_pEndTime = nullptr;
    LumoraCore::CLabelUI* m_pRemainTime = nullptr;
    LumoraCore::CComboUI* m_pExtend = nullptr;
    LumoraCore::CButtonUI* m_pBtnPwd = nullptr;
    LumoraCore::CEditUI* m_pEditPwd = nullptr;
    LumoraCore::CControlUI* m_pPswTip = nullptr;
    LumoraCore::CCheckBoxUI* m_pEveryone = nullptr;
    LumoraCore::CCheckBoxUI* m_pOnlySpeaker = nullptr;
    LumoraCore::CControlUI* m_pDataOper = nullptr;
    LumoraCore::CCheckBoxUI* m_pFreeOper = nullptr;
    LumoraCore::CCheckBoxUI* m_pMgrOper = nullptr;
    LumoraCore::CButtonUI* m_pBtnRecall = nullptr;
};
