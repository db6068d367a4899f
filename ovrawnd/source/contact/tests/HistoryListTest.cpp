// The history list in a real window, driven as the history store drives it:
// rows and their pictures, folding, the one chat detail of a person, moves to
// the top, removals with their notice, presence and search mode.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "IMessageFilterUI.h"
#include "INotifyUI.h"
#include "VerticalLayoutUI.h"
#include "contact/ContactHistroyLogic.h"
#include "contact/HistroyList.h"
#include "controls/PictureUI.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MtcSeam.h"
#include "organization/tests/ListTestWindow.h"
#include "system/TextHelpers.h"

using namespace LumoraCore;

namespace {

// Checks the history list control alone in a real window, with the tests making the calls that the
// history store would make. Items and records go in as plain structures, and the list turns them
// into group rows with detail rows beneath. Results are read from the rows themselves, top to
// bottom with their visibility, and from a watcher that collects what the list tells its window.
// Times are offsets from one fixed base and expected time texts use the store's own formatter, so
// the checks hold in any time zone.
class HistorySeam : public IMtcSeam
{
public:
    int GetPreLoginPlatformType() override { return nPlatform; }
    // 2 is a platform with presence. The presence test sets 1 midway, for rows that must show
    // none.
    int nPlatform = 2;
};

// What the list tells its window: the notices and the two messages.
class CListWatcher : public INotifyUI, public IMessageFilterUI
{
public:
    // Listens without consuming: the false result leaves the notice to others.
    bool Notify(TNotifyUI& msg) override
    {
        if (msg.sType == L"DelCallHistory")
        {
            // The notice carries the row itself in wParam. Its name is copied here, while the row
            // can still be read, as the list is about to drop it.
            CControlUI* pRow = reinterpret_cast<CControlUI*>(msg.wParam);
            CControlUI* pName = pRow ? static_cast<CContainerUI*>(pRow)->FindSubControl(L"histroyname") : nullptr;
            // A question mark stands for a missing row or name, so the notice is still counted and
            // the comparison shows what was wrong.
            removed.push_back(pName ? pName->GetText().GetData() : L"?");
        }
        return false;
    }
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&) override
    {
        // Both messages carry a pointer to the caller's structure, here an item and below a
        // record, so the key is copied at once and the pointer is not kept.
        if (uMsg == WM_HISTORY_CONTACT_ADDED)
            sent.push_back(L"5193 " + std::wstring(reinterpret_cast<const TCallHistoryItem*>(wParam)->szXmppID));
        else if (uMsg == WM_HISTORY_RECORD_ADDED)
            sent.push_back(L"5194 " + std::wstring(reinterpret_cast<const TCallHistoryRecord*>(wParam)->szRoomID));
        return 0;
    }
    // Both keep the order of arrival, which the tests compare along with the texts.
    std::vector<std::wstring> removed, sent;
};

const int32_t kBase = 1773100000;

// A person's item with the fields the list shows. Type 1 and state 3 make it an on-line contact
// unless the test passes another state.
TCallHistoryItem Item(const wchar_t* pszJid, const wchar_t* pszE164, int nMode, int32_t nTime,
                      const wchar_t* pszName, int nState = 3)
{
    TCallHistoryItem t = {};
    // The count includes the closing zero, so at most 64 characters of the jid are taken, and 13
    // of the number below.
    lstrcpynW(t.szXmppID, pszJid, 65);
    lstrcpynW(t.szE164, pszE164, 14);
    lstrcpynW(t.szName, pszName, 80);
    t.nCallType = 1;
    t.nContactType = 1;
    t.nState = nState;
    t.nCallMode = nMode;
    t.nCallTime = nTime;
    // A message has no length, so mode 9 gets dashes where a call gets two minutes and five
    // seconds.
    lstrcpyW(t.szLastTime, nMode == 9 ? L"--:--:--" : L"00:02:05");
    // The text names the offset, so a message at kBase + 30 reads "message at 30" and a test can
    // tell which of several messages is shown. Other modes leave the text empty.
    if (nMode == 9)
        wsprintfW(t.szEventText, L"message at %d", nTime - kBase);
    return t;
}

// A chat group's or meeting's record, keyed by its room. The length stays empty, as the modes used
// with it show the text instead.
TCallHistoryRecord RoomRecord(const wchar_t* pszRoom, int nType, int nMode, int32_t nTime, const wchar_t* pszName,
                              const wchar_t* pszText)
{
    TCallHistoryRecord r = {};
    lstrcpynW(r.szRoomID, pszRoom, 129);
    lstrcpynW(r.szName, pszName, 80);
    lstrcpynW(r.szEventText, pszText, 128);
    r.nCallType = nType;
    r.nCallMode = nMode;
    r.nCallTime = nTime;
    return r;
}

// Detail rows have this text as their key, so it serves both to compare rows and to name the
// detail to remove.
std::wstring TimeText(int32_t t) { return static_cast<const wchar_t*>(CContactHistroyLogic::FormatCallTime(t)); }

// Puts a bare list into a window, without the contact page or the history store around it, so a
// failure here points at the list itself.
class HistoryList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Replaced before the list exists, so no row is built against another platform type.
        m_pOldSeam = SetMtcSeam(&m_seam);
        ASSERT_TRUE(m_window.Create(300, 460));
        CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
        pRoot->SetBkColor(0xFFFFFFFF);
        m_pList = new CHistroyList(m_window.m_pm);
        m_pList->SetAttribute(L"header", L"hidden");
        m_pList->SetAttribute(L"vscrollbar", L"true");
        m_pList->SetAttribute(L"itemselectedbkcolor", L"0xFFE2E9F2");
        // The root takes the list over, and the window takes the root below; the test keeps a
        // plain pointer and deletes neither.
        pRoot->Add(m_pList);
        m_window.m_pm.AttachDialog(pRoot);
        m_window.m_pm.AddNotifier(&m_watcher);
        m_window.m_pm.AddMessageFilter(&m_watcher);
    }
    void TearDown() override
    {
        // The watcher is unhooked first, so it hears nothing of the rows that go with the window.
        m_window.m_pm.RemoveNotifier(&m_watcher);
        m_window.m_pm.RemoveMessageFilter(&m_watcher);
        m_window.Destroy();
        SetMtcSeam(m_pOldSeam);
    }
    // Every row top to bottom: a group as its key, a detail indented by two spaces; hidden rows in brackets.
    std::vector<std::wstring> Rows() const
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < m_pList->GetCount(); ++i)
        {
            CControlUI* pRow = m_pList->GetItemAt(i);
            CHistoryNode* p = CHistroyList::NodeOf(pRow);
            // The key and not the shown name is used: the jid, room or number for a group, the
            // time text for a detail. A folded detail thus reads as brackets around two spaces and
            // its time.
            std::wstring s = (p->Data().byKind ? L"  " : L"") + std::wstring(p->data().text.GetData());
            v.push_back(pRow->IsVisible() ? s : L"(" + s + L")");
        }
        return v;
    }
    static std::wstring Text(Node* p, const wchar_t* pszName)
    {
        CControlUI* c = p ? p->data().list_elment->FindSubControl(pszName) : nullptr;
        return c ? c->GetText().GetData() : L"<none>";
    }
    static std::wstring Image(Node* p, const wchar_t* pszName)
    {
        CControlUI* c = p ? p->data().list_elment->FindSubControl(pszName) : nullptr;
        return c ? c->GetBkImage() : L"<none>";
    }
    static std::wstring Arrow(Node* p)
    {
        // The picture on this button is how the row says whether its details are folded.
        CButtonUI* c = p ? dynamic_cast<CButtonUI*>(p->data().list_elment->FindSubControl(L"ShowDetail")) : nullptr;
        return c ? c->GetNormalImage() : L"<none>";
    }
    static CPictureUI* Head(Node* p)
    {
        // Null for rows whose icon is a plain control, as with chat groups and meetings; persons
        // have a CPictureUI here.
        return p ? dynamic_cast<CPictureUI*>(p->data().list_elment->FindSubControl(L"histroyicon")) : nullptr;
    }

    HistorySeam m_seam;
    IMtcSeam* m_pOldSeam = nullptr;
    CListTestWindow m_window;
    CHistroyList* m_pList = nullptr;
    CListWatcher m_watcher;
};

TEST_F(HistoryList, GroupRowsAndDetailRowsShowTheirKindsPictures)
{
    const struct
    {
        int nType, nMode;
        // Null stands for a person, whose icon is checked as a head picture. An empty string
        // stands for a type that has no picture, as type 7 shows.
        const wchar_t* pszGroupImage;   // group rows of chat groups and meetings
        const wchar_t* pszDetailImage;
        const wchar_t* pszDirection;
    } cases[] = {
        {1, 1, nullptr, L"IDB_VIDEO_CALLOUT", L"[call out]"},
        {1, 2, nullptr, L"IDB_VIDEO_ANSWER", L"[call in]"},
        {1, 3, nullptr, L"IDB_VIDEO_UNACCEPT", L"[missed call]"},
        {1, 4, nullptr, L"IDB_VIDEO_UNACCEPT", L"[missed call]"},
        {1, 5, nullptr, L"IDB_AUDIO_CALLOUT", L"[call out]"},
        {1, 6, nullptr, L"IDB_AUDIO_ANSWER", L"[call in]"},
        {1, 7, nullptr, L"IDB_AUDIO_UNACCEPT", L"[missed call]"},
        {1, 8, nullptr, L"IDB_AUDIO_UNACCEPT", L"[missed call]"},
        {1, 9, nullptr, L"IDB_MESSAGE", L""},
        {1, 12, nullptr, L"IDB_MESSAGE", L""},
        {3, 10, L"IDB_CHAT_GROUP_TEMP_ICON", L"IDB_GROUP_MESSAGE", L""},
        {4, 11, L"IDB_CHAT_GROUP_PERS_ICON", L"IDB_GROUP_MESSAGE", L""},
        {2, 10, L"IDB_NORMAL_MEETING_ICON", L"IDB_GROUP_MESSAGE", L""},
        {7, 10, L"", L"IDB_GROUP_MESSAGE", L""},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nType) + "/" + std::to_string(c.nMode));
        // Each case is a minute newer than the one before, so its group lands on top and can be
        // taken as the root's first child.
        const int32_t t = kBase + 60 * ++n;
        const std::wstring key = L"key" + std::to_wstring(n);
        // Persons and rooms enter the list by different methods, and each method sends its own
        // message to the window.
        if (c.nType == 1)
            m_pList->AddContactItem(Item((key + L"@im").c_str(), L"", c.nMode, t, key.c_str()));
        else
        {
            const TCallHistoryRecord r = RoomRecord((key + L"@conference").c_str(), c.nType, c.nMode, t, key.c_str(),
                                                    L"last words");
            m_pList->AddRecordItem(&r, false);
        }
        CHistoryNode* pGroup = static_cast<CHistoryNode*>(m_pList->GetRootNode()->child(0));
        ASSERT_EQ(1, pGroup->num_children());
        Node* pDetail = pGroup->child(0);
        EXPECT_EQ(key, Text(pGroup, L"histroyname"));
        EXPECT_EQ(TimeText(t), Text(pGroup, L"histroydescription"));
        if (c.pszGroupImage)
        {
            const std::wstring img = *c.pszGroupImage ? L"res='" + std::wstring(c.pszGroupImage) + L"' restype='png'" : L"";
            EXPECT_EQ(img, Image(pGroup, L"histroyicon"));
        }
        else
        {
            // The picture's name is the jid, so the head shown belongs to this person.
            ASSERT_NE(nullptr, Head(pGroup)) << "a person's row draws the head picture";
            EXPECT_EQ(key + L"@im", Head(pGroup)->GetPicName());
        }
        EXPECT_EQ(L"res='" + std::wstring(c.pszDetailImage) + L"' restype='png'", Image(pDetail, L"detailicon"));
        // The direction follows the time without a space between them. Messages have none, so the
        // name is then the time alone.
        EXPECT_EQ(TimeText(t) + c.pszDirection, Text(pDetail, L"detailname"));
        // Calls, modes 1 to 8, show their length and mode 9 its text. Mode 12 is a person's too
        // but Item gives it no text, so nothing is shown; the rest are rooms with their last
        // words.
        const std::wstring desc = c.nMode >= 1 && c.nMode <= 8 ? L"Conference duration time00:02:05"
                                  : c.nMode == 9              ? L"message at " + std::to_wstring(t - kBase)
                                  : c.nType == 1              ? L""
                                                              : L"last words";
        EXPECT_EQ(desc, Text(pDetail, L"detaildescription"));
        EXPECT_FALSE(pDetail->data().list_elment->IsVisible()) << "details start folded";
    }
    EXPECT_EQ(14, m_pList->GetRootNode()->num_children());
    EXPECT_EQ(L"key14@conference", std::wstring(m_pList->GetRootNode()->child(0)->data().text.GetData()))
        << "the newest group on top";
    EXPECT_EQ(L"5193 key1@im", m_watcher.sent.front());
    EXPECT_EQ(L"5194 key14@conference", m_watcher.sent.back());
    // One message for each of the fourteen cases, so none was sent twice.
    EXPECT_EQ(14u, m_watcher.sent.size());
}

TEST_F(HistoryList, APersonKeepsOneChatDetailAndTheLatestGroupMovesToTheTop)
{
    m_pList->AddContactItem(Item(L"ann@im", L"8002", 9, kBase + 10, L"Ann"));
    m_pList->AddContactItem(Item(L"bob@im", L"8003", 5, kBase + 20, L"Bob"));
    // Bob is newer and stands first; both details are folded and therefore in brackets.
    EXPECT_EQ((std::vector<std::wstring>{L"bob@im", L"(  " + TimeText(kBase + 20) + L")", L"ann@im",
                                         L"(  " + TimeText(kBase + 10) + L")"}),
              Rows());
    Node* pAnn = m_pList->FindPerson(L"ANN@IM", L"");
    ASSERT_NE(nullptr, pAnn) << "found by jid in any case";
    EXPECT_EQ(pAnn, m_pList->FindPerson(L"", L"8002")) << "or by number";
    // Many rows have no number or no jid, and if empty matched empty they would all be taken for
    // the same person.
    EXPECT_EQ(nullptr, m_pList->FindPerson(L"", L"")) << "an empty value never matches";

    // A second chat replaces the first one's time and text; ann comes to the top.
    m_pList->AddContactItem(Item(L"ann@im", L"8002", 9, kBase + 30, L"Ann"));
    // Still one detail after two messages, and pAnn is still valid: the group was moved, not built
    // anew.
    ASSERT_EQ(1, pAnn->num_children());
    EXPECT_EQ(L"message at 30", Text(pAnn->child(0), L"detaildescription"));
    EXPECT_EQ(TimeText(kBase + 30), Text(pAnn, L"histroydescription"));
    // A call goes above the chat; then a chat drops the old one and goes on top.
    m_pList->AddContactItem(Item(L"ann@im", L"8002", 1, kBase + 40, L"Ann"));
    m_pList->AddContactItem(Item(L"ann@im", L"8002", 9, kBase + 50, L"Ann"));
    // Of the messages at 10, 30 and 50 only the last is left, while the call at 40 stays below it.
    // Bob, last heard of at 20, has moved down.
    EXPECT_EQ((std::vector<std::wstring>{L"ann@im", L"(  " + TimeText(kBase + 50) + L")",
                                         L"(  " + TimeText(kBase + 40) + L")", L"bob@im",
                                         L"(  " + TimeText(kBase + 20) + L")"}),
              Rows());

    // The conference history's rows by number keep every detail and take the newest name.
    TCallHistoryRecord meeting = {};
    lstrcpyW(meeting.szE164, L"7001");
    lstrcpyW(meeting.szName, L"Weekly");
    lstrcpyW(meeting.szLastTime, L"00:45:00");
    meeting.nCallType = 2;
    meeting.nCallMode = 1;
    meeting.nCallTime = kBase + 60;
    // With true the record is kept under its number, 7001, where the rooms in the other tests are
    // kept under their room id.
    m_pList->AddRecordItem(&meeting, true);
    // Puts bob on top again, so the meeting's next record has to move its group and does not find
    // it there already.
    m_pList->AddContactItem(Item(L"bob@im", L"8003", 5, kBase + 70, L"Bob"));
    meeting.nCallTime = kBase + 80;
    lstrcpyW(meeting.szName, L"Weekly sync");
    m_pList->AddRecordItem(&meeting, true);
    Node* pMeeting = m_pList->GetRootNode()->child(0);
    EXPECT_EQ(L"7001", std::wstring(pMeeting->data().text.GetData()));
    // Two records for the same number stay two details; replacing the older one applies to a
    // person's messages.
    EXPECT_EQ(2, pMeeting->num_children());
    EXPECT_EQ(L"Weekly sync", Text(pMeeting, L"histroyname"));
    EXPECT_EQ(L"Conference duration time00:45:00", Text(pMeeting->child(0), L"detaildescription"));

    // The newest call detail changes mode, icon and length; chats are passed over.
    m_pList->UpdateContactCallMode(L"8002", L"", 3, L"00:00:00");
    // The call at 40 is the second child, below the message at 50. The update must pass over the
    // first row to find it.
    Node* pCall = pAnn->child(1);
    EXPECT_EQ(TimeText(kBase + 40) + L"[missed call]", Text(pCall, L"detailname"));
    EXPECT_EQ(L"res='IDB_VIDEO_UNACCEPT' restype='png'", Image(pCall, L"detailicon"));
    // The message above the call kept its text, so the update touched the call alone.
    EXPECT_EQ(L"message at 50", Text(pAnn->child(0), L"detaildescription"));
}

// A batch into the shown list: the rows end as one by one would have left them, the list shows again
// with its focus, and the folded details stay hidden until their group unfolds.
TEST_F(HistoryList, ABatchIntoTheShownListEndsWithItsRowsShown)
{
    // The focus is set beforehand because the batch may hide the list while it works, and a hidden
    // control does not keep it.
    m_window.m_pm.SetFocus(m_pList);
    ASSERT_TRUE(m_pList->IsVisible());
    m_pList->BeginBatch();
    m_pList->AddContactItem(Item(L"ann@im", L"8002", 1, kBase + 10, L"Ann"));
    m_pList->AddContactItem(Item(L"bob@im", L"8003", 9, kBase + 20, L"Bob"));
    // Ann's second item comes in the same batch and must join her first group, so the batch has to
    // find rows that it has just added.
    m_pList->AddContactItem(Item(L"ann@im", L"8002", 9, kBase + 30, L"Ann"));
    // Look-ups within the batch meet what a walk from the top meets after it: by key in any case, by
    // number (eve's call joins dan's group, whose number it has), after a move to the top.
    m_pList->AddContactItem(Item(L"dan@im", L"8009", 1, kBase + 31, L"Dan"));
    m_pList->AddContactItem(Item(L"eve@im", L"8009", 1, kBase + 32, L"Eve"));
    Node* pByKey = m_pList->FindPerson(L"ANN@IM", L"");
    Node* pByNumber = m_pList->FindPerson(L"", L"8003");
    Node* pShared = m_pList->FindPerson(L"", L"8009");
    // Has the jid but no number. It must find dan's group by jid, move it to the top and leave the
    // group's number in place, as the next look-up by number shows.
    m_pList->AddContactItem(Item(L"dan@im", L"", 5, kBase + 33, L"Dan"));
    Node* pSharedAfterMove = m_pList->FindPerson(L"", L"8009");
    EXPECT_EQ(nullptr, m_pList->FindPerson(L"", L""));
    // What was found within the batch is compared below with look-ups made after it, so both ways
    // have to lead to the same nodes.
    m_pList->EndBatch();
    ASSERT_NE(nullptr, pByKey);
    EXPECT_EQ(L"ann@im", std::wstring(pByKey->data().text.GetData()));
    EXPECT_EQ(m_pList->FindPerson(L"bob@im", L""), pByNumber);
    // Eve got no group of her own, as the shared number put her call under dan's.
    EXPECT_EQ(nullptr, m_pList->FindPerson(L"eve@im", L""));
    EXPECT_EQ(m_pList->FindPerson(L"dan@im", L""), pShared);
    EXPECT_EQ(pShared, pSharedAfterMove);
    ASSERT_NE(nullptr, pShared);
    // Dan's call at 31, eve's at 32 and dan's at 33.
    EXPECT_EQ(3, pShared->num_children());
    EXPECT_EQ(m_pList->GetRootNode()->child(0), pShared) << "the move reached the top";
    // Removed so that the row list below is only about ann and bob. Ann's message at 30 puts her
    // above bob's at 20.
    m_pList->RemoveContactItem(L"", L"dan@im");
    EXPECT_TRUE(m_pList->IsVisible());
    EXPECT_EQ(m_pList, m_window.m_pm.GetFocus());
    EXPECT_EQ((std::vector<std::wstring>{L"ann@im", L"(  " + TimeText(kBase + 30) + L")",
                                         L"(  " + TimeText(kBase + 10) + L")", L"bob@im",
                                         L"(  " + TimeText(kBase + 20) + L")"}),
              Rows());
    m_pList->SetChildVisible(m_pList->FindPerson(L"bob@im", L""), true);
    // Row 4 follows ann, her two details and bob. The missing brackets mean that the detail is
    // shown.
    EXPECT_EQ(L"  " + TimeText(kBase + 20), Rows().at(4));

    // A batch into a hidden list leaves it hidden.
    m_pList->SetVisible(false);
    m_pList->BeginBatch();
    m_pList->AddContactItem(Item(L"cat@im", L"8004", 5, kBase + 40, L"Cat"));
    m_pList->EndBatch();
    // The end of a batch restores the state it found and does not simply show the list.
    EXPECT_FALSE(m_pList->IsVisible());
    m_pList->SetVisible(true);
    EXPECT_EQ(L"cat@im", Rows().at(0));
}

TEST_F(HistoryList, FoldingShowsTheDetailsAndTurnsTheArrow)
{
    m_pList->AddContactItem(Item(L"ann@im", L"", 1, kBase + 10, L"Ann"));
    m_pList->AddContactItem(Item(L"ann@im", L"", 9, kBase + 20, L"Ann"));
    Node* pAnn = m_pList->FindPerson(L"ann@im", L"");
    EXPECT_EQ(L"res='IDB_SHOW_HISTORY_DETAIL' restype='png'", Arrow(pAnn));
    m_pList->SetChildVisible(pAnn, true);
    // The message at 20 stands above the call at 10, and neither has brackets now.
    EXPECT_EQ((std::vector<std::wstring>{L"ann@im", L"  " + TimeText(kBase + 20), L"  " + TimeText(kBase + 10)}),
              Rows());
    EXPECT_EQ(L"res='IDB_HIDE_HISTORY_DETAIL' restype='png'", Arrow(pAnn));
    // A detail added to an unfolded group shows at once.
    m_pList->AddContactItem(Item(L"ann@im", L"", 5, kBase + 30, L"Ann"));
    EXPECT_TRUE(pAnn->child(0)->data().list_elment->IsVisible());
    m_window.SaveShot(L"history-list.bmp");
    // Folding hides the newest detail too, the one that was added while the group was open.
    m_pList->SetChildVisible(pAnn, false);
    EXPECT_EQ(L"res='IDB_SHOW_HISTORY_DETAIL' restype='png'", Arrow(pAnn));
    EXPECT_EQ(L"(  " + TimeText(kBase + 30) + L")", Rows().at(1));
    m_pList->SetChildVisible(m_pList->GetRootNode(), true);
    m_pList->SetChildVisible(nullptr, true);
    // Neither the root nor a null node is a group that can unfold. The calls must pass without
    // adding or losing a row: ann and her three details.
    EXPECT_EQ(4u, Rows().size());
}

TEST_F(HistoryList, RemovingTheLastDetailRemovesTheGroupAndSaysSo)
{
    m_pList->AddContactItem(Item(L"ann@im", L"8002", 1, kBase + 10, L"Ann"));
    m_pList->AddContactItem(Item(L"ann@im", L"8002", 5, kBase + 20, L"Ann"));
    const TCallHistoryRecord room = RoomRecord(L"r1@conference", 4, 11, kBase + 30, L"Team", L"hi");
    m_pList->AddRecordItem(&room, false);
    Node* pAnn = m_pList->FindPerson(L"ann@im", L"");

    // A detail is named by its formatted time together with the person's jid or number; here the
    // number is left empty and further down the jid.
    m_pList->RemoveContactDetail(L"", L"ann@im", TimeText(kBase + 20).c_str());
    EXPECT_EQ(1, pAnn->num_children());
    EXPECT_EQ(TimeText(kBase + 10), Text(pAnn, L"histroydescription")) << "the remaining detail's time";
    // No notice yet: it is for a group that goes, not for a single detail.
    EXPECT_TRUE(m_watcher.removed.empty());
    // The person exists but has no detail of that time, so the remaining one must stay.
    m_pList->RemoveContactDetail(L"8002", L"", L"2000-01-01 00:00:00");
    EXPECT_EQ(1, pAnn->num_children()) << "no such detail";

    m_pList->RemoveContactDetail(L"8002", L"", TimeText(kBase + 10).c_str());
    // With its last detail the group itself went. From here on pAnn points at nothing valid and is
    // not used again.
    EXPECT_EQ(nullptr, m_pList->FindPerson(L"ann@im", L"8002"));
    EXPECT_EQ(std::vector<std::wstring>{L"Ann"}, m_watcher.removed);
    m_pList->RemoveRoomItem(L"R1@CONFERENCE");
    // The room's key was given in another case and still matched. The notice carries the shown
    // name, Team, and not the key.
    EXPECT_EQ((std::vector<std::wstring>{L"Ann", L"Team"}), m_watcher.removed);
    EXPECT_EQ(0, m_pList->GetCount());
    // Removing someone who has already gone must not send another notice.
    m_pList->RemoveContactItem(L"8002", L"ann@im");
    EXPECT_EQ(2u, m_watcher.removed.size()) << "nothing left to remove";
}

TEST_F(HistoryList, PresenceDrawsTheHeadPictureGreyWhenOffLine)
{
    // State 0 means that no presence has been reported. It is drawn grey like off-line, although
    // its number differs from the off-line state 1.
    m_pList->AddContactItem(Item(L"zero@im", L"", 9, kBase + 10, L"Zero", 0));
    m_pList->AddContactItem(Item(L"on@im", L"", 9, kBase + 20, L"On", 3));
    EXPECT_TRUE(Head(m_pList->FindPerson(L"zero@im", L""))->IsGray()) << "a presence not reported is off-line";
    EXPECT_FALSE(Head(m_pList->FindPerson(L"on@im", L""))->IsGray());
    EXPECT_EQ(std::wstring(GetStateIconImage(3).GetData()), Image(m_pList->FindPerson(L"on@im", L""), L"stateicon"));
    m_pList->UpdateContactState(L"", L"zero@im", 4);
    EXPECT_FALSE(Head(m_pList->FindPerson(L"zero@im", L""))->IsGray());
    // The new state is kept in the node as well as drawn, so later redraws of the row can use it.
    EXPECT_EQ(4, m_pList->FindPerson(L"zero@im", L"")->Data().nState);
    m_pList->SetAllOffline();
    for (const wchar_t* jid : {L"zero@im", L"on@im"})
    {
        CHistoryNode* p = m_pList->FindPerson(jid, L"");
        EXPECT_TRUE(Head(p)->IsGray());
        // Going off-line writes state 1 into both rows, whatever they had before: 4 for zero and 3
        // for on.
        EXPECT_EQ(1, p->Data().nState);
        EXPECT_EQ(std::wstring(GetStateIconImage(1).GetData()), Image(p, L"stateicon"));
    }
    m_pList->UpdateContactInfo(L"8010", L"on@im", L"On Again");
    // The row had no number until the update, so finding it by 8010 shows that the number was
    // stored along with the new name.
    EXPECT_EQ(L"On Again", Text(m_pList->FindPerson(L"", L"8010"), L"histroyname"));

    // The older platform shows no presence.
    m_seam.nPlatform = 1;
    m_pList->AddContactItem(Item(L"v4@im", L"", 9, kBase + 30, L"Old", 1));
    CHistoryNode* pOld = m_pList->FindPerson(L"v4@im", L"");
    // State 1 was drawn grey a few lines above. On platform 1 the same state leaves the head in
    // colour and the state icon hidden.
    EXPECT_FALSE(Head(pOld)->IsGray());
    EXPECT_FALSE(pOld->data().list_elment->FindSubControl(L"stateicon")->IsVisible());
}

TEST_F(HistoryList, SearchModeHidesEveryRowUntilAMatchIsShown)
{
    m_pList->AddContactItem(Item(L"ann@im", L"", 9, kBase + 10, L"Ann"));
    const TCallHistoryRecord room = RoomRecord(L"r1@conference", 3, 10, kBase + 20, L"Team", L"hi");
    m_pList->AddRecordItem(&room, false);
    // Unfolded on purpose, so that the search mode has an open group to fold.
    m_pList->SetChildVisible(m_pList->FindPerson(L"ann@im", L""), true);
    m_pList->SetSearchMode(true);
    // Switching the mode on hides the groups as well as the details; the search then shows its
    // matches one at a time.
    EXPECT_EQ((std::vector<std::wstring>{L"(r1@conference)", L"(  " + TimeText(kBase + 20) + L")", L"(ann@im)",
                                         L"(  " + TimeText(kBase + 10) + L")"}),
              Rows());
    m_pList->ShowContactItem(L"", L"ann@im");
    m_pList->ShowRoomItem(L"R1@conference");
    // A match brings back the group row alone. Ann's detail stays hidden although she was unfolded
    // before the search.
    EXPECT_EQ((std::vector<std::wstring>{L"r1@conference", L"(  " + TimeText(kBase + 20) + L")", L"ann@im",
                                         L"(  " + TimeText(kBase + 10) + L")"}),
              Rows());
    // The arrow has to agree with the hidden detail, or the next click on it would seem to do
    // nothing.
    EXPECT_EQ(L"res='IDB_SHOW_HISTORY_DETAIL' restype='png'", Arrow(m_pList->FindPerson(L"ann@im", L"")));
    m_pList->HideAllItems();
    EXPECT_EQ(L"(ann@im)", Rows().at(2));
    m_pList->SetSearchMode(false);
    EXPECT_EQ(L"ann@im", Rows().at(2));
    // Ending the search shows the groups again but leaves them folded; the state from before the
    // search is not restored.
    EXPECT_EQ(L"(  " + TimeText(kBase + 10) + L")", Rows().at(3));
}

}  // namespace
