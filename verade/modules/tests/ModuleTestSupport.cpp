/*
 * Carries the simulated platform's events to the modules under test and records what those modules
 * send. TestNotify copies an event and posts it to a message-only window; once PumpUntil
 * dispatches it, SdkProc hands it to the attached modules on the pumping thread. A CTestModuleHost
 * has its own window of the same class, so timers and internal messages sent there reach the same
 * modules. The module list and the SDK window are globals that outlive a test, so each test must
 * stop listening and then detach its modules. The remaining helpers read the simulator's call log
 * and handle small files.
 */
#include "ModuleTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ZqvMtApi.h"
#include "ZqvSim.h"
#include "core/SdkEventQueue.h"
#include "TestFolder.h"

namespace
{
const UINT WM_TEST_SDK_EVENT = WM_APP + 41;
std::vector<CDispEvent*> g_vtModules;
HWND g_hSdkWnd = nullptr;

struct TEvent
{
    u32 dwEvent;
    std::vector<u8> body1, body2;
    // False for a null pointer and for a zero length alike; the handler then gets nullptr for that
    // body.
    bool has1, has2;
};

void Deliver(u32 dwEvent, void* p1, void* p2)
{
    // Walks a copy, so a handler may attach or detach modules without invalidating the loop.
    std::vector<CDispEvent*> copy = g_vtModules;
    for (CDispEvent* m : copy)
        m->OnEvent(dwEvent, p1, p2);
}

int TestNotify(u32 dwEvent, void* p1, void* p2, u32 n1, u32 n2)
{
    // The bodies are copied because handling waits for the pump, by which time the caller's
    // buffers may be gone. A posted event belongs to SdkProc; if posting fails it is freed here.
    TEvent* e = new TEvent;
    e->dwEvent = dwEvent;
    e->has1 = p1 && n1;
    e->has2 = p2 && n2;
    if (e->has1)
        e->body1.assign(static_cast<u8*>(p1), static_cast<u8*>(p1) + n1);
    if (e->has2)
        e->body2.assign(static_cast<u8*>(p2), static_cast<u8*>(p2) + n2);
    if (!PostMessageW(g_hSdkWnd, WM_TEST_SDK_EVENT, 0, reinterpret_cast<LPARAM>(e)))
        delete e;
    return 1;
}

LRESULT CALLBACK SdkProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_TEST_SDK_EVENT:
    {
        std::unique_ptr<TEvent> e(reinterpret_cast<TEvent*>(lParam));
        // As the message driver does: handlers may check the bodies' lengths.
        CDispEvent::CBodyLenScope lengths(static_cast<uint32_t>(e->body1.size()), static_cast<uint32_t>(e->body2.size()));
        Deliver(e->dwEvent, e->has1 ? e->body1.data() : nullptr, e->has2 ? e->body2.data() : nullptr);
        return 0;
    }
    // Internal messages carry the event number in wParam and the first body in lParam; there is no
    // second body.
    case WM_VERADE_INTERNAL:
        Deliver(static_cast<u32>(wParam), reinterpret_cast<void*>(static_cast<uintptr_t>(lParam)), nullptr);
        return 0;
    // The timer's id doubles as the event number and is passed as both parameters.
    case WM_TIMER:
        Deliver(static_cast<u32>(wParam), reinterpret_cast<void*>(wParam), reinterpret_cast<void*>(wParam));
        return 0;
    default:
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}

HWND MakeWindow()
{
    static ATOM s_atom = 0;
    // A class name can be registered only once per process, so later windows reuse the first
    // registration.
    if (!s_atom)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = SdkProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ModuleTestSdk";
        s_atom = RegisterClassW(&wc);
    }
    return CreateWindowExW(0, L"ModuleTestSdk", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}
}

CTestModuleHost::CTestModuleHost() : m_hWnd(MakeWindow())
{
    SetModuleHost(this);
}

CTestModuleHost::~CTestModuleHost()
{
    // The host is withdrawn before its window goes, so modules no longer find a host whose window
    // is destroyed.
    SetModuleHost(nullptr);
    DestroyWindow(m_hWnd);
}

int CTestModuleHost::SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    TSent s{wId, wParam, lParam, std::string()};
    // Only ids listed in textIds have their wParam read as a text, since for others it may be a
    // number or a struct. The text is copied now because the pointer may not outlast the call.
    if (wParam && std::find(textIds.begin(), textIds.end(), wId) != textIds.end())
        s.text = reinterpret_cast<const char*>(wParam);
    sent.push_back(s);
    return onSend ? onSend(wId, wParam, lParam) : 1;
}

int CTestModuleHost::Count(unsigned short wId) const
{
    return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const TSent& s) { return s.wId == wId; }));
}

std::vector<unsigned short> CTestModuleHost::Ids() const
{
    std::vector<unsigned short> v;
    for (const TSent& s : sent)
        v.push_back(s.wId);
    return v;
}

std::vector<std::string> CTestModuleHost::Texts(unsigned short wId) const
{
    std::vector<std::string> v;
    for (const TSent& s : sent)
        if (s.wId == wId)
            v.push_back(s.text);
    return v;
}

void AttachModule(CDispEvent* p)
{
    g_vtModules.push_back(p);
}

void DetachModules()
{
    g_vtModules.clear();
}

void ListenToSdk()
{
    // The window is made once and kept for later tests; it must exist before the first event can
    // be posted to it.
    if (!g_hSdkWnd)
        g_hSdkWnd = MakeWindow();
    ZqvMt_BSSetNotify(&TestNotify);
}

void StopListening()
{
    // Lets the simulator finish, then pumps what it has posted, so late events reach this test's
    // modules and not the next test's. Call it before DetachModules.
    ZqvSim_WaitIdle(2000);
    PumpFor(20);
    ZqvMt_BSSetNotify(nullptr);
}

// Empties the message queue, then checks the condition, so it is tested at least once even with a
// zero timeout. Without a condition it runs for the whole time and returns false.
bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    DWORD dwStart = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done && done())
            return true;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32
        // ms.
        if (GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        // Wakes at least every 5 ms, because the condition may change without any message
        // arriving.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void PumpFor(DWORD dwMs)
{
    PumpUntil(nullptr, dwMs);
}

bool Settle(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    // The caller's condition is looked at only while the simulator is idle; the zero timeout makes
    // that a poll, so pumping goes on.
    return PumpUntil([&] { return ZqvSim_WaitIdle(0) && (!done || done()); }, dwTimeoutMs);
}

std::vector<std::string> SimCalls()
{
    std::vector<std::string> v;
    char sz[512];
    for (u32 i = 0; i < ZqvSim_GetCallCount(); ++i)
        if (ZqvSim_GetCall(i, sz, sizeof(sz)) >= 0)
            v.push_back(sz);
    return v;
}

// Matches by prefix: a bare function name counts its calls with whatever arguments, and "...Req 7"
// would also count "...Req 77".
int CountCalls(const std::string& prefix)
{
    int n = 0;
    for (const std::string& c : SimCalls())
        n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
}

std::wstring MakeTempFolder(const wchar_t* pszTag)
{
    // The process id in the name keeps parallel runs apart. The result ends in a backslash, so
    // file names can be appended directly.
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring dir = std::wstring(szTemp) + L"velmora-" + pszTag + L"-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

void RemoveFolder(const std::wstring& dir) { VelmoraTest::RemoveFolderTree(dir); }

void WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return;
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A file that cannot be opened reads as empty; use FileExists to tell the two apart.
std::string ReadFileBytes(const std::wstring& path)
{
    std::string s;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

bool FileExists(const std::wstring& path)
{
    // True for folders as well as files.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
