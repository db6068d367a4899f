// The create-chat-group dialog over 5,000 contacts in 20 groups: the time
// from the dialog's creation to its contact picker shown, and a search in
// it to the painted result. Then the organisation picker over a company of
// 5,000 people in 100 departments: the tab's click to the tree shown.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchContacts.h"
#include "BenchProgram.h"
#include "ContactRecords.h"
#include "EditUI.h"
#include "PaintManagerUI.h"
#include "chatgroup/CreateChatGroupDlg.h"
#include "chatgroup/CreateChatGroupList.h"
#include "ZqvMtOrgTypes.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/ContactLogic.h"

using namespace LumoraCore;

namespace {

const int kRuns = 5;
const int kOrgDepartments = 100;
const int kOrgPeople = 5000;

// Departments under one company, each under an earlier one; the people spread over them.
void FillOrganisation()
{
    CArchLogic& model = CArchLogic::Instance();
    // The model is a single shared instance, so it is emptied before the departments go in.
    model.Reset();
    model.ClearDepartments();
    for (int i = 1; i <= kOrgDepartments; ++i)
    {
        tagTMTWbParse_Zorvik_Department_Api d = {};
        d.dwDepartmentId = static_cast<uint32_t>(i);
        // The remainder lies between 0 and i - 2, so the parent is always an id from 1 to i - 1
        // and no cycle can arise. For i = 3, 23757 % 2 is 1 and the parent is 2. Department 1 is
        // the root and is handled apart, as it would divide by zero.
        d.dwParentId = i == 1 ? 0 : static_cast<uint32_t>(1 + (i * 7919) % (i - 1));
        snprintf(d.achName, sizeof(d.achName), "Department %d", i);
        model.AddDepartment(d, 1);
    }
    // The tree is built once all departments are known and before people are added to them.
    model.BuildTree(0);
    for (int n = 0; n < kOrgPeople; ++n)
    {
        tagTMTWbParse_Zorvik_User_Api u;
        memset(&u, 0, sizeof(u));
        snprintf(u.achJid, sizeof(u.achJid), "staff%05d@im.bench", n);
        snprintf(u.achAccount, sizeof(u.achAccount), "staff%05d", n);
        snprintf(u.achName, sizeof(u.achName), "Staff %05d", n);
        snprintf(u.achE164, sizeof(u.achE164), "%d", 7000000 + n);
        // Ids run from 1 to 100, so each department gets 50 people; person 4999 goes to department
        // 100.
        u.dwDepartmentId = static_cast<uint32_t>(1 + n % kOrgDepartments);
        model.AddEmployee(u.dwDepartmentId, u);
    }
    model.OnArchLoadFinished();
}

// Empties the queue without waiting: PeekMessageW returns at once when nothing is left. The runs
// call it between timed parts so that leftover messages are not charged to the next one.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// The dialog in the create mode with the own account chosen, painted; null (said) when it did not open.
HWND OpenDialog(CCreateChatGroupDlg& dlg)
{
    // The mode and the preselected account are set before Create, so they are in place while the
    // dialog builds its controls.
    dlg.SetMode(1);
    dlg.SetPreselected({"self@im.bench"});
    HWND hDlg = dlg.Create(nullptr, L"CCreateChatGroupDlg", WS_POPUP | WS_VISIBLE, 0);
    if (!hDlg)
        std::printf("create_group_bench: the dialog did not open\n");
    else
        UpdateWindow(hDlg);
    return hDlg;
}

// Takes the vector by value, so sorting leaves the caller's samples in their order. It must not be
// empty. With five runs the median is v[2]; the aim is only printed, not checked.
void Report(const char* pszWhat, std::vector<double> v, double dAim)
{
    std::sort(v.begin(), v.end());
    std::printf("%-40s median %8.1f ms  max %8.1f ms  (aim %.0f ms)\n", pszWhat, v[v.size() / 2], v.back(), dAim);
}

}  // namespace

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    if (!BenchUseResources("create_group_bench"))
        return 1;
    BenchFillContacts(nullptr);

    std::vector<double> shown, searched;
    int nRows = 0;
    for (int run = 0; run < kRuns; ++run)
    {
        // The clock starts before the dialog object is constructed, so its construction counts
        // towards the time as well as the window's creation and first paint.
        const double t0 = BenchNowMs();
        CCreateChatGroupDlg dlg(false);
        HWND hDlg = OpenDialog(dlg);
        if (!hDlg)
            return 1;
        shown.push_back(BenchNowMs() - t0);
        nRows = dlg.GetContactList()->GetCount();
        Pump();
        const double t1 = BenchNowMs();
        dlg.GetPaintManagerPtr()->FindControl(L"EditSearchContact")->SetText(L"User 04211");
        // The search is called directly after the text is set, and UpdateWindow then paints before
        // the clock is read, so the sample ends with the result drawn.
        dlg.OnSearch();
        UpdateWindow(hDlg);
        searched.push_back(BenchNowMs() - t1);
        Pump();
        DestroyWindow(hDlg);
        Pump();
    }
    std::printf("create_group_bench: %d contacts in %d groups, contact picker %d rows at open (groups; contact rows built as groups open), %d runs\n", kBenchContacts,
                kBenchGroups, nRows, kRuns);
    Report("contact picker shown", shown, 300);
    Report("contact search, to paint", searched, 100);

    FillOrganisation();
    std::vector<double> org;
    int nOrgRows = 0;
    for (int run = 0; run < kRuns; ++run)
    {
        CCreateChatGroupDlg dlg(false);
        HWND hDlg = OpenDialog(dlg);
        if (!hDlg)
            return 1;
        // Messages left over from opening the dialog are handled here, so that the tab's time does
        // not include them.
        Pump();
        const double t0 = BenchNowMs();
        dlg.OnArchTab();
        UpdateWindow(hDlg);
        org.push_back(BenchNowMs() - t0);
        // A missing list counts as 0 rows, which the check after the loop turns into a failed run.
        nOrgRows = dlg.GetArchList() ? dlg.GetArchList()->GetCount() : 0;
        Pump();
        DestroyWindow(hDlg);
        Pump();
    }
    std::printf("create_group_bench: %d people in %d departments, organisation picker %d rows\n", kOrgPeople,
                kOrgDepartments, nOrgRows);
    // Without rows the times would describe an empty tree, so the program ends with 1 before
    // reporting them.
    if (nOrgRows == 0)
    {
        std::printf("create_group_bench: the organisation picker showed nobody\n");
        return 1;
    }
    Report("organisation picker shown", org, 300);
    CArchLogic::Instance().Reset();
    CContactLogic::Instance().Reset();
    Gdiplus::GdiplusShutdown(gdiplus);
    return 0;
}
