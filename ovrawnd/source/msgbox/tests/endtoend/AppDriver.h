// What the chat family's drivers of Velmora.exe share: demo1 logged in up to
// the panel as a user logs in on a fresh start, the tray's unread-message box
// (the shell's hover callback on the tray icon shows it, a click on its newest
// row opens that sender's chat), and UTF-8 text for the peer's scripts.
#pragma once
#include <windows.h>

#include <string>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "mainframe/MainFrameMsg.h"

namespace AppDriver {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;

// The run's world with the router, the program and its main window once the
// panel shows after demo1's login.
struct TDemo1
{
    std::wstring strWorld;
    DWORD dwPid = 0;
    HWND hMain = nullptr;
};

// False, and why, when a step failed.
inline bool StartDemo1(TDemo1* p, std::string* pWhy)
{
    using namespace PanelDriver;
    p->strWorld = WriteWorldWithRouter();
    if (p->strWorld.empty())
    {
        *pWhy = "run by mainpanel-run, with the router and the demo world";
        return false;
    }
    if (!WaitFor([&] { return (p->dwPid = LoginDriver::ProgramPid()) != 0; }, kStartMs))
    {
        *pWhy = "the program showed no window";
        return false;
    }
    p->hMain = TypeDemo1Login(p->dwPid, kStepMs, pWhy);
    if (!p->hMain)
        return false;
    if (!WaitFor([&] { return CurrentTab(CGrab(p->hMain), PanelLeft(p->hMain)) == 0; }, kStepMs))
    {
        *pWhy = "the panel never showed" + LoginDriver::ShownWindows(p->dwPid);
        return false;
    }
    return true;
}

// The tray icon's id and the box's shipped layout: rows of 54 under the
// 50-pixel title band, the list 8 in from each side of the 260-wide box.
const UINT kTrayIconId = 572;
const int kBoxWidth = 260;
const int kOneRowHeight = 146;
const POINT kFirstRow = {130, 50 + 27};

inline void Hover(HWND hMain) { PostMessageW(hMain, WM_TRAY_NOTIFY, kTrayIconId, WM_MOUSEMOVE); }

inline HWND ShownBox(DWORD dwPid) { return LoginDriver::WaitWindow(dwPid, 0, L"CMsgBoxTipDlg", 300); }

// Hovers until the box shows; null when it never did.
inline HWND HoverUntilBox(HWND hMain, DWORD dwPid, DWORD dwMs)
{
    HWND hBox = nullptr;
    PanelDriver::WaitFor([&] {
        Hover(hMain);
        return (hBox = ShownBox(dwPid)) != nullptr;
    }, dwMs);
    return hBox;
}

// The newest row of the box clicked: the chat window it opened, or null. A
// box that has only just shown may not have laid its rows out yet: the user
// clicks again while it stays up.
inline HWND OpenNewestRow(HWND hBox, DWORD dwPid, DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    HWND hChat = nullptr;
    while (!hChat && GetTickCount() - dwStart < dwMs)
    {
        if (IsWindowVisible(hBox))
            LoginDriver::ClickAt(hBox, kFirstRow.x, kFirstRow.y, 500);
        hChat = LoginDriver::WaitWindow(dwPid, 0, L"CChatDlgWnd", 5000);
    }
    return hChat;
}

inline std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

}  // namespace AppDriver
