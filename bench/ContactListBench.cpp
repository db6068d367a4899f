// The contact list in a real window, driven by the contact-list model: 5,000
// contacts in 20 groups (one of 2,000). The full fill of the list, then 1,000
// presence changes, each from the model's call to the painted row, with the
// part before the paint beside it.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchWindow.h"
#include "BenchContacts.h"
#include "BenchProgram.h"
#include "ContactRecords.h"
#include "PaintManagerUI.h"
#include "VerticalLayoutUI.h"
#include "contact/ContactPage.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"

using namespace LumoraCore;

namespace {

const int kChanges = 1000;

}  // namespace

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    if (!BenchUseResources("contact_list_bench"))
        return 1;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = BenchWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraContactListBench";
    RegisterClassW(&wc);
    HWND hWnd = CreateWindowExW(0, wc.lpszClassName, L"contacts", WS_POPUP | WS_VISIBLE, 0, 0, 280, 600, nullptr,
                                nullptr, wc.hInstance, nullptr);
    CPaintManagerUI pm;
    pm.Init(hWnd);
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
    pRoot->Add(pList);
    pm.AttachDialog(pRoot);

    std::vector<std::string> jids;
    BenchFillContacts(&jids);
    CContactPage page;
    std::vector<double> fills;
    for (int run = 0; run < 3; ++run)
    {
        const double t0 = BenchNowMs();
        if (run == 0)
            page.InitPage(pRoot, hWnd, &pm);  // listener, then the full fill
        else
            page.RebuildContactList();
        InvalidateRect(hWnd, nullptr, FALSE);
        UpdateWindow(hWnd);
        fills.push_back(BenchNowMs() - t0);
        BenchPump();
    }
    std::printf("contact_list_bench: %d contacts in %d groups (one of %d), list %d rows\n", kBenchContacts,
                kBenchGroups, kBenchBigGroup, pList->GetCount());
    BenchReportPercentiles("full fill (3 runs)", fills);

    // The big group open at the top, so that its first rows are on the screen.
    pList->SetChildVisible(pList->FindGroupNode(L"1"), true);
    UpdateWindow(hWnd);
    BenchPump();
    std::mt19937 rng(2026);
    const DWORD states[] = {CONTACT_STATE_ONLINE, CONTACT_STATE_LEAVE, CONTACT_STATE_OFFLINE};
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<double> v, vm;
        for (int i = 0; i < kChanges; ++i)
        {
            // Pass 0: the ten contacts shown at the top; pass 1: any of the 5,000.
            const size_t n = pass == 0 ? static_cast<size_t>(i % 10) : rng() % jids.size();
            TContactState s;
            NewContactState(s);
            strcpy(s.achJid, jids[n].c_str());
            s.dwState = states[(i / (pass == 0 ? 10 : 1)) % 3];
            const double t0 = BenchNowMs();
            CContactLogic::Instance().UpdateContactState(s);
            const double t1 = BenchNowMs();
            UpdateWindow(hWnd);
            v.push_back(BenchNowMs() - t0);
            vm.push_back(t1 - t0);
        }
        BenchPump();
        BenchReportPercentiles(pass == 0 ? "presence change, shown row, to paint" : "presence change, any contact, to paint", v);
        BenchReportPercentiles("  of which the model's call and the rows", vm);
    }

    CContactLogic::Instance().SetListener(nullptr);
    CContactLogic::Instance().Reset();
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
    DestroyWindow(hWnd);
    Gdiplus::GdiplusShutdown(gdiplus);
    return 0;
}
