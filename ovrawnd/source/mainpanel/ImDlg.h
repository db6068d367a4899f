#pragma once
#include <deque>
#include <vector>

#include "IDialogBuilderCallback.h"
#include "NotifyUIImpl.h"
#include "PaintManagerUI.h"
#include "UIString.h"
#include "mainpanel/PanelPages.h"

class CMainFrameWnd;
class CBasePage;
namespace LumoraCore {
class CButtonUI;
class CComboBoxUI;
class CContainerUI;
class CControlUI;
class CEditUI;
class CLabelUI;
}

// The main panel (layout 1542): own account on top, four tabs with their pages,
// the bottom area and the server state. Not a window: it builds into the main
// window's paint manager and hears that window's notifications and messages
// as a notifier and message filter, as do the pages it owns. The layout (the
// older platform's V4 or the V5 one) is chosen once at creation.
class CImDlg final : public LumoraCore::CNotifyUIImpl, public LumoraCore::IDialogBuilderCallback
{
public:
    // The buttons whose clicks queue while a slide runs.
    enum EmClick
    {
        CLICK_CONTACT = 0, CLICK_CONFERENCE, CLICK_MORE, CLICK_ARCH,
        CLICK_V4_CONTACT, CLICK_V4_CONFERENCE, CLICK_V4_TEMPLATE, CLICK_V4_MORE,
        CLICK_SUB_CONTACT, CLICK_CHAT_GROUP, CLICK_CHAT_HISTORY,
        CLICK_MEETING_LIST, CLICK_MEETING_HISTORY, CLICK_LIVE, CLICK_VOD_ROOM,
        CLICK_ARCH_LIST, CLICK_MONITOR_DEVICE,
        CLICK_COUNT
    };
    enum { TIMER_SLIDE = 311, TIMER_HOVER = 313, TIMER_INFO_HIDE = 314 };

    CImDlg();
    ~CImDlg();

    LUMORA_DECLARE_MESSAGE_MAP()

    LumoraCore::CControlUI* Create(UINT nSkin, CMainFrameWnd* pMainWnd, LumoraCore::CPaintManagerUI* pManager);
    LumoraCore::CControlUI* GetRoot() const { return m_pRoot; }
    // The container that held the root has deleted it.
    void ForgetRoot() { m_pRoot = nullptr; }
    // The notify bar outlives the panel's layout: the current page hands it back first.
    void ReleaseNotifyBar() { DeactivateCurrentPage(); }
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    void RefreshTitleAfterLogin();
    void RefreshMorePageTip();

    bool IsV4() const { return m_nPlatformType == 1; }
    // The current tab: 1 contacts, 2 conferences (V4 meeting history),
    // 3 organisation (V4 templates), 4 more; 0 before the first.
    int GetCurrentTab() const;
    bool IsAnimating() const { return m_bAnimating; }
    size_t GetPendingClickCount() const { return m_pending.size(); }
    CBasePage* GetPage(int nRole) const { return nRole >= 0 && nRole < PANEL_PAGE_COUNT ? m_apPages[nRole] : nullptr; }
    bool IsArchSwitchAsked() const { return m_bSwitchtoArch; }
    // The older platform's call-by-address row: the history newest first and the call rates.
    void LoadCallAddrHistory();
    void InitCallRateList();
    const std::vector<CUIString>& GetCallAddrHistory() const { return m_vecCallAddrHis; }
    // Below 64 it is 64, past the last rate the last rate, else the next multiple of 64.
    static int NormaliseCallRate(int nRate, int nLastTag);
    enum { kMaxCallAddrs = 10, kMaxStoredCallAddrs = 100 };
    // Runs a button's click as the user would, through the map's handler.
    void Click(EmClick eClick);
    // The brief text without the hint.
    static bool IsBriefHint(LPCWSTR pszText);

private:
    void InitControls();
    void InitV4Layout();
    void InitV5Layout();
    void CreatePages();
    void CreateOwnInfoWnd();
    void ApplyProxyRule();
    LumoraCore::CControlUI* Find(LPCWSTR pszName) const;

    // Tabs and sub-views.
    bool SwitchTab(int nTab, bool bV4, EmClick eClick);
    bool SwitchSubView(int nRole, int nIndex, EmClick eClick);
    void ActivateCurrentPage();
    void DeactivateCurrentPage();
    int RoleOfTab(int nTab) const;
    LumoraCore::CControlUI* ContainerOfTab(int nTab) const;
    void StartSlideAnimation(bool bMainTab);
    void SlideAnimationStep();
    bool EndStalledSlide();
    void ReplayPendingClick();
    void ArchLoadRequest();
    void SetArchButtonByRight(bool bImage);

    // Own account.
    void SetSelfStateText(int nState);
    void SetSelfName(const CUIString& strName);
    void SetSelfBrief(const CUIString& strBrief);
    void ShowInfoDlg();
    void ChangeStateByMenu(int nState, int nManualAway);
    RECT HeadPicScreenRect() const;

    bool OnClickHeadPic(LumoraCore::TNotifyUI& msg);
    bool OnClickChangeState(LumoraCore::TNotifyUI& msg);
    bool OnBriefKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnBriefSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnBriefReturn(LumoraCore::TNotifyUI& msg);
    bool OnMenuStateOnline(LumoraCore::TNotifyUI& msg);
    bool OnMenuStateLeave(LumoraCore::TNotifyUI& msg);
    bool OnMenuStateNoDisturb(LumoraCore::TNotifyUI& msg);
    bool OnMenuStateConf(LumoraCore::TNotifyUI& msg);
    bool OnClickContact(LumoraCore::TNotifyUI& msg);
    bool OnClickConference(LumoraCore::TNotifyUI& msg);
    bool OnClickMore(LumoraCore::TNotifyUI& msg);
    bool OnClickArchitecture(LumoraCore::TNotifyUI& msg);
    bool OnClickSubContact(LumoraCore::TNotifyUI& msg);
    bool OnClickChatGroup(LumoraCore::TNotifyUI& msg);
    bool OnClickChatHistory(LumoraCore::TNotifyUI& msg);
    bool OnClickMeetingList(LumoraCore::TNotifyUI& msg);
    bool OnClickMeetingHistory(LumoraCore::TNotifyUI& msg);
    bool OnClickVodRoom(LumoraCore::TNotifyUI& msg);
    bool OnClickLive(LumoraCore::TNotifyUI& msg);
    bool OnClickArchList(LumoraCore::TNotifyUI& msg);
    bool OnClickMonitorDevice(LumoraCore::TNotifyUI& msg);
    bool OnHeadPicMouseEnter(LumoraCore::TNotifyUI& msg);
    bool OnHeadPicMouseLeave(LumoraCore::TNotifyUI& msg);
    bool OnTimer(LumoraCore::TNotifyUI& msg);
    bool OnClickV4Contact(LumoraCore::TNotifyUI& msg);
    bool OnClickV4Conference(LumoraCore::TNotifyUI& msg);
    bool OnClickV4ConfTemplate(LumoraCore::TNotifyUI& msg);
    bool OnClickV4More(LumoraCore::TNotifyUI& msg);
    bool OnCallByAddress(LumoraCore::TNotifyUI& msg);
    bool OnCallAddrSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnCallAddrKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnCallAddrItemSelect(LumoraCore::TNotifyUI& msg);
    bool OnCallRateSelect(LumoraCore::TNotifyUI& msg);

    LRESULT OnUpdateSelfInfo(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfNotifyBar(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLiveNotifyBar(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVodNotifyBar(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnUpdateContactList(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDepartmentVersion(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT ArchLoadFin(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnArchTreeLoaded(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnArchLoadProgress(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnEmployeeCount(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnImDisconnected(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSetServerState(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnUnRegGkReq(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMainWndSize(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSystemSuspend(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSystemResume(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnArchDisconnected(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCallHistoryLoaded(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnExportRecord(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQuantumLoginResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnQtKeyError(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSwitchToMainUi(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnNotifyBar(WPARAM wParam, int nMode);
    void RelayToPage(int nRole, int nCall, WPARAM wParam = 0, LPARAM lParam = 0);
    void SetConferenceListTimers(bool bStart);

    LumoraCore::CControlUI* m_pRoot;
    LumoraCore::CPaintManagerUI* m_pManager;
    HWND m_hOwner;
    CMainFrameWnd* m_pMainWnd;
    bool m_bRegistered;
    int m_nPlatformType;

    // Own-account controls (V4 and V5).
    LumoraCore::CControlUI* m_pPicHeadPic;
    LumoraCore::CControlUI* m_pV4UserName;
    LumoraCore::CControlUI* m_pV4IPAdress;
    LumoraCore::CControlUI* m_pTxtUserName;
    LumoraCore::CControlUI* m_pSatelliteMark;
    LumoraCore::CEditUI* m_pEditSignature;
    LumoraCore::CControlUI* m_pEditSignatureReadOnly;
    LumoraCore::CControlUI* m_pStateText;
    LumoraCore::CControlUI* m_pServerState;
    LumoraCore::CControlUI* m_pServerStateText;
    HWND m_hOwnInfoWnd;
    class CContactInfoDlg* m_pOwnInfoDlg;

    // Tabs: buttons by tab 1..4, the pages by role, the four containers.
    LumoraCore::CControlUI* m_apTabButton[5];
    LumoraCore::CControlUI* m_apContainer[5];
    CBasePage* m_apPages[PANEL_PAGE_COUNT];
    bool m_abTab[5];
    bool m_bSwitchtoArch;

    // The slide.
    RECT m_rcOut;
    LumoraCore::CControlUI* m_pSubOut;
    LumoraCore::CControlUI* m_pSubIn;
    LumoraCore::CControlUI* m_pMainOut;
    LumoraCore::CControlUI* m_pMainIn;
    unsigned m_nPrevIndex;
    unsigned m_nNewIndex;
    unsigned m_nMainTabIndex;
    unsigned m_nContactSubIndex;
    unsigned m_nConfSubIndex;
    bool m_bAnimating;
    DWORD m_dwSlideTick;   // when the running slide began
    bool m_bMainTabAnimation;
    std::deque<int> m_pending;

    LumoraCore::CComboBoxUI* CallAddrBox() const;
    LumoraCore::CComboBoxUI* CallRateBox() const;
    void RememberCallAddr(const CUIString& strAddr);
    std::vector<CUIString> m_vecCallAddrHis;
    bool m_bFillingRates = false;   // the stored rate's own selection is no choice of the user's
};
