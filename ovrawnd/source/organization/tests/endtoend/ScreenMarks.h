// What the directory's end-to-end drivers read off the screen: the group
// marks of a tree list in the panel's page area, and presence dots.
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"

namespace ScreenMarks {

// The group mark's own grey: the inside of its triangle, whatever the row's back.
const DWORD kMarkGrey = 0x6E6E6E;
// The cells of the presence dots' sheet.
const DWORD kDotOnline = 0x2EB446;
const DWORD kDotLeave = 0xF5B400;
const DWORD kDotOffline = 0x999999;

// A right click as the mouse gives it: the pointer there (menus open at it), then the button.
inline void RightClickAt(HWND hWnd, int x, int y)
{
    POINT pt = {x, y};
    ClientToScreen(hWnd, &pt);
    SetCursorPos(pt.x, pt.y);
    const LPARAM lp = MAKELPARAM(x, y);
    PostMessageW(hWnd, WM_MOUSEMOVE, 0, lp);
    PostMessageW(hWnd, WM_RBUTTONDOWN, MK_RBUTTON, lp);
    PostMessageW(hWnd, WM_RBUTTONUP, 0, lp);
    Sleep(300);
}

// One mark on the screen: its box.
struct TMark
{
    int left, top, right, bottom;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    // The closed mark points right (taller than wide), the open one down.
    bool IsClosed() const { return Height() > Width(); }
};

// The group marks of the panel's page area from nTop on, top to bottom.
inline std::vector<TMark> MarksOf(const PanelDriver::CGrab& grab, HWND hMain, int nTop = PanelDriver::kTabTop + 40)
{
    RECT rc = {};
    GetWindowRect(hMain, &rc);
    const int nLeft = PanelDriver::PanelLeft(hMain), nBottom = rc.bottom - rc.top - 60;
    std::vector<TMark> marks;
    for (int y = nTop; y < nBottom; ++y)
        for (int x = nLeft; x < nLeft + PanelDriver::kPanelWidth; ++x)
        {
            if (grab.At(x, y) != kMarkGrey)
                continue;
            // A mark is at most 11 by 11: the pixel joins the mark it lies in.
            auto it = std::find_if(marks.begin(), marks.end(), [&](const TMark& m) {
                return x >= m.left - 11 && x <= m.right + 11 && y <= m.bottom + 2;
            });
            if (it == marks.end())
                marks.push_back({x, y, x, y});
            else
            {
                it->left = std::min(it->left, x);
                it->right = std::max(it->right, x);
                it->bottom = std::max(it->bottom, y);
            }
        }
    return marks;
}

inline std::string Describe(const std::vector<TMark>& marks)
{
    std::string s;
    for (const TMark& m : marks)
        s += " [" + std::to_string(m.left) + "," + std::to_string(m.top) + " " + std::to_string(m.Width()) + "x" +
             std::to_string(m.Height()) + "]";
    return s.empty() ? " none" : s;
}

// The dots of one colour between two lines of the panel: a dot's core is a
// solid 3 by 3 of its colour, which no text's edge draws.
inline std::vector<POINT> DotsOf(const PanelDriver::CGrab& grab, HWND hMain, int nTop, int nBottom, DWORD rgb)
{
    const int nLeft = PanelDriver::PanelLeft(hMain);
    std::vector<POINT> dots;
    for (int y = nTop + 1; y < nBottom - 1; ++y)
        for (int x = nLeft + 1; x < nLeft + PanelDriver::kPanelWidth - 1; ++x)
        {
            bool bSolid = true;
            for (int j = -1; j <= 1 && bSolid; ++j)
                for (int i = -1; i <= 1 && bSolid; ++i)
                    bSolid = grab.At(x + i, y + j) == rgb;
            if (!bSolid)
                continue;
            const bool bKnown = std::any_of(dots.begin(), dots.end(),
                                            [&](const POINT& p) { return abs(p.x - x) <= 8 && abs(p.y - y) <= 8; });
            if (!bKnown)
                dots.push_back({x, y});
        }
    return dots;
}

// Opens the nIndex-th group of the panel's tree and waits until the screen
// shows it open. A click is sent only while the screen shows the group
// closed and no earlier click is still on its way: on a loaded machine the
// repaint comes late, and a second click would close the group again.
// done(grab, marks) may ask for more than the open mark (its rows, say).
template <typename Done>
bool OpenGroup(HWND hMain, size_t nIndex, std::vector<TMark>& marks, Done done, DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    DWORD dwClicked = 0;
    bool bClicked = false;
    for (;;)
    {
        PanelDriver::CGrab grab(hMain);
        marks = MarksOf(grab, hMain);
        if (marks.size() > nIndex && !marks[nIndex].IsClosed() && done(grab, marks))
            return true;
        const DWORD dwNow = GetTickCount();
        if (dwNow - dwStart > dwMs)
            return false;
        if (marks.size() > nIndex && marks[nIndex].IsClosed() && (!bClicked || dwNow - dwClicked > 5000))
        {
            const TMark& m = marks[nIndex];
            LoginDriver::ClickAt(hMain, (m.left + m.right) / 2, (m.top + m.bottom) / 2, 0);
            dwClicked = dwNow;
            bClicked = true;
        }
        Sleep(100);
    }
}

}  // namespace ScreenMarks
