// The create-chat-group dialog over 5,000 contacts in 20 groups: the time
// from the dialog's creation to its contact picker shown, and a search in
// it to the painted result. The organisation picker is filled from the
// organisation model's employees, which that model does not hold yet; its
// line says so.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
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
#include "organization/ContactLogic.h"

using namespace LumoraCore;

namespace {

const int kRuns = 5;

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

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
        const double t0 = BenchNowMs();
        CCreateChatGroupDlg dlg(false);
        dlg.SetMode(1);
        dlg.SetPreselected({"self@im.bench"});
        HWND hDlg = dlg.Create(nullptr, L"CCreateChatGroupDlg", WS_POPUP | WS_VISIBLE, 0);
        if (!hDlg)
        {
            std::printf("create_group_bench: the dialog did not open\n");
            return 1;
        }
        UpdateWindow(hDlg);
        shown.push_back(BenchNowMs() - t0);
        nRows = dlg.GetContactList()->GetCount();
        Pump();
        const double t1 = BenchNowMs();
        dlg.GetPaintManagerPtr()->FindControl(L"EditSearchContact")->SetText(L"User 04211");
        dlg.OnSearch();
        UpdateWindow(hDlg);
        searched.push_back(BenchNowMs() - t1);
        Pump();
        DestroyWindow(hDlg);
        Pump();
    }
    std::printf("create_group_bench: %d contacts in %d groups, contact picker %d rows, %d runs\n", kBenchContacts,
                kBenchGroups, nRows, kRuns);
    Report("contact picker shown", shown, 300);
    Report("contact search, to paint", searched, 100);
    std::printf("organisation picker: not measured (the organisation model holds no employees yet)\n");
    CContactLogic::Instance().Reset();
    Gdiplus::GdiplusShutdown(gdiplus);
    return 0;
}
