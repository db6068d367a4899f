// The open message manager's lists follow changes made elsewhere: rows moved,
// added and renamed in name order under their headers, groups leaving for the
// exited header and back, and lists never filled left alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ListContainerElementUI.h"
#include "msgmgr/MsgMgrListUpdates.h"
#include "msgmgr/MsgMgrLists.h"
#include "msgmgr/tests/MsgMgrListFixture.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

// Takes the rows by value and moves them into the group, so callers can pass a braced list.
TMsgMgrContactGroup ContactGroup(const wchar_t* pszId, const wchar_t* pszName, std::vector<TMsgMgrContactRow> vecRows)
{
    TMsgMgrContactGroup g;
    g.strId = pszId;
    g.strName = pszName;
    g.vecContacts = std::move(vecRows);
    return g;
}

}  // namespace

// Runs the updater on a real list control without the manager window. A test puts the list in a
// tab's place with Updates, fills it through CMsgMgrLists, calls the updater and compares Layout
// with the expected rows.
class MsgMgrListUpdates : public CMsgMgrListFixture
{
protected:
    // The fixture's list stands in the tab's place; the others are absent.
    CMsgMgrListUpdates& Updates(int nTab, bool bFilled = true)
    {
        // The array was handed to m_updates when the fixture was built; the entry is set only now,
        // before the first call that needs it.
        m_apLists[nTab] = m_pList;
        // Taking the fill flag is what marks the list as filled for the updater. With bFilled
        // false the flag stays, and the updates must pass the list by. The tab number is used
        // directly as the EList value.
        if (bFilled)
            m_source.TakeFillFlag(static_cast<CMsgMgrRecordSource::EList>(nTab));
        return m_updates;
    }
    // Anna is in two groups under one id, so a change by id has to reach two rows, while a removal
    // names the group it is meant for.
    void FillContacts()
    {
        CMsgMgrLists::FillContactRows(
            *m_pList, {ContactGroup(L"g1", L"Friends", {{L"anna@x", L"Anna", 1}, {L"bert@x", L"Bert", 1},
                                                         {L"carl@x", L"Carl", 1}}),
                       ContactGroup(L"g2", L"Work", {{L"anna@x", L"Anna", 1}, {L"dora@x", L"Dora", 1}}),
                       ContactGroup(L"1", L"Ungrouped", {{L"erik@x", L"Erik", 1}})});
    }
    // Types 1, 2 and 4 land under the persistent, temporary and exited headers; the row of type 8
    // gets no header and stands at top level. The returned headers must be stored in m_headers,
    // which the updater was given.
    void FillGroups()
    {
        m_headers = CMsgMgrLists::FillGroupRows(
            *m_pList, {GroupRow(1, L"p1", L"Alpha"), GroupRow(1, L"p2", L"Gamma"), GroupRow(2, L"t1", L"Delta"),
                       GroupRow(4, L"x1", L"Omega"), GroupRow(8, L"c1", L"Conf")});
    }
    // The rows in order, a header as "[name]", each row checked to sit under its node's parent.
    std::vector<std::wstring> Layout()
    {
        std::vector<std::wstring> v;
        Node* pHeader = nullptr;
        for (int i = 0; i < m_pList->GetCount(); ++i)
        {
            Node* pNode = CMsgMgrLists::RowNode(*m_pList, i);
            bool bPerson = false;
            std::wstring strName = static_cast<const wchar_t*>(m_pList->RowLabel(i, L"GroupName", &bPerson));
            // When the first read leaves bPerson false, the name is taken from the chatgroupname
            // label instead.
            if (!bPerson)
                strName = static_cast<const wchar_t*>(m_pList->RowLabel(i, L"chatgroupname"));
            if (pNode->data().folder)
            {
                pHeader = pNode;
                v.push_back(L"[" + strName + L"]");
                continue;
            }
            // Conf stands below the exited header on screen but does not belong to it, so
            // top-level rows get a "^" and are not compared with the last header.
            const bool bTopLevel = pNode->parent() == m_pList->GetRootNode();
            if (!bTopLevel)
                EXPECT_EQ(pHeader, pNode->parent()) << "the node of row " << i << " sits under its header";
            v.push_back(bTopLevel ? L"^" + strName : strName);
        }
        // Every header's children are its rows, in their order.
        for (int i = 0; i < m_pList->GetCount(); ++i)
        {
            Node* pNode = CMsgMgrLists::RowNode(*m_pList, i);
            // Rows and tree nodes are two records of the same order, and an update must change
            // both. In the contacts as filled, [Work] is row 4, so its children Anna and Dora must
            // be rows 5 and 6. A row that is no header ends the loop at once.
            for (int c = 0; pNode->data().folder && c < pNode->num_children(); ++c)
                EXPECT_EQ(i + 1 + c, pNode->child(c)->data().list_elment->GetIndex());
        }
        return v;
    }

    CUIMsgMgrList* m_apLists[5] = {};
    CMsgMgrRecordSource m_source;
    TMsgMgrGroupHeaders m_headers;
    // Declared last because its initialiser uses the three members above, and members are built in
    // the order they are declared.
    CMsgMgrListUpdates m_updates{m_apLists, m_source, m_headers};
};

TEST_F(MsgMgrListUpdates, MoveRowPutsTheRowBeforeTheOneThatWasAtTheTarget)
{
    // nTo counts positions before the row is taken out. For 1 to 4, B leaves A C D E and goes in
    // before E, at index 3. A target equal to the row's own index or the next one changes nothing,
    // and the row count, 5, means the end.
    const struct
    {
        int nFrom;
        int nTo;
        std::vector<std::wstring> order;
    } cases[] = {
        {3, 1, {L"A", L"D", L"B", L"C", L"E"}},   // to below from
        {1, 4, {L"A", L"C", L"D", L"B", L"E"}},   // above from + 1: lands at to - 1
        {2, 2, {L"A", L"B", L"C", L"D", L"E"}},   // equal
        {2, 3, {L"A", L"B", L"C", L"D", L"E"}},   // from + 1
        {0, 5, {L"B", L"C", L"D", L"E", L"A"}},   // to the end
    };
    for (const auto& c : cases)
    {
        // The trace shows both numbers in one: 31 is the move from 3 to 1.
        SCOPED_TRACE(c.nFrom * 10 + c.nTo);
        m_pList->RemoveAll();
        for (const wchar_t* psz : {L"A", L"B", L"C", L"D", L"E"})
            m_pList->AddChatGroupRow(TMsgMgrListItem{0, psz, psz, 1}, nullptr);
        // Keeps the control itself, to show at the end that the row was moved and not built anew.
        CControlUI* pMoved = m_pList->GetItemAt(c.nFrom);
        m_pList->MoveRow(c.nFrom, c.nTo);
        std::vector<std::wstring> order;
        // The rows were added without a parent, so Layout puts "^" before each name; it is cut off
        // here.
        for (const std::wstring& s : Layout())
            order.push_back(s.substr(1));
        EXPECT_EQ(c.order, order);
        for (int i = 0; i < m_pList->GetCount(); ++i)
            EXPECT_EQ(i, static_cast<CListContainerElementUI*>(m_pList->GetItemAt(i))->GetIndex())
                << "every row knows its new index";
        EXPECT_EQ(pMoved, m_pList->GetItemAt(m_pList->GetItemIndex(pMoved)));
    }
}

// Renaming anna@x to Zora sends her from first to last in Friends and behind Dora in Work, so one
// rename moves two rows.
TEST_F(MsgMgrListUpdates, ContactsAreRenamedInEveryGroupAndKeptInNameOrder)
{
    CMsgMgrListUpdates& u = Updates(0);
    FillContacts();
    u.RenameContactRow(L"anna@x", L"Zora");
    EXPECT_EQ((std::vector<std::wstring>{L"[Friends]", L"Bert", L"Carl", L"Zora", L"[Work]", L"Dora", L"Zora",
                                         L"[Ungrouped]", L"Erik"}),
              Layout());
    u.RenameContactRow(L"carl@x", L"Aaron");
    u.RenameContactRow(L"erik@x", L"");   // no name: the id
    EXPECT_EQ((std::vector<std::wstring>{L"[Friends]", L"Aaron", L"Bert", L"Zora", L"[Work]", L"Dora", L"Zora",
                                         L"[Ungrouped]", L"erik@x"}),
              Layout());

    u.InsertContactRow(L"fred@x", L"g2", L"Fred");
    // No header has this id, so the contact is not added anywhere.
    u.InsertContactRow(L"gina@x", L"nogroup", L"Gina");
    // Only the row under g1 goes; the same contact stays in Work as Zora.
    EXPECT_TRUE(u.RemoveContactRow(L"anna@x", L"g1"));
    EXPECT_FALSE(u.RemoveContactRow(L"anna@x", L"g1")) << "gone from that group";
    EXPECT_FALSE(u.RemoveContactRow(L"g2", L"g2")) << "a header is no contact";
    EXPECT_EQ((std::vector<std::wstring>{L"[Friends]", L"Aaron", L"Bert", L"[Work]", L"Dora", L"Fred", L"Zora",
                                         L"[Ungrouped]", L"erik@x"}),
              Layout());
}

// The group with id 1 stays last whatever the names: Zoo sorts after Ungrouped but is placed
// before it. Golf goes between Family and Work by name.
TEST_F(MsgMgrListUpdates, ContactGroupHeadersComeBeforeTheUngroupedOrLast)
{
    CMsgMgrListUpdates& u = Updates(0);
    FillContacts();
    u.InsertContactGroupHeader(L"g3", L"Zoo");
    u.InsertContactGroupHeader(L"g4", L"Golf");
    u.RenameContactGroupHeader(L"g1", L"Family");
    EXPECT_EQ((std::vector<std::wstring>{L"[Family]", L"Anna", L"Bert", L"Carl", L"[Golf]", L"[Work]", L"Anna",
                                         L"Dora", L"[Zoo]", L"[Ungrouped]", L"Erik"}),
              Layout());
    // A header takes its contacts with it: Anna and Dora go with Work, and Erik with the ungrouped
    // header below.
    u.RemoveContactGroupHeader(L"g2");
    u.RemoveContactGroupHeader(L"1");
    EXPECT_EQ((std::vector<std::wstring>{L"[Family]", L"Anna", L"Bert", L"Carl", L"[Golf]", L"[Zoo]"}), Layout());
    // No ungrouped header and nothing sorting after it: the group is still added, at the end.
    u.InsertContactGroupHeader(L"g5", L"Zulu");
    // Shows that the header just added at the end can take rows like the others.
    u.InsertContactRow(L"hana@x", L"g5", L"Hana");
    EXPECT_EQ((std::vector<std::wstring>{L"[Family]", L"Anna", L"Bert", L"Carl", L"[Golf]", L"[Zoo]", L"[Zulu]",
                                         L"Hana"}),
              Layout());
}

TEST_F(MsgMgrListUpdates, ChatGroupsMoveBetweenTheirSectionsAndTheExitedHeader)
{
    CMsgMgrListUpdates& u = Updates(1);
    FillGroups();
    // The headers' names come from the language text, so the expected rows are built from the same
    // source and bracketed as Layout does it.
    const std::wstring P = L"[" + std::wstring(LangText(L"STRING_PERSIST_GROUP")) + L"]";
    const std::wstring T = L"[" + std::wstring(LangText(L"STRING_TEMP_GROUP")) + L"]";
    const std::wstring X = L"[" + std::wstring(LangText(L"STRING_EXITED_GROUP")) + L"]";

    // The flag picks the section: true for the persistent header, false for the temporary one.
    u.InsertChatGroupRow(L"p3", L"Beta", true);
    u.InsertChatGroupRow(L"t2", L"Carbon", false);
    u.RenameChatGroupRow(L"p1", L"Hotel");
    EXPECT_EQ((std::vector<std::wstring>{P, L"Beta", L"Gamma", L"Hotel", T, L"Carbon", L"Delta", X, L"Omega",
                                         L"^Conf"}),
              Layout());

    // Gamma leaves the persistent section and is sorted into the exited one, before Omega.
    u.MoveGroupRowToExited(L"p2", L"Gamma");
    const std::vector<std::wstring> quit = {P, L"Beta", L"Hotel", T, L"Carbon", L"Delta", X, L"Gamma", L"Omega",
                                            L"^Conf"};
    EXPECT_EQ(quit, Layout());
    u.MoveGroupRowToExited(L"p2", L"Gamma");
    u.MoveGroupRowToExited(L"c1", L"Conf");
    EXPECT_EQ(quit, Layout()) << "a second quit, or a row outside both sections, changes nothing";

    // Made again: back in its section, no longer under the exited header.
    u.InsertChatGroupRow(L"x1", L"Omega", false);
    // Omega was filled in as an exited group; the false flag now puts it in the temporary section
    // after Delta, and its old row is gone.
    EXPECT_EQ((std::vector<std::wstring>{P, L"Beta", L"Hotel", T, L"Carbon", L"Delta", L"Omega", X, L"Gamma",
                                         L"^Conf"}),
              Layout());
}

// Type 2 goes under the employee header and type 3 under the user header; for inserted rows the
// last argument decides, true meaning the user header.
TEST_F(MsgMgrListUpdates, TemporarySessionsGoUnderTheirHeader)
{
    CMsgMgrListUpdates& u = Updates(3);
    std::vector<_CHATS_INFO_LIST> rows(2);
    rows[0].uType = 2;
    strcpy(rows[0].achId, "in@x");
    strcpy(rows[0].achName, "Ines");
    rows[1].uType = 3;
    strcpy(rows[1].achId, "out@x");
    strcpy(rows[1].achName, "Otto");
    CMsgMgrLists::FillTempChatRows(*m_pList, rows);
    const std::wstring I = L"[" + std::wstring(LangText(L"STRING_TEMP_CHAT_EMPLOYEE")) + L"]";
    const std::wstring O = L"[" + std::wstring(LangText(L"STRING_TEMP_CHAT_USER")) + L"]";

    u.InsertTempChatRow(L"out2@x", L"Anton", true);
    u.InsertTempChatRow(L"in2@x", L"Zeno", false);
    // This id is already listed, so no second row appears and the name Ines stays.
    u.InsertTempChatRow(L"in@x", L"Again", false);
    EXPECT_EQ((std::vector<std::wstring>{I, L"Ines", L"Zeno", O, L"Anton", L"Otto"}), Layout());

    u.RenameContactRow(L"out@x", L"Aaron");   // not a contact: renamed where it is, not moved
    EXPECT_TRUE(u.RemoveTempChatRow(L"in@x"));
    EXPECT_FALSE(u.RemoveTempChatRow(L"in@x"));
    EXPECT_EQ((std::vector<std::wstring>{I, L"Zeno", O, L"Anton", L"Aaron"}), Layout());
}

TEST_F(MsgMgrListUpdates, ListsNeverFilledAreLeftAlone)
{
    // One list stands in four tabs' places with no flag taken, so whichever list a call turns to,
    // it meets one never filled.
    for (int nTab : {0, 1, 2, 3})
        Updates(nTab, false);
    m_pList->AddHeaderRow(TMsgMgrListItem{0, L"g1", L"Friends", 0}, nullptr, -1);
    // The row has the id used by the calls below, so a call that ignored the flag would find it
    // and change the layout.
    m_pList->AddPersonRow(TMsgMgrListItem{0, L"c1", L"Conf", 1}, nullptr, -1);
    const std::vector<std::wstring> before = Layout();

    m_updates.InsertTempChatRow(L"t@x", L"Tom", true);
    m_updates.InsertChatGroupRow(L"c1", L"Conf", true);
    m_updates.SetConfGroupRow(L"c1", L"Renamed");
    m_updates.SetConfGroupRow(L"c2", L"New");
    m_updates.MoveGroupRowToExited(L"c1", L"Conf");
    m_updates.RenameChatGroupRow(L"c1", L"Renamed");
    // Answers true although the row c1 stays: for a list not yet filled, true does not mean that a
    // row was removed.
    EXPECT_TRUE(m_updates.RemoveTempChatRow(L"c1"));
    EXPECT_EQ(before, Layout());
}
