// The organisation on the simulated platform: a generated company of 100,000
// people in 5,000 departments downloaded after login, saved to the cache file
// and read back from it, with the memory each adds, one department's members
// listed and an employee looked up by jid and by E.164 number.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "CorvaneString.h"
#include "IMDataProc.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "VerAdeContactMsg.h"
#include "ZqvSim.h"
#include "config/ConfigFiles.h"
#include "contact/Contact.h"
#include "core/StateMachine.h"
#include "loginmgr/LoginMsg.h"
#include "loginmgr/LoginRecords.h"

namespace
{
const int kDepartments = 5000;
const int kPeople = 100000;
LONG g_nOrgSeen[4] = {};

int OrgSlot(UINT uId)
{
    switch (uId)
    {
    case 12002: return 0;
    case MTC_UI_LOGIN_IM_ACK: return 1;
    case MTC_UI_QUERY_DEPARTMENT_ALL_FIN_IND: return 2;
    case MTC_UI_ARCH_UNAVAILABLE_NTF: return 3;
    default: return -1;
    }
}

LRESULT CALLBACK OrgCountProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    int n = OrgSlot(uMsg);
    if (n >= 0)
    {
        ++g_nOrgSeen[n];
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

bool OrgPump(int nSlot, LONG nAtLeast, DWORD dwTimeoutMs)
{
    DWORD start = GetTickCount();
    while (g_nOrgSeen[nSlot] < nAtLeast)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (GetTickCount() - start > dwTimeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

std::wstring WriteOrgWorld(const std::wstring& dir)
{
    char hash[65] = {};
    ZqvSim_HashPassword("0badcafe", "Bench-1", hash);
    std::string json = std::string("{\"login\":{\"servers\":{\"aps\":{\"ip\":\"10.7.0.1\"},\"api\":{\"ip\":\"10.7.0.2\"},"
                                   "\"im\":{\"ip\":\"10.7.0.3\",\"domain\":\"im.bench\"}},\"accounts\":[{\"account\":"
                                   "\"bench\",\"salt\":\"0badcafe\",\"sha256\":\"") +
                       hash + "\",\"e164\":\"9001\"}]},\"im\":{\"accounts\":{\"bench\":{}}},\"organisation\":{"
                              "\"version\":77,\"departments\":[";
    json.reserve(40u << 20);
    unsigned seed = 7;
    for (int d = 1; d <= kDepartments; ++d)
    {
        seed = seed * 1103515245u + 12345u;
        int parent = d == 1 ? 0 : 1 + static_cast<int>((seed >> 8) % static_cast<unsigned>(d - 1));
        json += std::string(d > 1 ? "," : "") + "{\"id\":" + std::to_string(d) + ",\"name\":\"Department " +
                std::to_string(d) + "\",\"parent\":" + std::to_string(parent) + "}";
    }
    json += "],\"people\":[";
    for (int n = 0; n < kPeople; ++n)
    {
        std::string account = n == 0 ? std::string("bench") : "user" + std::to_string(n);
        json += std::string(n ? "," : "") + "{\"jid\":\"" + account + "@im.bench\",\"account\":\"" + account +
                "\",\"name\":\"User " + std::to_string(n) + "\",\"e164\":\"" + std::to_string(5000000 + n) +
                "\",\"department\":" + std::to_string(1 + n % kDepartments) + ",\"portrait\":\"p/" + account +
                ".png\",\"domain\":\"d-bench\"}";
    }
    json += "]}}";
    std::wstring path = dir + L"world.json";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, json.data(), static_cast<DWORD>(json.size()), &n, nullptr);
    CloseHandle(h);
    return path;
}

double OrgMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double PrivateMiB()
{
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof(pmc));
    return pmc.PrivateUsage / 1048576.0;
}

int g_nListed = 0;
int CountListed(_USER*)
{
    ++g_nListed;
    return 1;
}
}

int main()
{
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring dir = std::wstring(szTemp) + L"velmora-org-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    CreateDirectoryW((dir + L"user\\").c_str(), nullptr);
    CConfigFiles::Redirect(dir.c_str(), (dir + L"user\\").c_str());
    ZqvSim_Reset();
    if (ZqvSim_LoadWorld(WriteOrgWorld(dir).c_str()) != 1 || !InitVerAde())
    {
        printf("org_bench: the platform or the middleware did not start\n");
        return 1;
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OrgCountProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraOrgBench";
    RegisterClassW(&wc);
    HWND hCounter = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetNotifyWnd(1, hCounter);
    SetNotifyWnd(3, hCounter);
    if (!OrgPump(0, 1, 10000))
        return 1;
    GetConfigPtr()->SetAutoLogin(0);
    GetConfigPtr()->SetServerAddrList({CUIString(L"10.7.0.1")});
    TLoginParam rec;
    memset(&rec, 0, sizeof(rec));
    strcpy(rec.achAccount, "bench");
    strcpy(rec.achPassword, "Bench-1");
    Login(&rec);
    IMtcContact* p = GetContactPtr();
    DWORD start = GetTickCount();
    while (!p->IsPlatformApiLoginSuc() && GetTickCount() - start < 20000)
        OrgPump(1, 1000000, 20);
    if (!p->IsPlatformApiLoginSuc())
    {
        printf("org_bench: no platform API login\n");
        return 1;
    }
    ZqvSim_WaitIdle(20000);
    OrgPump(1, 1000000, 200);

    const double dFloor = kPeople * sizeof(tagTMTWbParse_Zorvik_User_Api) / 1048576.0;
    double m0 = PrivateMiB();
    auto t0 = std::chrono::steady_clock::now();
    p->LoadArchFromFileThread();
    if (!OrgPump(2, 1, 600000))
    {
        printf("org_bench: the download never finished\n");
        return 1;
    }
    printf("load from the platform: %d people in %d departments, %.1f ms to the announcement (saving included)\n",
           kPeople, kDepartments, OrgMs(t0));
    printf("memory after the download: +%.1f MiB private (the records alone: %.1f MiB)\n", PrivateMiB() - m0, dFloor);

    CContact* pContact = StateMachine::Get()->GetContactModule();
    t0 = std::chrono::steady_clock::now();
    pContact->SaveArchitecture();
    printf("save: %.1f ms\n", OrgMs(t0));

    std::wstring file = dir + L"user\\archtecture.data";
    t0 = std::chrono::steady_clock::now();
    CUIString digest = MD5File(file.c_str());
    double dDigest = OrgMs(t0);
    IMDataProc::Instance()->ResetOrganlStructure();
    double m1 = PrivateMiB();
    volatile long lCancel = 0;
    t0 = std::chrono::steady_clock::now();
    int bRead = pContact->ReadArchitectureFile(&lCancel);
    double dRead = OrgMs(t0);
    printf("load from the file: %s in %.1f ms, of which the digest %.1f ms; +%.1f MiB private (records alone: %.1f MiB)\n",
           bRead ? "read" : "FAILED", dRead, dDigest, PrivateMiB() - m1, dFloor);

    const int kCalls = 1000;
    _DEPARTMENT* pDep = IMDataProc::Instance()->GetDepartmentById(kDepartments / 2);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
    {
        g_nListed = 0;
        for (_LIST_HEAD* l = pDep ? pDep->tUserList.next : nullptr; l && l != &pDep->tUserList; l = l->next)
            CountListed(reinterpret_cast<_USER*>(l));
    }
    printf("one department's members listed: %d members, %.2f us per listing\n", g_nListed, OrgMs(t0) * 1000.0 / kCalls);
    int found = 0;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
        found += IMDataProc::Instance()->QueryEmploreeInfo("user99999@im.bench") != nullptr;
    printf("employee by jid: %.2f us per lookup (%d found)\n", OrgMs(t0) * 1000.0 / kCalls, found);
    tagTMTWbParse_Zorvik_User_Api* pUser = new tagTMTWbParse_Zorvik_User_Api;
    found = 0;
    const int kE164Calls = 20;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kE164Calls; ++i)
        found += p->GetEmployeeInfo("5099999", pUser);
    printf("employee by E.164 number: %.1f us per lookup (%d found)\n", OrgMs(t0) * 1000.0 / kE164Calls, found);
    delete pUser;
    LogOutVerAde();
    FreeVerAde();
    return 0;
}
