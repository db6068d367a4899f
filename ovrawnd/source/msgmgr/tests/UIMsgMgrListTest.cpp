// The message manager's tree list in a real window: header icons as a header
// opens and closes, person rows without a name, chat-group icons by type,
// rows under a closed header, and where index -1 puts a row.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "LabelUI.h"
#include "ListContainerElementUI.h"
#include "msgmgr/UIMsgMgrList.h"
#include "msgmgr/tests/MsgMgrListFixture.h"

using namespace LumoraCore;

namespace {

TMsgMgrListItem Item(const wchar_t* pszId, const wchar_t* pszText, uint32_t dwType = 0)
{
    // dwFlags stays 0, so a header made from this item can be opened; the header test sets it to 1
    // itself for the other case.
    TMsgMgrListItem t;
    t.dwFlags = 0;
    t.strId = pszId;
    t.strText = pszText;
    t.dwType = dwType;
    return t;
}

}  // namespace

class MsgMgrTreeList : public CMsgMgrListFixture
{
protected:
    // pszChild must name a control in the row's layout, because the found control is dereferenced
    // unchecked.
    static std::wstring Image(Node* p, const wchar_t* pszChild)
    {
        return static_cast<const wchar_t*>(p->data().list_elment->FindSubControl(pszChild)->GetBkImage());
    }
    static std::wstring TextOf(Node* p, const wchar_t* pszChild)
    {
        return static_cast<const wchar_t*>(p->data().list_elment->FindSubControl(pszChild)->GetText());
    }
    // Reads the ids in list order, each from the node in its row's tag, so it checks where rows
    // lie on screen and not the order of children in the tree.
    std::vector<std::wstring> RowIds()
    {
        std::vector<std::wstring> v;
        for (int i = 0; i < m_pList->GetCount(); ++i)
            v.push_back(static_cast<const wchar_t*>(
                reinterpret_cast<Node*>(m_pList->GetItemAt(i)->GetTag())->data().text));
        return v;
    }
};

TEST_F(MsgMgrTreeList, AHeaderShowsTheArrowOfItsStateAndItsRowsOnlyWhenOpen)
{
    Node* pHeader = m_pList->AddHeaderRow(Item(L"g1", L"Friends"), nullptr, -1);
    ASSERT_NE(nullptr, pHeader);
    EXPECT_TRUE(pHeader->data().folder);
    EXPECT_TRUE(pHeader->data().has_child);
    EXPECT_EQ(0, pHeader->data().level);
    EXPECT_EQ(L"Friends", TextOf(pHeader, L"GroupName"));
    // The two arrows are neighbouring 11-pixel cells of one image: 11 to 22 is the closed one, 0
    // to 11 the open one.
    EXPECT_NE(std::wstring::npos, Image(pHeader, L"GroupIcon").find(L"source='11,0,22,11'")) << "a new header is closed";

    Node* pPerson = m_pList->AddPersonRow(Item(L"ann@x", L"Ann"), pHeader, -1);
    Node* pNameless = m_pList->AddPersonRow(Item(L"bob@x", L""), pHeader, -1);
    ASSERT_NE(nullptr, pNameless);
    EXPECT_EQ(1, pPerson->data().level);
    EXPECT_EQ(L"bob@x", TextOf(pNameless, L"GroupName")) << "no name: the id";
    EXPECT_FALSE(pPerson->data().list_elment->IsVisible()) << "under a closed header";
    EXPECT_FALSE(pNameless->data().list_elment->IsVisible());

    // The focus is set first so that the check after opening can tell whether showing the rows
    // took it away.
    m_pList->SetFocus();
    m_pList->SetChildVisible(pHeader, true);
    EXPECT_NE(std::wstring::npos, Image(pHeader, L"GroupIcon").find(L"source='0,0,11,11'"));
    EXPECT_TRUE(pPerson->data().list_elment->IsVisible());
    EXPECT_TRUE(pNameless->data().list_elment->IsVisible());
    // The rows are shown in one batch: the list keeps the focus and lays them out at the next paint.
    EXPECT_EQ(m_pList, m_window.m_pm.GetFocus());
    ::RedrawWindow(m_window.m_pm.GetPaintWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Positions are valid only after the forced paint above. The equal edges mean the second
    // person lies right under the first, with no gap.
    EXPECT_EQ(pPerson->data().list_elment->GetPos().bottom, pNameless->data().list_elment->GetPos().top);
    EXPECT_LT(pHeader->data().list_elment->GetPos().top, pPerson->data().list_elment->GetPos().top);
    m_window.SaveShot(L"msgmgr_list_open.bmp");

    m_pList->SetChildVisible(pHeader, false);
    EXPECT_NE(std::wstring::npos, Image(pHeader, L"GroupIcon").find(L"source='11,0,22,11'"));
    EXPECT_FALSE(pPerson->data().list_elment->IsVisible());

    // A header that cannot be opened.
    TMsgMgrListItem fixed = Item(L"g2", L"Fixed");
    fixed.dwFlags = 1;
    Node* pFixed = m_pList->AddHeaderRow(fixed, nullptr, -1);
    // With dwFlags 1 the row is still a header, but it reports no children.
    EXPECT_FALSE(pFixed->data().has_child);
}

TEST_F(MsgMgrTreeList, ChatGroupRowsShowTheIconOfTheirType)
{
    // The closing quote after some names is part of the match: without it,
    // IDB_CHAT_GROUP_PERS_ICON would also be found inside IDB_CHAT_GROUP_PERS_ICON_SHIELD, and
    // types 1 and 16 could be mixed up unnoticed.
    const struct
    {
        uint32_t dwType;
        const wchar_t* image;   // null: no icon, the name 2 pixels from the left
    } cases[] = {{1, L"IDB_CHAT_GROUP_PERS_ICON'"},       {16, L"IDB_CHAT_GROUP_PERS_ICON_SHIELD"},
                 {2, L"IDB_CHAT_GROUP_TEMP_ICON'"},       {32, L"IDB_CHAT_GROUP_TEMP_ICON_SHIELD"},
                 {8, L"IDB_NORMAL_MEETING_ICON"},         {4, L"IDB_QUIT_GROUP_ICON"},
                 {0, nullptr}};
    for (const auto& c : cases)
    {
        // Names the type in a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.dwType);
        // Every case adds a row with the same id, so the test also relies on the list accepting
        // repeated ids.
        Node* p = m_pList->AddChatGroupRow(Item(L"room", L"Room", c.dwType), nullptr);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(L"Room", TextOf(p, L"chatgroupname"));
        CControlUI* pIcon = p->data().list_elment->FindSubControl(L"chatgroupicon");
        CLabelUI* pName = static_cast<CLabelUI*>(p->data().list_elment->FindSubControl(L"chatgroupname"));
        if (c.image)
        {
            EXPECT_TRUE(pIcon->IsVisible());
            EXPECT_NE(std::wstring::npos, std::wstring(pIcon->GetBkImage()).find(c.image));
        }
        else
        {
            EXPECT_FALSE(pIcon->IsVisible());
            EXPECT_EQ(2, pName->GetTextPadding().left);
        }
    }
}

TEST_F(MsgMgrTreeList, IndexMinusOneGoesAfterTheParentsSubtree)
{
    Node* pA = m_pList->AddHeaderRow(Item(L"A", L"A"), nullptr, -1);
    Node* pB = m_pList->AddHeaderRow(Item(L"B", L"B"), nullptr, -1);
    m_pList->AddPersonRow(Item(L"a1", L"a1"), pA, -1);
    m_pList->AddPersonRow(Item(L"b1", L"b1"), pB, -1);
    m_pList->AddPersonRow(Item(L"a2", L"a2"), pA, -1);
    // A header inside a header, and a row under it whose parent row is hidden.
    Node* pSub = m_pList->AddHeaderRow(Item(L"A.s", L"sub"), pA, -1);
    Node* pDeep = m_pList->AddPersonRow(Item(L"s1", L"s1"), pSub, -1);
    // The rows were added as A, B, a1, b1, a2, A.s, s1. Each -1 goes behind what its parent
    // already holds, so a2 lands before B although b1 was added earlier.
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"a1", L"a2", L"A.s", L"s1", L"B", L"b1"}), RowIds());
    // A is level 0, A.s is 1 and s1 is 2.
    EXPECT_EQ(2, pDeep->data().level);
    EXPECT_FALSE(pDeep->data().list_elment->IsVisible());
    // An explicit index places the row there.
    m_pList->AddPersonRow(Item(L"top", L"top"), pB, 0);
    // Index 0 wins over the parent: the row belongs to B, yet it comes before A in the list.
    EXPECT_EQ(L"top", RowIds().front());
}
