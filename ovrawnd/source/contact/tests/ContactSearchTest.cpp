// The contact page's search over its three views and the history list's
// menus and commands, on the panel's own layout in a real window: which note
// or list shows, what the menus offer a row, and what each history command
// changes in the store, asks the middleware or posts, with the confirmation
// boxes answered as a user would.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "AppWindow.h"
#include "ContainerUI.h"
#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "STRINGorID.h"
#include "TestFolder.h"
#include "ZqvMtConfRecords.h"
#include "ZqvMtImTypes.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupList.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/tests/ChatGroupTestKit.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "conference/tests/ModuleStubs.h"
#include "contact/ContactHistroyLogic.h"
#include "contact/ContactPage.h"
#include "contact/HistroyList.h"
#include "contact/tests/ContactRowsKit.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/BottomArea.h"
#include "mainpanel/tests/PanelTestKit.h"
#include "organization/BaseContact.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"
#include "mainpanel/tests/ThreadWindows.h"

using namespace LumoraCore;

namespace contactsearch {

// Runs the contact page on the panel's real layout and checks what a user would see or cause. The
// fixture first replaces the middleware seam, the conference module, the chat group requests and
// the history store's environment with local doubles, then fills the models, builds the window and
// registers the page with it. Searches go in through OnSearch, menu picks through Notify as
// "itemclick" messages. Results are read back from visible controls, the store's records, the
// doubles' call lists and the window's message queue. The store and models are singletons, so
// TearDown empties them for the next test.
size_t SearchKnownGroups() { return 2; }

// The middleware as the page meets it here: connected and idle. Tests flip bIm to see which menu
// items depend on IM, and read AddContact requests back through Calls().
class CSearchSeam : public IMtcSeam
{
public:
    const TAccountInfo* GetSelfDetailInfo() override { return &tSelf; }
    int GetPreLoginPlatformType() override { return 2; }
    bool IsGKConnected() override { return true; }
    bool IsImConnected() override { return bIm; }
    bool IsCalling() override { return false; }
    bool IsInConf() override { return false; }
    bool IsInMConf() override { return false; }
    // The key is ignored, so everybody has state 3 whatever contact is asked for.
    int GetContactState(const char*, TContactState* pt, uint8_t) override
    {
        pt->dwState = 3;
        return 1;
    }
    // Known: peer@im only, with a member sn of its own.
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* pt) override
    {
        // Cleared before the key is looked at, so an unknown contact yields an empty record and
        // not the caller's old bytes. The return value tells the two apart: 1 for unknown, 3 for
        // known.
        memset(pt, 0, sizeof(*pt));
        if (strcmp(pszKey, "peer@im") != 0)
            return 1;
        // Deliberately not empty: when the page adds this person to a group, the recorded request
        // must show sn '', which proves that the page cleared this value.
        strcpy(pt->achMemberSn, "old-sn");
        strcpy(pt->achJid, pszKey);
        strcpy(pt->achGroupSn, "1");
        pt->dwContactType = 1;
        return 3;
    }
    int AddContact(const tagTImMemberInfo_Api* p) override
    {
        // Written as one line of text so that a test can compare whole requests, for example
        // "AddContact peer@im sn '' to 7". The quotes make an empty sn visible.
        calls.push_back("AddContact " + FieldUtf8(p->achJid, sizeof(p->achJid)) + " sn '" +
                        FieldUtf8(p->achMemberSn, sizeof(p->achMemberSn)) + "' to " +
                        FieldUtf8(p->achGroupSn, sizeof(p->achGroupSn)));
        return 1;
    }
    // Joins the requests with commas in the order they came; no request at all gives an empty
    // string.
    std::string Calls() const
    {
        std::string s;
        for (const std::string& c : calls)
            s += (s.empty() ? "" : ",") + c;
        return s;
    }
    TAccountInfo tSelf = {};
    bool bIm = true;
    std::vector<std::string> calls;
};

// Keeps each outgoing call as text on top of the stub's default behaviour, so a test sees the
// number, the media and the rate that the page chose.
class CSearchConf : public CConfStub
{
public:
    uint32_t MakeCall(const TMtCallAddr* pt, int bAudioOnly, uint16_t wRate) override
    {
        // A video call to peer reads "3002 audio 0 rate 0", the same as an audio call reads "3002
        // audio 1 rate 0".
        calls.push_back(std::string(pt->achAlias) + " audio " + std::to_string(bAudioOnly) + " rate " +
                        std::to_string(wRate));
        return 1;
    }
    std::vector<std::string> calls;
};

// The panel's builder: the three lists of the contacts tab.
class CPageControls : public IDialogBuilderCallback
{
public:
    explicit CPageControls(CPaintManagerUI& pm) : m_pm(pm) {}
    // The class names must match the layout's spelling exactly, since wcscmp minds the case. Other
    // names get null, as this callback knows nothing about them.
    CControlUI* CreateControl(LPCWSTR pstrClass) override
    {
        if (wcscmp(pstrClass, L"ContactList") == 0)
            return new CContactList(m_pm);
        if (wcscmp(pstrClass, L"ChatGroupList") == 0)
            return new CChatGroupList(m_pm);
        if (wcscmp(pstrClass, L"HistroyList") == 0)
            return new CHistroyList(m_pm);
        return nullptr;
    }

private:
    CPaintManagerUI& m_pm;
};

// The history's world: a fixed clock, and people the contact module names.
std::wstring g_strDir;
// All record times are offsets from this moment and the store's clock returns it too, so "today"
// and "yesterday" do not depend on when the test runs.
const time_t kNow = 1773100000;
// The store's environment takes plain functions without a context argument, which is why the
// scratch folder is handed over in a global that SetUp fills.
CUIString SearchDir() { return g_strDir.c_str(); }
std::string SearchJid() { return "self@im"; }
HWND SearchNoWindow() { return nullptr; }
time_t SearchNow() { return kNow; }
// Knows two people by exact jid. "Old Birch" shares a word with the chat group "Birch Room", so
// one search can match a person by looked-up name and a room by its stored name.
bool SearchFindContact(const char* pszKey, tagTImMemberInfo_Api& t)
{
    // Done before the look-up, so a false return leaves a zeroed record.
    memset(&t, 0, sizeof(t));
    const struct
    {
        const char *pszJid, *pszName;
    } people[] = {{"peer@im", "Peer Amber"}, {"old@im", "Old Birch"}};
    for (const auto& p : people)
        if (strcmp(pszKey, p.pszJid) == 0)
        {
            strcpy(t.achJid, p.pszJid);
            strcpy(t.tAccount.achName, p.pszName);
            t.dwContactType = 1;
            return true;
        }
    return false;
}
bool SearchNoPresence(const char*, TContactState&) { return false; }
CUIString SearchShowName(const tagTImMemberInfo_Api& t) { return FromUtf8(t.tAccount.achName).c_str(); }
// Both flags are written, as the caller gets its answer through them and there is no return value.
void SearchNoCall(bool& bActive, bool& bAudio) { bActive = bAudio = false; }
bool SearchNoRoomName(const CUIString&, CUIString&) { return false; }

// Answers the next confirmation box and keeps its text.
struct TBoxAnswer
{
    // 1 answers OK and 2 answers Cancel; the number is handed to the box as it closes.
    UINT nResult = 1;
    // Lets a test tell that exactly one box came up, not none and not a second one.
    int nAnswered = 0;
    std::wstring strText;
};
// Set only while PickAnswering runs. A timer callback gets no pointer of the test's, so the wanted
// answer has to reach AnswerBox through a global.
TBoxAnswer* g_pAnswer = nullptr;

// Window enumeration callback: TRUE goes on to the next window, FALSE stops at the first visible
// message box, whose handle is stored through lParam. Without a match the caller's handle stays
// null.
BOOL CALLBACK FindBox(HWND h, LPARAM lParam)
{
    wchar_t szClass[64] = {};
    GetClassNameW(h, szClass, 64);
    if (wcscmp(szClass, L"CMessageBoxDlg") != 0 || !IsWindowVisible(h))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = h;
    return FALSE;
}

// Timer callback that waits for the confirmation box. It runs inside the box's own message loop,
// because the test itself is stuck in the page's call until the box closes.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hBox = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&hBox));
    // The window object is recovered from the window's user data. It was stored as a CWindowWnd
    // pointer, so the cast goes to that type first and dynamic_cast then checks for CAppWindow.
    CAppWindow* pBox =
        hBox ? dynamic_cast<CAppWindow*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hBox, GWLP_USERDATA))) : nullptr;
    // Box not up yet: the timer is left running and the next tick looks again.
    if (!pBox || !g_pAnswer)
        return;
    // Stopped before answering, otherwise a further tick could find the same box still open and
    // count it twice.
    KillTimer(nullptr, idEvent);
    CControlUI* pNote = pBox->GetPaintManagerPtr()->FindControl(L"note");
    // The text is copied now, as the control goes with the box. A box without a note gives an
    // empty text, which fails the comparison with the question.
    g_pAnswer->strText = pNote ? pNote->GetText().GetData() : L"";
    ++g_pAnswer->nAnswered;
    // Posted and not sent, so this callback returns before the box is torn down. The result
    // travels as the wParam of WM_CLOSE.
    PostMessageW(hBox, WM_CLOSE, g_pAnswer->nResult, 0);
}

// Gives each test a fresh page, window and scratch folder around the shared singletons. The
// history stays unloaded until a test calls LoadWorld or LoadCallHistory, which the test of the
// loading note relies on.
class ContactSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The seam comes first, so that everything created below already talks to the double. The
        // old one is kept to be put back in TearDown.
        m_pOldSeam = SetMtcSeam(&m_seam);
        strcpy(m_seam.tSelf.achJid, "self@im");
        SetConfModules(&m_conf, nullptr, nullptr, nullptr);
        // Called for its side effect: the conference logic is created here, after its modules have
        // been set. TearDown destroys it before it takes the modules away.
        CConfLogic::Instance();
        SetChatGroupRequests(&m_requests);
        CChatGroupLogic::Instance().ResetForTest();
        g_strDir = VelmoraTest::MakeScratchFolder(L"contactsearch");
        SHCreateDirectoryExW(nullptr, g_strDir.c_str(), nullptr);
        // Drops whatever an earlier test left in the singleton before the new environment is
        // attached.
        Store().Reset(false);
        THistoryEnv env = {};
        env.pfnUserDir = SearchDir;
        env.pfnOwnJid = SearchJid;
        env.pfnMainWnd = SearchNoWindow;
        env.pfnNow = SearchNow;
        env.pfnFindContact = SearchFindContact;
        env.pfnShowName = SearchShowName;
        env.pfnPresence = SearchNoPresence;
        env.pfnCallFacts = SearchNoCall;
        env.pfnChatGroupName = SearchNoRoomName;
        Store().SetEnv(env);
        // The counter reports two known groups, in step with the two groups added just below.
        CContactLogic::SetKnownGroupCounter(&SearchKnownGroups);
        CContactLogic& model = CContactLogic::Instance();
        model.Reset();
        contactrows::AddGroup("1", L"Ungrouped");
        contactrows::AddGroup("7", L"Amber");
        // Only peer is a contact in the model. The history's other person, old@im, is known by
        // name but belongs to no group, which the adding test uses.
        AddPerson("peer@im", "7");

        ASSERT_TRUE(m_window.Create(280, 600));
        CDialogBuilder builder;
        CPageControls controls(m_window.m_pm);
        // The layout is the panel's own from the program's resources; the callback supplies the
        // three list classes it names.
        CControlUI* pPanel = builder.Create(STRINGorID(1542), L"xml", &controls, &m_window.m_pm);
        ASSERT_NE(nullptr, pPanel);
        // Attached before the look-up below, because FindControl searches the tree that the paint
        // manager holds.
        m_window.m_pm.AttachDialog(pPanel);
        m_pRoot = dynamic_cast<CContainerUI*>(m_window.m_pm.FindControl(L"ContactPage"));
        ASSERT_NE(nullptr, m_pRoot);
        m_window.m_pm.AddNotifier(&m_page);
        // The filter gives the page the window's messages. Without it a WM_IM_SEARCH sent to the
        // window would not reach the page, as the hidden-page test checks at its end.
        m_window.m_pm.AddMessageFilter(&m_page);
        m_page.InitPage(m_pRoot, m_window.m_hWnd, &m_window.m_pm);
        // A hidden page leaves searches unhandled, so it has to be shown before any test searches.
        m_page.ShowPage(true);
        m_pHistory = m_page.GetHistoryList();
        ASSERT_NE(nullptr, m_pHistory);
    }
    void TearDown() override
    {
        // A test that failed halfway may leave a box open. The search is repeated after each
        // DestroyWindow, since the previous handle is no longer valid.
        for (HWND h = ThreadWindow(L"CMessageBoxDlg"); h; h = ThreadWindow(L"CMessageBoxDlg"))
            DestroyWindow(h);
        // Lets messages still in the queue run while the page is registered and its window exists.
        CListTestWindow::Pump();
        m_window.m_pm.RemoveMessageFilter(&m_page);
        m_window.m_pm.RemoveNotifier(&m_page);
        CContactLogic::Instance().SetSearchMode(false);
        // The model outlives the page and its lists, so the listener is taken off before Reset
        // changes the model again.
        CContactLogic::Instance().SetListener(nullptr);
        CContactLogic::Instance().Reset();
        CContactLogic::SetKnownGroupCounter(nullptr);
        Store().Reset(false);
        // The environment is put back only after the store has been emptied under the test's own
        // one.
        Store().ResetEnv();
        CChatGroupLogic::Instance().ResetForTest();
        SetChatGroupRequests(nullptr);
        m_window.Destroy();
        CConfLogic::DestroyInstance();
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        SetMtcSeam(m_pOldSeam);
        // The folder goes last, when the store no longer points at it.
        VelmoraTest::RemoveFolderTree(g_strDir);
    }
    static CContactHistroyLogic& Store() { return CContactHistroyLogic::Instance(); }
    static void AddPerson(const char* jid, const char* group)
    {
        tagTImMemberInfo_Api m = {};
        // The precision cuts the jid to twelve characters, so peer@im gives "s-peer@im" and a
        // longer jid still fits. The display name is the jid itself, which is what a search for
        // "peer" matches.
        snprintf(m.achMemberSn, sizeof(m.achMemberSn), "s-%.12s", jid);
        strcpy(m.achGroupSn, group);
        strcpy(m.achJid, jid);
        strcpy(m.tAccount.achName, jid);
        m.dwContactType = 1;
        CContactLogic::Instance().AddContact(m, group, 0);
    }
    // Peer today (a call and a message), old three days ago, a chat group
    // today and a CallType-2 row yesterday.
    void LoadWorld()
    {
        // Nothing is read from the new folder, but the call is still needed: until then the page
        // says that the history is being prepared.
        Store().LoadCallHistory();
        // Builds a person's record that differs only in jid, number, mode and time. The name is
        // left empty, so the one searched for has to come from SearchFindContact.
        auto person = [](const wchar_t* jid, const wchar_t* e164, int nMode, time_t t) {
            TCallHistoryRecord r = {};
            lstrcpyW(r.szXmppID, jid);
            lstrcpyW(r.szE164, e164);
            lstrcpyW(r.szLastTime, L"00:01:00");
            lstrcpyW(r.szEventText, L"hello");
            r.nCallType = 1;
            r.nCallMode = nMode;
            r.nCallTime = static_cast<int32_t>(t);
            Store().AddCallRecord(r);
        };
        // Three days are 3 * 86400 = 259200 seconds. This makes old@im the last row and puts it
        // outside the today and yesterday filters.
        person(L"old@im", L"3003", 1, kNow - 3 * 86400);
        person(L"peer@im", L"3002", 1, kNow - 120);
        // One minute newer than the call above and of mode 9, a message, so it becomes peer's
        // first detail row.
        person(L"peer@im", L"3002", 9, kNow - 60);
        TCallHistoryRecord room = {};
        lstrcpyW(room.szRoomID, L"room-1@conf");
        lstrcpyW(room.szName, L"Birch Room");
        lstrcpyW(room.szEventText, L"hi all");
        room.nCallType = 4;
        room.nCallMode = 11;
        room.nCallTime = static_cast<int32_t>(kNow - 30);
        Store().AddCallRecord(room);
        TCallHistoryRecord other = {};
        // Has a number but no jid. The tests use this row for commands that need a jid and find it
        // by its number.
        lstrcpyW(other.szE164, L"5550001");
        lstrcpyW(other.szName, L"Front desk");
        lstrcpyW(other.szLastTime, L"00:00:10");
        other.nCallType = 2;
        other.nCallMode = 1;
        other.nCallTime = static_cast<int32_t>(kNow - 86400);
        Store().AddCallRecord(other);
        // The records become rows here; the tests look at the list only after this.
        Store().RebuildList();
    }
    // A sub-view tab as the panel switches it: the page's views, then the
    // containers shown and hidden once the slide is over.
    bool ShowView(int nView)
    {
        // 2 selects the chat groups and other values the history; the tests pass 3 for it. The
        // result says whether the page really changed its view.
        const bool bChanged = nView == 2 ? m_page.ShowChatGroupView(nullptr) : m_page.ShowHistoryView(nullptr);
        CControlUI* pOut = nullptr;
        CControlUI* pIn = nullptr;
        m_page.GetSwitchedViews(&pOut, &pIn);
        // Either view may be null. The visibility is switched here by hand, in place of the panel,
        // which does it when its slide ends.
        if (pOut)
            pOut->SetVisible(false);
        if (pIn)
            pIn->SetVisible(true);
        return bChanged;
    }
    CControlUI* C(const wchar_t* pszName) const { return m_window.m_pm.FindControl(pszName); }
    // A control missing from the layout counts as not shown. TextOf makes no such check and needs
    // a name that exists.
    bool Shown(const wchar_t* pszName) const { return C(pszName) && C(pszName)->IsVisible(); }
    std::wstring TextOf(const wchar_t* pszName) const { return C(pszName)->GetText().GetData(); }
    LRESULT Search(const wchar_t* pszKey, bool* pHandled = nullptr)
    {
        bool bHandled = false;
        // wParam 0 starts a search with the key in lParam, and EndSearch passes 1 and no key. The
        // page reports through bHandled whether it took the message.
        const LRESULT r = m_page.OnSearch(0, reinterpret_cast<LPARAM>(pszKey), bHandled);
        if (pHandled)
            *pHandled = bHandled;
        return r;
    }
    LRESULT EndSearch()
    {
        bool bHandled = false;
        return m_page.OnSearch(1, 0, bHandled);
    }
    CHistoryNode* Person(const wchar_t* jid) const { return m_pHistory->FindPerson(jid, L""); }
    // The group rows shown, by key, top to bottom.
    std::string ShownGroups() const
    {
        std::string s;
        for (int i = 0; i < m_pHistory->GetCount(); ++i)
        {
            CControlUI* pRow = m_pHistory->GetItemAt(i);
            CHistoryNode* n = CHistroyList::NodeOf(pRow);
            // Detail rows have another kind and are left out, as are group rows hidden by a filter
            // or a search. A row without an id is named by its number, as 5550001 is.
            if (n && n->Data().byKind == 0 && pRow->IsVisible())
                s += (s.empty() ? "" : ",") +
                     ToUtf8(static_cast<const wchar_t*>(n->Data().strId.IsEmpty() ? n->Data().strNumber : n->Data().strId));
        }
        return s;
    }
    // The menu's top-level items; "!" before a disabled one, sub-items in brackets.
    static std::string Items(CMenuWnd* pMenu)
    {
        std::string s;
        // A menu that did not open reads as an empty string, the same as an open menu without
        // items, so callers check the pointer separately.
        CContainerUI* pBox = pMenu ? static_cast<CContainerUI*>(pMenu->GetMenuRoot()) : nullptr;
        for (int i = 0; pBox && i < pBox->GetCount(); ++i)
        {
            CControlUI* p = pBox->GetItemAt(i);
            // With IM down the parent item and its children read "!AddContactTo[1,7]". The mark is
            // given to top-level items only.
            s += (s.empty() ? "" : ",") + std::string(p->IsEnabled() ? "" : "!") + ToUtf8(p->GetName().GetData());
            CContainerUI* pParent = dynamic_cast<CMenuElementUI*>(p);
            if (pParent && pParent->GetCount() > 0)
            {
                s += "[";
                for (int j = 0; j < pParent->GetCount(); ++j)
                    s += (j ? "," : "") + ToUtf8(pParent->GetItemAt(j)->GetName().GetData());
                s += "]";
            }
        }
        return s;
    }
    // The menu's window, taken before anything pumps: a menu that loses the activation (to another program's
    // window on a shared display) closes and frees itself.
    static HWND MenuWindow(CMenuWnd* pMenu) { return pMenu ? pMenu->GetHWND() : nullptr; }
    // For a look: the menu as shown, with VELMORA_TEST_OUT set.
    static void SaveMenuPicture(HWND hMenu, const wchar_t* pszName)
    {
        if (!hMenu)
            return;
        CListTestWindow::Pump();
        // Asked again after pumping, during which the menu may have lost the activation and closed
        // itself.
        if (IsWindow(hMenu))
            SaveWindowPicture(hMenu, pszName);
    }
    static void CloseMenu(HWND hMenu)
    {
        if (hMenu && IsWindow(hMenu))
            SendMessageW(hMenu, WM_CLOSE, 0, 0);
        // Pumped even when the window has already gone, so that leftovers of the closing menu do
        // not run in the middle of the next check.
        CListTestWindow::Pump();
    }
    // A menu item picked: its copy comes back as an "itemclick".
    bool Pick(const wchar_t* pszName, Node* pTag = nullptr)
    {
        // A stack object is enough, as the page is handed the item for the length of the Notify
        // call. No menu has to be open for a pick.
        CMenuElementUI item;
        item.SetName(pszName);
        // The tag is the row as a Node pointer, not as a CHistoryNode pointer, matching what the
        // real menu puts on its sub-items.
        item.SetTag(reinterpret_cast<UINT_PTR>(pTag));
        TNotifyUI msg = {};
        msg.sType = L"itemclick";
        msg.pSender = &item;
        return m_page.Notify(msg);
    }
    // The same with the confirmation box answered OK (1) or Cancel (2).
    bool PickAnswering(const wchar_t* pszName, Node* pTag, UINT nResult, TBoxAnswer& answer)
    {
        answer.nResult = nResult;
        g_pAnswer = &answer;
        // Started before the pick, because Pick returns only after the box has closed. It ticks
        // every 50 ms until AnswerBox finds the box.
        SetTimer(nullptr, 0, 50, AnswerBox);
        const bool b = Pick(pszName, pTag);
        // The answer belongs to the caller's scope, so the global must not keep pointing at it.
        g_pAnswer = nullptr;
        return b;
    }
    // The page's own posted 5254, taken off the queue before it is acted on.
    bool TakeDeferred(WPARAM& wAction, int& nKind, std::wstring& strId)
    {
        MSG m = {};
        // Only this one message is taken, and PM_REMOVE keeps it from the page, so the window it
        // asks for does not open during the test.
        if (!PeekMessageW(&m, m_window.m_hWnd, WM_CONTACT_DEFERRED_ACTION, WM_CONTACT_DEFERRED_ACTION, PM_REMOVE))
            return false;
        TDeferredMenuAction* p = TakeDeferredMenuAction(m.lParam);
        if (!p)
            return false;
        wAction = m.wParam;
        nKind = p->nKind;
        // Copied before the release below. The receiver of the action owns both the structure and
        // its id array, and each needs its own delete.
        strId = p->pszId;
        delete[] p->pszId;
        delete p;
        return true;
    }

    CSearchSeam m_seam;
    IMtcSeam* m_pOldSeam = nullptr;
    CSearchConf m_conf;
    cgkit::CRecordingRequests m_requests;
    CListTestWindow m_window;
    // This and the list below point into the attached layout, so they are not deleted here.
    CContainerUI* m_pRoot = nullptr;
    CHistroyList* m_pHistory = nullptr;
    // Declared after the window and therefore destroyed before it, as the page was given the
    // window's paint manager.
    CContactPage m_page;
};

TEST_F(ContactSearch, TheLoadingAndEmptyNotesStayThroughASearch)
{
    ASSERT_TRUE(ShowView(3));
    const struct
    {
        bool bLoad;
        const wchar_t* pszNote;
    } cases[] = {{false, L"STRING_PREPARING_CHAT_HISTORY"}, {true, L"STRING_CHAT_HISTORY_TIP"}};
    // The order of the cases counts: the first runs before the history is loaded, the second loads
    // an empty one, and a load cannot be undone within the test.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bLoad ? "empty" : "loading");
        if (c.bLoad)
            Store().LoadCallHistory();
        // An empty history has nothing to match, yet the note must not change to "no match", since
        // that would hide the real reason for the empty view.
        EXPECT_EQ(1, Search(L"peer"));
        EXPECT_TRUE(Shown(L"HistroyTipCt"));
        EXPECT_EQ(LangText(c.pszNote), TextOf(L"HistroyTipText"));
        EXPECT_EQ(1, EndSearch()) << "the note stays at the end too";
        EXPECT_TRUE(Shown(L"HistroyTipCt"));
        EXPECT_EQ(LangText(c.pszNote), TextOf(L"HistroyTipText"));
        EXPECT_FALSE(Store().IsSearchMode());
    }
}

TEST_F(ContactSearch, HistorySearchFindsRowsAndEndingItShowsAllWhateverTheFilter)
{
    LoadWorld();
    ASSERT_TRUE(ShowView(3));
    // Newest first: the offsets from the clock are 30 seconds, 60 seconds, one day and three days.
    // Peer stands once, placed by the newer of its two records.
    ASSERT_EQ("room-1@conf,peer@im,5550001,old@im", ShownGroups());
    bool bHandled = false;
    EXPECT_EQ(1, Search(L"Birch", &bHandled));
    EXPECT_TRUE(bHandled);
    EXPECT_EQ("room-1@conf,old@im", ShownGroups()) << "a room by its name, a person by the module's name";
    EXPECT_FALSE(Shown(L"HistroyTipCt"));
    EXPECT_EQ(1, Search(L"nobody"));
    EXPECT_EQ("", ShownGroups());
    EXPECT_TRUE(Shown(L"HistroyTipCt"));
    EXPECT_TRUE(Shown(L"HistroyTipIcon"));
    EXPECT_EQ(LangText(L"STRING_NO_MATCH_RESULT"), TextOf(L"HistroyTipText"));
    // With rows to show, ending a search returns 0; the loading and empty states in the test above
    // return 1.
    EXPECT_EQ(0, EndSearch());
    EXPECT_FALSE(Shown(L"HistroyTipCt"));
    EXPECT_EQ("room-1@conf,peer@im,5550001,old@im", ShownGroups());

    // A day filter, a search and its end, and the same filter again: it applies.
    EXPECT_TRUE(Pick(L"ShowTodayRecord"));
    EXPECT_EQ("room-1@conf,peer@im", ShownGroups());
    Search(L"Old");
    // The search goes through the whole history: old@im is three days old and is found although
    // the today filter was picked before.
    EXPECT_EQ("old@im", ShownGroups());
    EndSearch();
    EXPECT_EQ("room-1@conf,peer@im,5550001,old@im", ShownGroups());
    // Picking the filter that was chosen last must not be skipped as "no change", because the end
    // of the search has put all rows back.
    EXPECT_TRUE(Pick(L"ShowTodayRecord"));
    EXPECT_EQ("room-1@conf,peer@im", ShownGroups());
    EXPECT_TRUE(Pick(L"ShowYestodayRecord"));
    // The yesterday filter reaches from yesterday up to now, so today's rows stay in it.
    EXPECT_EQ("room-1@conf,peer@im,5550001", ShownGroups());
    // During a search a filter replaces the result, and hides the no-match note.
    Search(L"nobody");
    ASSERT_TRUE(Shown(L"HistroyTipCt"));
    EXPECT_TRUE(Pick(L"ShowThisWeekRecord"));
    EXPECT_FALSE(Shown(L"HistroyTipCt"));
    // The three days old row is still expected under this filter, so all four groups are back.
    EXPECT_EQ("room-1@conf,peer@im,5550001,old@im", ShownGroups());
}

TEST_F(ContactSearch, ContactsWithoutMatchOfferACallForThirteenDigits)
{
    ASSERT_TRUE(m_page.IsContactView());
    const struct
    {
        const wchar_t* pszKey;
        bool bFound, bCallButtons;
    } cases[] = {
        {L"0512000008009", false, true},
        {L"051200000800", false, false},
        {L"nobody", false, false},
        {L"peer", true, false},
    };
    // The first key has thirteen digits and gets the call buttons; the second is the same without
    // its last digit and gets none. A name without a match gets none either.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ToUtf8(c.pszKey));
        bool bHandled = false;
        EXPECT_EQ(1, Search(c.pszKey, &bHandled));
        EXPECT_TRUE(bHandled);
        EXPECT_EQ(!c.bFound, Shown(L"ContactTipCt"));
        EXPECT_EQ(c.bFound, Shown(L"ContactList"));
        // The buttons are compared only when nothing was found, as they belong to the note that a
        // match hides.
        if (!c.bFound)
        {
            EXPECT_EQ(c.bCallButtons, Shown(L"AudioCallBySearch"));
            EXPECT_EQ(c.bCallButtons, Shown(L"VideoCallBySearch"));
        }
    }
    EXPECT_TRUE(CContactLogic::Instance().IsSearchMode());
    // The last case found a contact, so the list was already visible. A fresh search without a
    // match makes the end of the search prove that the list comes back.
    Search(L"nobody");
    EndSearch();
    EXPECT_FALSE(CContactLogic::Instance().IsSearchMode());
    EXPECT_FALSE(Shown(L"ContactTipCt"));
    EXPECT_TRUE(Shown(L"ContactList"));
}

TEST_F(ContactSearch, ChatGroupsWithoutMatchSayNoMatchAndHideTheCreateButton)
{
    CChatGroupLogic& groups = CChatGroupLogic::Instance();
    groups.AddChatGroup(cgkit::Group("room-1@conf", L"Birch Room", true));
    std::vector<std::string> vecGone;
    // Tells the logic that the groups have all arrived, with none gone, so that the view is past
    // its loading stage.
    groups.OnBuildMuitlChatFin(vecGone);
    ASSERT_TRUE(ShowView(2));
    EXPECT_EQ(1, Search(L"nobody"));
    EXPECT_TRUE(Shown(L"ChatGroupTipCt"));
    EXPECT_FALSE(Shown(L"ChatGroupList"));
    EXPECT_FALSE(Shown(L"BtnCreateOneGroup"));
    EXPECT_EQ(LangText(L"STRING_NO_MATCH_RESULT"), TextOf(L"ChatGroupTipNoteText"));
    // Started without ending the search before it: a new key alone must swap the note for the list
    // again.
    EXPECT_EQ(1, Search(L"Birch"));
    EXPECT_FALSE(Shown(L"ChatGroupTipCt"));
    EXPECT_TRUE(Shown(L"ChatGroupList"));
}

TEST_F(ContactSearch, AHiddenPageAnswersButLeavesTheSearchToOthers)
{
    m_page.ShowPage(false);
    bool bHandled = true;
    // The answer is 1 in both cases, so bHandled alone tells whether the search was taken.
    EXPECT_EQ(1, Search(L"peer", &bHandled));
    EXPECT_FALSE(bHandled);
    EXPECT_FALSE(CContactLogic::Instance().IsSearchMode());
    // The bottom bar's message reaches the page through its owner window.
    m_page.ShowPage(true);
    SendMessageW(m_window.m_hWnd, WM_IM_SEARCH, 0, reinterpret_cast<LPARAM>(L"nobody"));
    EXPECT_TRUE(Shown(L"ContactTipCt"));
}

TEST_F(ContactSearch, HistoryMenusFollowTheRow)
{
    LoadWorld();
    ASSERT_TRUE(ShowView(3));
    CMenuWnd* pMenu = m_page.ShowHistoryFilterMenu();
    HWND hMenu = MenuWindow(pMenu);
    EXPECT_EQ("ShowAllRecord,ShowTodayRecord,ShowYestodayRecord,ShowThisWeekRecord,Separator,ClearHistory", Items(pMenu));
    SaveMenuPicture(hMenu, L"history_filter_menu");
    CloseMenu(hMenu);
    CHistoryNode* pPeer = Person(L"peer@im");
    // The table below takes peer's first detail, so the group must have one.
    ASSERT_TRUE(pPeer && pPeer->num_children() > 0);
    const struct
    {
        const char* pszCase;
        Node* pRow;
        bool bIm;
        const char* pszItems;
    } cases[] = {
        {"detail", pPeer->child(0), true, "DelHistoryDetail"},
        {"person", pPeer, true, "VideoCallHistory,AudioCallHistory,MsgManger,AddContactTo[1,7],DelHistoryMsg,ClearHistory"},
        {"person, IM down", pPeer, false,
         "VideoCallHistory,AudioCallHistory,MsgManger,!AddContactTo[1,7],DelHistoryMsg,ClearHistory"},
        {"call type 2", m_pHistory->FindPerson(L"", L"5550001"), true, ""},
        {"chat group", m_pHistory->FindRoom(L"room-1@conf"), true, "SendChatGroupMsg,MsgManger,DelHistoryMsg,ClearHistory"},
        {"chat group, IM down", m_pHistory->FindRoom(L"room-1@conf"), false,
         "!SendChatGroupMsg,MsgManger,DelHistoryMsg,ClearHistory"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        ASSERT_NE(nullptr, c.pRow);
        // Set before the menu is built, because the enabled state is read while it opens and an
        // open menu is not expected to follow.
        m_seam.bIm = c.bIm;
        pMenu = m_page.ShowHistoryRowMenu(c.pRow);
        ASSERT_NE(nullptr, pMenu) << "even an empty menu opens";
        hMenu = MenuWindow(pMenu);
        EXPECT_EQ(c.pszItems, Items(pMenu));
        // The distance of the case from the start of the array numbers the picture, which works
        // because c is a reference to the element itself.
        SaveMenuPicture(hMenu, (L"history_row_menu_" + std::to_wstring(&c - cases)).c_str());
        CloseMenu(hMenu);
    }
    // A person's sub-items carry its row, and a right-click on the row opens its menu.
    m_seam.bIm = true;
    pMenu = m_page.ShowHistoryRowMenu(pPeer);
    // Index 3 is the item after the two calls and MsgManger. Its sub-item 1 is group 7, after
    // group 1.
    CMenuElementUI* pAdd = dynamic_cast<CMenuElementUI*>(static_cast<CContainerUI*>(pMenu->GetMenuRoot())->GetItemAt(3));
    ASSERT_NE(nullptr, pAdd);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(static_cast<Node*>(pPeer)), pAdd->GetItemAt(1)->GetTag());
    EXPECT_EQ(L"Amber", std::wstring(pAdd->GetItemAt(1)->GetText().GetData()));
    CloseMenu(MenuWindow(pMenu));
    // No contact group at all: a person row opens nothing.
    CContactLogic::Instance().Reset();
    EXPECT_EQ(nullptr, m_page.ShowHistoryRowMenu(pPeer));
}

TEST_F(ContactSearch, DeletingAsksFirstAndCancelChangesNothing)
{
    LoadWorld();
    ASSERT_TRUE(ShowView(3));
    const std::wstring strFile = g_strDir + L"CallHistory.htr";
    // Remembered as a number, so the checks below speak of records removed and not of how many
    // LoadWorld made.
    const size_t nRecords = Store().GetRecords().size();
    CHistoryNode* pPeer = Person(L"peer@im");
    ASSERT_NE(nullptr, pPeer);
    const struct
    {
        const wchar_t* pszItem;
        Node* pTag;
        const wchar_t* pszQuestion;
    } questions[] = {
        {L"ClearHistory", nullptr, L"STRING_CLEAR_ALL_HISTORY"},
        {L"DelHistoryDetail", pPeer->child(0), L"STRING_CONFIRM_DEL_HISTORY_UNRECOVER"},
        {L"DelHistoryMsg", pPeer, L"STRING_CONFIRM_DEL_HISTORY"},
    };
    for (const auto& q : questions)
    {
        SCOPED_TRACE(ToUtf8(q.pszItem));
        TBoxAnswer answer;
        // Cancelling still returns true: the command was the page's, although nothing was changed.
        EXPECT_TRUE(PickAnswering(q.pszItem, q.pTag, 2, answer));
        EXPECT_EQ(1, answer.nAnswered);
        EXPECT_EQ(LangText(q.pszQuestion), answer.strText);
        EXPECT_EQ(nRecords, Store().GetRecords().size()) << "Cancel";
    }
    // OK: the newest of peer's two records, then peer's row, then everything.
    TBoxAnswer answer;
    CHistoryNode* pNewest = static_cast<CHistoryNode*>(pPeer->child(0));
    ASSERT_EQ(9, pNewest->Data().nCallMode);
    EXPECT_TRUE(PickAnswering(L"DelHistoryDetail", pNewest, 1, answer));
    EXPECT_EQ(nRecords - 1, Store().GetRecords().size());
    // Looked up again and not reused, since the deletion may have rebuilt the rows.
    pPeer = Person(L"peer@im");
    ASSERT_NE(nullptr, pPeer);
    EXPECT_EQ(1, pPeer->num_children());
    EXPECT_TRUE(PickAnswering(L"DelHistoryMsg", pPeer, 1, answer));
    EXPECT_EQ(nullptr, Person(L"peer@im"));
    // Both of peer's records are gone now, one with its detail and one with its row; the others
    // stay.
    EXPECT_EQ(nRecords - 2, Store().GetRecords().size());
    // Checks that the file exists first, without which its absence after clearing would prove
    // nothing.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(strFile.c_str()));
    EXPECT_TRUE(PickAnswering(L"ClearHistory", nullptr, 1, answer));
    EXPECT_TRUE(Store().GetRecords().empty());
    EXPECT_EQ(0, m_pHistory->GetCount());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(strFile.c_str())) << "the file goes with them";
    EXPECT_EQ(LangText(L"STRING_CHAT_HISTORY_TIP"), TextOf(L"HistroyTipText"));
}

TEST_F(ContactSearch, RowCommandsCallPostOrAddTheRowsPerson)
{
    LoadWorld();
    ASSERT_TRUE(ShowView(3));
    CHistoryNode* pPeer = Person(L"peer@im");
    CHistoryNode* pOld = Person(L"old@im");
    CHistoryNode* pRoom = m_pHistory->FindRoom(L"room-1@conf");
    CHistoryNode* pDesk = m_pHistory->FindPerson(L"", L"5550001");
    ASSERT_TRUE(pPeer && pOld && pRoom && pDesk);
    EXPECT_TRUE(Pick(L"VideoCallHistory", pPeer));
    EXPECT_TRUE(Pick(L"AudioCallHistory", pPeer));
    ASSERT_EQ(2u, m_conf.calls.size());
    // The call goes to the row's number and not to its jid.
    EXPECT_EQ("3002 audio 0 rate 0", m_conf.calls[0]);
    EXPECT_EQ("3002 audio 1 rate 0", m_conf.calls[1]);

    // Only peer's row gives kind 0. The room gives kind 1 with its id, and the desk's row also
    // gives kind 1, with an empty id because it has none.
    const struct
    {
        const wchar_t* pszItem;
        Node* pRow;
        WPARAM wAction;
        int nKind;
        const wchar_t* pszId;
    } posted[] = {
        {L"MsgManger", pPeer, DEFERRED_OPEN_MSG_MANAGER, 0, L"peer@im"},
        {L"MsgManger", pRoom, DEFERRED_OPEN_MSG_MANAGER, 1, L"room-1@conf"},
        {L"MsgManger", pDesk, DEFERRED_OPEN_MSG_MANAGER, 1, L""},
        {L"SendChatGroupMsg", pRoom, DEFERRED_OPEN_GROUP_CHAT, 1, L"room-1@conf"},
    };
    for (const auto& p : posted)
    {
        SCOPED_TRACE(ToUtf8(p.pszItem) + " " + ToUtf8(p.pszId));
        EXPECT_TRUE(Pick(p.pszItem, p.pRow));
        WPARAM wAction = 0;
        // Starts at a value no case expects, so a kind that was not filled in cannot pass.
        int nKind = -1;
        std::wstring strId;
        ASSERT_TRUE(TakeDeferred(wAction, nKind, strId)) << "posted, to run once the menu closed";
        EXPECT_EQ(p.wAction, wAction);
        EXPECT_EQ(p.nKind, nKind);
        EXPECT_EQ(p.pszId, strId);
    }

    // Added to a group: a known person with its sn cleared, an unknown jid as
    // it is, a row without a jid never.
    EXPECT_TRUE(Pick(L"7", pPeer));
    EXPECT_TRUE(Pick(L"7", pOld));
    // Handled like the others but without a request, which the two entries in the next check show.
    EXPECT_TRUE(Pick(L"7", pDesk));
    EXPECT_EQ("AddContact peer@im sn '' to 7,AddContact old@im sn '' to 7", m_seam.Calls());

    // Without a row, or with one that went while the menu was open: nothing, still the page's.
    m_seam.calls.clear();
    m_conf.calls.clear();
    EXPECT_TRUE(Pick(L"VideoCallHistory", nullptr));
    EXPECT_TRUE(Pick(L"7", nullptr));
    // The address is kept as a plain number before the row is deleted. The test compares and
    // passes it on but does not read through it.
    const UINT_PTR gone = reinterpret_cast<UINT_PTR>(static_cast<Node*>(pOld));
    Store().DeletePersonRecord(L"3003", L"old@im");
    CMenuElementUI item;
    item.SetName(L"AudioCallHistory");
    item.SetTag(gone);
    // The stale tag matches no row in the list, so the page takes the command and makes no call.
    EXPECT_TRUE(m_page.OnHistoryMenuCommand(&item));
    EXPECT_TRUE(m_conf.calls.empty());
    EXPECT_TRUE(m_seam.calls.empty());
    EXPECT_FALSE(Pick(L"NotAHistoryItem", pPeer)) << "left to other handlers";
}

}  // namespace contactsearch
