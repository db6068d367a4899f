// The message manager's record pane under Xvfb: system messages with their
// date lines and titles, keys wherever the focus is, the picture toolbar and
// menu over pictures, and the tips of file links that lead nowhere.
#include <gtest/gtest.h>

#include <windows.h>

#include <time.h>

#include <string>
#include <vector>

#include "EditUI.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "RichEditUI.h"
#include "chathistory/tests/RichEditObjectServer.h"
#include "msgmgr/MsgMgrDlg.h"
#include "msgmgr/tests/MsgMgrListFixture.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

// Drives a real manager window and checks what its record pane, toolbar, menu and tips do. The
// environment registered here is set up by gtest before the first test runs and is deleted by
// gtest. The fixture creates a CPaneManager for each test, finds the pane in it and pumps messages
// after an action so that its effects arrive before they are checked. State that outlives a
// manager, such as the Ctrl key and the day of the last date line, is reset by the fixture between
// tests.
const ::testing::Environment* const g_pPaneServer = ::testing::AddGlobalTestEnvironment(new CRichEditObjectServer);

// A manager whose picture under the mouse the test names.
class CPaneManager : public CMsgMgrDlg
{
public:
    CPaneManager() : CMsgMgrDlg(STRINGorID(1493), 255, true) {}
    // Takes the place of the real hit test, so the toolbar and menu can be tested without moving
    // the mouse. With a negative id it returns false and leaves the three outputs untouched.
    bool PictureUnderMouse(CUIString* pPath, long* pnId, RECT* prcScreen) override
    {
        if (m_nPicId < 0)
            return false;
        *pPath = L"C:\\pic.png";
        *pnId = m_nPicId;
        *prcScreen = m_rcPic;
        return true;
    }
    // Does nothing, so showing a record asks for no account data during a test.
    void RequestAccountInfo(const CUIString&) override {}

    long m_nPicId = -1;
    RECT m_rcPic = {};
};

int64_t LocalTime(int nYear, int nMonth, int nDay, int nHour, int nMinute)
{
    struct tm t = {};
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMinute;
    // A negative value lets mktime work out whether daylight saving time applies on that date. A
    // fixed 0 or 1 could shift the result by an hour.
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

TChatRecordItem SystemRecord(int64_t nTime, const wchar_t* pszText)
{
    TChatRecordItem item = {};
    item.nSendTime = nTime;
    item.dwSent = 2;
    // The item was zeroed above, so szText keeps its terminator when the text is shorter than the
    // limit.
    wcsncpy(item.szText, pszText, 1599);
    return item;
}

size_t Count(const std::wstring& s, const std::wstring& part)
{
    size_t n = 0;
    // Goes on one character after each hit, so overlapping hits count too: "aa" is found twice in
    // "aaa".
    for (size_t at = s.find(part); at != std::wstring::npos; at = s.find(part, at + 1))
        ++n;
    return n;
}

std::string ClipboardText()
{
    std::string s;
    // "?" means the clipboard could not be opened, while an empty string means it held no text.
    if (!OpenClipboard(nullptr))
        return "?";
    if (HANDLE h = GetClipboardData(CF_TEXT))
        if (const char* p = static_cast<const char*>(GlobalLock(h)))
        {
            s = p;
            GlobalUnlock(h);
        }
    CloseClipboard();
    return s;
}

void SetClipboardText(const char* psz)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Emptying the clipboard removes the old data in its other formats too, so what is read later
    // comes from this call or from a newer copy.
    EmptyClipboard();
    const size_t n = strlen(psz) + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(GlobalLock(h), psz, n);
    GlobalUnlock(h);
    // From here on the system owns the memory, so it is not freed here. The clipboard needs a
    // movable block, which is why the text is copied in through GlobalLock.
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
}

// Changes the key state of this thread, where GetKeyState reads it. A sent WM_KEYDOWN carries just
// its own key, so Ctrl has to be set this way before Key('C').
void SetCtrlHeld(bool bHeld)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit, 0x80, marks a key as held down.
    keys[VK_CONTROL] = bHeld ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Carries the search terms to the callback and the hits back through its LPARAM.
struct TOwnedFind
{
    HWND hOwner;
    HWND hToolbar;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwnedBox(HWND h, LPARAM l)
{
    TOwnedFind* f = reinterpret_cast<TOwnedFind*>(l);
    if (h != f->hToolbar && GetWindow(h, GW_OWNER) == f->hOwner && IsWindowVisible(h))
        f->found.push_back(h);
    // TRUE keeps the enumeration going, so a second box is found as well and the tests can insist
    // on exactly one.
    return TRUE;
}

// The visible windows the manager owns but its toolbar: the tip boxes it showed.
std::vector<HWND> OwnedBoxes(CMsgMgrDlg* p)
{
    // Without a toolbar the handle is null, which equals no enumerated window, so nothing is
    // excluded.
    TOwnedFind find = {p->GetHwnd(), p->GetPictureToolbar() ? p->GetPictureToolbar()->GetHWND() : nullptr, {}};
    // Looks at the windows of this thread alone, so boxes of other programs do not count. The call
    // returns after the last callback, which makes the address of a local variable valid
    // throughout.
    EnumThreadWindows(GetCurrentThreadId(), CollectOwnedBox, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

}  // namespace

TEST(MsgMgrSystemMessage, TheTitleEndsAtTheFirstLineFeedElseAfterTheFirstColon)
{
    // Trailing line feeds are removed first. Then the first line feed left splits the text and is
    // dropped, or else the first colon splits it and stays in the title. "Head\nBody\r\n\n" loses
    // its last two line feeds, the carriage return stops the trimming, and the rest is "Body\r".
    // Leading blanks go when a colon splits the text, but a text with no split is kept whole.
    const struct
    {
        const wchar_t* pszText;
        const wchar_t* pszTitle;
        const wchar_t* pszRest;
    } cases[] = {
        {L"Meeting moved\nNow at ten", L"Meeting moved", L"Now at ten"},
        {L"Notice: the room is booked", L"Notice:", L" the room is booked"},
        {L"At 10: room A\nbring slides", L"At 10: room A", L"bring slides"},   // a line feed wins over a colon
        {L"Just a title", L"Just a title", L""},
        {L"  Spaced: x", L"Spaced:", L" x"},
        {L"  kept as it is  ", L"  kept as it is  ", L""},
        {L"Head\n\n\n", L"Head", L""},   // trailing line feeds go first
        {L"Head\nBody\r\n\n", L"Head", L"Body\r"},
        {L"", L"", L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        const TSystemMessageParts parts = SplitSystemMessage(c.pszText);
        EXPECT_EQ(c.pszTitle, parts.strTitle);
        EXPECT_EQ(c.pszRest, parts.strRest);
    }
}

class MsgMgrPane : public ::testing::Test
{
protected:
    MsgMgrPane()
    {
        // gtest builds a new fixture object for each test, and the static local makes sure the
        // shared window is created just once.
        static bool s_bWindow = s_window.Create(10, 10);
        (void)s_bWindow;
    }
    void SetUp() override
    {
        m_p = new CPaneManager();
        ASSERT_NE(nullptr, m_p->Create(nullptr, L"CMsgMgrDlg", 0x00CF0000, 0x00000100, 0, 0, 690, 490));
        m_p->ShowWindow(SW_SHOW);
        CListTestWindow::Pump();
        m_pPane = static_cast<CRichEditUI*>(m_p->GetPaintManager().FindControl(L"IDC_RICHEDIT_DISPLAY"));
        ASSERT_NE(nullptr, m_pPane);
        m_pPane->SetVisible(true);
        // The day of the last date line is kept outside the manager object. Without this call, a
        // test could miss its date line because an earlier one had already written that day.
        CMsgMgrDlg::ForgetSystemMessageDay();
    }
    void TearDown() override
    {
        // Comes first and without a condition, so a test that stops halfway does not leave Ctrl
        // held for the next one.
        SetCtrlHeld(false);
        if (m_p)
            DestroyWindow(m_p->GetHwnd());
        CListTestWindow::Pump();
    }
    std::wstring PaneText() { return static_cast<const wchar_t*>(m_pPane->GetText()); }
    void Key(WPARAM wKey)
    {
        // Goes to the manager's window and not to the focused control, so what happens depends on
        // how the manager passes the key on.
        SendMessageW(m_p->GetHwnd(), WM_KEYDOWN, wKey, 0);
        CListTestWindow::Pump();
    }
    LRESULT FirstVisibleLine()
    {
        LRESULT l = 0;
        // The result comes back through the last argument and counts lines from 0.
        m_pPane->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &l);
        return l;
    }

    static CListTestWindow s_window;
    CPaneManager* m_p = nullptr;
    CRichEditUI* m_pPane = nullptr;
};

CListTestWindow MsgMgrPane::s_window;

TEST_F(MsgMgrPane, SystemMessagesOfOneLocalDayShareADateLineOnAPage)
{
    // Ten minutes after and ten minutes before midnight, on one local day. In a zone one hour
    // ahead of UTC the first is 23:10 of the day before in UTC, so grouping by UTC day would give
    // two date lines there.
    const int64_t tMorning = LocalTime(2024, 3, 1, 0, 10);
    const int64_t tNight = LocalTime(2024, 3, 1, 23, 50);
    m_p->AppendSystemRecord(SystemRecord(tMorning, L"Conference moved\nNow in room B\n"), true);
    // false says the record is not the first of its page, so a date line comes only when the day
    // changes.
    m_p->AppendSystemRecord(SystemRecord(tNight, L"Reminder: bring slides"), false);
    std::wstring s = PaneText();
    EXPECT_EQ(1u, Count(s, L"-2024-03-01-")) << "one date line for the local day";
    EXPECT_NE(std::wstring::npos, s.find(L"   Conference moved"));
    EXPECT_NE(std::wstring::npos, s.find(L"Now in room B  00:10:00")) << "no empty line before the time";
    EXPECT_NE(std::wstring::npos, s.find(L"   Reminder:"));
    EXPECT_NE(std::wstring::npos, s.find(L" bring slides  23:50:00"));
    CListTestWindow::SaveWindowShot(m_p->GetHwnd(), L"msgmgr_pane_system.bmp");

    // The next page's first record gets its date line again, the same day or not.
    m_pPane->SetText(L"");
    // The day is the same as that of the last record, yet true brings a date line, since the
    // cleared page has none. The record after it gets one because its day differs.
    m_p->AppendSystemRecord(SystemRecord(tNight, L"Again"), true);
    m_p->AppendSystemRecord(SystemRecord(LocalTime(2024, 3, 2, 8, 0), L"Next day"), false);
    s = PaneText();
    EXPECT_EQ(1u, Count(s, L"-2024-03-01-"));
    EXPECT_EQ(1u, Count(s, L"-2024-03-02-"));
    EXPECT_NE(std::wstring::npos, s.find(L"   Again  23:50:00")) << "a title alone shares its line with the time";
}

TEST_F(MsgMgrPane, HomeAndEndScrollThePaneWhereverTheFocusIsAndCtrlCCopiesOnlyFromIt)
{
    std::wstring strLines;
    for (int i = 0; i < 200; ++i)
        strLines += L"line " + std::to_wstring(i) + L"\r\n";
    m_pPane->SetText(strLines.c_str());
    CControlUI* pEdit = m_p->GetPaintManager().FindControl(L"IDC_ET_CURR_PAGE");
    ASSERT_NE(nullptr, pEdit);
    // The focus is on the page edit, so End and Home reach the pane only if the manager passes
    // them there.
    pEdit->SetFocus();
    Key(VK_END);
    EXPECT_TRUE(MsgMgrPumpUntil([&] { return FirstVisibleLine() > 100; }));
    Key(VK_HOME);
    EXPECT_TRUE(MsgMgrPumpUntil([&] { return FirstVisibleLine() == 0; }));

    m_pPane->SetSel(0, 6);
    // A known text makes "nothing was copied" visible: it has to be there still after the first
    // Ctrl+C and be gone after the second.
    SetClipboardText("untouched");
    pEdit->SetFocus();
    SetCtrlHeld(true);
    Key('C');
    CListTestWindow::Pump();
    EXPECT_EQ("untouched", ClipboardText()) << "the page edit has the focus";
    m_pPane->SetFocus();
    // Selected again after the focus change, so the copy does not depend on the earlier selection
    // surviving it.
    m_pPane->SetSel(0, 6);
    Key('C');
    EXPECT_TRUE(MsgMgrPumpUntil([] { return ClipboardText() != "untouched"; }));
    EXPECT_EQ("line 0", ClipboardText());
}

TEST_F(MsgMgrPane, TheToolbarAndMenuFollowThePictureUnderTheMouse)
{
    RECT rcPane = m_pPane->GetPos();
    // GetPos gives client coordinates, while the picture's rectangle and GetWindowRect below use
    // the screen. The rectangle is converted as two points, its top left and bottom right corners.
    MapWindowPoints(m_p->GetHwnd(), nullptr, reinterpret_cast<POINT*>(&rcPane), 2);
    const RECT rcPic = {rcPane.left + 20, rcPane.top + 20, rcPane.left + 60, rcPane.top + 60};
    const struct
    {
        long nId;   // -1: no picture
        bool bToolbar;
        std::vector<std::wstring> enabled;
    } cases[] = {
        {-1, false, {}},
        {12, false, {L"MenuSavePicAs", L"MenuCopy"}},   // a built-in face
        {600, true, {L"MenuAddPicToFace", L"MenuSavePicAs", L"MenuViewPic", L"MenuCopy"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nId);
        m_p->m_nPicId = c.nId;
        m_p->m_rcPic = rcPic;
        // Asks PictureUnderMouse, which answers with the id and rectangle set just above.
        m_p->ShowPictureToolbar();
        const HWND hBar = m_p->GetPictureToolbar()->GetHWND();
        EXPECT_EQ(c.bToolbar, IsWindowVisible(hBar) != FALSE);
        if (c.bToolbar)
        {
            RECT rcBar = {};
            GetWindowRect(hBar, &rcBar);
            EXPECT_EQ(rcPic.right, rcBar.left) << "beside the picture";
            EXPECT_EQ(rcPic.bottom, rcBar.bottom);
            // The hot rectangle matches the toolbar while it shows and is empty once it is hidden.
            // It is empty as well in the two cases where the toolbar did not appear.
            EXPECT_TRUE(EqualRect(&rcBar, &m_p->GetHotRect()));
            m_p->OnFaceToolBarEvent(99);
            EXPECT_FALSE(IsWindowVisible(hBar)) << "any command hides it";
        }
        EXPECT_TRUE(IsRectEmpty(&m_p->GetHotRect()));

        CMenuWnd* pMenu = nullptr;
        // The menu closes when it loses the focus, which another program can cause at any time, so
        // opening it is tried up to five times.
        for (int i = 0; i < 5 && !pMenu; ++i)
        {
            SetForegroundWindow(m_p->GetHwnd());
            pMenu = m_p->ShowContextMenu();
            ASSERT_NE(nullptr, pMenu);
            // The handle is taken before pumping because the menu may close meanwhile. After that
            // IsWindow can still test the handle, whereas pMenu may no longer be usable.
            const HWND hMenu = pMenu->GetHWND();
            CListTestWindow::Pump();
            if (!IsWindow(hMenu))
                pMenu = nullptr;   // another program took the focus and closed it
        }
        ASSERT_NE(nullptr, pMenu);
        CMenuUI* pRoot = pMenu->GetMenuRoot();
        std::vector<std::wstring> names, enabled;
        for (int i = 0; i < pRoot->GetCount(); ++i)
        {
            const std::wstring strName = static_cast<const wchar_t*>(pRoot->GetItemAt(i)->GetName());
            names.push_back(strName);
            // The names are the same in the three cases: items that do not fit the picture are
            // disabled, not removed. The separator is no command and is left out of the enabled
            // ones.
            if (pRoot->GetItemAt(i)->IsEnabled() && strName != L"Separator")
                enabled.push_back(strName);
        }
        EXPECT_EQ((std::vector<std::wstring>{L"MenuAddPicToFace", L"MenuSavePicAs", L"MenuViewPic", L"Separator",
                                             L"MenuCopy"}),
                  names);
        EXPECT_EQ(c.enabled, enabled);
        // The path came from PictureUnderMouse and is kept by the manager, so a menu command can
        // use it after the mouse has moved away.
        if (c.nId >= 0)
            EXPECT_EQ(L"C:\\pic.png", std::wstring(m_p->GetPicturePath()));
        if (c.nId == 600)
            CListTestWindow::SaveWindowShot(pMenu->GetHWND(), L"msgmgr_pane_menu.bmp");
        // Closed before the next case, so each case starts without a menu.
        DestroyWindow(pMenu->GetHWND());
        CListTestWindow::Pump();
    }
}

TEST_F(MsgMgrPane, AFileLinkThatLeadsNowhereShowsItsTip)
{
    const struct
    {
        WPARAM wKind;
        const wchar_t* pszKey;   // null: no box
    } cases[] = {{1, L"STRING_NO_FILE_FOR_DELETED"}, {2, L"STRING_NO_FOLDER_FOR_DELETED"}, {3, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wKind);
        TNotifyUI msg = TNotifyUI();
        msg.sType = L"filelinkerr";
        msg.pSender = m_pPane;
        msg.pOrigSender = m_pPane;
        msg.wParam = c.wKind;
        // The notification counts as handled for kind 3 too, although no box follows.
        EXPECT_TRUE(m_p->Notify(msg));
        std::vector<HWND> boxes;
        if (c.pszKey)
        {
            // The lambda stores the boxes as it looks, so the handles it waited for can be used
            // below.
            EXPECT_TRUE(MsgMgrPumpUntil([&] { return !(boxes = OwnedBoxes(m_p)).empty(); }));
            ASSERT_EQ(1u, boxes.size());
            // A box left open would be counted again in the next case.
            DestroyWindow(boxes[0]);
        }
        else
        {
            // There is no event to wait for when nothing should happen, so messages are pumped 20
            // times to give a wrong box the chance to appear.
            for (int i = 0; i < 20; ++i)
                CListTestWindow::Pump();
            EXPECT_TRUE(OwnedBoxes(m_p).empty());
        }
        CListTestWindow::Pump();
    }
}

TEST_F(MsgMgrPane, AFaceWithoutAFileKeepsItsTagAndMentionsFollowTheShownTab)
{
    TChatRecordItem item = {};
    wcscpy(item.szSender, L"Bob");
    // The text holds both tags: one mentions u1@demo, the other is face 601, for which there is no
    // file.
    wcscpy(item.szText, L"hi <\\@u1@demo> see <\\601>!");
    item.nSendTime = 1700000000;
    const struct
    {
        int nTab;
        bool bMentionAsText;
    } cases[] = {
        {CMsgMgrDlg::TAB_CONTACT, true},
        {CMsgMgrDlg::TAB_TEMP_CHAT, true},
        {CMsgMgrDlg::TAB_GROUP, false},
        {CMsgMgrDlg::TAB_CONF_GROUP, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nTab);
        m_p->SwitchTab(c.nTab);
        EXPECT_EQ(c.nTab == CMsgMgrDlg::TAB_GROUP || c.nTab == CMsgMgrDlg::TAB_CONF_GROUP, m_p->IsGroupTab());
        m_pPane->SetVisible(true);
        // Cleared after the tab switch, so the searches below see this case's record and not the
        // one before.
        m_pPane->SetText(L"");
        m_p->AppendMessageRecord(item);
        const std::wstring s = PaneText();
        EXPECT_NE(std::wstring::npos, s.find(L"Bob(")) << s;
        EXPECT_NE(std::wstring::npos, s.find(L"see <\\601>!")) << "no file for the face: its tag stays";
        // Checked in both directions: the raw mention tag has to be there on the contact and
        // temporary tabs and must be gone on the two group tabs.
        EXPECT_EQ(c.bMentionAsText, s.find(L"hi <\\@u1@demo>") != std::wstring::npos) << s;
    }
}
