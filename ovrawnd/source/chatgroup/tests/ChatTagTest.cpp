// The mention and face callbacks against a fake pane, and the mention picker
// as a real window sending its pick to a recording owner.
#include <gtest/gtest.h>

#include <windows.h>

#include "ChatGroupTestKit.h"
#include "ListUI.h"
#include "chatgroup/ChatReferDlg.h"
#include "chatgroup/ChatTagReplacer.h"

using namespace cgkit;

namespace {

// Stands in for a chat pane and writes what would be inserted into one list, shown. Mentions,
// faces and pictures share that list, so a test can check their order together. The positions
// passed in are not recorded.
class CFakePane : public IChatTagPane
{
public:
    int GetChatKind() const override { return nKind; }
    CUIString GetMemberShowName(const CUIString& strJid, bool* pbAccountOnly) const override
    {
        *pbAccountOnly = false;
        auto it = names.find(static_cast<const wchar_t*>(strJid));
        // An unknown jid gives an empty name. That is what leads the replacer to show the jid
        // itself and report an unnamed mention.
        return it == names.end() ? CUIString() : CUIString(it->second.c_str());
    }
    void AddUnnamedMention() override { ++nUnnamed; }
    int NextMentionIndex() override { return nIndex++; }
    bool InsertMentionObject(const CUIString& strLabel, const CUIString& strData, int, bool bHighlight) override
    {
        // Recorded as label, data and an optional highlight mark, split by bars. This happens
        // before the result is returned, so an insert that is told to fail still shows up here.
        shown.push_back(std::wstring(strLabel) + L"|" + std::wstring(strData) + (bHighlight ? L"|hl" : L""));
        return bInsertOk;
    }
    void InsertReferRecord(const CUIString& strId) override { refers.push_back(static_cast<const wchar_t*>(strId)); }
    CUIString GetFacePath(int n) const override
    {
        CUIString s;
        // Face 57 becomes "Face\57.gif", the form the face test expects.
        s.Format(L"Face\\%d.gif", n);
        return s;
    }
    bool InsertFace(const CUIString& strPath, int) override
    {
        shown.push_back(static_cast<const wchar_t*>(strPath));
        return true;
    }
    bool InsertRecvingPic(const TImChatMsg&, int n) override
    {
        shown.push_back(L"recving " + std::to_wstring(n));
        return true;
    }
    bool InsertPicFile(const CUIString& strPath, int) override
    {
        shown.push_back(static_cast<const wchar_t*>(strPath));
        return true;
    }
    // Hands out the map itself, so paths the replacer uses up disappear from pics and the test can
    // see it.
    std::map<int, std::vector<std::wstring>>& ReceivedPics() override { return pics; }
    std::string GetSelfJid() const override { return kSelfJid; }
    std::string GetSelfName() const override { return "Demo One"; }

    // The tests use 4 for a pane that inserts mention objects and 1 for a one-to-one chat, where
    // mentions stay text.
    int nKind = 4;
    int nUnnamed = 0;
    int nIndex = 0;
    bool bInsertOk = true;
    std::map<std::wstring, std::wstring> names;
    std::vector<std::wstring> shown;
    std::vector<std::wstring> refers;
    std::map<int, std::vector<std::wstring>> pics;
};

class ChatTag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseEnglishTexts();
        // The record must start zeroed, since the tags are counted up from nCount and the flags
        // are checked by index from 0.
        memset(&m_record, 0, sizeof(m_record));
        m_pane.names[L"demo2@demo.velmora"] = L"Demo Two";
    }
    TChatTagRecord m_record;
    CFakePane m_pane;
};

}  // namespace

TEST_F(ChatTag, GroupMentionsBecomeNamedObjects)
{
    std::wstring text = L"hi @demo2@demo.velmora and @00000000-0000-0000-0000-000000000000@";
    // Starts at -1 so that the 42 checked later can only have been written by the replacer, which
    // gets that number as its last field.
    long nPos = -1;
    GroupMentionReplacer r = {&m_record, &m_pane, &text, false, &nPos, 42};
    struct
    {
        const wchar_t* pszTag;
        std::wstring strShown;
        bool bMe;
    } cases[] = {
        {L"@demo2@demo.velmora", L"@Demo Two|@demo2@demo.velmora", false},
        {L"@00000000-0000-0000-0000-000000000000@",
         L"@" + English(L"STRING_ALL_MEMBER") + L"|@00000000-0000-0000-0000-000000000000@|hl", true},
        {L"@demo1@demo.velmora", L"@demo1@demo.velmora|@demo1@demo.velmora|hl", true},
    };
    for (const auto& c : cases)
    {
        m_pane.shown.clear();
        // Cleared for each case, as a flag left over from the mention of all members would hide a
        // wrong result in the next one.
        r.bMentionsMe = false;
        EXPECT_TRUE(OnGroupMentionTag(c.pszTag, r));
        ASSERT_EQ(1u, m_pane.shown.size());
        EXPECT_EQ(c.strShown, m_pane.shown[0]);
        EXPECT_EQ(c.bMe, r.bMentionsMe) << c.pszTag;
    }
    EXPECT_EQ(3, m_record.nCount);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(IsChatTagMarked(m_record, i));
    EXPECT_EQ(42, nPos);
    // Only demo2 has an entry in names. The own jid, demo1, has none, so its label is the jid and
    // it is the one counted here.
    EXPECT_EQ(1, m_pane.nUnnamed) << "a jid without a name waits for one";
    EXPECT_TRUE(m_pane.refers.empty()) << "the group display stores no mention";
    // Each tag in the text gives way to its label, including the closing "@" of the tag for all
    // members. The third case does not occur in the text and so changes nothing in it.
    EXPECT_EQ(L"hi @Demo Two and @" + English(L"STRING_ALL_MEMBER"), text);
}

TEST_F(ChatTag, OneToOneMentionsStayTextButAreCounted)
{
    m_pane.nKind = 1;
    std::wstring text = L"@demo2@demo.velmora";
    MentionReplacer r = {&m_record, &m_pane, &text};
    // False means the tag stays in the text. It is still counted, so the index of later tags keeps
    // in step, but its flag stays clear.
    EXPECT_FALSE(OnMentionTag(L"@demo2@demo.velmora", r));
    EXPECT_EQ(1, m_record.nCount);
    EXPECT_FALSE(IsChatTagMarked(m_record, 0));
    EXPECT_TRUE(m_pane.shown.empty());
}

TEST_F(ChatTag, AFailedInsertLeavesTheFlagClear)
{
    m_pane.bInsertOk = false;
    // The text pointer may be null when there is no text to rewrite.
    MentionReplacer r = {&m_record, &m_pane, nullptr};
    EXPECT_FALSE(OnMentionTag(L"@demo2@demo.velmora", r));
    EXPECT_EQ(1, m_record.nCount);
    EXPECT_FALSE(IsChatTagMarked(m_record, 0));
    EXPECT_TRUE(m_pane.refers.empty());
}

TEST_F(ChatTag, MoreTagsThanTheRecordHoldsAreCountedNotFlagged)
{
    GroupMentionReplacer r = {&m_record, &m_pane, nullptr, false, nullptr, 0};
    // Tags 0 to 224 are counted, one more than the record has flags for. Index 223 is the last
    // that can be marked, and asking for 224 gives false.
    for (int i = 0; i < 225; ++i)
        OnGroupMentionTag(L"@demo2@demo.velmora", r);
    EXPECT_EQ(225, m_record.nCount);
    EXPECT_TRUE(IsChatTagMarked(m_record, 223));
    EXPECT_FALSE(IsChatTagMarked(m_record, 224));
}

TEST_F(ChatTag, FacesAndPictures)
{
    TImChatMsg tMsg;
    memset(&tMsg, 0, sizeof(tMsg));
    tMsg.byAttachCount = 1;
    // Two paths are waiting under one number. Each tag takes the next one in order, and a third
    // tag finds none and stays text.
    m_pane.pics[600] = {L"first.png", L"second.png"};
    FaceReplacer f = {&m_pane, true, &tMsg};
    EXPECT_TRUE(OnFaceTag(L"57", f));
    EXPECT_FALSE(OnFaceTag(L"58", f)) << "58 stays text";
    EXPECT_FALSE(OnFaceTag(L"abc", f));
    EXPECT_TRUE(OnFaceTag(L"600", f));
    EXPECT_TRUE(OnFaceTag(L"600", f));
    EXPECT_FALSE(OnFaceTag(L"600", f)) << "each stored path is shown once";
    EXPECT_EQ((std::vector<std::wstring>{L"Face\\57.gif", L"first.png", L"second.png"}), m_pane.shown);
    // Once its last path is used, the number's entry is removed and not left behind empty.
    EXPECT_EQ(0u, m_pane.pics.count(600));

    m_pane.shown.clear();
    // With false in the second field, a picture that has no stored path yet gets a waiting entry,
    // "recving 700". With true, as above, the tag is left as text.
    FaceReplacer waiting = {&m_pane, false, &tMsg};
    EXPECT_TRUE(OnFaceTag(L"700", waiting));
    GroupFaceReplacer g = {&m_pane, &tMsg};
    EXPECT_TRUE(OnGroupFaceTag(L"701", g));
    EXPECT_FALSE(OnGroupFaceTag(L"58", g));
    EXPECT_EQ((std::vector<std::wstring>{L"recving 700", L"recving 701"}), m_pane.shown);
}

namespace {

// A window procedure has no object to keep a count in, so it is global. It is not reset, and the
// test below relies on it starting at 0.
UINT g_uPicks = 0;
LRESULT CALLBACK OwnerProc(HWND h, UINT u, WPARAM w, LPARAM l)
{
    if (u == WM_CHAT_REFER_PICKED)
        ++g_uPicks;
    return DefWindowProcW(h, u, w, l);
}

}  // namespace

TEST(ChatReferPicker, RowsKeysAndPicksUseTheRowsOwnJid)
{
    UseEnglishTexts();
    // The host sets up the resources the paint manager loads from, so it has to exist before the
    // picker is created.
    CHostWindow host;
    host.Create(300, 300);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraReferOwner";
    RegisterClassW(&wc);
    HWND hOwner = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    CChatReferDlg* pDlg = new CChatReferDlg();
    HWND hDlg = pDlg->CreateFor(hOwner);
    ASSERT_NE(nullptr, hDlg);
    ASSERT_NE(nullptr, pDlg->GetList());
    // The picker must not take the focus when it appears, so that typing goes on in the window
    // behind it.
    EXPECT_TRUE(GetWindowLongW(hDlg, GWL_EXSTYLE) & WS_EX_NOACTIVATE);

    pDlg->AddReferItem(L"All", L"00000000-0000-0000-0000-000000000000@");
    pDlg->AddReferItem(L"Sam", L"sam1@demo.velmora");
    pDlg->AddReferItem(L"Sam", L"sam2@demo.velmora");
    pDlg->AddReferItem(L"Sam again", L"sam1@demo.velmora");
    // The two Sams have different jids and both stay. "Sam again" repeats the first jid and is
    // refused in spite of its new name.
    EXPECT_EQ(3, pDlg->GetList()->GetCount()) << "one row per jid";
    EXPECT_EQ(2, pDlg->GetItemCount());

    EXPECT_FALSE(pDlg->PickCurrentItem()) << "Enter with nothing selected picks nothing";
    EXPECT_EQ(0u, g_uPicks);

    // Selection goes from row 0 to 1 to 2, and the third step stays on 2: it stops at the end and
    // does not wrap.
    pDlg->SelectFirstItem();
    pDlg->MoveSelection(false);
    pDlg->MoveSelection(false);
    pDlg->MoveSelection(false);
    EXPECT_EQ(2, pDlg->GetList()->GetCurSel());
    MoveWindow(hDlg, 20, 20, 96, 75, FALSE);
    ShowWindow(hDlg, SW_SHOWNOACTIVATE);
    SaveShot(hDlg, L"chatrefer");
    EXPECT_TRUE(pDlg->PickCurrentItem());
    // No messages are pumped after the pick, so the owner was told within the call itself.
    EXPECT_EQ(1u, g_uPicks);
    EXPECT_EQ(L"Sam", std::wstring(pDlg->GetPickedShowName().GetData()));
    // Both rows read "Sam", so only the jid shows that the selected row was taken and not the
    // first one of that name.
    EXPECT_EQ(L"sam2@demo.velmora", std::wstring(pDlg->GetPickedJid().GetData()));
    // A pick empties the list, while the picked name and jid can still be read.
    EXPECT_EQ(0, pDlg->GetList()->GetCount());

    // A click on a row, as the row reports it, picks that row.
    pDlg->AddReferItem(L"Kim", L"kim@demo.velmora");
    pDlg->GetPaintManagerPtr()->SendNotify(pDlg->GetList()->GetItemAt(0), L"itemclick", 0, 0, false);
    EXPECT_EQ(2u, g_uPicks);
    EXPECT_EQ(L"kim@demo.velmora", std::wstring(pDlg->GetPickedJid().GetData()));
    EXPECT_EQ(0, pDlg->GetList()->GetCount());

    // The picker goes before its owner, because destroying an owner window also destroys the
    // windows it owns.
    DestroyWindow(hDlg);
    DestroyWindow(hOwner);
    host.Destroy();
}
