// The contact list's right-click menus in a real window: 1,000 groups, so
// that a contact's move and copy sub-menus list 999 groups each; the
// multi-select menu over 255 selected rows; and the UI thread's part of a
// batch copy of those rows, the middleware answering at once.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchWindow.h"
#include "BenchContacts.h"
#include "BenchProgram.h"
#include "ContactRecords.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "VerticalLayoutUI.h"
#include "contact/ContactPage.h"
#include "mainframe/MtcSeam.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"

using namespace LumoraCore;

namespace {

const int kGroups = 1000;
const int kSelected = 255;
const int kRuns = 15;

// The middleware's answers, immediate and without a login.
class CBenchSeam : public IMtcSeam
{
public:
    bool IsGroupCallReady() override { return true; }
    // Treats every key as a known contact: the record is zeroed, only the address and the type are
    // filled, and 4 is the found result.
    int GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* pt) override
    {
        memset(pt, 0, sizeof(*pt));
        snprintf(pt->achJid, sizeof(pt->achJid), "%s", pszKey);
        pt->dwContactType = 1;
        return 4;
    }
    // All but one are members of the target already: the copy walks every row.
    bool IsContactInGroup(const char* pszJid, const char*) override { return strcmp(pszJid, "user00254@im.bench") != 0; }
    // Shares one counter with AddContact, so the result is never 0 and differs from call to call
    // until the counter is reset.
    int CopyContact(const tagTImMemberInfo_Api*) override { return ++nSent; }
    int AddContact(const tagTImMemberInfo_Api*) override { return ++nSent; }
    void SetAddContactPending(int) override {}
    int nSent = 0;
};

// From the call to the menu painted on the screen, then closed.
double TimeMenu(CContactPage& page, CControlUI* pRow)
{
    const double t0 = BenchNowMs();
    CMenuWnd* pMenu = page.ShowMenuForRow(pRow);
    // A negative time marks a menu that did not open; there is then no window to close.
    if (!pMenu || !pMenu->GetHWND())
        return -1;
    UpdateWindow(pMenu->GetHWND());
    const double t = BenchNowMs() - t0;
    // SendMessageW returns only after the close has been handled, and the pump then clears what it
    // left in the queue, so the next run starts without this menu.
    SendMessageW(pMenu->GetHWND(), WM_CLOSE, 0, 0);
    BenchPump();
    return t;
}

// Destroys the message boxes one at a time. Each search starts afresh because the window just
// found is gone, and the loop ends when no window of that class is left.
void CloseNotes()
{
    for (HWND h = FindWindowW(L"CMessageBoxDlg", nullptr); h; h = FindWindowW(L"CMessageBoxDlg", nullptr))
        DestroyWindow(h);
    BenchPump();
}

}  // namespace

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    if (!BenchUseResources("contact_menu_bench"))
        return 1;
    CBenchSeam seam;
    // The seam is a local object, so the pointer registered here is taken back with
    // SetMtcSeam(nullptr) before main returns.
    SetMtcSeam(&seam);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = BenchWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraContactMenuBench";
    RegisterClassW(&wc);
    HWND hWnd = CreateWindowExW(0, wc.lpszClassName, L"contacts", WS_POPUP | WS_VISIBLE, 0, 0, 280, 600, nullptr,
                                nullptr, wc.hInstance, nullptr);
    CPaintManagerUI pm;
    pm.Init(hWnd);
    // The window holds the address of a local paint manager from here on, which is why the value
    // is set to 0 before the window is destroyed.
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&pm));
    pm.SetDefaultFont(L"Tahoma", 12, false, false, false);
    for (int i = 0; i < 3; ++i)
        pm.AddFont(L"Tahoma", i == 1 ? 14 : 12, false, false, false);
    CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
    pRoot->SetBkColor(0xFFFFFFFF);
    CContactList* pList = new CContactList(pm);
    pList->SetName(L"ContactList");
    pList->SetAttribute(L"header", L"hidden");
    pList->SetAttribute(L"vscrollbar", L"true");
    pList->SetMultiSelectItem(true);
    pRoot->Add(pList);
    pm.AttachDialog(pRoot);

    CContactLogic& model = CContactLogic::Instance();
    model.Reset();
    // Serial numbers start at 1. Group 1 receives the contacts below, and group 2 is the target of
    // the batch copy.
    for (int g = 1; g <= kGroups; ++g)
    {
        TContactGroupInfo info = {};
        snprintf(info.achGroupSn, sizeof(info.achGroupSn), "%d", g);
        snprintf(info.achGroupName, sizeof(info.achGroupName), "Group %d", g);
        model.AddGroup(info, 1);
    }
    model.LoadRecentContacts();
    // The addresses run from user00000 to user00254. The last one is named literally in
    // IsContactInGroup as the only contact not yet in the target, so changing kSelected means
    // changing that name as well.
    for (int i = 0; i < kSelected; ++i)
    {
        tagTImMemberInfo_Api m = {};
        snprintf(m.achMemberSn, sizeof(m.achMemberSn), "m%d", i);
        snprintf(m.achJid, sizeof(m.achJid), "user%05d@im.bench", i);
        snprintf(m.tAccount.achName, sizeof(m.tAccount.achName), "User %05d", i);
        m.dwContactType = 1;
        model.AddContact(m, "1", 1);
    }
    CContactPage page;
    // Comes after the model has been filled, so the page's first fill already has the groups and
    // contacts.
    page.InitPage(pRoot, hWnd, &pm);
    Node* pGroup = pList->FindGroupNode(L"1");
    pList->SetChildVisible(pGroup, true);
    UpdateWindow(hWnd);
    BenchPump();
    std::printf("contact_menu_bench: %d groups, %d contacts in one of them, list %d rows\n",
                static_cast<int>(model.GetGroupList().size()), kSelected, pList->GetCount());

    CControlUI* pFirst = pGroup->child(0)->data().list_elment;
    std::vector<double> one;
    pList->UnSelectAll();
    // Exactly one row is selected, which is what sets this case apart from the multi-select menu
    // timed later on the same row.
    pList->SelectItem(pList->GetItemIndex(pFirst));
    for (int run = 0; run < kRuns; ++run)
        one.push_back(TimeMenu(page, pFirst));
    BenchReportPercentiles("right-click to shown contact menu (2 x 999 groups)", one);

    // Every contact row of the group selected.
    auto selectAll = [&]() {
        pList->UnSelectAll();
        BYTE keys[256];
        GetKeyboardState(keys);
        // The high bit marks a key as held down. With Ctrl down in this thread's key table, each
        // SelectItem is to add its row to the selection instead of replacing it. The table is read
        // first so that the other keys keep their state.
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        for (int i = 0; i < pGroup->num_children(); ++i)
            pList->SelectItem(pList->GetItemIndex(pGroup->child(i)->data().list_elment));
        // Ctrl is released again, or the menus and commands that follow would run as if it were
        // still held.
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    };
    selectAll();
    std::vector<double> multi;
    for (int run = 0; run < kRuns; ++run)
        multi.push_back(TimeMenu(page, pFirst));
    std::printf("  selected rows: %d\n", static_cast<int>(pList->GetSelectItems().size()));
    BenchReportPercentiles("right-click to shown multi-select menu", multi);

    // The selected rows are the whole roster; all but the last are in the target already.
    std::vector<double> copies;
    for (int run = 0; run < kRuns; ++run)
    {
        // The selection is renewed before every run and outside the timed part, so each copy
        // starts from the same 255 rows.
        selectAll();
        CMenuElementUI item;
        // The item stands in for a clicked menu entry: its name carries the serial number of the
        // target group and its user data the command.
        item.SetName(L"2");
        item.SetUserData(L"CopySelectContact");
        // Reset in each run, so the number printed after the loop belongs to the last run alone.
        // With 254 of the 255 rows reported as members already, one contact is left to send.
        seam.nSent = 0;
        const double t0 = BenchNowMs();
        page.OnContactMenuCommand(&item);
        copies.push_back(BenchNowMs() - t0);
        CloseNotes();
    }
    std::printf("  sent per copy: %d\n", seam.nSent);
    BenchReportPercentiles("batch copy of 255 selected rows, UI thread", copies);

    // The page is a local object that the model would otherwise go on notifying, so the listener
    // is removed before the model is emptied.
    CContactLogic::Instance().SetListener(nullptr);
    CContactLogic::Instance().Reset();
    SetMtcSeam(nullptr);
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
    DestroyWindow(hWnd);
    Gdiplus::GdiplusShutdown(gdiplus);
    return 0;
}
