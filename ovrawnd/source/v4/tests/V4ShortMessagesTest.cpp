// The older platform's conference short-message window as a real window over
// a conference module that records what it is asked to send: the pieces and
// their prefix, the recipients, the refusals, Enter and Ctrl+Enter, undo and
// redo, the member list, and who a received message is shown from.
#include <cstring>
#include <string>
#include <vector>

#include <shlobj.h>

#include "ListUI.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "TestFolder.h"
#include "RichEditUI.h"
#include "chatgroup/tests/WindowShot.h"
#include "conference/tests/ConfTestKit.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"
#include "v4/V4ChatDlgWnd.h"

using namespace LumoraCore;

namespace {

// Stands in for the terminal. A dwResult of 0 accepts a message and keeps it; another value is
// handed back as a refusal and nothing is recorded, so an empty texts means nothing was accepted.
class CSmsConf : public conftest::CFakeConf
{
public:
    std::vector<std::string> texts;
    std::vector<TConfShortMsg> records;
    uint32_t dwResult = 0;
    uint32_t SendConfSmsCmd(const TMtConfSms* p) override
    {
        if (dwResult == 0)
        {
            texts.push_back(std::string(p->achText));
            // Only the first record is kept whole: three hundred members are 6 KB a piece.
            if (records.empty())
                records.push_back(*p);
        }
        return dwResult;
    }
};

class CAccountConfig : public conftest::CFakeConfig
{
public:
    // Tests change this between sends to change the length of the prefix, and with it the room
    // left in a piece.
    CUIString strAccount = L"ab";
    CUIString GetLoginAccount() override { return strAccount; }
};

// The account the application data belongs to. It stays "ab" even when a test gives the config a
// longer account, and so matches the Users\ab folder made in SetUp.
bool ChatSelfAccount(CUIString* account)
{
    *account = L"ab";
    return true;
}

// The digits run on through the whole text, so an exact comparison shows a piece cut at the wrong
// place: of Digits(100), the piece at 37 begins with 7 and the one at 74 with 4.
std::wstring Digits(size_t n)
{
    std::wstring s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<wchar_t>(L'0' + i % 10);
    return s;
}

}  // namespace

// Sets a window over fake modules and a scratch data folder. The fakes are members of the fixture,
// so the window and the conference logic must be gone, and the modules unset, before it ends. A
// test calls InConference, if it needs members, then Open; wnd must be null or a live window when
// TearDown runs.
class V4ShortMessages : public ::testing::Test
{
protected:
    CSmsConf conf;
    conftest::CFakeContact contact;
    CAccountConfig config;
    conftest::CFakeChat chat;
    CV4ChatDlgWnd* wnd = nullptr;
    std::wstring dir;

    void SetUp() override
    {
        conftest::UseEnglishTexts();
        CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
        SetConfModules(&conf, &contact, &config, &chat);
        // The control logic is a singleton that outlives a test; dropping it starts the member
        // list empty, over the fakes just set.
        CConfCtrlLogic::DestroyInstance();
        // The send mode lives in the user's config.ini.
        dir = VelmoraTest::MakeScratchFolder(L"v4chat");
        // Order matters: the folder, the account and the account's own directory must be in place
        // before the send mode is written below, or the setting would not land in the scratch
        // folder.
        RedirectAppDataDir(dir.c_str());
        SetAppAccountSource(TAppAccountSource{nullptr, nullptr, ChatSelfAccount});
        SHCreateDirectoryExW(nullptr, (dir + L"Users\\ab\\").c_str(), nullptr);
        CIniSettings::Instance().SetSendByEnter(true);
        // The own terminal is number 1 at conference server 1. The other members get numbers from
        // 100 up, so the two cannot be confused in a recipient list.
        conf.tSelf = conftest::Mt(1, 1, L"ab", L"8001");
        conf.tPeer = conftest::Mt(0, 0, L"Bob", L"8002");
        strcpy(conf.tInfo.achConfName, "Weekly review");
    }
    void TearDown() override
    {
        if (wnd)
        {
            // The tip is reached through the window, so it goes first.
            if (wnd->GetLastTip() && IsWindow(wnd->GetLastTip()))
                DestroyWindow(wnd->GetLastTip());
            DestroyWindow(wnd->GetHWND());
        }
        // Lets messages left over from the closing run while the fake modules are still set.
        cgkit::PumpWindowMessages(30);
        CConfCtrlLogic::DestroyInstance();
        SetConfModules(nullptr, nullptr, nullptr, nullptr);
        SetAppAccountSource(TAppAccountSource{nullptr, nullptr, nullptr});
        RedirectAppDataDir(CUIString());
        VelmoraTest::RemoveFolderTree(dir);
    }
    void Open()
    {
        wnd = CV4ChatDlgWnd::Create(true);
        ASSERT_NE(nullptr, wnd);
        cgkit::PumpWindowMessages(50);
    }
    // Fills the member model with nOthers members and the own terminal at place nSelfAt. A
    // member's number is 100 plus its place, and the own place uses one up: InConference(3, 1)
    // gives 100, self, 102, 103. The default puts the own terminal first.
    void InConference(int nOthers, size_t nSelfAt = 0)
    {
        conf.bMConf = 1;
        CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
        for (int i = 0; i <= nOthers; ++i)
        {
            if (static_cast<size_t>(i) == nSelfAt)
            {
                pCtrl->AddMemberMt(conf.tSelf, false);
                continue;
            }
            const std::wstring alias = L"mt" + std::to_wstring(i);
            pCtrl->AddMemberMt(conftest::Mt(1, static_cast<uint32_t>(100 + i), alias.c_str(), L""), false);
        }
    }
    CRichEditUI* Edit() { return static_cast<CRichEditUI*>(C(L"ChatEdit")); }
    CRichEditUI* Display() { return static_cast<CRichEditUI*>(C(L"ChatDisplay")); }
    CControlUI* C(const wchar_t* pszName) { return wnd->GetPaintManagerPtr()->FindControl(pszName); }
    std::wstring Shown() { return Display()->GetText().GetData(); }
    std::wstring Input() { return Edit()->GetText().GetData(); }
    // The input as typed: its text, then the change the control tells.
    void Type(const std::wstring& s)
    {
        Edit()->SetText(s.c_str());
        TNotifyUI msg = {};
        msg.sType = L"textchanged";
        msg.pSender = Edit();
        // Called directly, so the window has dealt with the change before Type returns. The undo
        // test counts on this: one Type makes one step of history.
        wnd->Notify(msg);
    }
    // Sets Ctrl in this thread's key table, where the high bit 0x80 means down, then sends the key
    // straight to the window. SendMessageW returns after the key is handled, so Ctrl can be
    // released right away; left down, it would turn the next plain Enter into Ctrl+Enter. No
    // WM_CHAR follows, as the message does not pass through TranslateMessage.
    void Key(WPARAM wKey, bool bCtrl)
    {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = bCtrl ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageW(wnd->GetHWND(), WM_KEYDOWN, wKey, 0);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
    // Run between cases, so that a tip left from one case is not taken for the tip of the next.
    void CloseTip()
    {
        if (wnd->GetLastTip() && IsWindow(wnd->GetLastTip()))
            DestroyWindow(wnd->GetLastTip());
    }
};

TEST_F(V4ShortMessages, AHundredCharactersGoInPiecesOfTheModeEachWithTheAccountPrefix)
{
    // The account counts against a piece. With "ab", a conference piece holds 37 characters (37 +
    // 2 = 39) and a call piece 79 (79 + 2 = 81), so 100 characters split as 37 + 37 + 26 or 79 +
    // 21.
    const struct
    {
        bool bP2P;
        std::vector<size_t> sizes;
    } cases[] = {{false, {37, 37, 26}}, {true, {79, 21}}};
    const std::wstring text = Digits(100);
    for (const auto& c : cases)
    {
        conf.texts.clear();
        conf.records.clear();
        conf.bP2P = c.bP2P ? 1 : 0;
        conf.bMConf = 0;
        // The call case follows the conference case and must not find its members.
        CConfCtrlLogic::DestroyInstance();
        if (!c.bP2P)
            InConference(3, 1);
        Open();
        Type(text);
        EXPECT_TRUE(wnd->SendInput());
        ASSERT_EQ(c.sizes.size(), conf.texts.size()) << c.bP2P;
        size_t nAt = 0;
        for (size_t i = 0; i < c.sizes.size(); ++i)
        {
            EXPECT_EQ("ab:\r\n" + ToUtf8(text.substr(nAt, c.sizes[i])), conf.texts[i]) << c.bP2P << " piece " << i;
            // Each piece is shown on its own under its own header.
            EXPECT_NE(std::wstring::npos, Shown().find(text.substr(nAt, c.sizes[i]))) << Shown();
            nAt += c.sizes[i];
        }
        size_t nHeaders = 0;
        // Counts headers by the sender's name and the bracket before the time. The text is all
        // digits and the sent prefix is "ab:", so neither can add to the count.
        for (size_t n = Shown().find(L"ab ("); n != std::wstring::npos; n = Shown().find(L"ab (", n + 1))
            ++nHeaders;
        EXPECT_EQ(c.sizes.size(), nHeaders) << Shown();
        const TConfShortMsg& r = conf.records[0];
        EXPECT_EQ(1u, r.tSender.dwMcuId);
        EXPECT_EQ(1u, r.tSender.dwTerId);
        if (c.bP2P)
            EXPECT_EQ(1, r.byCount);
        else
        {
            // Four members less the own terminal, which sits second; its number 101 is skipped and
            // the order of the rest kept.
            ASSERT_EQ(3, r.byCount);
            EXPECT_EQ(100u, r.atMt[0].dwTerId);
            EXPECT_EQ(102u, r.atMt[1].dwTerId);
            EXPECT_EQ(103u, r.atMt[2].dwTerId);
        }
        EXPECT_EQ(L"", Input());
        cgkit::SaveShot(wnd->GetHWND(), c.bP2P ? L"v4chat_p2p" : L"v4chat_mconf");
        DestroyWindow(wnd->GetHWND());
        // Keeps TearDown from using the window destroyed here.
        wnd = nullptr;
        cgkit::PumpWindowMessages(20);
    }
}

TEST_F(V4ShortMessages, ThreeHundredOtherMembersAreSentToTheFirst255)
{
    InConference(300, 7);
    Open();
    CListUI* pList = static_cast<CListUI*>(C(L"MemberList"));
    // The list shows the own terminal too: 300 others and itself.
    EXPECT_EQ(301, pList->GetCount());
    EXPECT_EQ(L"List of members(301/301)", std::wstring(C(L"MemberListHeader")->GetText().GetData()));
    Type(L"hello");
    ASSERT_TRUE(wnd->SendInput());
    ASSERT_EQ(1u, conf.records.size());
    const TConfShortMsg& r = conf.records[0];
    ASSERT_EQ(255, r.byCount);
    // In list order, the own terminal left out.
    EXPECT_EQ(100u, r.atMt[0].dwTerId);
    EXPECT_EQ(106u, r.atMt[6].dwTerId);
    EXPECT_EQ(108u, r.atMt[7].dwTerId);
    // From place 7 on, recipient k has number 101 + k, because the own terminal took 107: 101 +
    // 254 = 355. The last 45 members, 356 to 400, get nothing, and the slot after the last
    // recipient stays zero.
    EXPECT_EQ(355u, r.atMt[254].dwTerId);
    EXPECT_EQ(0u, r.atMt[255].dwTerId);
}

TEST_F(V4ShortMessages, EnterAndCtrlEnterSendByTheMode)
{
    conf.bP2P = 1;
    Open();
    // A key press sends when exactly one of the two holds: the mode is Enter, or Ctrl is down.
    const struct
    {
        bool bByEnter;
        bool bCtrl;
        bool bSends;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, true}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(wnd->OnMenuCommand(c.bByEnter ? L"MenuSendByEnter" : L"MenuSendByCtrlEnter"));
        EXPECT_EQ(c.bByEnter, CIniSettings::Instance().GetSendByEnter());
        EXPECT_EQ(c.bByEnter, Edit()->IsWantReturn());
        conf.texts.clear();
        // Replaces whatever the case before left in the input, such as a line break from a key
        // that did not send.
        Type(L"line");
        Edit()->SetFocus();
        Key(VK_RETURN, c.bCtrl);
        EXPECT_EQ(c.bSends ? 1u : 0u, conf.texts.size()) << c.bByEnter << c.bCtrl;
        // A key that does not send goes to the input as a line break.
        EXPECT_EQ(c.bSends, Input().empty()) << c.bByEnter << c.bCtrl;
        if (!c.bSends)
            EXPECT_NE(std::wstring::npos, Input().find(L"line"));
    }
}

TEST_F(V4ShortMessages, UndoWalksBackToTheEmptyInputRedoForwardAndASendClearsTheHistory)
{
    conf.bP2P = 1;
    Open();
    Edit()->SetFocus();
    for (const wchar_t* p : {L"a", L"ab", L"abc"})
        Type(p);
    // Three changes give three steps back, the last to the input as it was before typing. One more
    // undo there, or one more redo at "abc", changes nothing.
    for (const wchar_t* p : {L"ab", L"a", L""})
    {
        Key('Z', true);
        EXPECT_EQ(p, Input());
    }
    Key('Z', true);
    EXPECT_EQ(L"", Input());
    for (const wchar_t* p : {L"a", L"ab", L"abc"})
    {
        Key('Y', true);
        EXPECT_EQ(p, Input());
    }
    Key('Y', true);
    EXPECT_EQ(L"abc", Input());

    ASSERT_TRUE(wnd->SendInput());
    // Without the clearing, undo would bring the sent "abc" back into the input.
    Key('Z', true);
    EXPECT_EQ(L"", Input());
    Key('Y', true);
    EXPECT_EQ(L"", Input());
}

TEST_F(V4ShortMessages, RefusalsTellTheUserAndSendNothing)
{
    // In a conference, piece and account share 39 characters, so an account of 39 leaves no room
    // for text and the message is refused before it reaches the terminal.
    const std::wstring longAccount(39, L'x');
    const struct
    {
        const char* pszName;
        int bP2P, bMConf;
        std::wstring text;
        CUIString strAccount;
        uint32_t dwResult;
        std::wstring tip;
        bool bKeepsInput;
    } cases[] = {
        {"empty", 1, 0, L"", L"ab", 0, conftest::English(L"STRING_CHAT_CONTENT_NULL"), true},
        {"1,261 characters", 1, 0, Digits(1261), L"ab", 0, L"A short message cannot be longer than 1260 characters.", true},
        {"no call", 0, 0, L"hi", L"ab", 0, conftest::English(L"STRING_CURRENT_MT_NOT_IN_CONF"), true},
        {"account of 39 in a conference", 0, 1, L"hi", longAccount.c_str(), 0,
         conftest::English(L"STRING_SHORT_MSG_ACCOUNT_TOO_LONG"), true},
        {"refused by the terminal", 1, 0, L"hi", L"ab", 1, L"", true},
    };
    // One window serves all the cases, so the mode, the account and the terminal's answer must be
    // read at the time of sending, not kept from when it was opened.
    Open();
    for (const auto& c : cases)
    {
        conf.bP2P = c.bP2P;
        conf.bMConf = c.bMConf;
        config.strAccount = c.strAccount;
        conf.dwResult = c.dwResult;
        conf.texts.clear();
        Type(c.text);
        const std::wstring before = Shown();
        EXPECT_FALSE(wnd->SendInput()) << c.pszName;
        EXPECT_TRUE(conf.texts.empty()) << c.pszName;
        EXPECT_EQ(before, Shown()) << c.pszName << ": nothing shown as sent";
        // The terminal's own refusal has no expected tip here; the unchanged conversation and
        // input are still checked.
        if (!c.tip.empty())
        {
            EXPECT_EQ(c.tip, std::wstring(wnd->GetLastTipText())) << c.pszName;
            EXPECT_TRUE(IsWindow(wnd->GetLastTip())) << c.pszName;
        }
        EXPECT_EQ(c.text, Input()) << c.pszName;
        CloseTip();
    }
    // An account of 38 leaves one character a piece in a conference: a pair of halves still goes whole.
    config.strAccount = CUIString(std::wstring(38, L'x').c_str());
    conf.dwResult = 0;
    conf.bP2P = 0;
    conf.bMConf = 1;
    conf.texts.clear();
    Type(L"a\xD83D\xDE00");
    ASSERT_TRUE(wnd->SendInput());
    // Room for one character (39 - 38): "a" is the first piece, and the pair, two wide characters,
    // goes over the size as the second instead of being cut into a third.
    ASSERT_EQ(2u, conf.texts.size());
    EXPECT_EQ(std::string(38, 'x') + ":\r\n\xF0\x9F\x98\x80", conf.texts[1]);
}

TEST_F(V4ShortMessages, APieceNeverEndsInsideASurrogatePair)
{
    const std::wstring face = L"\xD83D\xDE00";
    // Sizes count wide characters, and the face takes two. In the first case the fourth would be
    // the pair's first half, so the cut moves back to 3; in the second the cut at 4 falls just
    // before the pair and stays. A size of 0 gives no pieces rather than a loop without end.
    const struct
    {
        std::wstring text;
        int nSize;
        std::vector<std::wstring> pieces;
    } cases[] = {
        {L"abc" + face + L"d", 4, {L"abc", face + L"d"}},
        {L"abcd" + face, 4, {L"abcd", face}},
        {face + face, 3, {face, face}},
        {L"abc", 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pieces, CV4ChatDlgWnd::SplitPieces(c.text, c.nSize)) << c.nSize;
}

TEST_F(V4ShortMessages, AReceivedMessageIsShownFromItsTerminalNotFromTheNameInItsText)
{
    InConference(2, 0);
    CConfCtrlLogic::Instance()->AddMemberMt(conftest::Mt(1, 300, L"carol", L"8300"), false);
    Open();
    TConfShortMsg t;
    memset(&t, 0, sizeof(t));
    // The sender is looked up by these two numbers in the member model, which gives "carol"; the
    // "boss:" line in the text is dropped from what is shown.
    t.tSender = {1, 300};
    strcpy(t.achText, "boss:\r\nhello all");
    wnd->AppendMessage(t);
    const std::wstring shown = Shown();
    EXPECT_EQ(0u, shown.find(L"carol (")) << shown;
    EXPECT_NE(std::wstring::npos, shown.find(L"hello all"));
    EXPECT_EQ(std::wstring::npos, shown.find(L"boss"));
    EXPECT_EQ(L"Weekly review", std::wstring(C(L"DlgTitle")->GetText().GetData()));
    EXPECT_TRUE(C(L"ChatMemberList")->IsVisible());

    // A member leaving reaches the list through the member model's notice.
    EXPECT_EQ(4, static_cast<CListUI*>(C(L"MemberList"))->GetCount());
    CConfCtrlLogic::Instance()->AddMemberMt(conftest::Mt(1, 301, L"dave", L""), false);
    // The test sends the notice itself, and the list is rebuilt before the call returns: self,
    // 101, 102, carol and now dave make five.
    SendMessageW(wnd->GetHWND(), WM_CONFCTRL_NOTIFY, CONFCTRL_MEMBERS_CHANGED, 0);
    EXPECT_EQ(5, static_cast<CListUI*>(C(L"MemberList"))->GetCount());
    cgkit::SaveShot(wnd->GetHWND(), L"v4chat_received");

    // The clear command empties the conversation.
    EXPECT_TRUE(wnd->OnMenuCommand(L"ChatDisplay_MenuClear"));
    EXPECT_EQ(L"", Shown());
}

TEST_F(V4ShortMessages, InACallThePeerIsTheSenderAndTheTitleAndNoMemberList)
{
    conf.bP2P = 1;
    Open();
    TConfShortMsg t;
    // The sender's numbers stay zero: in a call the name comes from the peer the conference module
    // reports, "Bob", and not from the "8002" in the text.
    memset(&t, 0, sizeof(t));
    strcpy(t.achText, "8002:\r\nhi there");
    wnd->AppendMessage(t);
    EXPECT_EQ(0u, Shown().find(L"Bob (")) << Shown();
    EXPECT_EQ(L"Contact with [Bob]", std::wstring(C(L"DlgTitle")->GetText().GetData()));
    EXPECT_FALSE(C(L"ChatMemberList")->IsVisible());
    EXPECT_FALSE(C(L"LeftRightSeperator")->IsVisible());
}

TEST_F(V4ShortMessages, PasteTakesPlainTextOnly)
{
    conf.bP2P = 1;
    Open();
    Edit()->SetFocus();
    ASSERT_TRUE(OpenClipboard(wnd->GetHWND()));
    EmptyClipboard();
    const char sz[] = "pasted 8-bit";
    // The size takes in the closing zero that CF_TEXT needs. After SetClipboardData the system
    // owns the memory, so it is not freed here.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(sz));
    memcpy(GlobalLock(h), sz, sizeof(sz));
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    Key('V', true);
    EXPECT_EQ(L"pasted 8-bit", Input());

    // With nothing on the clipboard, the paste must leave the input as it is.
    ASSERT_TRUE(OpenClipboard(wnd->GetHWND()));
    EmptyClipboard();
    CloseClipboard();
    Type(L"");
    Key('V', true);
    EXPECT_EQ(L"", Input());
}

TEST_F(V4ShortMessages, MenusOfferOnlyWhatCanBeDone)
{
    conf.bP2P = 1;
    Open();
    auto enabled = [](CMenuWnd* pMenu, const wchar_t* pszName) {
        CControlUI* p = pMenu->GetPaintManager().FindControl(pszName);
        return p && p->IsEnabled();
    };
    auto close = [](CMenuWnd* pMenu) {
        DestroyWindow(pMenu->GetHWND());
        cgkit::PumpWindowMessages(20);
    };
    CMenuWnd* pMenu = wnd->ShowDisplayMenu(POINT{200, 200});
    ASSERT_NE(nullptr, pMenu);
    for (const wchar_t* p : {L"ChatDisplay_MenuCopy", L"ChatDisplay_MenuClear", L"ChatDisplay_MenuSelAll"})
        EXPECT_FALSE(enabled(pMenu, p)) << "empty conversation: " << p;
    close(pMenu);

    TConfShortMsg t;
    memset(&t, 0, sizeof(t));
    strcpy(t.achText, "hi");
    wnd->AppendMessage(t);
    // Copying needs a selection, so everything is selected before the menu is opened again.
    ASSERT_TRUE(wnd->OnMenuCommand(L"ChatDisplay_MenuSelAll"));
    pMenu = wnd->ShowDisplayMenu(POINT{200, 200});
    ASSERT_NE(nullptr, pMenu);
    for (const wchar_t* p : {L"ChatDisplay_MenuCopy", L"ChatDisplay_MenuClear", L"ChatDisplay_MenuSelAll"})
        EXPECT_TRUE(enabled(pMenu, p)) << p;
    close(pMenu);

    // The paste item depends on the clipboard, which may hold text from elsewhere, so it is
    // emptied first.
    ASSERT_TRUE(OpenClipboard(wnd->GetHWND()));
    EmptyClipboard();
    CloseClipboard();
    Type(L"");
    pMenu = wnd->ShowInputMenu(POINT{200, 400});
    ASSERT_NE(nullptr, pMenu);
    for (const wchar_t* p : {L"ChatEdit_MenuCut", L"ChatEdit_MenuCopy", L"ChatEdit_MenuPaste", L"ChatEdit_MenuSelAll"})
        EXPECT_FALSE(enabled(pMenu, p)) << "empty input and clipboard: " << p;
    close(pMenu);

    ASSERT_TRUE(wnd->IsSendByEnter());
    ASSERT_TRUE(wnd->OnMenuCommand(L"MenuSendByCtrlEnter"));
    pMenu = wnd->ShowSendModeMenu();
    ASSERT_NE(nullptr, pMenu);
    // Takes pMenu by reference and so reads the menu now open. An item without a check mark counts
    // as not checked.
    auto checked = [&](const wchar_t* pszName) {
        auto* p = static_cast<CMenuElementUI*>(pMenu->GetPaintManager().FindControl(pszName));
        return p && p->GetCheckMark() && p->GetCheckMark()->IsVisible();
    };
    EXPECT_FALSE(checked(L"MenuSendByEnter"));
    EXPECT_TRUE(checked(L"MenuSendByCtrlEnter"));
    close(pMenu);
}
