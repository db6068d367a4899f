// The contact page's history view in a real window: the store drives the
// page's list, the loading and empty notes follow the store, and a click on a
// history row folds it.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "TestFolder.h"
#include "VerticalLayoutUI.h"
#include "contact/ContactHistroyLogic.h"
#include "contact/ContactPage.h"
#include "contact/HistroyList.h"
#include "mainframe/MtcSeam.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

// Kept at file scope because PageDir is handed to the store as a plain function pointer and has no
// fixture to ask for the path.
std::wstring g_strPageDir;
CUIString PageDir() { return g_strPageDir.c_str(); }
std::string PageJid() { return "demo1@im.velmora.com"; }
HWND PageNoWindow() { return nullptr; }
// With no contact and no presence to be found, the store has only the records themselves to build
// its rows from.
bool PageNoContact(const char*, tagTImMemberInfo_Api&) { return false; }
bool PageNoPresence(const char*, TContactState&) { return false; }

// Fixture for a page over the CContactHistroyLogic singleton, with a scratch folder as the user's
// directory. The page is on the heap so that a test can end its life early and look at what the
// store keeps.
class ContactPageHistory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pOldSeam = SetMtcSeam(&m_seam);
        g_strPageDir = VelmoraTest::MakeScratchFolder(L"pagehistory");
        SHCreateDirectoryExW(nullptr, g_strPageDir.c_str(), nullptr);
        // Clears what an earlier test left in the singleton before the new environment points it
        // at this test's folder.
        Store().Reset(false);
        THistoryEnv env = {};
        env.pfnUserDir = PageDir;
        env.pfnOwnJid = PageJid;
        env.pfnMainWnd = PageNoWindow;
        env.pfnFindContact = PageNoContact;
        env.pfnPresence = PageNoPresence;
        Store().SetEnv(env);
        ASSERT_TRUE(m_window.Create(300, 400));
        m_pRoot = new CVerticalLayoutUI;
        m_pRoot->SetBkColor(0xFFFFFFFF);
        m_pTip = new CVerticalLayoutUI;
        m_pTip->SetName(L"HistroyTipCt");
        m_pIcon = new CControlUI;
        m_pIcon->SetName(L"HistroyTipIcon");
        m_pText = new CControlUI;
        m_pText->SetName(L"HistroyTipText");
        m_pTip->Add(m_pIcon);
        m_pTip->Add(m_pText);
        m_pRoot->Add(m_pTip);
        m_pList = new CHistroyList(m_window.m_pm);
        m_pList->SetName(L"ContactHistroyList");
        m_pList->SetAttribute(L"header", L"hidden");
        m_pRoot->Add(m_pList);
        // The tip, its two parts and the list are named and in the tree before InitPage gets the
        // root.
        m_window.m_pm.AttachDialog(m_pRoot);
        m_pPage = new CContactPage;
        m_pPage->InitPage(m_pRoot, m_window.m_hWnd, &m_window.m_pm);
        m_pPage->ShowHistoryView(nullptr);
    }
    void TearDown() override
    {
        // The page goes first, because its end takes its list back from the store; the store, its
        // environment and the window follow. Deleting null is harmless when the test has already
        // deleted the page.
        delete m_pPage;
        Store().Reset(false);
        Store().ResetEnv();
        m_window.Destroy();
        SetMtcSeam(m_pOldSeam);
        VelmoraTest::RemoveFolderTree(g_strPageDir);
    }
    static CContactHistroyLogic& Store() { return CContactHistroyLogic::Instance(); }
    // The note shows the key's text, never the key.
    bool NoteIs(const wchar_t* pszKey) const { return std::wstring(m_pText->GetText().GetData()) == LangText(pszKey); }
    // Hands the page a notification directly, with the row as both senders, and returns whether
    // the page took it as its own.
    bool Click(CControlUI* pRow, const wchar_t* pszType = L"itemclick")
    {
        TNotifyUI msg = {};
        msg.sType = pszType;
        msg.pSender = pRow;
        msg.pOrigSender = pRow;
        return m_pPage->Notify(msg);
    }

    IMtcSeam m_seam;
    IMtcSeam* m_pOldSeam = nullptr;
    CListTestWindow m_window;
    CVerticalLayoutUI* m_pRoot = nullptr;
    CVerticalLayoutUI* m_pTip = nullptr;
    CControlUI* m_pIcon = nullptr;
    CControlUI* m_pText = nullptr;
    CHistroyList* m_pList = nullptr;
    CContactPage* m_pPage = nullptr;
};

TEST_F(ContactPageHistory, TheNotesFollowTheStoreAndAClickFoldsARow)
{
    EXPECT_EQ(m_pList, Store().GetHistoryList()) << "the page hands its list to the store";
    EXPECT_EQ(m_pList, m_pPage->GetHistoryList());
    // Before the first read the note is shown without its icon and the list is hidden; only the
    // text and the icon set this state apart from an empty history.
    EXPECT_TRUE(m_pTip->IsVisible());
    EXPECT_FALSE(m_pList->IsVisible());
    EXPECT_FALSE(m_pIcon->IsVisible());
    EXPECT_TRUE(NoteIs(L"STRING_PREPARING_CHAT_HISTORY")) << "not read yet";

    // The scratch folder holds no history, so this read ends with an empty store, and the note
    // changes without a call to the page.
    Store().LoadCallHistory();
    EXPECT_TRUE(m_pTip->IsVisible());
    EXPECT_TRUE(m_pIcon->IsVisible());
    EXPECT_TRUE(NoteIs(L"STRING_CHAT_HISTORY_TIP")) << "read and empty";

    TCallHistoryRecord r = {};
    lstrcpyW(r.szXmppID, L"demo2@im.velmora.com");
    lstrcpyW(r.szName, L"Demo Two");
    lstrcpyW(r.szEventText, L"hello");
    lstrcpyW(r.szLastTime, L"--:--:--");
    r.nCallType = 1;
    r.nCallMode = 9;
    r.nCallTime = 1773100000;
    Store().AddCallRecord(r);
    // The second record is a minute later and of another mode but for the same person, so both end
    // up as details under one row, which is why two children are expected.
    r.nCallMode = 5;
    r.nCallTime += 60;
    Store().AddCallRecord(r);
    Store().RebuildList();
    EXPECT_FALSE(m_pTip->IsVisible());
    EXPECT_TRUE(m_pList->IsVisible());
    CHistoryNode* pRow = m_pList->FindPerson(L"demo2@im.velmora.com", L"");
    ASSERT_NE(nullptr, pRow);
    EXPECT_EQ(2, pRow->num_children());
    EXPECT_EQ(L"ContactHistoryItem", std::wstring(pRow->data().list_elment->GetName().GetData()));

    // The row starts folded. Each click on it flips child_visible, while a click on a detail row
    // is taken but leaves the fold alone.
    EXPECT_TRUE(Click(pRow->data().list_elment));
    EXPECT_TRUE(pRow->data().child_visible) << "a click unfolds the row";
    EXPECT_TRUE(pRow->child(0)->data().list_elment->IsVisible());
    EXPECT_TRUE(Click(pRow->child(0)->data().list_elment)) << "a detail row is the page's, and stays";
    EXPECT_TRUE(pRow->data().child_visible);
    EXPECT_TRUE(Click(pRow->data().list_elment));
    EXPECT_FALSE(pRow->data().child_visible) << "and a second click folds it";

    // Removing the person removes the row with both details, so the list's count drops to 0 and
    // the note comes back.
    Store().DeletePersonRecord(L"", L"demo2@im.velmora.com");
    EXPECT_EQ(0, m_pList->GetCount());
    EXPECT_TRUE(m_pTip->IsVisible()) << "empty again";

    delete m_pPage;
    // Cleared so that TearDown does not delete the page a second time.
    m_pPage = nullptr;
    EXPECT_EQ(nullptr, Store().GetHistoryList()) << "a page that goes takes its list back";
}

}  // namespace
