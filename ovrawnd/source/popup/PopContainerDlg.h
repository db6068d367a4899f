#pragma once
// The notice window that slides up at the bottom right of the work area,
// stays a few seconds unless the pointer rests on it, and hides. It holds
// one page, chosen by its pop type before its window is made; its owner
// keeps it and makes a new one when the window is gone or the type changes.
#include "AppWindow.h"
#include "UIString.h"
#include "ZqvMtChatTypes.h"

class CPopBase;

class CPopContainerDlg : public LumoraCore::CAppWindow
{
public:
    enum { TIMER_SLIDE = 271, TIMER_STAY = 272, SLIDE_STEPS = 20 };
    enum { STATE_HIDDEN = 0, STATE_SLIDING = 1, STATE_STAYING = 2 };

    CPopContainerDlg();
    ~CPopContainerDlg() override;

    void SetPopType(int nType) { m_nPopType = nType; }
    int GetPopType() const { return m_nPopType; }
    void SetTitle(const LumoraCore::CStdString& strTitle);
    void SetAutoCloseTime(int nMs) { m_nStayMs = nMs; }
    void SetPageText(const CUIString& strText, int nValue);
    void SetPageGroupInfo(const TChatGroupInfo& tInfo);
    void SetPageKind(int nKind);
    void SetMeetingExtra(const CUIString& strText, int nFlag);
    void HidePop();
    void ShowPop(const CUIString& strText, int nType);
    void AcceptCall();
    void RefreshSettingButton();

    CPopBase* GetPage() const { return m_pPage; }
    int GetSlideState() const { return m_nSlideState; }
    int GetAutoCloseTime() const { return m_nStayMs; }
    // One tick of each timer, as the paint manager's timers call them.
    void OnSlideTick();
    void OnStayEnded();

    // Whether a screen saver runs; replaceable for tests.
    typedef bool (*PFN_SCREEN_SAVER_RUNNING)();
    static void SetScreenSaverQuery(PFN_SCREEN_SAVER_RUNNING pfn);

    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    LRESULT OnHidePop(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void PlaceWindow();
    LUMORA_DECLARE_MESSAGE_MAP()

    int m_nSlideState;
    int m_nLeft;
    int m_nBottom;
    int m_nCurLeft;
    int m_nCurTop;
    unsigned m_nSteps;
    int m_nStep;
    int m_nStayMs;
    int m_nWidth;
    int m_nHeight;
    CPopBase* m_pPage;
    int m_nPopType;
    LumoraCore::CControlUI* m_pTitle;
    LumoraCore::CControlUI* m_pBtnClose;
    LumoraCore::CControlUI* m_pBtnCloseMeet;
    LumoraCore::CControlUI* m_pPopLayout;
};
