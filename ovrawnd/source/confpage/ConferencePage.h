#pragma once
#include <windows.h>

#include "UIString.h"
#include "contact/ICallHistoryInterface.h"
#include "mainpanel/BasePage.h"
#include "meeting/MeetingInfo.h"

class CMeetingInfoDlg;
class CPlayInfoDlg;
class CMeetingList;
class CCycleButtonUI;
namespace LumoraCore {
class CAnimCtrlUI;
class CButtonUI;
class CMenuWnd;
class CUIListDefineBase;
class Node;
}  // namespace LumoraCore

enum : UINT
{
    WM_CONF_PAGE_SEARCH = 5201,
    WM_LIVE_LIST_UPDATED = 5203,
    WM_LIVE_LIST_TIME_OUT = 5283,
    WM_VOD_LIST_UPDATED = 5294,
    WM_VOD_LIST_FAILED = 5295,
    WM_VOD_LIST_TIME_OUT = 5297,
    WM_LIVE_LOGIN_FAILED = 12118,
    WM_NO_LIVE_AUTH = 12120,
};

enum
{
    TIMER_CONF_INFO_SHOW = 313,
    TIMER_CONF_INFO_HIDE = 314,
    TIMER_MEETING_REFRESH = 319,
    TIMER_MEETING_RETRY = 320,
    TIMER_POOL_REFRESH = 321,
    TIMER_POOL_RETRY = 322,
    TIMER_LIVE_REFRESH = 323,
    TIMER_LIVE_RETRY = 324,
    TIMER_VOD_REFRESH = 325,
    TIMER_VOD_RETRY = 326,
    TIMER_PLAY_INFO_SHOW = 327,
    TIMER_PLAY_INFO_HIDE = 328,
};

// What the page asks of the program around it; the program's own by default.
struct TConfPageEnv
{
    // An OK and Cancel question titled "tip"; true on OK.
    bool (*pfnAsk)(const wchar_t* pszKey, HWND hOwner);
    // The create dialog of a virtual room; true on OK with the name and minutes.
    bool (*pfnCreateInRoom)(const CUIString& strPreset, HWND hOwner, CUIString& strName, int& nMinutes);
    // The more page's check and create-conference dialog.
    void (*pfnCreateConference)();
    // The message manager at a history row.
    void (*pfnLocateMsgMgr)(int nKind, const CUIString& strKey);
    bool (*pfnFirstUse)();
    // An OK and Cancel question of a formatted text with its title; true on OK.
    bool (*pfnConfirm)(const CUIString& strText, const wchar_t* pszTitleKey, HWND hOwner);
};

// The conference tab: the meeting list, the meeting history, the live and
// programme views, the room-pool gauge and the in-conference bar's slot. It
// binds the panel's layout and owns only its information windows.
class CConferencePage : public CBasePage, public IHistoryPageInterface
{
public:
    CConferencePage();
    ~CConferencePage() override;
    static void SetEnv(const TConfPageEnv& env);
    static void ResetEnv();

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    void InitPage(LumoraCore::CContainerUI* pRoot, HWND hOwner, LumoraCore::CPaintManagerUI* pManager) override;
    void ShowPage(bool bShow) override;
    void Activate() override;
    void Deactivate() override;
    void UpdateHistoryView(int nUnused) override;

    // True when the view changed; else the view is refreshed (or, for the
    // history, only the search kind is set).
    bool ShowMeetingList();
    bool ShowMeetingHistory();
    bool ShowLiveView();
    bool ShowVodView();
    void GetShownContainers(LumoraCore::CControlUI** ppPrev, LumoraCore::CControlUI** ppCur) const;
    bool IsMeetingListShown() const { return m_bMeetingListShown; }
    bool IsHistoryShown() const { return m_bHistoryShown; }
    bool IsLiveShown() const { return m_bLiveShown; }
    bool IsVodShown() const { return m_bVodShown; }
    // The bottom box's search kind: 3 meetings, 4 meeting records.
    int GetSearchKind() const { return m_nSearchKind; }
    // The bar searches the shown list's kind.
    void SetSearchKind(int nKind);
    void PauseMeetingRefresh();
    void ResumeMeetingRefresh();
    void PauseLiveRefresh();
    void ResumeLiveRefresh();

    void RefreshCurrentView();
    void OnTimer(UINT uId);

    // The room pool.
    void UpdateConfResPoolVisibility();
    void OnToggleConfResPool();
    void ShowConfResPool(uint32_t dwValue, bool bFailed);

    // The meeting rows.
    bool IsBookedMeeting(LumoraCore::Node* pNode) const;
    bool IsVirtualMeeting(LumoraCore::Node* pNode) const;
    void OnVideoCall(LumoraCore::Node* pNode);
    void OnAudioCall(LumoraCore::Node* pNode);
    void OnMeetingItemEnter(LumoraCore::CControlUI* pRow);
    void OnMeetingItemLeave(LumoraCore::CControlUI* pRow);
    void OnHoverMarkerEnter(LumoraCore::CControlUI* pMarker);
    void RemoveHoverButtons();
    // The live and VOD rows: open the room after the confirmations the watching state asks for.
    void OnOpenLive(LumoraCore::Node* pNode);
    void OnOpenPlay(LumoraCore::Node* pNode);
    // The open button of the row under the pointer; bVod the programme rows.
    void OnRoomItemEnter(LumoraCore::CControlUI* pRow, bool bVod);
    // Every row leaves alike: its buttons hide and it is remembered.
    void OnRoomItemLeave(LumoraCore::CControlUI* pRow) { OnMeetingItemLeave(pRow); }
    LumoraCore::CControlUI* GetHoverRow() const { return m_pHoverRow; }
    int GetHoverButtonCount() const { return m_nHoverButtons; }
    void ShowMeetingInfo();
    void HideMeetingInfo();
    CMeetingInfoDlg* GetShownInfoDlg() const { return m_pShownInfoDlg; }
    // The information window of the VOD row whose icon the pointer rests on (ConferencePagePlayInfo.cpp).
    void ShowPlayRoomInfo();
    void HidePlayRoomInfo();
    // Null until first shown, and once its window is gone.
    CPlayInfoDlg* GetPlayInfoDlg() const { return m_hPlayInfoWnd && IsWindow(m_hPlayInfoWnd) ? m_pPlayInfoDlg : nullptr; }
    // Where the window beside an icon goes, on a screen of that size with a
    // bottom taskbar of that height.
    static POINT InfoWindowPlace(const RECT& rcIconScreen, const RECT& rcMainWnd, int nScreenWidth,
                                 int nScreenHeight, int nTaskbarHeight);

    // The menus and their commands.
    LumoraCore::CMenuWnd* ShowJoinMeetingMenu(LumoraCore::Node* pNode);
    LumoraCore::CMenuWnd* ShowHistoryFilterMenu();
    LumoraCore::CMenuWnd* ShowHistoryItemMenu(LumoraCore::CControlUI* pRow);
    bool OnMeetingMenuCommand(LumoraCore::CControlUI* pItem);
    bool OnHistoryMenuCommand(LumoraCore::CControlUI* pItem);

    CMeetingList* GetMeetingList() const { return m_pMeetingList; }

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    static const TConfPageEnv& Env();
    LumoraCore::CControlUI* Bind(LPCWSTR pszName) const;
    void SelectView(bool& bFlag, LumoraCore::CControlUI* pDisabled, LumoraCore::CControlUI* pContainer);
    void StartRefreshAnim();
    void AskRoomPool();
    bool NoRightB() const;
    bool IsRowOf(LumoraCore::CControlUI* pList, LumoraCore::CControlUI* pRow) const;
    // Before a list drops its rows: nothing of the page may point into them afterwards.
    void ForgetRowsOf(LumoraCore::CControlUI* pList);
    // The icon the pointer rests on, kept in the root's tag, while it is still an icon of a row; else null.
    LumoraCore::CControlUI* HoveredIcon();
    CUIString NumberOf(LumoraCore::Node* pNode) const;
    int KindOf(LumoraCore::Node* pNode) const;
    bool LeaveLiveOrVod(bool bVideo);
    bool HistoryTipBlocksSearch() const;
    void SetNote(LumoraCore::CControlUI* p, LPCWSTR pszKey, bool bTip = true);
    void Restart(UINT uKill, UINT uStart, UINT uMs);
    LumoraCore::CButtonUI* AddHoverButton(LumoraCore::CContainerUI* pRow, LPCWSTR pszName, LPCWSTR pszImage, int nX,
                                         bool bVisible, UINT_PTR tag, LPCWSTR pszTip);
    int NameWidth() const;

    bool OnCreateConference(LumoraCore::TNotifyUI& msg);
    bool OnRefreshClick(LumoraCore::TNotifyUI& msg);
    bool OnVideoCallClick(LumoraCore::TNotifyUI& msg);
    bool OnAudioCallClick(LumoraCore::TNotifyUI& msg);
    bool OnToggleClick(LumoraCore::TNotifyUI& msg);
    bool OnTimerNotify(LumoraCore::TNotifyUI& msg);
    bool OnConfIconEnter(LumoraCore::TNotifyUI& msg);
    bool OnConfIconLeave(LumoraCore::TNotifyUI& msg);
    bool OnItemEnter(LumoraCore::TNotifyUI& msg);
    bool OnItemLeave(LumoraCore::TNotifyUI& msg);
    bool OnMarkerEnter(LumoraCore::TNotifyUI& msg);
    bool OnOpenLiveClick(LumoraCore::TNotifyUI& msg);
    bool OnOpenPlayClick(LumoraCore::TNotifyUI& msg);
    bool OnLiveItemEnter(LumoraCore::TNotifyUI& msg);
    bool OnVodItemEnter(LumoraCore::TNotifyUI& msg);
    bool OnRoomItemLeaveNotify(LumoraCore::TNotifyUI& msg);
    bool OnVodIconEnter(LumoraCore::TNotifyUI& msg);
    bool OnVodIconLeave(LumoraCore::TNotifyUI& msg);
    // Timers 327 and 328; false for any other.
    bool OnPlayInfoTimer(UINT uId);
    static int BottomTaskbarHeight();
    // The control a notice is about: its sender is a plain copy of it.
    static LumoraCore::CControlUI* NoticeOrigin(const LumoraCore::TNotifyUI& msg);
    LRESULT OnRefreshRequest(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMeetingListUpdated(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnConfDetailUpdated(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnMainWndSized(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSearch(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRoomPoolInfoRsp(WPARAM wParam, LPARAM lParam, bool& bHandled);
    // The live and VOD views (ConferencePageLive.cpp).
    void BindLiveControls();
    bool SearchRooms(const CUIString& strText);
    LRESULT OnUpdateLiveList(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLiveListTimeout(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnUpdateVodPlayList(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVodPlayListFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnVodPlayListTimeout(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnLiveLoginFailed(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnNoLiveAuth(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void ShowLiveTip(LPCWSTR pszKey);

    LumoraCore::CControlUI* m_pBtnMeetingList = nullptr;
    LumoraCore::CControlUI* m_pBtnMeetingHistory = nullptr;
    LumoraCore::CControlUI* m_pBtnLive = nullptr;
    LumoraCore::CControlUI* m_pBtnVodRoom = nullptr;
    LumoraCore::CControlUI* m_pBtnCreateConference = nullptr;
    LumoraCore::CControlUI* m_pBtnRefreshMeeting = nullptr;
    LumoraCore::CControlUI* m_pCreateConfRow = nullptr;
    LumoraCore::CControlUI* m_pTabLine = nullptr;
    LumoraCore::CControlUI* m_pRefreshContainer = nullptr;
    LumoraCore::CControlUI* m_pConfTipContainer = nullptr;
    LumoraCore::CAnimCtrlUI* m_pRefreshAnim = nullptr;
    LumoraCore::CControlUI* m_pRefreshNoteText = nullptr;
    LumoraCore::CControlUI* m_pConfTipNoteText = nullptr;
    LumoraCore::CControlUI* m_pBtnCreateOneConf = nullptr;
    LumoraCore::CControlUI* m_pHistoryTipContainer = nullptr;
    LumoraCore::CControlUI* m_pHistoryTipIcon = nullptr;
    LumoraCore::CControlUI* m_pHistoryTipText = nullptr;
    CMeetingList* m_pMeetingList = nullptr;
    LumoraCore::CControlUI* m_pHistoryList = nullptr;
    LumoraCore::CControlUI* m_pLiveList = nullptr;
    LumoraCore::CContainerUI* m_pConfNotify = nullptr;
    LumoraCore::CControlUI* m_pConfNotifyLayout = nullptr;
    CMeetingInfoDlg* m_pRunningInfoDlg = nullptr;
    CMeetingInfoDlg* m_pBookedInfoDlg = nullptr;
    CMeetingInfoDlg* m_pShownInfoDlg = nullptr;
    CMeetingInfoDlg* m_pVirtualInfoDlg = nullptr;
    LumoraCore::CControlUI* m_pMeetingContainer = nullptr;
    LumoraCore::CControlUI* m_pHistoryContainer = nullptr;
    LumoraCore::CControlUI* m_pLiveContainer = nullptr;
    LumoraCore::CControlUI* m_pPrevContainer = nullptr;
    LumoraCore::CControlUI* m_pCurContainer = nullptr;
    LumoraCore::CControlUI* m_pResPool = nullptr;
    CCycleButtonUI* m_pCycle = nullptr;
    LumoraCore::CControlUI* m_pBtnPoolShow = nullptr;
    LumoraCore::CControlUI* m_pBtnPoolHide = nullptr;
    LumoraCore::CControlUI* m_pPoolRest = nullptr;
    LumoraCore::CControlUI* m_pTextTryAgain = nullptr;
    LumoraCore::CControlUI* m_pLabUsedPer = nullptr;
    LumoraCore::CControlUI* m_pLabUsedIcon = nullptr;
    LumoraCore::CControlUI* m_pLabLeft = nullptr;
    LumoraCore::CControlUI* m_pHoverRow = nullptr;
    int m_nHoverButtons = 0;
    int m_nListRetry = 0;
    int m_nPoolRetry = 0;
    int m_nLiveRetry = 0;
    int m_nVodRetry = 0;
    bool m_bMeetingListShown = false;
    bool m_bHistoryShown = false;
    bool m_bLiveShown = false;
    bool m_bTabLineVisible = true;
    TMeetingInfo* m_pInfoMeeting = nullptr;   // the record shown in the information window
    bool m_bVodShown = false;
    LumoraCore::CControlUI* m_pVodContainer = nullptr;
    LumoraCore::CControlUI* m_pVodList = nullptr;
    int m_nSearchKind = 0;
    bool m_bHistoryListSet = false;
    HWND m_ahInfoWnd[3] = {};   // running, booked, virtual
    CPlayInfoDlg* m_pPlayInfoDlg = nullptr;   // frees itself with its window
    HWND m_hPlayInfoWnd = nullptr;
    // The live and VOD views' tips and refresh parts.
    struct TRoomView
    {
        LumoraCore::CControlUI* pRefreshAndTip = nullptr;
        LumoraCore::CControlUI* pRefresh = nullptr;
        LumoraCore::CControlUI* pTip = nullptr;
        LumoraCore::CAnimCtrlUI* pAnim = nullptr;
        LumoraCore::CControlUI* pRefreshNote = nullptr;
        LumoraCore::CControlUI* pTipNote = nullptr;
        LumoraCore::CControlUI* pTipNoteAdmin = nullptr;
    };
    TRoomView m_live;
    TRoomView m_vod;
    void BindRoomView(TRoomView& view, LPCWSTR pszPrefix);
    void StopRoomAnim(TRoomView& view);
};
