// Events a chat window carries to its panes and tabs, and the chat font its
// panes' font panels report: renames, presence, the IM connection lost, and
// the font saved in [Font] and applied to every pane that comes in.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "RichEditUI.h"
#include "chat/ChatDlgWnd.h"
#include "chat/ChatTitleDlg.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/tests/ChatWindowKit.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"

namespace {

// Opens real chat windows through the container and checks that a group's new name, a contact's
// presence, a lost connection and a font change reach the right panes. The fixture points the
// application data folder at a temporary one and names the account through this callback, so font
// settings land in a config file of the test's own. The tests then call the window that holds the
// chats, or the font sink a pane hands out, and read the outcome from panes, tabs and
// CIniSettings. Tear-down closes the chats before it withdraws the account and folder.
bool FontUser(CUIString* pAccount)
{
    *pAccount = L"fontuser";
    return true;
}

class ChatWindowEvents : public CChatWindowFixture
{
protected:
    void SetUp() override
    {
        CChatWindowFixture::SetUp();
        // A user folder of the test's own for [Font].
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        // The process id keeps two runs at the same time apart: process 4120 gets vlfont_4120 in
        // the temp folder. GetTempPathW already ends its result with a backslash.
        m_strData = std::wstring(szTemp) + L"vlfont_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        // CreateDirectoryW makes one level per call, so the parents come first. Results are
        // ignored; the assertion on the config path below decides whether the set-up worked.
        CreateDirectoryW(m_strData.c_str(), nullptr);
        CreateDirectoryW((m_strData + L"Users").c_str(), nullptr);
        CreateDirectoryW((m_strData + L"Users\\fontuser").c_str(), nullptr);
        RedirectAppDataDir(m_strData.c_str());
        SetAppAccountSource(TAppAccountSource{nullptr, nullptr, FontUser});
        ASSERT_FALSE(GetUserConfigIniPath().IsEmpty());
    }
    void TearDown() override
    {
        // The chats close while the test's account and folder are still set, so settings code that
        // runs during the close still resolves to the test's folder.
        CChatWindowFixture::TearDown();
        SetAppAccountSource(TAppAccountSource{nullptr, nullptr, nullptr});
        RedirectAppDataDir(CUIString());
        // RemoveDirectoryW takes only empty folders, hence the file first and then the folders
        // from the innermost outwards.
        DeleteFileW((m_strData + L"Users\\fontuser\\config.ini").c_str());
        RemoveDirectoryW((m_strData + L"Users\\fontuser").c_str());
        RemoveDirectoryW((m_strData + L"Users").c_str());
        RemoveDirectoryW(m_strData.c_str());
    }
    std::wstring m_strData;
    // Creates a group of room type 1 named "Team" and returns its pane, or null when the container
    // holds none for that room. The tests pass an empty pszConf for a group without a conference
    // number.
    CChatDlg* OpenGroup(const wchar_t* pszRoom, const wchar_t* pszConf)
    {
        TChatGroupInfo tGroup = {};
        PutUtf8Field(tGroup.achRoomId, pszRoom);
        PutUtf8Field(tGroup.achName, L"Team");
        PutUtf8Field(tGroup.achConfE164, pszConf);
        tGroup.nRoomType = 1;
        C().CreateMultiChat(&tGroup, 1);
        return C().FindChatDlg(pszRoom);
    }
};

TContactState Presence(const wchar_t* pszJid, uint32_t dwState)
{
    TContactState t;
    NewContactState(t);
    PutUtf8Field(t.achJid, pszJid);
    t.dwState = dwState;
    // The first terminal gets the same state as the contact as a whole, so the record does not
    // contradict itself.
    t.atTerminal[0].dwState = dwState;
    return t;
}

}  // namespace

TEST_F(ChatWindowEvents, RenamesNeedANameAndAChatTheWindowHolds)
{
    CChatDlg* pGroup = OpenGroup(L"rename-room", L"8001");
    ASSERT_NE(nullptr, pGroup);
    ASSERT_NE(nullptr, Open(L"rename-peer@demo.velmora"));
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"rename-room");
    ASSERT_NE(nullptr, pWnd);
    // Both refusals must leave the name alone, which the check of "Team" proves before a valid
    // rename changes it.
    EXPECT_FALSE(pWnd->RenameChatGroup(L"rename-room", L""));
    EXPECT_FALSE(pWnd->RenameChatGroup(L"no-such-room", L"Other"));
    EXPECT_EQ(CUIString(L"Team"), pGroup->GetShowName());
    EXPECT_TRUE(pWnd->RenameChatGroup(L"rename-room", L"Team two"));
    EXPECT_EQ(CUIString(L"Team two"), pGroup->GetShowName());
    EXPECT_EQ(std::wstring(L"Team two"),
              std::wstring(pWnd->FindTitle(L"rename-room")->GetNameLabel()->GetText().GetData()));
    // This rename looks the group up by conference number, not by room id: 9999 belongs to no
    // pane, 8001 was given to OpenGroup.
    EXPECT_FALSE(pWnd->RenameConfChat(L"9999", L"Conf"));
    EXPECT_TRUE(pWnd->RenameConfChat(L"8001", L"Conf name"));
    EXPECT_EQ(CUIString(L"Conf name"), pGroup->GetShowName());
}

TEST_F(ChatWindowEvents, PresenceReachesOnlyThePeersPaneAndTheLostLinkResetsEveryPane)
{
    CChatDlg* pA = Open(L"pa@demo.velmora");
    CChatDlg* pB = Open(L"pb@demo.velmora");
    CChatDlg* pGroup = OpenGroup(L"presence-room", L"");
    ASSERT_TRUE(pA && pB && pGroup);
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"pa@demo.velmora");
    // All the chats have to share one window; otherwise an untouched group pane would only show
    // that the event went elsewhere.
    ASSERT_EQ(pWnd, C().FindChatDlgWnd(L"presence-room"));
    pWnd->UpdateOnlineState(Presence(L"pa@demo.velmora", CONTACT_STATE_ONLINE));
    EXPECT_EQ(CONTACT_STATE_ONLINE, pA->GetPeerState().dwState);
    EXPECT_EQ(CONTACT_STATE_OFFLINE, pB->GetPeerState().dwState);
    pWnd->UpdateOnlineState(Presence(L"nobody@demo.velmora", CONTACT_STATE_ONLINE));
    EXPECT_EQ(CONTACT_STATE_OFFLINE, pB->GetPeerState().dwState);
    EXPECT_EQ(CONTACT_STATE_OFFLINE, pGroup->GetPeerState().dwState) << "group panes never take it";

    TChatRoomMember m;
    memset(&m, 0, sizeof(m));
    PutUtf8Field(m.achJid, L"member@demo.velmora");
    m.nMaxState = CONTACT_STATE_ONLINE;
    pGroup->SetMultiChatMembers({m});
    // The second peer was offline until now, so it is set online first; without that its check
    // after the disconnect would pass with no reset at all.
    pWnd->UpdateOnlineState(Presence(L"pb@demo.velmora", CONTACT_STATE_ONLINE));
    pWnd->OnImDisconnect();
    EXPECT_EQ(CONTACT_STATE_OFFLINE, pA->GetPeerState().dwState);
    EXPECT_EQ(CONTACT_STATE_OFFLINE, pB->GetPeerState().dwState);
    EXPECT_EQ(CONTACT_STATE_OFFLINE, pGroup->GetMembers()[0].nMaxState);
}

TEST_F(ChatWindowEvents, AFontChangeReachesEveryPaneOfACombinedWindowAndIsSaved)
{
    CChatDlg* pA = Open(L"fa@demo.velmora");
    CChatDlg* pB = Open(L"fb@demo.velmora");
    ASSERT_TRUE(pA && pB);
    CChatDlgWnd* pWnd = C().FindChatDlgWnd(L"fa@demo.velmora");
    ASSERT_EQ(pWnd, pA->GetFontSetEvent()) << "the window receives the font panel's changes";
    IFontSetEvent* pSink = pA->GetFontSetEvent();
    // Only the first pane's sink is called, while the loop below checks both panes.
    pSink->OnBoldChanged(true);
    pSink->OnItalicChanged(true);
    pSink->OnFontSizeChanged(16);
    pSink->OnTextColorChanged(RGB(200, 0, 0));
    pSink->OnFaceNameChanged(L"Courier New and a name longer than thirty-one characters");
    for (CChatDlg* p : {pA, pB})
    {
        const LOGFONTW lf = p->GetInput()->GetTextFont();
        EXPECT_EQ(FW_BOLD, lf.lfWeight);
        EXPECT_EQ(1, lf.lfItalic);
        EXPECT_EQ(16, lf.lfHeight);
        // lfFaceName holds 32 characters with the terminator, so a longer name is cut to its first
        // 31.
        EXPECT_EQ(std::wstring(L"Courier New and a name longer t"), std::wstring(lf.lfFaceName));
        EXPECT_EQ(RGB(200, 0, 0), p->GetChatFont().crText);
    }
    CIniSettings& ini = CIniSettings::Instance();
    EXPECT_TRUE(ini.GetFontBold());
    EXPECT_TRUE(ini.GetFontItalic());
    EXPECT_FALSE(ini.GetFontUnderline());
    EXPECT_EQ(16, ini.GetFontSize());
    EXPECT_EQ(RGB(200, 0, 0), ini.GetTextColor());

    // A pane coming in takes the saved font.
    CChatDlg* pC = Open(L"fc@demo.velmora");
    ASSERT_NE(nullptr, pC);
    EXPECT_EQ(FW_BOLD, pC->GetChatFont().lf.lfWeight);
    EXPECT_EQ(16, pC->GetChatFont().lf.lfHeight);
}

TEST_F(ChatWindowEvents, WithNothingSavedAPaneGetsTheDefaultFontAndASeparateWindowChangesOnlyItsPane)
{
    // Replaces the fixture's answer of 1 before any chat opens, so that each chat gets its own
    // window. The base tear-down clears the source again.
    SetChatDlgCombineSource([] { return 0; });
    CChatDlg* pA = Open(L"sa@demo.velmora");
    CChatDlg* pB = Open(L"sb@demo.velmora");
    ASSERT_TRUE(pA && pB);
    ASSERT_NE(C().FindChatDlgWnd(L"sa@demo.velmora"), C().FindChatDlgWnd(L"sb@demo.velmora"));
    // The defaults are read before the underline event, which changes this same pane's font.
    const TChatFont& t = pA->GetChatFont();
    EXPECT_EQ(12, t.lf.lfHeight);
    EXPECT_EQ(FW_NORMAL, t.lf.lfWeight);
    EXPECT_EQ(0, t.lf.lfItalic);
    EXPECT_EQ(0, t.lf.lfUnderline);
    EXPECT_EQ(0u, t.crText);
    pA->GetFontSetEvent()->OnUnderlineChanged(true);
    EXPECT_EQ(1, pA->GetInput()->GetTextFont().lfUnderline);
    EXPECT_EQ(0, pB->GetInput()->GetTextFont().lfUnderline) << "another window's pane keeps its font";
    EXPECT_TRUE(CIniSettings::Instance().GetFontUnderline());
}
