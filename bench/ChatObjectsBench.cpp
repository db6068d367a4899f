// Chat text full of faces: a read-only 600 x 400 rich edit holding 300 copies
// of one animated face and 50 other faces. What the objects cost the process
// (working set, GDI objects), how many animation timers run, and the UI
// thread's share of a core while they animate for 10 seconds; then how long
// the screen capture takes from DoSnapgrab until its window shows.
// Prints one line per measure.
#include <windows.h>
#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"

using namespace LumoraCore;

namespace {

// Shape of the two COM server exports, DllRegisterServer and DllUnregisterServer: no arguments, an
// HRESULT back.
typedef HRESULT(WINAPI* RegisterFn)();

// Set only after the paint manager is initialised and cleared before the window is destroyed,
// because HostProc also runs during CreateWindowExW and DestroyWindow. While it is null, messages
// go to DefWindowProcW.
CPaintManagerUI* g_pm = nullptr;

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    LRESULT res = 0;
    if (g_pm && g_pm->MessageHandler(m, w, l, res)) return res;
    return ::DefWindowProcW(h, m, w, l);
}

void Pump(DWORD ms) {
    // Handles messages for about ms milliseconds. The end is checked only once the queue is empty,
    // so a steady stream of messages can stretch the time.
    const DWORD end = ::GetTickCount() + ms;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        const DWORD now = ::GetTickCount();
        // The signed difference keeps working when the tick count wraps: with end at 5 and now at
        // 0xFFFFFFFB it gives 10 ms left.
        if (static_cast<LONG>(end - now) <= 0) return;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, end - now, QS_ALLINPUT);
    }
}

SIZE_T WorkingSet() {
    // Zeroed first, so a failed query yields 0 instead of stack garbage.
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc.WorkingSetSize;
}

ULONGLONG ThreadCpuMs() {
    FILETIME c, e, k, u;
    ::GetThreadTimes(::GetCurrentThread(), &c, &e, &k, &u);
    // A FILETIME counts 100 ns units in two 32-bit halves. Joined, kernel and user time add up as
    // 64-bit numbers, and 10,000 units make one millisecond.
    ULARGE_INTEGER kk, uu;
    kk.LowPart = k.dwLowDateTime;
    kk.HighPart = k.dwHighDateTime;
    uu.LowPart = u.dwLowDateTime;
    uu.HighPart = u.dwHighDateTime;
    return (kk.QuadPart + uu.QuadPart) / 10000;
}

BOOL CALLBACK FindTimerWindow(HWND h, LPARAM p) {
    wchar_t title[32] = {};
    ::GetWindowTextW(h, title, 32);
    // TRUE continues the enumeration; the first window with exactly this title is stored through p
    // and ends it.
    if (std::wstring(title) != L"CWinHidden") return TRUE;
    *reinterpret_cast<HWND*>(p) = h;
    return FALSE;
}

// Distinct timers ticking on the objects' hidden window within the time.
size_t LiveTimers(DWORD ms) {
    // Stays NULL when no such window exists; the loop is then skipped and the result is 0.
    HWND h = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindTimerWindow, reinterpret_cast<LPARAM>(&h));
    // A set, because the same timer ticks many times within the period. Its messages are removed
    // without being dispatched, so the animations do not advance while they are counted. A timer
    // slower than ms can be missed.
    std::set<UINT_PTR> ids;
    const DWORD end = ::GetTickCount() + ms;
    while (h && static_cast<LONG>(end - ::GetTickCount()) > 0) {
        MSG msg;
        while (::PeekMessageW(&msg, h, WM_TIMER, WM_TIMER, PM_REMOVE)) ids.insert(msg.wParam);
        ::Sleep(10);
    }
    return ids.size();
}

}  // namespace

// Milliseconds from DoSnapgrab until the capture window is visible, the
// median of five captures each ended by ESC; negative when it never showed.
double CaptureShowMs() {
    HMODULE h = ::LoadLibraryW(BenchProgramPath(L"snapgrab.dll").c_str());
    typedef void(__cdecl * DoFn)(const wchar_t*);
    DoFn pfnDo = h ? reinterpret_cast<DoFn>(reinterpret_cast<void*>(::GetProcAddress(h, "DoSnapgrab"))) : nullptr;
    if (!pfnDo) return -1;
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        // -1 means that the window has not been seen in this round.
        std::atomic<double> shown{-1};
        std::atomic<bool> done{false};
        const double t0 = BenchNowMs();
        // A second thread looks for the window because this one is inside DoSnapgrab meanwhile.
        std::thread watcher([&] {
            while (!done) {
                HWND hw = ::FindWindowW(L"CCatchScreenDlg", nullptr);
                if (hw && ::IsWindowVisible(hw)) {
                    // Only the first sighting sets the time, but ESC is posted on each later poll
                    // too, until the call has returned.
                    if (shown < 0) shown = BenchNowMs() - t0;
                    ::PostMessageW(hw, WM_KEYDOWN, VK_ESCAPE, 0);
                }
                ::Sleep(1);
            }
        });
        pfnDo(nullptr);
        // Must come before the join: the watcher loops until it sees this flag.
        done = true;
        watcher.join();
        // A round whose window was never seen is left out, so the median may rest on fewer than
        // five values.
        if (shown >= 0) times.push_back(shown);
    }
    ::FreeLibrary(h);
    if (times.empty()) return -1;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int main() {
    ::OleInitialize(NULL);
    HMODULE server = ::LoadLibraryW(BenchProgramPath(L"picembed.dll").c_str());
    RegisterFn reg = server ? reinterpret_cast<RegisterFn>(::GetProcAddress(server, "DllRegisterServer")) : NULL;
    RegisterFn unreg = server ? reinterpret_cast<RegisterFn>(::GetProcAddress(server, "DllUnregisterServer")) : NULL;
    // Registration is tried only when both exports were found, so it can be undone at the end.
    if (!reg || !unreg || reg() != S_OK) {
        std::printf("chat_objects_bench: picembed.dll could not be registered\n");
        return 1;
    }
    const std::wstring faces = BenchProgramPath(L"Face\\");
    if (::GetFileAttributesW((faces + L"0.gif").c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("chat_objects_bench: no faces in the program folder\n");
        return 1;
    }

    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = L"ChatObjectsBench";
    ::RegisterClassW(&wc);
    // A popup without a frame, so the client area is the full 600 x 400 that the edit is laid out
    // to.
    HWND hWnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 600, 400, NULL, NULL,
                                  wc.hInstance, NULL);
    CPaintManagerUI pm;
    pm.Init(hWnd);
    g_pm = &pm;
    CRichEditUI* re = new CRichEditUI;
    re->SetReadOnly(true);
    pm.AttachDialog(re);
    re->Init();
    ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    re->SetPos(RECT{0, 0, 600, 400});
    // Lets the messages from showing the window run before the baselines are read, so they do not
    // count as the objects' cost.
    Pump(200);

    const SIZE_T ws0 = WorkingSet();
    const DWORD gdi0 = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    const double t0 = BenchNowMs();
    int inserted = 0;
    const std::wstring animated = faces + L"0.gif";
    for (int i = 0; i < 300; ++i) {
        inserted += re->InsertPic(animated.c_str(), i, 1);
        // True for i = 5, 11, ... 299, which is 50 times. i / 6 then runs from 0 to 49 and picks
        // 1.gif to 50.gif; the numbers 1005 to 1299 stay apart from the 0 to 299 of the animated
        // copies.
        if (i % 6 == 5) {
            wchar_t other[32];
            swprintf(other, 32, L"%d.gif", 1 + i / 6);
            inserted += re->InsertPic((faces + other).c_str(), 1000 + i, 1);
        }
    }
    // Taken before the next Pump, so painting done from the message queue is not part of the
    // insert time.
    const double tInsert = BenchNowMs() - t0;
    Pump(500);
    const SIZE_T ws1 = WorkingSet();
    const DWORD gdi1 = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);

    const ULONGLONG cpu0 = ThreadCpuMs();
    const double w0 = BenchNowMs();
    // Pump sleeps between messages, so the thread's CPU time here is nearly all message handling,
    // the animation included.
    Pump(10000);
    const double wall = BenchNowMs() - w0;
    const ULONGLONG cpu = ThreadCpuMs() - cpu0;
    // Comes after the CPU reading because it takes the timer messages away from their window.
    const size_t timers = LiveTimers(500);

    std::printf("chat_objects_bench: objects inserted: %d of 350 in %.0f ms\n", inserted, tInsert);
    // Sizes are unsigned: if the working set shrank, a plain subtraction would wrap to a huge
    // number, so 0 is shown.
    std::printf("chat_objects_bench: working set added: %.1f MB\n", (ws1 > ws0 ? ws1 - ws0 : 0) / 1048576.0);
    std::printf("chat_objects_bench: GDI objects added: %lu\n", static_cast<unsigned long>(gdi1 - gdi0));
    std::printf("chat_objects_bench: live animation timers: %u (one per animated path: 11)\n",
                static_cast<unsigned>(timers));
    // Both are in milliseconds: 500 ms of CPU over 10,000 ms of wall time prints 5.0 %.
    std::printf("chat_objects_bench: UI thread CPU while animating: %.1f %% of a core over %.0f s\n",
                wall > 0 ? 100.0 * static_cast<double>(cpu) / wall : 0.0, wall / 1000.0);

    // Runs after the measurements above, so loading the capture library adds nothing to them.
    const double tCapture = CaptureShowMs();
    std::printf("chat_objects_bench: DoSnapgrab until its window shows on %d x %d: %.0f ms (aim 300)\n",
                ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), tCapture);

    g_pm = nullptr;
    ::DestroyWindow(hWnd);
    unreg();
    ::OleUninitialize();
    return 0;
}
