/*
 * Creates the panel's tab pages and passes the panel's calls, questions and sub-view switches on
 * to them. The panel talks to a single interface using numbers for roles, calls and questions, and
 * the implementation finds the page's real class by dynamic_cast and picks the matching method.
 * Most pages are plain heap objects, while the notice bar and the bottom area are process-wide
 * singletons, so creation and deletion must both go through this interface. A replacement
 * implementation can be installed in place of the built-in one.
 */
#include "mainpanel/PanelPages.h"

#include <string>

#include "ContainerUI.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatrecord/DataLoadProc.h"
#include "confpage/ConfNotifyPage.h"
#include "confpage/ConferencePage.h"
#include "contact/ContactPage.h"
#include "log/StandInLog.h"
#include "mainpanel/BasePage.h"
#include "mainpanel/BottomArea.h"
#include "mainpanel/MorePage.h"
#include "organization/ArchLogic.h"
#include "organization/ArchPage.h"
#include "organization/ContactLogic.h"
#include "v4/V4ConferencePage.h"
#include "v4/V4ConferenceTemplatePage.h"
#include "v4/V4ContactPage.h"

using namespace LumoraCore;

namespace {

// Indexed by role, so the order has to follow the PANEL_PAGE_ values. The fixed size rejects extra
// names at compile time, but a missing one becomes a null pointer, which must not be turned into a
// std::string.
const char* const kClassNames[PANEL_PAGE_COUNT] = {
    "CContactPage",  "CConferencePage",  "CMorePage",  "CArchPage",   "CV4ContactPage",
    "CV4ConferencePage", "CV4ConferenceTemplatePage", "CV4MorePage", "CBottomArea", "CConfNotifyPage",
};

// Indexed by call number in the order of the PAGE_CALL_ values. A call inserted in the middle of
// that enumeration needs its name at the same place here, or the log shows the wrong call.
const char* const kCallNames[PAGE_CALL_COUNT] = {
    "RebuildContactList", "SetServerVersion",     "FillTree",          "ShowLoadProgress",
    "SetEmployeeCount",   "ShowDisconnectedTip",  "ShowDisconnectedTipNow", "StopMeetingListTimers",
    "StopLiveListTimer",  "StartMeetingListTimers", "StartLiveListTimer", "RefreshSearch",
    "UpdateScreenShotTip", "SetActive",           "SetMode",           "LeaveSearchMode",
    "StartArchLoad",      "SortGroups",
};

// The names of a page's placeholder sub-views, by the index the panel uses.
struct TSubView
{
    int nRole;
    // Unique only within a role: index 1 is a different view on the contact page and on the
    // conference page. 0 is not used by a row, because it stands for "no view shown".
    int nIndex;
    const wchar_t* pszName;
};
const TSubView kSubViews[] = {
    {PANEL_PAGE_CONTACT, 1, L"ContactContainer"},    {PANEL_PAGE_CONTACT, 2, L"ChatGroupContainer"},
    {PANEL_PAGE_CONTACT, 3, L"ContactHistroyContainer"},     {PANEL_PAGE_CONFERENCE, 1, L"MeetingContainer"},
    {PANEL_PAGE_CONFERENCE, 2, L"MeetingHistroyContainer"}, {PANEL_PAGE_CONFERENCE, 3, L"LiveContainer"},
    {PANEL_PAGE_CONFERENCE, 4, L"VodPlayContainer"},      {PANEL_PAGE_ARCH, 11, L"ArchTreeView"},
    {PANEL_PAGE_ARCH, 12, L"MonitorDeviceView"},
};

CControlUI* FindSubView(CContainerUI* pRoot, int nRole, int nIndex)
{
    // The null root is tested inside the loop, so a page that is not bound yet simply has no
    // sub-views.
    for (const TSubView& v : kSubViews)
        if (v.nRole == nRole && v.nIndex == nIndex && pRoot)
            return pRoot->FindSubControl(v.pszName);
    return nullptr;
}

// The shown sub-view of a page that keeps no index of its own.
int ShownSubView(CContainerUI* pRoot, int nRole)
{
    // Table order decides: if two views of the role are visible, the one listed first is reported.
    // The result is 0 when none is visible.
    for (const TSubView& v : kSubViews)
        if (v.nRole == nRole && pRoot)
            if (CControlUI* pView = pRoot->FindSubControl(v.pszName))
                if (pView->IsVisible())
                    return v.nIndex;
    return 0;
}

// A page whose own class has not come yet: it binds its container, shows or
// hides it, keeps its placeholder sub-views and notes what is asked of it.
class CStandInPage : public CBasePage
{
public:
    explicit CStandInPage(int nRole) : m_nRole(nRole) {}

    void InitPage(CContainerUI* pRoot, HWND hOwner, CPaintManagerUI* pManager) override
    {
        m_pRoot = pRoot;
        m_hOwner = hOwner;
        m_pManager = pManager;
        // The first sub-view is the one shown.
        for (const TSubView& v : kSubViews)
            if (v.nRole == m_nRole && pRoot)
                if (CControlUI* pView = pRoot->FindSubControl(v.pszName))
                {
                    // The first view that the layout really contains becomes the shown one. If
                    // views 1, 2 and 3 all exist, 1 is kept and 2 and 3 are hidden; if 1 is
                    // missing from the layout, 2 takes its place.
                    if (m_nSubView == 0)
                        m_nSubView = v.nIndex;
                    pView->SetVisible(v.nIndex == m_nSubView);
                }
    }
    void ShowPage(bool bShow) override
    {
        if (m_pRoot)
            m_pRoot->SetVisible(bShow);
    }
    void Activate() override { Note("Activate"); }
    void Deactivate() override { Note("Deactivate"); }

    void Note(const char* pszCall) const
    {
        NoteStandInCall((std::string(PanelPageClassName(m_nRole)) + "::" + pszCall).c_str());
    }

    CControlUI* FindView(int nIndex) const { return FindSubView(m_pRoot, m_nRole, nIndex); }

    bool ShowSubView(int nIndex, CControlUI** ppOut, CControlUI** ppIn)
    {
        CControlUI* pIn = FindView(nIndex);
        // An unknown index and the view already shown both give false with the out parameters
        // untouched, so they must be set beforehand.
        if (!pIn || nIndex == m_nSubView)
            return false;
        *ppOut = FindView(m_nSubView);
        *ppIn = pIn;
        // Only the index changes here. Showing one view and hiding the other is left to the
        // caller, who receives both controls.
        m_nSubView = nIndex;
        return true;
    }

    int m_nRole;
    int m_nSubView = 0;
    bool m_bBarActive = false;
    bool m_bLoadStarted = false;
};

// The panel's organisation duties, on the organisation page.
void CallArchPage(CArchPage& page, int nCall, WPARAM wParam, LPARAM lParam)
{
    // The meaning of wParam and lParam depends on the call: a version, a count, a progress pair or
    // a window handle. Calls with no case here are ignored.
    switch (nCall)
    {
    case PAGE_CALL_SET_SERVER_VERSION:
        page.SetServerVersion(static_cast<uint64_t>(wParam));
        break;
    case PAGE_CALL_FILL_TREE:
        page.PopulateTree();
        break;
    case PAGE_CALL_SHOW_LOAD_PROGRESS:
        page.UpdateProgress(static_cast<int>(wParam), static_cast<unsigned>(lParam));
        break;
    case PAGE_CALL_SET_EMPLOYEE_COUNT:
        page.SetEmployeeCount(static_cast<int>(wParam));
        break;
    case PAGE_CALL_SHOW_DISCONNECTED_TIP:
        page.ShowDisconnectedTip();
        break;
    case PAGE_CALL_SHOW_DISCONNECTED_TIP_NOW:
        page.ShowUnavailableTip();
        break;
    case PAGE_CALL_LEAVE_SEARCH:
        // Search mode is kept in the organisation logic and not in the page, so the page object is
        // not involved.
        CArchLogic::Instance().SetSearchMode(false);
        break;
    case PAGE_CALL_START_ARCH_LOAD:
        // One load at a time: whoever starts it marks it first.
        if (!CArchLogic::Instance().IsArchLoadStarted())
        {
            // The mark is set before the load is started, so a second request arriving while the
            // first is still running finds it and does nothing.
            CArchLogic::Instance().SetArchLoadStarted();
            CDataLoadProc::Instance()->LoadArchFromLibThread(reinterpret_cast<HWND>(wParam));
        }
        break;
    default:
        break;
    }
}

// The panel's suspend and resume, on the conference page.
void CallConferencePage(CConferencePage& page, int nCall)
{
    // Meeting list and live list have separate stop and start calls, so one can be paused while
    // the other keeps refreshing.
    switch (nCall)
    {
    case PAGE_CALL_STOP_MEETING_TIMERS: page.PauseMeetingRefresh(); break;
    case PAGE_CALL_START_MEETING_TIMERS: page.ResumeMeetingRefresh(); break;
    case PAGE_CALL_STOP_LIVE_TIMER: page.PauseLiveRefresh(); break;
    case PAGE_CALL_START_LIVE_TIMER: page.ResumeLiveRefresh(); break;
    default: break;
    }
}

class CProgramPages : public IPanelPages
{
public:
    CBasePage* CreatePage(int nRole) override
    {
        // The range test comes first, so a bad role gives null and never a page without a valid
        // entry in the class name table.
        if (nRole < 0 || nRole >= PANEL_PAGE_COUNT)
            return nullptr;
        if (nRole == PANEL_PAGE_CONTACT)
            return new CContactPage();
        if (nRole == PANEL_PAGE_CONFERENCE)
            return new CConferencePage();
        if (nRole == PANEL_PAGE_MORE)
            return new CMorePage();
        if (nRole == PANEL_PAGE_V4_MORE)
            return new CV4MorePage();
        if (nRole == PANEL_PAGE_V4_CONTACT)
            return new CV4ContactPage();
        if (nRole == PANEL_PAGE_V4_CONFERENCE)
            return new CV4ConferencePage();
        if (nRole == PANEL_PAGE_V4_TEMPLATE)
            return new CV4ConferenceTemplatePage();
        if (nRole == PANEL_PAGE_ARCH)
            return new CArchPage();
        if (nRole == PANEL_PAGE_NOTIFY_BAR)
        {
            // One bar per process, built when the panel hands it its paint manager.
            CConfNotifyPage::Create(nullptr, nullptr);
            return CConfNotifyPage::GetInstance();
        }
        if (nRole == PANEL_PAGE_BOTTOM)
        {
            // One bar per process: the pages reach it through its instance.
            CBottomArea::CreateInstance();
            return CBottomArea::Instance();
        }
        return new CStandInPage(nRole);
    }
    void DeletePage(int, CBasePage* pPage) override
    {
        // The two singletons have to be ended by their own classes, since a plain delete would
        // leave a dangling instance pointer behind. The role is ignored and the address decides.
        // Testing pPage first keeps a null page from matching a singleton that does not exist;
        // null then reaches delete, which does nothing.
        if (pPage && pPage == CBottomArea::Instance())
            CBottomArea::DestroyInstance();
        else if (pPage && pPage == CConfNotifyPage::GetInstance())
            CConfNotifyPage::Destroy();
        else
            delete pPage;
    }
    void CallPage(int nRole, CBasePage* pPage, int nCall, WPARAM wParam, LPARAM lParam) override
    {
        // Protects the later lookups in the call name table, which use the number as an index
        // without a further test.
        if (nCall < 0 || nCall >= PAGE_CALL_COUNT)
            return;
        // The page's class decides, not the role passed in. Once a class matches, its branch
        // returns, so a call that the page does not know is not offered to the later ones. A null
        // page fails every cast and leaves at the last test.
        if (CContactPage* pContact = dynamic_cast<CContactPage*>(pPage))
        {
            if (nCall == PAGE_CALL_REBUILD_CONTACT_LIST)
                pContact->RebuildContactList();
            else if (nCall == PAGE_CALL_LEAVE_SEARCH)
            {
                // Search mode is left only if it is on, so an idle contact page does not trigger
                // another mode change.
                if (CContactLogic::Instance().IsSearchMode())
                    CContactLogic::Instance().SetSearchMode(false);
            }
            else if (nCall == PAGE_CALL_SORT_GROUPS)
                CChatGroupLogic::Instance().SortChatGroups();
            else  // the page's other views have not come yet
                NoteStandInCall((std::string("CContactPage::") + kCallNames[nCall]).c_str());
            return;
        }
        if (CConferencePage* pConf = dynamic_cast<CConferencePage*>(pPage))
        {
            CallConferencePage(*pConf, nCall);
            return;
        }
        if (CMorePage* pMore = dynamic_cast<CMorePage*>(pPage))
        {
            if (nCall == PAGE_CALL_UPDATE_SCREENSHOT_TIP)
                pMore->UpdateScreenShotTip();
            return;
        }
        if (dynamic_cast<CV4MorePage*>(pPage))
            return;
        if (CBottomArea* pBottom = dynamic_cast<CBottomArea*>(pPage))
        {
            // Refreshing the search means cancelling it on the bottom bar; its other calls are
            // ignored.
            if (nCall == PAGE_CALL_REFRESH_SEARCH)
                pBottom->CancelSearch();
            return;
        }
        if (CArchPage* pArch = dynamic_cast<CArchPage*>(pPage))
        {
            CallArchPage(*pArch, nCall, wParam, lParam);
            return;
        }
        if (CConfNotifyPage* pBar = dynamic_cast<CConfNotifyPage*>(pPage))
        {
            // wParam is a flag for one call and a mode number for the other, so the call must be
            // known before it is read.
            if (nCall == PAGE_CALL_SET_ACTIVE)
                pBar->SetShown(wParam != 0);
            else if (nCall == PAGE_CALL_SET_MODE)
                pBar->SetMode(static_cast<int>(wParam));
            return;
        }
        CStandInPage* pStandIn = dynamic_cast<CStandInPage*>(pPage);
        if (!pStandIn)
            return;
        if (nRole == PANEL_PAGE_NOTIFY_BAR && nCall == PAGE_CALL_SET_ACTIVE)
            pStandIn->m_bBarActive = wParam != 0;
        if (nCall == PAGE_CALL_START_ARCH_LOAD)
            pStandIn->m_bLoadStarted = true;
        pStandIn->Note(kCallNames[nCall]);
    }
    bool AskPage(int nRole, CBasePage* pPage, int nAsk) override
    {
        // A question that the page does not know is answered with false, the same as a real no.
        if (CConferencePage* pConf = dynamic_cast<CConferencePage*>(pPage))
            return nAsk == PAGE_ASK_MEETING_LIST_SHOWN ? pConf->IsMeetingListShown()
                   : nAsk == PAGE_ASK_LIVE_LIST_SHOWN  ? pConf->IsLiveShown()
                                                       : false;
        if (CArchPage* pArch = dynamic_cast<CArchPage*>(pPage))
        {
            // This question is also an action: it starts the loading view and returns that
            // method's result, so asking it just to look changes the page.
            if (nAsk == PAGE_ASK_PREPARE_LOAD)
                return pArch->StartLoadingView();
            return nAsk == PAGE_ASK_LOAD_STARTED && CArchLogic::Instance().IsArchLoadStarted();
        }
        if (CConfNotifyPage* pBar = dynamic_cast<CConfNotifyPage*>(pPage))
            return nAsk == PAGE_ASK_IS_ACTIVE && pBar->IsShown();
        CStandInPage* pStandIn = dynamic_cast<CStandInPage*>(pPage);
        if (!pStandIn)
            return false;
        switch (nAsk)
        {
        case PAGE_ASK_MEETING_LIST_SHOWN:
            return pStandIn->m_nSubView == 1;
        case PAGE_ASK_LIVE_LIST_SHOWN:
            return pStandIn->m_nSubView == 3;
        case PAGE_ASK_PREPARE_LOAD:
            pStandIn->Note("PrepareLoad");
            return nRole == PANEL_PAGE_ARCH;
        case PAGE_ASK_IS_ACTIVE:
            return pStandIn->m_bBarActive;
        case PAGE_ASK_LOAD_STARTED:
            return pStandIn->m_bLoadStarted;
        default:
            return false;
        }
    }
    bool ShowSubView(int nRole, CBasePage* pPage, int nIndex, CControlUI** ppOut, CControlUI** ppIn) override
    {
        *ppOut = nullptr;
        *ppIn = nullptr;
        // Both outputs were cleared above, so a false return from the branches below leaves a pair
        // of nulls and not old pointers.
        if (CStandInPage* pStandIn = dynamic_cast<CStandInPage*>(pPage))
            return pStandIn->ShowSubView(nIndex, ppOut, ppIn);
        if (CContactPage* pContact = dynamic_cast<CContactPage*>(pPage))
        {
            // The page makes the switch itself and reports whether anything changed. An index
            // outside 1 to 3 gives false without calling it.
            const bool bChanged = nIndex == 1   ? pContact->ShowContactView(nullptr, true)
                                  : nIndex == 2 ? pContact->ShowChatGroupView(nullptr)
                                  : nIndex == 3 ? pContact->ShowHistoryView(nullptr)
                                                : false;
            // The pair is read only after a successful switch, because without one there is no
            // outgoing and incoming view to report.
            if (bChanged)
                pContact->GetSwitchedViews(ppOut, ppIn);
            return bChanged;
        }
        if (CConferencePage* pConf = dynamic_cast<CConferencePage*>(pPage))
        {
            const bool bChanged = nIndex == 1   ? pConf->ShowMeetingList()
                                  : nIndex == 2 ? pConf->ShowMeetingHistory()
                                  : nIndex == 3 ? pConf->ShowLiveView()
                                  : nIndex == 4 ? pConf->ShowVodView()
                                                : false;
            if (bChanged)
                pConf->GetShownContainers(ppOut, ppIn);
            return bChanged;
        }
        if (CArchPage* pArch = dynamic_cast<CArchPage*>(pPage))
        {
            // The organisation page numbers its views 11 and 12, so the 1 and 2 used for the other
            // pages are refused here.
            const bool bChanged = nIndex == 11 ? pArch->ShowArchListView()
                                  : nIndex == 12 ? pArch->ShowMonitorDeviceView()
                                                 : false;
            if (bChanged)
                pArch->GetSwitchedViews(ppOut, ppIn);
            return bChanged;
        }
        // A real page without sub-view logic of its own: its placeholder views.
        CContainerUI* pRoot = pPage ? pPage->GetRoot() : nullptr;
        // The view table has rows for the contact, conference and organisation roles only. For a
        // "more" role the search therefore finds nothing and the answer is false. A null page gets
        // the same answer through its null root.
        CControlUI* pIn = FindSubView(pRoot, nRole, nIndex);
        int nShown = ShownSubView(pRoot, nRole);
        if (!pIn || nIndex == nShown)
            return false;
        *ppOut = FindSubView(pRoot, nRole, nShown);
        *ppIn = pIn;
        return true;
    }
};

// Null means that the built-in pages are used.
IPanelPages* g_pPanelPages = nullptr;

}  // namespace

IPanelPages& GetPanelPages()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. It is built even while a replacement is installed.
    static CProgramPages s_pages;
    return g_pPanelPages ? *g_pPanelPages : s_pages;
}

IPanelPages* SetPanelPages(IPanelPages* pPages)
{
    // The previous pointer is returned so that the caller can put it back later; it is null if the
    // built-in pages were in use. Ownership does not move: nothing is deleted here, and an
    // installed object must outlive its use. Passing null restores the built-in pages.
    IPanelPages* pOld = g_pPanelPages;
    g_pPanelPages = pPages;
    return pOld;
}

const char* PanelPageClassName(int nRole)
{
    // Any role outside the table, -1 for example, gets the base class name, so the result can be
    // used in a log text without a test.
    return nRole >= 0 && nRole < PANEL_PAGE_COUNT ? kClassNames[nRole] : "CBasePage";
}
