// The organisation page on the panel's own layout in a real window, on an
// organisation five times the end-to-end test's: 100,000 people with Chinese
// names in 5,000 departments, 2,000 of them in department 2. The model is
// filled step by step as the loader hands the store over (5121 to 5125),
// then the tree is painted, the large department expanded and the bottom
// box's searches run to paint, with the model's search alone beside them and
// the private bytes the models and the rows add. The list builds a
// department's rows when it first opens and a search's rows when it runs, so
// the rows of the first paint are the top ones; the rows each search builds
// show beside it.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchWindow.h"
#include "BenchProgram.h"
#include "ContainerUI.h"
#include "HorizontalLayoutUI.h"
#include "LabelUI.h"
#include "ListContainerElementUI.h"
#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "PaintManagerUI.h"
#include "ZqvMtOrgTypes.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/ArchPage.h"
#include "organization/BaseContact.h"
#include "organization/ContactList.h"
#include "organization/DepartmentNode.h"
#include "organization/PinyinMatcher.h"

using namespace LumoraCore;

namespace {

const int kDepartments = 5000;
const int kPeople = 100000;
const int kLargeDepartment = 2000;

class CPanelControls : public IDialogBuilderCallback
{
public:
    explicit CPanelControls(CPaintManagerUI& pm) : m_pm(pm) {}
    CControlUI* CreateControl(LPCWSTR pstrClass) override
    {
        if (wcscmp(pstrClass, L"ArchList") == 0)
            return new CArchList(m_pm);
        if (wcscmp(pstrClass, L"ContactList") == 0)
            return new CContactList(m_pm);
        return nullptr;
    }

private:
    CPaintManagerUI& m_pm;
};

double PrivateMiB()
{
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof(pmc));
    // Wine 8 leaves the private bytes at 0; its commit charge counts the same pages.
    const SIZE_T n = pmc.PrivateUsage ? pmc.PrivateUsage : pmc.PagefileUsage;
    return static_cast<double>(n) / (1024.0 * 1024.0);
}

// Two or three GB 2312 level-1 characters, as UTF-8.
std::string ChineseName(std::mt19937& rng)
{
    char gbk[8] = {};
    const int n = 2 + static_cast<int>(rng() % 2);
    for (int i = 0; i < n; ++i)
    {
        int hi, lo;
        do
        {
            hi = 0xB0 + static_cast<int>(rng() % 40);
            lo = 0xA1 + static_cast<int>(rng() % 94);
        } while (hi == 0xD7 && lo > 0xF9);
        gbk[i * 2] = static_cast<char>(hi);
        gbk[i * 2 + 1] = static_cast<char>(lo);
    }
    wchar_t wide[8] = {};
    MultiByteToWideChar(936, 0, gbk, -1, wide, 8);
    char utf8[32] = {};
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof(utf8), nullptr, nullptr);
    return utf8;
}

struct TWorld
{
    std::vector<tagTMTWbParse_Zorvik_Department_Api> departments;
    std::vector<tagTMTWbParse_Zorvik_User_Api> people;
};

// The shape genworld.py gives: parents before their children under department 1.
TWorld MakeWorld()
{
    TWorld w;
    std::mt19937 rng(7);
    for (int i = 1; i <= kDepartments; ++i)
    {
        tagTMTWbParse_Zorvik_Department_Api d = {};
        d.dwDepartmentId = static_cast<uint32_t>(i);
        d.dwParentId = i == 1 ? 0 : i == 2 ? 1 : 1 + rng() % static_cast<uint32_t>(i - 1);
        snprintf(d.achName, sizeof(d.achName), "Department %d", i);
        d.dwOrder = rng() % 1000;
        w.departments.push_back(d);
    }
    w.people.resize(kPeople);
    for (int n = 0; n < kPeople; ++n)
    {
        tagTMTWbParse_Zorvik_User_Api& u = w.people[n];
        memset(&u, 0, sizeof(u));
        snprintf(u.achJid, sizeof(u.achJid), "user%06d@im.gen.velmora.com", n);
        snprintf(u.achAccount, sizeof(u.achAccount), "user%06d", n);
        snprintf(u.achE164, sizeof(u.achE164), "%013d", 1000000000 + n);
        snprintf(u.achentMail, sizeof(u.achentMail), "user%06d@mail.gen.velmora.com", n);
        strncpy(u.achName, ChineseName(rng).c_str(), sizeof(u.achName) - 1);
        u.dwDepartmentId = n == 0 ? 1 : n <= kLargeDepartment ? 2 : 1 + rng() % kDepartments;
    }
    return w;
}

void Report(const char* pszWhat, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::printf("%-52s median %8.2f ms  min %8.2f ms  max %8.2f ms\n", pszWhat, v[v.size() / 2], v.front(), v.back());
}

void Paint(HWND hWnd)
{
    InvalidateRect(hWnd, nullptr, FALSE);
    UpdateWindow(hWnd);
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

}  // namespace

int main()
{
    // Each figure shows as it is measured, whatever happens after it.
    setvbuf(stdout, nullptr, _IONBF, 0);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    HMODULE hResources = LoadLibraryExW(BenchProgramPath(L"ovraresource.dll").c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE);
    if (!hResources)
    {
        std::printf("org_page_bench: no ovraresource.dll beside the program\n");
        return 1;
    }
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    wchar_t temp[MAX_PATH] = {0}, plain[MAX_PATH] = {0};
    GetTempPathW(MAX_PATH, temp);
    GetTempFileNameW(temp, L"", 0, plain);
    const bool bTable = CPinyinMatcher::UnscrambleFile(BenchProgramPath(L"pytable.txt").c_str(), plain) &&
                        pMatcher->LoadPlainTable(plain);
    DeleteFileW(plain);
    if (!bTable)
    {
        std::printf("org_page_bench: no pinyin table beside the program\n");
        return 1;
    }
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceDll(hResources);
    CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
    WNDCLASSW wc = {};
    wc.lpfnWndProc = BenchWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraOrgPageBench";
    RegisterClassW(&wc);
    HWND hWnd = CreateWindowExW(0, wc.lpszClassName, L"organisation", WS_POPUP | WS_VISIBLE, 0, 0, 264, 640, nullptr,
                                nullptr, wc.hInstance, nullptr);
    CPaintManagerUI pm;
    pm.Init(hWnd);
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&pm));
    pm.SetDefaultFont(L"Tahoma", 12, false, false, false);
    for (int i = 0; i < 3; ++i)
        pm.AddFont(L"Tahoma", i == 1 ? 14 : 12, false, false, false);
    CDialogBuilder builder;
    CPanelControls controls(pm);
    CControlUI* pRoot = builder.Create(STRINGorID(1542), L"xml", &controls, &pm);
    if (!pRoot)
    {
        std::printf("org_page_bench: the panel's layout did not load\n");
        return 1;
    }
    pm.AttachDialog(pRoot);
    pm.FindControl(L"ContactPage")->SetVisible(false);
    CArchPage page;
    page.InitPage(dynamic_cast<CContainerUI*>(pm.FindControl(L"ArchPage")), hWnd, &pm);
    pm.AddNotifier(&page);
    pm.AddMessageFilter(&page);
    page.ShowPage(true);
    CArchList* pList = page.GetArchList();

    const TWorld world = MakeWorld();
    CArchLogic& model = CArchLogic::Instance();
    // The loader's walk, as the receiver hands each step to the model.
    std::vector<double> walks;
    double dModelMiB = 0;
    for (int run = 0; run < 3; ++run)
    {
        model.Reset();
        const double dBefore = PrivateMiB();
        const double t0 = BenchNowMs();
        model.ClearDepartments();
        for (const auto& d : world.departments)
            model.AddDepartment(d, 1);
        model.BuildTree(0);
        for (const auto& u : world.people)
            model.AddEmployee(u.dwDepartmentId, u);
        model.OnArchLoadFinished();
        walks.push_back(BenchNowMs() - t0);
        // The first fill: later ones reuse the pages the reset freed.
        if (run == 0)
            dModelMiB = PrivateMiB() - dBefore;
    }
    std::printf("org_page_bench: %d departments, %d people (%d in department 2), Chinese names\n", kDepartments,
                kPeople, kLargeDepartment);
    Report("the loader's walk into the model (5121 to 5125)", walks);

    // The first fill, then fills over a full list as a refresh gives them;
    // between them the window's messages run, which free the old rows.
    std::vector<double> fills;
    double dRowsMiB = 0;
    for (int run = 0; run < 4; ++run)
    {
        const double dBefore = PrivateMiB();
        const double t0 = BenchNowMs();
        page.PopulateTree();
        Paint(hWnd);
        fills.push_back(BenchNowMs() - t0);
        if (run == 0)
            dRowsMiB = PrivateMiB() - dBefore;
        PumpMessages();
    }
    std::printf("%-52s %8.2f ms\n", "first paint after 5174 (PopulateTree, layout, paint)", fills[0]);
    Report("the same again over the full list", std::vector<double>(fills.begin() + 1, fills.end()));
    std::printf("list rows: %d\n", pList->GetCount());

    // Department 2 sits under the root: open the root, then click department 2 open and shut.
    Node* pTop = pList->FindDepartmentNode(L"1");
    pList->SetChildVisible(pTop, true);
    Paint(hWnd);
    Node* pLarge = pList->FindDepartmentNode(L"2");
    std::vector<double> opens;
    for (int run = 0; run < 5; ++run)
    {
        TNotifyUI click = {};
        click.sType = L"itemclick";
        click.pSender = click.pOrigSender = pLarge->data().list_elment;
        const double t0 = BenchNowMs();
        page.Notify(click);  // opens
        Paint(hWnd);
        opens.push_back(BenchNowMs() - t0);
        page.Notify(click);  // and shuts again
        Paint(hWnd);
    }
    Report("expanding the department of 2,000, click to paint", opens);
    std::printf("  its first opening, which builds its rows: %.2f ms; rows now %d\n", opens[0], pList->GetCount());

    // Keys: a full name, its initials and one letter.
    const Employee* pSample = model.FindEmployee(2, L"user000007@im.gen.velmora.com");
    const CUIString strName = pSample ? pSample->GetName() : CUIString(L"?");
    const CUIString strInitials = pMatcher->GetPinyinInitials(strName);
    CUIString strFirstInitials;
    for (int i = 0; i < strInitials.GetLength(); ++i)
        if (strInitials[i] >= L'a' && strInitials[i] <= L'z')
            strFirstInitials += strInitials[i];
    const struct
    {
        const char* what;
        CUIString key;
    } keys[] = {{"full name", strName}, {"initials", strFirstInitials}, {"one letter", CUIString(L"z")}};
    for (const auto& k : keys)
    {
        std::vector<double> v, vh, vm;
        int nSearchRows = 0;
        double dSearchMiB = 0;
        for (int run = 0; run < 5; ++run)
        {
            PumpMessages();
            const double dBefore = PrivateMiB();
            const double t0 = BenchNowMs();
            SendMessageW(hWnd, WM_BOTTOM_SEARCH, 0, reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(k.key)));
            vh.push_back(BenchNowMs() - t0);
            Paint(hWnd);
            v.push_back(BenchNowMs() - t0);
            if (run == 0)
            {
                nSearchRows = pList->GetCount();
                dSearchMiB = PrivateMiB() - dBefore;
            }
            SendMessageW(hWnd, WM_BOTTOM_SEARCH, 1, 0);
            Paint(hWnd);
            // The model without the list: the list hears nothing of it.
            model.SetListener(nullptr);
            model.SetSearchMode(true);
            const double t1 = BenchNowMs();
            model.SearchEmployees(k.key);
            vm.push_back(BenchNowMs() - t1);
            model.SetSearchMode(false);
            model.SetListener(pList);
        }
        size_t nMatched = 0;
        model.SetSearchMode(true);
        model.SearchEmployees(k.key);
        for (CDepartmentNode* d : model.GetDepartmentList())
            nMatched += d->GetMatchList().size();
        model.SetSearchMode(false);
        char line[96];
        snprintf(line, sizeof(line), "search for %s (%zu matches), 5201 to paint", k.what, nMatched);
        Report(line, v);
        Report("  5201 alone, before the paint", vh);
        Report("  the model's SearchEmployees alone", vm);
        std::printf("  rows the search built: %d, %.1f MiB\n", nSearchRows, dSearchMiB);
        // The thumb dragged to the end: every row above it is built on the way.
        SendMessageW(hWnd, WM_BOTTOM_SEARCH, 0, reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(k.key)));
        Paint(hWnd);
        const double t2 = BenchNowMs();
        pList->SetScrollPos(SIZE{0, pList->GetScrollRange().cy});
        Paint(hWnd);
        std::printf("  scrolled to its end, to paint: %.2f ms, rows then %d\n", BenchNowMs() - t2, pList->GetCount());
        SendMessageW(hWnd, WM_BOTTOM_SEARCH, 1, 0);
        Paint(hWnd);
        PumpMessages();
    }
    std::printf("private bytes: models %.1f MiB, rows %.1f MiB, together %.1f MiB\n", dModelMiB, dRowsMiB,
                dModelMiB + dRowsMiB);

    // A flat organisation: one department of all 100,000, delivered against
    // jid order, as the model files them (a lookup, then the add).
    {
        std::vector<tagTMTWbParse_Zorvik_User_Api> flat(world.people.rbegin(), world.people.rend());
        CDepartmentNode d;
        d.SetId(1);
        d.SetName(L"flat");
        const double t0 = BenchNowMs();
        for (const auto& u : flat)
            if (!d.FindEmployee(CONTACT_ASCII(u, achJid)))
                d.AddEmployee(u);
        d.FinishIndex();
        std::printf("%-52s %8.2f ms\n", "one department of 100,000 in reverse jid order, filed", BenchNowMs() - t0);
    }
    std::printf("a row's objects: row %zu bytes, label %zu, layout %zu, control %zu\n",
                sizeof(CListContainerElementUI), sizeof(CLabelUI), sizeof(CHorizontalLayoutUI), sizeof(CControlUI));

    pm.RemoveNotifier(&page);
    pm.RemoveMessageFilter(&page);
    model.SetListener(nullptr);
    model.Reset();
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
    DestroyWindow(hWnd);
    Gdiplus::GdiplusShutdown(gdiplus);
    return 0;
}
