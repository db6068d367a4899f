// What the two-user drivers share: twousers-run has started two clients exactly as the README's `make run`
// starts them, each in a new prefix of its own, and runs a driver once in each prefix, as demo1 and as
// demo2. Every click and key is the X server's own pointer and keyboard (xdotool, run for the driver by
// twousers-run), on windows the driver raises first, since the two clients' windows overlap. The drivers
// follow one script and wait for each other through marks in a shared folder.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../ConfRunKit.h"
#include "chatdlg/tests/endtoend/ChatDriver.h"

namespace TwoUsersKit {

namespace LD = LoginDriver;
using namespace PanelDriver;


const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
const DWORD kPeerMs = 180000;   // the other user's steps, on a loaded machine

struct TUser
{
    const wchar_t* pszAccount;
    const wchar_t* pszPassword;
    const wchar_t* pszName;  // as the other's contact list and chat window name it
    const wchar_t* pszJid;
    int nOwnGroupRow;  // the header of the group the other stands in: demo1 has a department group above it
};
const TUser kDemo1 = {L"demo1", L"Demo-123", L"\x6F14\x793A\x4E00\x53F7", L"demo1@im.demo.velmora.com", 2};
const TUser kDemo2 = {L"demo2", L"Demo-456", L"\x6F14\x793A\x4E8C\x53F7", L"demo2@im.demo.velmora.com", 1};

// Places in the program's windows (client coordinates).
const POINT kGuideNext = {229, 278};
const int kListTop = kTabTop + 40 + 30;
const int kGroupRow = 30;
const int kContactRow = 54;
const int kStateDotX = 84;          // from the panel's left
const POINT kChatInput = {771 / 3, 560 - 40 - 50};
const int kPlacedLeft = 1000;           // demo2's login panel, on the run's 2560-wide screen

inline std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

inline std::wstring Caption(HWND h)
{
    wchar_t sz[256] = {};
    GetWindowTextW(h, sz, 256);
    return sz;
}

inline std::wstring Sync() { return Env(L"TWOUSERS_SYNC") + L"\\"; }
inline std::wstring Role() { return Env(L"TWOUSERS_ROLE"); }

// A mark of this driver's, with the tick it was made at (one clock for the machine).
inline void Mark(const std::wstring& name)
{
    WriteAll(Sync() + Role() + L"." + name + L".tmp", std::to_string(GetTickCount()));
    MoveFileExW((Sync() + Role() + L"." + name + L".tmp").c_str(), (Sync() + Role() + L"." + name).c_str(),
                MOVEFILE_REPLACE_EXISTING);
}

// The other driver's mark as it stands: its tick, or 0 while it has not come.
inline DWORD MarkTick(const std::wstring& other, const std::wstring& name)
{
    return static_cast<DWORD>(strtoul(ReadAll(Sync() + other + L"." + name).c_str(), nullptr, 10));
}

// The other driver's mark: its tick, or 0 when it did not come in time.
inline DWORD WaitMark(const std::wstring& other, const std::wstring& name, DWORD dwMs = kPeerMs)
{
    DWORD dwTick = 0;
    WaitFor([&] { return (dwTick = MarkTick(other, name)) != 0; }, dwMs);
    return dwTick;
}

// The X window behind a top-level window of this process.
inline unsigned long XWindowOf(HWND h)
{
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetPropW(h, L"__wine_x11_whole_window")));
}

// Lines of xdotool's words, run by twousers-run one request at a time, so
// that the other driver's input never falls between a raise and its click.
inline bool XInput(const std::string& lines)
{
    static int s_nRequest = 0;
    const std::wstring base = Sync() + L"input-" + Role() + L"-" + std::to_wstring(++s_nRequest);
    if (!WriteAll(base + L".tmp", lines) || !MoveFileW((base + L".tmp").c_str(), (base + L".req").c_str()))
        return false;
    return WaitFor([&] { return GetFileAttributesW((base + L".done").c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000);
}

// The window to the front first, as the window manager brings it there on the user's click: the two
// clients' windows overlap, and a click must not land on the other's.
inline std::string RaiseLine(HWND hTop)
{
    const unsigned long x = XWindowOf(hTop);
    return x ? "windowactivate --sync " + std::to_string(x) + "\n" : std::string();
}

// What X says of a window: "where" its place and the screen's windows, "place" its place alone.
inline std::string XAsk(const char* pszWhat, HWND h)
{
    const unsigned long x = XWindowOf(h);
    if (!x)
        return "no X window";
    static int s_nAsk = 0;
    const std::wstring base = Sync() + L"input-" + Role() + L"-ask-" + std::to_wstring(++s_nAsk);
    if (!WriteAll(base + L".tmp", std::string(pszWhat) + " " + std::to_string(x) + "\n") ||
        !MoveFileW((base + L".tmp").c_str(), (base + L".req").c_str()))
        return "not asked";
    std::string where;
    WaitFor([&] { return !(where = ReadAll(base + L".where")).empty(); }, 10000);
    DeleteFileW((base + L".where").c_str());
    return where;
}
inline std::string XWhere(HWND h) { return XAsk("where", h); }

// Where X shows a window on the screen. Wine's own idea of a window's place can be
// wrong for a while under a window manager (it took the frame's offset for the place):
// the user sees the window where X has it.
inline bool XPlace(HWND h, RECT& rc)
{
    const std::string s = XAsk("place", h);
    auto Field = [&](const char* pszName, long& n) {
        const size_t at = s.find(pszName);
        return at != std::string::npos && sscanf(s.c_str() + at + strlen(pszName), "%ld", &n) == 1;
    };
    long x = 0, y = 0, cx = 0, cy = 0;
    if (!Field("Absolute upper-left X:", x) || !Field("Absolute upper-left Y:", y) || !Field("Width:", cx) ||
        !Field("Height:", cy) || s.find("IsViewable") == std::string::npos)
        return false;
    rc = RECT{x, y, x + cx, y + cy};
    return true;
}

inline POINT ScreenOf(HWND h, POINT pt)
{
    ClientToScreen(h, &pt);
    return pt;
}

inline std::string At(HWND h, POINT pt)
{
    const POINT s = ScreenOf(h, pt);
    return std::to_string(s.x) + " " + std::to_string(s.y);
}

// A point of a window's part, from the top window's X window: right wherever Wine thinks that window stands.
inline std::string AtIn(HWND hTop, HWND h, POINT pt)
{
    const unsigned long x = XWindowOf(hTop);
    RECT rc = {};
    if (!x || !GetWindowRect(hTop, &rc))
        return At(h, pt);
    const POINT s = ScreenOf(h, pt);
    return "--window " + std::to_string(x) + " " + std::to_string(s.x - rc.left) + " " + std::to_string(s.y - rc.top);
}

// Wine takes a click's place on the screen from X, then finds the window under it by its own idea of where
// windows stand. Under the window manager that idea can stay behind (a first-start guide sat at 0,0 for Wine
// while X showed it centred, and a minute of clicks on it went beside it); Wine hears a window's place again
// whenever the manager configures it. So when the two disagree, X is asked to move the window to where it
// already stands, and the click waits for them to agree. What was seen goes to pSeen.
inline bool PlacesAgree(HWND hTop, std::string* pSeen = nullptr)
{
    RECT rcX = {}, rcWine = {};
    bool bShown = false;
    auto Agree = [&] {
        bShown = XPlace(hTop, rcX);
        return bShown && GetWindowRect(hTop, &rcWine) && rcX.left == rcWine.left && rcX.top == rcWine.top;
    };
    if (Agree())
        return true;
    const unsigned long x = XWindowOf(hTop);
    auto Say = [&](const char* pszWhen) {
        if (pSeen)
            *pSeen += std::string(pszWhen) + ": Wine " + std::to_string(rcWine.left) + "," + std::to_string(rcWine.top) +
                      (bShown ? ", X " + std::to_string(rcX.left) + "," + std::to_string(rcX.top) : ", X shows it not") +
                      "; ";
    };
    // A move the manager has begun reaches Wine on its own a moment later, and
    // a window that slides in moves for Wine until it stands.
    const RECT rcFirst = rcWine;
    if (WaitFor(Agree, 1000) || (!EqualRect(&rcFirst, &rcWine) && WaitFor(Agree, 3000)))
        return true;
    Say("apart");
    for (int nTry = 0; x && bShown && nTry < 3; ++nTry)
    {
        XInput("windowmove " + std::to_string(x) + " " + std::to_string(rcX.left) + " " + std::to_string(rcX.top) +
               "\n");
        const bool bAgree = WaitFor(Agree, 3000);
        Say(bAgree ? "after X's move" : "still after X's move");
        if (bAgree)
            return true;
    }
    return false;
}

// A user's click: the window to the top, the pointer there, a moment for the
// hover a button waits for, the click.
inline bool Click(HWND hTop, HWND h, POINT pt, int nClicks = 1)
{
    std::string seen;
    PlacesAgree(hTop, &seen);
    if (!seen.empty())
        printf("twousers %ls: Wine and X placed the window apart: %s\n", Role().c_str(), seen.c_str());
    return XInput(RaiseLine(hTop) + "mousemove --sync " + AtIn(hTop, h, pt) + "\nsleep 0.3\nclick --repeat " +
                  std::to_string(nClicks) + " --delay 80 1\n");
}

// A question on the screen where it stands, drawn and no longer moving: a box is
// made, placed over its owner and painted in steps, and a click before the last
// one lands on whatever stood there.
// bWhite: the window's top row and bottom corner are white where it is drawn.
inline bool WaitDrawn(HWND h, bool bWhite = true, DWORD dwMs = 10000)
{
    RECT rcLast = {};
    return WaitFor(
        [&] {
            RECT rc = {}, rcClient = {};
            if (!XPlace(h, rc))
                GetWindowRect(h, &rc);
            GetClientRect(h, &rcClient);
            const bool bSame = EqualRect(&rc, &rcLast) != FALSE;
            rcLast = rc;
            if (!bSame || !IsWindowVisible(h) || !bWhite)
                return bSame && IsWindowVisible(h);
            const CGrab grab(rc);
            return grab.At(rcClient.right / 2, 8) == 0xFFFFFF && grab.At(8, rcClient.bottom - 8) == 0xFFFFFF;
        },
        dwMs);
}

// Where keys would go now: X hands them to the window that has its keyboard, the program to its focus.
struct TKeys
{
    unsigned long xFocus = 0, xActive = 0;
    HWND hFocus = nullptr;
    std::string x;
};
inline TKeys KeysNow(HWND hMain)
{
    TKeys k;
    k.x = XAsk("focus", hMain);
    sscanf(k.x.c_str(), "focus %lu active %lu", &k.xFocus, &k.xActive);
    GUITHREADINFO gti = {};
    gti.cbSize = sizeof(gti);
    if (GetGUIThreadInfo(GetWindowThreadProcessId(hMain, nullptr), &gti))
        k.hFocus = gti.hwndFocus;
    return k;
}

inline std::string Describe(const TKeys& k, HWND hMain)
{
    wchar_t sz[64] = L"none";
    if (k.hFocus)
        GetClassNameW(k.hFocus, sz, 64);
    return "X says " + k.x + " (this window " + std::to_string(XWindowOf(hMain)) + "), the program's focus " +
           Utf8(sz);
}

// Whether keys typed now reach the window, and in it the given field (any, when none is given): the window
// manager hands the X keyboard to a window clicked on its own time, which on a loaded machine comes after the
// program has taken the click, and keys typed before it go to the window that had it (the other user's).
inline bool KeysReach(HWND hTop, HWND hField, TKeys& keys, DWORD dwMs = 5000)
{
    const unsigned long x = XWindowOf(hTop);
    return WaitFor(
        [&] {
            keys = KeysNow(hTop);
            return x && keys.xFocus == x && (hField ? keys.hFocus == hField : GetForegroundWindow() == hTop);
        },
        dwMs);
}

inline bool Type(const std::string& text) { return XInput("type --delay 30 -- " + text + "\n"); }

// A click into a box of the window, then the text: keys go to the window in front, so the user types once
// the click has brought the window there (a window opened by a notice is not in front until clicked).
inline bool ClickAndType(HWND hTop, POINT pt, const std::string& text)
{
    for (int nTry = 0; nTry < 3; ++nTry)
    {
        Click(hTop, hTop, pt);
        TKeys keys;
        if (KeysReach(hTop, nullptr, keys))
            return Type(text);
    }
    return false;
}
inline bool Key(const char* pszKey) { return XInput(std::string("key ") + pszKey + "\n"); }

// A drag from one point to another in steps, the button held.
inline bool Drag(HWND hTop, HWND h, POINT from, POINT to)
{
    // The press is held a moment before the pointer moves: a caption drag is
    // the window manager's, and a loaded machine starts it late.
    std::string lines = RaiseLine(hTop) + "mousemove --sync " + At(h, from) + "\nmousedown 1\nsleep 0.2\n";
    for (int i = 1; i <= 8; ++i)
        lines += "mousemove --sync " + At(h, POINT{from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8}) +
                 "\nsleep 0.05\n";
    return XInput(lines + "mouseup 1\n");
}

inline HWND EditField(HWND hMain)
{
    HWND hEdit = nullptr;
    EnumChildWindows(hMain, LD::FindEditField, reinterpret_cast<LPARAM>(&hEdit));
    return hEdit;
}

inline std::wstring TextOf(HWND h)
{
    wchar_t sz[256] = {};
    SendMessageTimeoutW(h, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(sz), SMTO_ABORTIFHUNG, 2000, nullptr);
    return sz;
}

// A box of the login form: a click opens its edit field, the text is typed
// into it and read back. What each try saw goes to seen.
inline bool TypeIntoBox(HWND hMain, POINT box, const wchar_t* pszText, std::string& seen)
{
    for (int nTry = 0; nTry < 3; ++nTry)
    {
        seen += "\ntry " + std::to_string(nTry + 1) + ": ";
        HWND hEdit = nullptr;
        if (!Click(hMain, hMain, box))
        {
            seen += "the click was not run";
            continue;
        }
        if (!WaitFor([&] { return (hEdit = EditField(hMain)) != nullptr; }, 5000))
        {
            seen += "no edit field opened; " + Describe(KeysNow(hMain), hMain);
            continue;
        }
        TKeys keys;
        const bool bReach = KeysReach(hMain, hEdit, keys);
        seen += "an edit field opened; " + Describe(keys, hMain);
        if (!bReach)
            continue;
        XInput("key ctrl+a BackSpace\n");
        Type(Utf8(pszText));
        if (WaitFor([&] { return TextOf(hEdit) == pszText; }, 3000))
            return true;
        seen += "; read back \"" + Utf8(TextOf(hEdit)) + "\"" + (IsWindow(hEdit) ? "" : ", the field closed") +
                "; after the typing " + Describe(KeysNow(hMain), hMain);
    }
    return false;
}

struct TFind
{
    DWORD dwPid;
    const wchar_t* pszClass;
    std::vector<HWND>* pOut;
};

// EnumWindows calls back by the system's calling convention, which a lambda does not have in 32 bits.
inline BOOL CALLBACK CollectShown(HWND h, LPARAM lp)
{
    auto* f = reinterpret_cast<TFind*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(h, &dwPid);
    wchar_t sz[64] = {};
    GetClassNameW(h, sz, 64);
    if ((!f->dwPid || dwPid == f->dwPid) && (!f->pszClass || wcscmp(sz, f->pszClass) == 0) && IsWindowVisible(h))
        f->pOut->push_back(h);
    return TRUE;
}

// The windows of a class this process shows, by caption when one is given.
inline std::vector<HWND> Shown(DWORD dwPid, const wchar_t* pszClass, const wchar_t* pszCaptionPart = nullptr)
{
    std::vector<HWND> out;
    TFind find = {dwPid, pszClass, &out};
    EnumWindows(CollectShown, reinterpret_cast<LPARAM>(&find));
    if (pszCaptionPart)
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [&](HWND h) { return Caption(h).find(pszCaptionPart) == std::wstring::npos; }),
                  out.end());
    return out;
}

// Whether the chat with that peer holds a record with the text, in this user's own files.
inline bool Holds(const std::wstring& account, const wchar_t* pszPeerJid, const std::string& text)
{
    const std::wstring wide(text.begin(), text.end());
    for (const TChatRecordItem& r : ChatDriver::StoredChatRecords(pszPeerJid, nullptr, Utf8(account)))
        if (wcsstr(r.szText, wide.c_str()))
            return true;
    return false;
}

inline int Chroma(DWORD rgb, int* pR = nullptr, int* pG = nullptr, int* pB = nullptr)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (pR)
        *pR = r, *pG = g, *pB = b;
    return std::max({r, g, b}) - std::min({r, g, b});
}

// The state dot of a contact row: 'g' online (green), 'b' in a conference (blue), 'o' offline (grey), 0 none.
inline char DotAt(const CGrab& grab, int x, int y)
{
    int nGreen = 0, nBlue = 0, nGrey = 0;
    for (int j = y - 10; j <= y + 4; ++j)
        for (int i = x - 5; i <= x + 5; ++i)
        {
            int r, g, b;
            const int c = Chroma(grab.At(i, j), &r, &g, &b);
            if (c > 60 && g > r && g > b)
                ++nGreen;
            else if (c > 60 && b > r && b > g)
                ++nBlue;
            else if (c < 20 && r > 120 && r < 215)
                ++nGrey;
        }
    return nGreen > 6 ? 'g' : nBlue > 6 ? 'b' : nGrey > 6 ? 'o' : 0;
}

inline int RowCenter(int nGroupRow, int nContact)
{
    return kListTop + (nGroupRow + 1) * kGroupRow + nContact * kContactRow + kContactRow / 2;
}

// The dots of the rows of the group opened at that header, top down.
inline std::string Dots(HWND hMain, int nGroupRow)
{
    const CGrab grab(hMain);
    RECT rc = {};
    GetClientRect(hMain, &rc);
    std::string dots;
    for (int n = 0; n < 4; ++n)
        if (char c = DotAt(grab, PanelLeft(hMain) + kStateDotX, RowCenter(nGroupRow, n) - 6))
            dots += c;
    return dots;
}

inline int CountIn(const CGrab& grab, int x, int y, int cx, int cy, bool (*pred)(DWORD))
{
    int n = 0;
    for (int j = y; j < y + cy; ++j)
        for (int i = x; i < x + cx; ++i)
            n += pred(grab.At(i, j)) ? 1 : 0;
    return n;
}

class TwoUsers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Env(L"TWOUSERS_SYNC").empty()) << "run by twousers-run";
        m_bOne = Role() == L"demo1";
        m_me = m_bOne ? kDemo1 : kDemo2;
        m_other = m_bOne ? kDemo2 : kDemo1;
        m_strOther = m_bOne ? L"demo2" : L"demo1";
    }

    void Shot(HWND h, const wchar_t* pszWhat) const { CGrab(h).Save((Role() + L"-" + pszWhat).c_str()); }

    // From the program's first window to both users in, each seeing the other online: demo2 moves its
    // login panel aside, demo1 logs in first and sees demo2 offline, then demo2 logs in.
    void LogInBoth()
    {
        ASSERT_TRUE(WaitFor([&] { return (m_dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";

        // The first start's guide, paged through as the user does. The two guides open in the same place,
        // one over the other: demo2 waits for demo1's to go, so that no click lands on the other's guide.
        if (!m_bOne)
        {
            ASSERT_NE(0u, WaitMark(L"demo1", L"guided")) << "demo1's guide did not close";
        }
        if (HWND hGuide = LD::WaitWindow(m_dwPid, 0, L"CVlStartDlg", 20000))
        {
            const DWORD dwStart = GetTickCount();
            while (IsWindow(hGuide) && IsWindowVisible(hGuide) && GetTickCount() - dwStart < kStepMs)
                Click(hGuide, hGuide, kGuideNext);
            if (IsWindow(hGuide) && IsWindowVisible(hGuide))
            {
                Shot(GetDesktopWindow(), L"guide-screen");
                RECT rc = {};
                GetWindowRect(hGuide, &rc);
                FAIL() << "the guide did not close; at " << rc.left << "," << rc.top << "," << rc.right << ","
                       << rc.bottom << "; X says:\n" << XWhere(hGuide);
            }
        }
        if (m_bOne)
            Mark(L"guided");
        m_hMain = LD::WaitWindow(m_dwPid, 0, L"CMainFrameWnd", kStepMs);
        ASSERT_NE(nullptr, m_hMain) << "no main window" << LD::ShownWindows(m_dwPid);
        Sleep(500);

        // Both start in the same place: demo2 drags its login panel aside, far enough that its main window, which
        // grows to the left of the panel, stays clear of demo1's.
        if (!m_bOne)
        {
            RECT rc = {};
            GetWindowRect(m_hMain, &rc);
            const int dx = kPlacedLeft - rc.left;
            const auto moved = [&] { RECT r = {}; GetWindowRect(m_hMain, &r); return r.left < rc.left - 600; };
            // A drag that did not take leaves the panel where it stood: as a user, drag it again.
            bool bMoved = false;
            for (int nTry = 0; nTry < 3 && !bMoved; ++nTry)
            {
                RECT rcNow = {};
                GetWindowRect(m_hMain, &rcNow);
                if (rcNow.left == rc.left)
                    ASSERT_TRUE(Drag(m_hMain, m_hMain, POINT{60, 17}, POINT{60 + dx, 17}));
                bMoved = WaitFor(moved, 5000);
            }
            if (!bMoved)
            {
                RECT r = {};
                GetWindowRect(m_hMain, &r);
                FAIL() << "the login panel did not move: at " << r.left << "," << r.top << " after three drags from "
                       << rc.left << "," << rc.top << "; X says:\n" << XWhere(m_hMain);
            }
            Mark(L"placed");
            // demo1 logs in first and sees demo2 offline; demo2 follows.
            ASSERT_NE(0u, WaitMark(L"demo1", L"sees-offline")) << "demo1 did not get in";
        }
        else
            ASSERT_NE(0u, WaitMark(L"demo2", L"placed")) << "demo2's login panel did not move aside";
        std::string seen;
        ASSERT_TRUE(TypeIntoBox(m_hMain, LD::kAccountBox, m_me.pszAccount, seen)) << "the account box took no text:" << seen;
        seen.clear();
        ASSERT_TRUE(TypeIntoBox(m_hMain, LD::kPwdBox, m_me.pszPassword, seen)) << "the password box took no text:" << seen;
        const DWORD dwClick = GetTickCount();
        ASSERT_TRUE(Click(m_hMain, m_hMain, LD::kLoginButton));
        ASSERT_TRUE(WaitFor([&] { return LD::ReadIni(L"UserNum", L"Num0") == m_me.pszAccount; }, kStepMs))
            << "no main panel after the login" << LD::ShownWindows(m_dwPid);
        ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(m_hMain), PanelLeft(m_hMain)) == 0; }, kStepMs));
        printf("twousers %ls: login click to the main panel %lu ms\n", m_me.pszAccount,
               static_cast<unsigned long>(GetTickCount() - dwClick));
        Mark(L"in");

        // The own contacts' group, opened: the other user's state dot.
        Sleep(1000);  // the roster arrives after the panel
        Click(m_hMain, m_hMain, POINT{PanelLeft(m_hMain) + kPanelWidth / 2, kListTop + m_me.nOwnGroupRow * kGroupRow + kGroupRow / 2});
        if (m_bOne)
        {
            ASSERT_TRUE(WaitFor([&] { return Dots(m_hMain, m_me.nOwnGroupRow).find('o') != std::string::npos; }, kStepMs))
                << "demo2 is not shown offline before it logs in: dots " << Dots(m_hMain, m_me.nOwnGroupRow);
            Shot(m_hMain, L"other-offline");
            Mark(L"sees-offline");
            const DWORD dwIn = WaitMark(L"demo2", L"in");
            ASSERT_NE(0u, dwIn) << "demo2 did not log in";
            ASSERT_TRUE(WaitFor([&] { return Dots(m_hMain, m_me.nOwnGroupRow).find('o') == std::string::npos && Dots(m_hMain, m_me.nOwnGroupRow).size() >= 2; },
                                kStepMs))
                << "demo2 is not shown online: dots " << Dots(m_hMain, m_me.nOwnGroupRow);
            printf("twousers demo1: demo2's presence seen %ld ms after its main panel\n",
                   static_cast<long>(GetTickCount() - dwIn));
        }
        else
            ASSERT_TRUE(WaitFor([&] { const std::string d = Dots(m_hMain, m_me.nOwnGroupRow); return d.size() >= 2 && d.find('o') == std::string::npos; },
                                kStepMs))
                << "demo1 is not shown online: dots " << Dots(m_hMain, m_me.nOwnGroupRow);
        Shot(m_hMain, L"other-online");
        Mark(L"sees-online");
        ASSERT_NE(0u, WaitMark(m_strOther, L"sees-online"));
    }

    // The chat with the other user, opened from the own contacts' group with a double click on its row
    // (the own account may stand above it); null when none opened.
    HWND OpenChatFromList()
    {
        HWND hChat = nullptr;
        for (int nTry = 0; nTry < 3 && !hChat; ++nTry)
            for (int n = 0; n < 2 && !hChat; ++n)
            {
                Click(m_hMain, m_hMain, POINT{PanelLeft(m_hMain) + kPanelWidth / 2, RowCenter(m_me.nOwnGroupRow, n)}, 2);
                WaitFor([&] { const auto w = Shown(m_dwPid, L"CChatDlgWnd", m_other.pszName); return !w.empty() && (hChat = w[0]); },
                        5000);
            }
        return hChat;
    }

    bool m_bOne = false;
    TUser m_me = {}, m_other = {};
    std::wstring m_strOther;
    DWORD m_dwPid = 0;
    HWND m_hMain = nullptr;
};
}  // namespace TwoUsersKit
