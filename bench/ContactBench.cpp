// The contact module on the simulated platform: a roster of 5,000 contacts in
// 50 groups loaded after login, 5,000 presence changes one by one and in
// batches of 100, and the cost of one lookup over the whole roster.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "VerAdeContactMsg.h"
#include "ZqvSim.h"
#include "ZqvSimIm.h"
#include "ZqvSimLogin.h"
#include "config/ConfigFiles.h"
#include "loginmgr/LoginMsg.h"
#include "loginmgr/LoginRecords.h"

namespace
{
const int kGroups = 50;
const int kContacts = 5000;
LONG g_nSeen[16] = {};   // by notification, see Slot()

int Slot(UINT uId)
{
    switch (uId)
    {
    case 12002: return 0;
    case MTC_UI_LOGIN_IM_ACK: return 1;
    case MTC_UI_QUERY_CONTACT_INFO_FIN: return 2;
    case MTC_UI_CONTACT_ONLINE_STATE_CHANGE: return 3;
    default: return -1;
    }
}

LRESULT CALLBACK CountProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    int n = Slot(uMsg);
    if (n >= 0)
    {
        ++g_nSeen[n];
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

HWND Counter()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CountProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmoraContactBench";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

bool Pump(int nSlot, LONG nAtLeast, DWORD dwTimeoutMs)
{
    DWORD start = GetTickCount();
    while (g_nSeen[nSlot] < nAtLeast)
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

std::wstring WriteWorld(const std::wstring& dir)
{
    char hash[65] = {};
    ZqvSim_HashPassword("0badcafe", "Bench-1", hash);
    std::string json = std::string("{\"login\":{\"servers\":{\"aps\":{\"ip\":\"10.6.0.1\"},\"im\":{\"ip\":\"10.6.0.3\","
                                   "\"domain\":\"im.bench\"}},\"accounts\":[{\"account\":\"bench\",\"salt\":\"0badcafe\","
                                   "\"sha256\":\"") + hash + "\",\"e164\":\"9001\"}]},\"im\":{\"accounts\":{\"bench\":{\"groups\":[";
    for (int g = 0; g < kGroups; ++g)
        json += std::string(g ? "," : "") + "{\"sn\":\"g" + std::to_string(g) + "\",\"name\":\"Group " +
                std::to_string(g) + "\",\"parent\":\"0\"}";
    json += "],\"contacts\":[";
    for (int c = 0; c < kContacts; ++c)
        json += std::string(c ? "," : "") + "{\"sn\":\"c" + std::to_string(c) + "\",\"group\":\"g" +
                std::to_string(c % kGroups) + "\",\"jid\":\"user" + std::to_string(c) + "@im.bench\"}";
    json += "]}}}}";
    std::wstring path = dir + L"world.json";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, json.data(), static_cast<DWORD>(json.size()), &n, nullptr);
    CloseHandle(h);
    return path;
}

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

SIZE_T WorkingSet()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc.WorkingSetSize;
}
}

int main()
{
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring dir = std::wstring(szTemp) + L"velmora-contact-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    CreateDirectoryW((dir + L"user\\").c_str(), nullptr);
    CConfigFiles::Redirect(dir.c_str(), (dir + L"user\\").c_str());
    ZqvSim_Reset();
    if (ZqvSim_LoadWorld(WriteWorld(dir).c_str()) != 1 || !InitVerAde())
    {
        printf("contact_bench: the platform or the middleware did not start\n");
        return 1;
    }
    HWND hCounter = Counter();
    SetNotifyWnd(1, hCounter);
    SetNotifyWnd(3, hCounter);
    if (!Pump(0, 1, 10000))
        return 1;
    GetConfigPtr()->SetAutoLogin(0);
    GetConfigPtr()->SetServerAddrList({CUIString(L"10.6.0.1")});

    SIZE_T before = WorkingSet();
    TLoginParam rec;
    memset(&rec, 0, sizeof(rec));
    strcpy(rec.achAccount, "bench");
    strcpy(rec.achPassword, "Bench-1");
    Login(&rec);
    if (!Pump(1, 1, 20000))
    {
        printf("contact_bench: no IM login\n");
        return 1;
    }
    auto t0 = std::chrono::steady_clock::now();
    if (!Pump(2, 1, 120000))
    {
        printf("contact_bench: the roster never finished\n");
        return 1;
    }
    double dLoad = Ms(t0);
    IMtcContact* p = GetContactPtr();
    printf("roster load: %d contacts in %d groups, %.1f ms from the IM login to the roster's end\n",
           p->GetContactMemberCount(), p->GetContactGroupCount(), dLoad);
    printf("roster memory: %.1f MiB in records (capacity), process working set +%.1f MiB\n",
           (p->GetMemberList()->capacity() * sizeof(tagTImMemberInfo_Api) +
            p->GetGroupList()->capacity() * sizeof(TContactGroupInfo)) / 1048576.0,
           (WorkingSet() - before) / 1048576.0);
    ZqvSim_WaitIdle(20000);
    Pump(3, kContacts, 10000);   // the presence refresh after the load
    Sleep(100);

    LONG base = g_nSeen[3];
    t0 = std::chrono::steady_clock::now();
    for (int c = 0; c < kContacts; ++c)
        ZqvSimIm_PushPresence(("user" + std::to_string(c) + "@im.bench").c_str(), 1, 3);
    bool bSingle = Pump(3, base + kContacts, 120000);
    printf("presence, single notifications: %d changes in %.1f ms%s\n", kContacts, Ms(t0), bSingle ? "" : " (incomplete)");

    base = g_nSeen[3];
    std::string jids[100];
    const char* ptrs[100];
    t0 = std::chrono::steady_clock::now();
    for (int b = 0; b < kContacts / 100; ++b)
    {
        for (int i = 0; i < 100; ++i)
        {
            jids[i] = "user" + std::to_string(b * 100 + i) + "@im.bench";
            ptrs[i] = jids[i].c_str();
        }
        ZqvSimIm_PushPresenceBatch(ptrs, 100, 5, 2);
    }
    bool bBatch = Pump(3, base + kContacts, 120000);
    printf("presence, batches of 100: %d changes in %.1f ms%s\n", kContacts, Ms(t0), bBatch ? "" : " (incomplete)");

    const int kCalls = 200;
    tagTImMemberInfo_Api* out = new tagTImMemberInfo_Api;
    t0 = std::chrono::steady_clock::now();
    int found = 0;
    for (int i = 0; i < kCalls; ++i)
        found += p->GetContactInfo("user4999@im.bench", out) == 4;
    printf("GetContactInfo over %d contacts: %.1f us per call (%d found)\n", kContacts, Ms(t0) * 1000.0 / kCalls, found);
    t0 = std::chrono::steady_clock::now();
    found = 0;
    for (int i = 0; i < kCalls; ++i)
        found += p->IsMyContact("nobody@im.bench");
    printf("IsMyContact over %d contacts: %.1f us per call (%d found)\n", kContacts, Ms(t0) * 1000.0 / kCalls, found);
    delete out;

    LogOutVerAde();
    Pump(0, 1 << 30, 500);
    FreeVerAde();
    ZqvSim_WaitIdle(5000);
    ZqvSim_Reset();
    CConfigFiles::Redirect(L"", L"");
    DeleteFileW((dir + L"world.json").c_str());
    DeleteFileW((dir + L"user\\RecentContact.htr").c_str());
    RemoveDirectoryW((dir + L"user\\").c_str());
    RemoveDirectoryW(dir.c_str());
    return 0;
}
