/*
 * Runs the player's background jobs on detached threads that take one pointer each and share no
 * variables. Two of them block on a handle and end the whole process when the wait returns, one
 * trims memory in an endless loop, and one looks for a dialog for a limited time and then
 * finishes.
 */
#include "PlayerThreads.h"

#include <process.h>

namespace {
const wchar_t kSingleEvent[] = L"VL_Player_Single";

void Detach(unsigned(__stdcall* pfn)(void*), void* p)
{
    // Closing the handle does not stop the thread; it only gives up the means to wait for it.
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, pfn, p, 0, nullptr));
    if (h)
        CloseHandle(h);
}

unsigned __stdcall HostWatch(void* p)
{
    DWORD dwPid = 0;
    GetWindowThreadProcessId(static_cast<HWND>(p), &dwPid);
    // If the window is already gone or its process cannot be opened, there is nothing to wait for
    // and the player ends at once.
    HANDLE h = dwPid ? OpenProcess(SYNCHRONIZE, FALSE, dwPid) : nullptr;
    if (h)
        WaitForSingleObject(h, INFINITE);
    ExitProcess(static_cast<UINT>(-1));
}

unsigned __stdcall TrimWorkingSet(void*)
{
    for (;;)
    {
        Sleep(30000);
        // Passing -1 for both sizes asks Windows to empty the working set.
        SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    }
}

unsigned __stdcall SingleInstance(void* p)
{
    WaitForSingleObject(static_cast<HANDLE>(p), INFINITE);
    ExitProcess(static_cast<UINT>(-1));
}

struct TFind
{
    HWND hPlayer;
    HWND hFound;
};

BOOL CALLBACK FindDialog(HWND h, LPARAM l)
{
    TFind* f = reinterpret_cast<TFind*>(l);
    wchar_t szClass[21] = {};
    GetClassNameW(h, szClass, 21);
    // Only a standard dialog of this player, owned by its window.
    if (wcscmp(szClass, L"#32770") == 0 && GetWindow(h, GW_OWNER) == f->hPlayer)
    {
        f->hFound = h;
        return FALSE;
    }
    return TRUE;
}

struct TButton
{
    HWND hTop;
    int nTop;
};

BOOL CALLBACK FindTopButton(HWND h, LPARAM l)
{
    TButton* b = reinterpret_cast<TButton*>(l);
    wchar_t szClass[21] = {};
    GetClassNameW(h, szClass, 21);
    RECT rc;
    // Keeps the button with the smallest top edge; at equal heights the first one found stays.
    if (_wcsicmp(szClass, L"Button") == 0 && GetWindowRect(h, &rc) && (!b->hTop || rc.top < b->nTop))
        b->hTop = h, b->nTop = rc.top;
    return TRUE;
}

unsigned __stdcall ConfirmPopups(void* p)
{
    HWND hPlayer = static_cast<HWND>(p);
    // 200 rounds with 50 ms between them give a dialog about ten seconds to appear.
    for (int nRound = 0; nRound < 200; ++nRound, Sleep(50))
    {
        TFind f = {hPlayer, nullptr};
        EnumThreadWindows(GetWindowThreadProcessId(hPlayer, nullptr), FindDialog, reinterpret_cast<LPARAM>(&f));
        if (!f.hFound)
            continue;
        TButton b = {nullptr, 0};
        EnumChildWindows(f.hFound, FindTopButton, reinterpret_cast<LPARAM>(&b));
        if (b.hTop)
            SendMessageW(b.hTop, BM_SETCHECK, BST_CHECKED, 0);
        PostMessageW(f.hFound, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(f.hFound, WM_KEYUP, VK_RETURN, 0);
        return 0;
    }
    return 0;
}
}  // namespace

void StartHostWatch(HWND hHost) { Detach(HostWatch, hHost); }
void StartWorkingSetTrim() { Detach(TrimWorkingSet, nullptr); }

void StartSingleInstance()
{
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, kSingleEvent);
    if (!h)
        return;
    // The pulse comes before this player's own wait begins, so it does not end itself. The handle
    // stays open because the new thread waits on it.
    PulseEvent(h);
    Detach(SingleInstance, h);
}

void StartPopupConfirmer(HWND hPlayer) { Detach(ConfirmPopups, hPlayer); }
