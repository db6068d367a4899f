// The organisation page end to end in this process, at the size of a large
// company: the real main window, receivers, middleware and organisation
// loader thread log in as demo1 on the demo world, whose organisation is
// genworld.py's: 20,000 people with Chinese names in 1,000 departments,
// 2,000 of them in department 2 (the hundred-thousand company is the
// benchmarks'). Opening the tab shows the loading view,
// then the top department closed; clicks open the path to the large
// department and it, with its sub-departments and its people in order; a
// search for a name shows the matches under their opened paths, and
// clearing it gives the closed tree back.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InProcessClient.h"
#include "ListContainerElementUI.h"
#include "organization/tests/ListTestWindow.h"
#include "PaintManagerUI.h"
#include "PeerChatWorld.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/ArchPage.h"
#include "organization/BaseContact.h"
#include "organization/DepartmentNode.h"
#include "organization/PinyinMatcher.h"

using namespace LumoraCore;

namespace orgpageend {

// The login fetches and the loader walks 21,000 records.
const DWORD kLoadMs = 600000;
const DWORD kStepMs = 60000;
const int kPeople = 20000;
const int kLargeDepartment = 2000;

// The loader thread hands the records over in messages sent to this thread,
// which takes them only while it looks at its queue: the wait wakes for
// every sent message, as the program's message loop does.
template <typename Pred>
bool WaitAwake(Pred pred, DWORD dwTimeoutMs)
{
    const DWORD dwStart = GetTickCount();
    while (!pred())
    {
        const DWORD dwGone = GetTickCount() - dwStart;
        if (dwGone > dwTimeoutMs)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, std::min<DWORD>(dwTimeoutMs - dwGone, 50), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
    return true;
}

// One letter a character: a character of several readings gives its first.
CUIString FirstInitials(const CUIString& strInitials)
{
    const wchar_t kGroupMark = 0x07;
    std::wstring out;
    for (int i = 0; i < strInitials.GetLength(); ++i)
    {
        if (strInitials[i] != kGroupMark)
        {
            out.push_back(strInitials[i]);
            continue;
        }
        if (i + 1 < strInitials.GetLength())
            out.push_back(strInitials[i + 1]);
        while (++i < strInitials.GetLength() && strInitials[i] != kGroupMark)
        {
        }
    }
    return CUIString(out.c_str(), static_cast<int>(out.size()));
}

class OrgPageInProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Written by the build, beside this program: the demo world's servers
        // and accounts with genworld.py's organisation.
        const std::wstring strWorld = CPeerChatWorld::ExeFolder() + L"orgworld-20k.json";
        // The organisation demo1's earlier logins on the demo world cached on
        // this machine: read at the login, its five people stood for the large
        // company whenever the save of that cache had beaten the earlier
        // case's log-out.
        wchar_t szDocs[MAX_PATH] = {};
        ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, szDocs, CSIDL_COMMON_DOCUMENTS, FALSE));
        const std::wstring strCache = std::wstring(szDocs) + L"\\Velmora\\Users\\demo1\\archtecture.data";
        ASSERT_TRUE(DeleteFileW(strCache.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
                    GetLastError() == ERROR_PATH_NOT_FOUND);
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(strWorld.c_str())) << "the generated world is missing";
        ASSERT_TRUE(m_world.Start(m_data.Path(), strWorld));
    }
    void TearDown() override
    {
        m_world.Stop();
        m_client.Stop();
    }
    CArchList* List() const
    {
        return m_client.PM() ? dynamic_cast<CArchList*>(m_client.PM()->FindControl(L"ArchList")) : nullptr;
    }
    bool Visible(const wchar_t* pszName) const
    {
        CControlUI* p = m_client.PM() ? m_client.PM()->FindControl(pszName) : nullptr;
        return p && p->IsVisible();
    }
    static bool Shown(Node* n) { return n && n->data().list_elment && n->data().list_elment->IsVisible(); }
    static bool Open(Node* n) { return n && n->data().child_visible; }
    static bool HasOpenIcon(Node* n)
    {
        CControlUI* pIcon = n ? n->data().list_elment->FindSubControl(L"GroupIcon") : nullptr;
        return pIcon && std::wstring(pIcon->GetBkImage()).find(L"source='0,0,11,11'") != std::wstring::npos;
    }
    // The rows a user sees: every shown row, departments and people apart.
    void CountShown(int* pDepartments, int* pPeople) const
    {
        *pDepartments = *pPeople = 0;
        CArchList* pList = List();
        for (int i = 0; pList && i < pList->GetCount(); ++i)
        {
            CControlUI* pRow = pList->GetItemAt(i);
            Node* n = reinterpret_cast<Node*>(pRow->GetTag());
            if (pRow->IsVisible() && n && !CArchList::IsSpacer(n))
                ++*(n->folder() ? pDepartments : pPeople);
        }
    }
    void Paint() const
    {
        RedrawWindow(m_client.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpFor(50);
    }
    // A click as the user gives it, in the middle of the row, brought into view first.
    void ClickRow(Node* n)
    {
        CArchList* pList = List();
        pList->EnsureVisible(pList->GetItemIndex(n->data().list_elment));
        Paint();
        const RECT rc = n->data().list_elment->GetPos();
        const LPARAM lp = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        PostMessageW(m_client.Hwnd(), WM_MOUSEMOVE, 0, lp);
        PostMessageW(m_client.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, lp);
        PostMessageW(m_client.Hwnd(), WM_LBUTTONUP, 0, lp);
        PumpFor(60);
    }
    void ExpectTopOnly()
    {
        int nDepartments = 0, nPeople = 0;
        CountShown(&nDepartments, &nPeople);
        Node* pTop = List()->FindDepartmentNode(L"1");
        EXPECT_EQ(1, nDepartments);
        EXPECT_EQ(0, nPeople);
        EXPECT_TRUE(Shown(pTop) && !Open(pTop) && !HasOpenIcon(pTop));
    }

    CScratchFolder m_data{L"orgpageend"};
    CPeerChatWorld m_world;
    CInProcessClient m_client;
};

}  // namespace orgpageend
using namespace orgpageend;

TEST_F(OrgPageInProcess, TwentyThousandPeopleLoadAndOpen)
{
    std::string why;
    ASSERT_TRUE(CPeerChatWorld::LogInDemo1(m_client, m_data.Path(), kLoadMs, &why)) << why;
    ASSERT_NE(nullptr, List());

    // The tab starts the loader: the loading view, then the tree.
    m_client.Click(L"BtnArch");
    EXPECT_TRUE(Visible(L"RefreshContainer")) << "no loading view";
    EXPECT_FALSE(Visible(L"ArchList"));
    ASSERT_TRUE(WaitAwake([&] { return Visible(L"ArchList") && !Visible(L"RefreshContainer"); }, kLoadMs))
        << "the tree never came";
    CArchLogic& model = CArchLogic::Instance();
    ASSERT_TRUE(model.IsArchLoaded());
    size_t nPeople = 0;
    for (CDepartmentNode* d : model.GetDepartmentList())
        nPeople += d->GetEmployeeList().size();
    EXPECT_EQ(static_cast<size_t>(kPeople), nPeople);
    Paint();
    ExpectTopOnly();

    // The large department lies right under the top one: two clicks open it.
    CArchList* pList = List();
    Node* pTop = pList->FindDepartmentNode(L"1");
    ASSERT_NE(nullptr, pTop);
    EXPECT_EQ(nullptr, pList->FindDepartmentNode(L"2")) << "a department's rows come when it first opens";
    ClickRow(pTop);
    Node* pLarge = nullptr;
    EXPECT_TRUE(PumpUntil(
        [&] {
            pLarge = pList->FindDepartmentNode(L"2");
            return Open(pTop) && Shown(pLarge);
        },
        kStepMs))
        << "the top department did not open";
    ASSERT_NE(nullptr, pLarge);
    ASSERT_EQ(pTop, pLarge->parent());
    EXPECT_FALSE(Open(pLarge));
    ClickRow(pLarge);
    ASSERT_TRUE(PumpUntil([&] { return Open(pLarge); }, kStepMs)) << "department 2 did not open";
    Paint();
    CListTestWindow::SaveWindowShot(m_client.Hwnd(), L"orgpage_inprocess_open.bmp");
    // Its sub-departments first, then its 2,000 people in the model's order, all shown.
    const CDepartmentNode* pModelLarge = model.FindDepartment(2);
    ASSERT_NE(nullptr, pModelLarge);
    // The 2,000 put there, and those the draw gave it as any other.
    const std::vector<Employee*>& staff = pModelLarge->GetEmployeeList();
    ASSERT_GE(staff.size(), static_cast<size_t>(kLargeDepartment));
    const int nSubs = pLarge->num_children() - static_cast<int>(staff.size());
    ASSERT_EQ(static_cast<int>(pModelLarge->GetChildList().size()), nSubs);
    for (int i = 0; i < pLarge->num_children(); ++i)
    {
        Node* c = pLarge->child(i);
        ASSERT_EQ(i < nSubs, c->folder()) << i;
        EXPECT_TRUE(Shown(c)) << i;
        if (!c->folder())
            ASSERT_EQ(std::wstring(staff[i - nSubs]->GetJid()),
                      std::wstring(c->data().text.GetData()))
                << i;
    }
    const RECT rcFirst = pLarge->child(nSubs)->data().list_elment->GetPos();
    EXPECT_GT(rcFirst.bottom, rcFirst.top) << "the rows are laid out";

    // A person of the large department by name, initials and full pinyin, as
    // the bottom box sends them: every match shows under its opened path and
    // nothing else of the people; clearing gives the closed tree back.
    const Employee* pSought = staff[7];
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    ASSERT_NE(nullptr, pMatcher);
    const CUIString strName = pSought->GetName();
    const CUIString keys[] = {strName, FirstInitials(pMatcher->GetPinyinInitials(strName)),
                              CPinyinMatcher::GetFullPinyin(strName)};
    for (const CUIString& strKey : keys)
    {
        const std::wstring strWhat(static_cast<const wchar_t*>(strKey));
        ASSERT_FALSE(strWhat.empty()) << "key " << (&strKey - keys) << " of the name " << std::wstring(strName);
        SendMessageW(m_client.Hwnd(), WM_BOTTOM_SEARCH, 0, reinterpret_cast<LPARAM>(strWhat.c_str()));
        Paint();
        // The rows below the first screens come as the list is scrolled to them: all of them here.
        pList->BuildAllSearchRows();
        Paint();
        EXPECT_EQ(0u, pList->GetSpacerCount());
        size_t nMatched = 0;
        for (CDepartmentNode* d : model.GetDepartmentList())
            nMatched += d->GetMatchList().size();
        int nShownDepartments = 0, nShownPeople = 0;
        CountShown(&nShownDepartments, &nShownPeople);
        EXPECT_EQ(static_cast<int>(nMatched), nShownPeople) << strWhat;
        Node* pRow = pList->FindEmployeeNode(L"2", pSought->GetJid());
        ASSERT_NE(nullptr, pRow);
        EXPECT_TRUE(Shown(pRow)) << "the person sought is not shown for " << strWhat;
        const RECT rcRow = pRow->data().list_elment->GetPos();
        EXPECT_GT(rcRow.bottom, rcRow.top) << "the matched row is laid out";
        // The search builds its own rows: the path is that of the row found.
        for (Node* p = pRow->parent(); p && p->parent(); p = p->parent())
            EXPECT_TRUE(Shown(p) && Open(p) && HasOpenIcon(p)) << strWhat;
        EXPECT_EQ(pList->FindDepartmentNode(L"2"), pRow->parent());
        if (&strKey == keys)
            CListTestWindow::SaveWindowShot(m_client.Hwnd(), L"orgpage_inprocess_search.bmp");

        SendMessageW(m_client.Hwnd(), WM_BOTTOM_SEARCH, 1, 0);
        Paint();
        ExpectTopOnly();
        EXPECT_EQ(nullptr, pList->FindDepartmentNode(L"2")) << "the top rows alone, closed, as after the fill";
    }
}
