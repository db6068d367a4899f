// Two users on one machine, driven from outside their programs: twousers-run
// has started two clients exactly as the README's `make run` starts them,
// each in a new prefix of its own, and runs this driver once in each prefix,
// as demo1 and as demo2. Every click and key is the X server's own pointer and
// keyboard (xdotool, run for the driver by twousers-run), on windows the
// driver raises first, since the two clients' windows overlap. The drivers
// follow one script and wait for each other through marks in a shared folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../ConfRunKit.h"
#include "chatdlg/tests/endtoend/ChatDriver.h"
#include "chatdlg/tests/endtoend/ChatToolBar.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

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
const POINT kCallButton = ChatToolBar::Centre(ChatToolBar::kCallLeft);
const POINT kPopButton = {195, 155};   // "view message" of the message notice
const POINT kCallReply = {120, 149};    // "reply" of the incoming call's notice
const POINT kConfirmYes = {226, 213};   // the yes of a 400 x 250 question
const int kPlacedLeft = 1000;           // demo2's login panel, on the run's 2560-wide screen
const int kDataButtonFromCentre = 70;   // the data collaboration's button in the video bar
const int kBarIconsUp = 41;             // the bar's icons, up from the window's bottom
const wchar_t kPrompt[] = L"\x63D0\x793A";                   // the program's questions
const wchar_t kBoardCaption[] = L"\x6570\x636E\x534F\x4F5C";   // the data collaboration's board

std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring Caption(HWND h)
{
    wchar_t sz[256] = {};
    GetWindowTextW(h, sz, 256);
    return sz;
}

std::wstring Sync() { return Env(L"TWOUSERS_SYNC") + L"\\"; }
std::wstring Role() { return Env(L"TWOUSERS_ROLE"); }

// A mark of this driver's, with the tick it was made at (one clock for the machine).
void Mark(const std::wstring& name)
{
    WriteAll(Sync() + Role() + L"." + name + L".tmp", std::to_string(GetTickCount()));
    MoveFileExW((Sync() + Role() + L"." + name + L".tmp").c_str(), (Sync() + Role() + L"." + name).c_str(),
                MOVEFILE_REPLACE_EXISTING);
}

// The other driver's mark: its tick, or 0 when it did not come in time.
DWORD WaitMark(const std::wstring& other, const std::wstring& name, DWORD dwMs = kPeerMs)
{
    const std::wstring path = Sync() + other + L"." + name;
    DWORD dwTick = 0;
    WaitFor([&] { return (dwTick = static_cast<DWORD>(strtoul(ReadAll(path).c_str(), nullptr, 10))) != 0; }, dwMs);
    return dwTick;
}

// The X window behind a top-level window of this process.
unsigned long XWindowOf(HWND h)
{
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetPropW(h, L"__wine_x11_whole_window")));
}

// Lines of xdotool's words, run by twousers-run one request at a time, so
// that the other driver's input never falls between a raise and its click.
bool XInput(const std::string& lines)
{
    static int s_nRequest = 0;
    const std::wstring base = Sync() + L"input-" + Role() + L"-" + std::to_wstring(++s_nRequest);
    if (!WriteAll(base + L".tmp", lines) || !MoveFileW((base + L".tmp").c_str(), (base + L".req").c_str()))
        return false;
    return WaitFor([&] { return GetFileAttributesW((base + L".done").c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000);
}

// The window to the front first, as the window manager brings it there on the user's click: the two
// clients' windows overlap, and a click must not land on the other's.
std::string RaiseLine(HWND hTop)
{
    const unsigned long x = XWindowOf(hTop);
    return x ? "windowactivate --sync " + std::to_string(x) + "\n" : std::string();
}

POINT ScreenOf(HWND h, POINT pt)
{
    ClientToScreen(h, &pt);
    return pt;
}

std::string At(HWND h, POINT pt)
{
    const POINT s = ScreenOf(h, pt);
    return std::to_string(s.x) + " " + std::to_string(s.y);
}

// A user's click: the window to the top, the pointer there, a moment for the
// hover a button waits for, the click.
bool Click(HWND hTop, HWND h, POINT pt, int nClicks = 1)
{
    return XInput(RaiseLine(hTop) + "mousemove --sync " + At(h, pt) + "\nsleep 0.3\nclick --repeat " +
                  std::to_string(nClicks) + " --delay 80 1\n");
}

bool Type(const std::string& text) { return XInput("type --delay 30 -- " + text + "\n"); }

// A click into a box of the window, then the text: keys go to the window in front, so the user types once
// the click has brought the window there (a window opened by a notice is not in front until clicked).
bool ClickAndType(HWND hTop, POINT pt, const std::string& text)
{
    for (int nTry = 0; nTry < 3; ++nTry)
    {
        Click(hTop, hTop, pt);
        if (WaitFor([&] { return GetForegroundWindow() == hTop; }, 5000))
            return Type(text);
    }
    return false;
}
bool Key(const char* pszKey) { return XInput(std::string("key ") + pszKey + "\n"); }

// A drag from one point to another in steps, the button held.
bool Drag(HWND hTop, HWND h, POINT from, POINT to)
{
    std::string lines = RaiseLine(hTop) + "mousemove --sync " + At(h, from) + "\nmousedown 1\n";
    for (int i = 1; i <= 8; ++i)
        lines += "mousemove --sync " + At(h, POINT{from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8}) +
                 "\nsleep 0.05\n";
    return XInput(lines + "mouseup 1\n");
}

HWND EditField(HWND hMain)
{
    HWND hEdit = nullptr;
    EnumChildWindows(hMain, LD::FindEditField, reinterpret_cast<LPARAM>(&hEdit));
    return hEdit;
}

std::wstring TextOf(HWND h)
{
    wchar_t sz[256] = {};
    SendMessageTimeoutW(h, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(sz), SMTO_ABORTIFHUNG, 2000, nullptr);
    return sz;
}

// A box of the login form: a click opens its edit field, the text is typed
// into it and read back.
bool TypeIntoBox(HWND hMain, POINT box, const wchar_t* pszText)
{
    for (int nTry = 0; nTry < 3; ++nTry)
    {
        HWND hEdit = nullptr;
        if (!Click(hMain, hMain, box) || !WaitFor([&] { return (hEdit = EditField(hMain)) != nullptr; }, 5000))
            continue;
        XInput("key ctrl+a BackSpace\n");
        Type(Utf8(pszText));
        if (WaitFor([&] { return TextOf(hEdit) == pszText; }, 3000))
            return true;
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
BOOL CALLBACK CollectShown(HWND h, LPARAM lp)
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
std::vector<HWND> Shown(DWORD dwPid, const wchar_t* pszClass, const wchar_t* pszCaptionPart = nullptr)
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
bool Holds(const std::wstring& account, const wchar_t* pszPeerJid, const std::string& text)
{
    const std::wstring wide(text.begin(), text.end());
    for (const TChatRecordItem& r : ChatDriver::StoredChatRecords(pszPeerJid, nullptr, Utf8(account)))
        if (wcsstr(r.szText, wide.c_str()))
            return true;
    return false;
}

int Chroma(DWORD rgb, int* pR = nullptr, int* pG = nullptr, int* pB = nullptr)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (pR)
        *pR = r, *pG = g, *pB = b;
    return std::max({r, g, b}) - std::min({r, g, b});
}

// The state dot of a contact row: 'g' online (green), 'b' in a conference (blue), 'o' offline (grey), 0 none.
char DotAt(const CGrab& grab, int x, int y)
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

int RowCenter(int nGroupRow, int nContact)
{
    return kListTop + (nGroupRow + 1) * kGroupRow + nContact * kContactRow + kContactRow / 2;
}

// The dots of the rows of the group opened at that header, top down.
std::string Dots(HWND hMain, int nGroupRow)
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

// Red, as the hang-up button is.
bool IsRed(DWORD rgb)
{
    int r, g, b;
    return Chroma(rgb, &r, &g, &b) > 100 && r > g + 80 && r > b + 80;
}

int CountIn(const CGrab& grab, int x, int y, int cx, int cy, bool (*pred)(DWORD))
{
    int n = 0;
    for (int j = y; j < y + cy; ++j)
        for (int i = x; i < x + cx; ++i)
            n += pred(grab.At(i, j)) ? 1 : 0;
    return n;
}

// In a call, the panel shows the call's strip with its red hang-up button.
bool ShowsCall(HWND hMain)
{
    RECT rc = {};
    GetClientRect(hMain, &rc);
    const CGrab grab(hMain);
    const int nLeft = PanelLeft(hMain);
    return CountIn(grab, nLeft, 0, rc.right - nLeft, rc.bottom, IsRed) > 150;
}

bool IsInk(DWORD rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r + g + b < 300;
}

class TwoUsers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Env(L"TWOUSERS_SYNC").empty()) << "run by twousers-run";
        const bool bOne = Role() == L"demo1";
        m_me = bOne ? kDemo1 : kDemo2;
        m_other = bOne ? kDemo2 : kDemo1;
        m_strOther = bOne ? L"demo2" : L"demo1";
    }

    void Shot(HWND h, const wchar_t* pszWhat) const { CGrab(h).Save((Role() + L"-" + pszWhat).c_str()); }

    // The program's questions: its message boxes and the hang-up's confirmation.
    std::vector<HWND> Questions() const
    {
        std::vector<HWND> w = Shown(m_dwPid, nullptr, kPrompt);
        for (HWND h : Shown(m_dwPid, nullptr, L"CQuitConfDlg"))
            w.push_back(h);
        return w;
    }

    TUser m_me = {}, m_other = {};
    std::wstring m_strOther;
    DWORD m_dwPid = 0;
    HWND m_hMain = nullptr;
};

}  // namespace

TEST_F(TwoUsers, SeeEachOtherChatCallAndShareAWhiteboard)
{
    const bool bOne = Role() == L"demo1";
    ASSERT_TRUE(WaitFor([&] { return (m_dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";

    // The first start's guide, paged through as the user does.
    if (HWND hGuide = LD::WaitWindow(m_dwPid, 0, L"CVlStartDlg", 20000))
        for (int n = 0; n < 8 && IsWindow(hGuide) && IsWindowVisible(hGuide); ++n)
            Click(hGuide, hGuide, kGuideNext);
    m_hMain = LD::WaitWindow(m_dwPid, 0, L"CMainFrameWnd", kStepMs);
    ASSERT_NE(nullptr, m_hMain) << "no main window" << LD::ShownWindows(m_dwPid);
    Sleep(500);

    // Both start in the same place: demo2 drags its login panel aside, far enough that its main window, which
    // grows to the left of the panel, stays clear of demo1's.
    if (!bOne)
    {
        RECT rc = {};
        GetWindowRect(m_hMain, &rc);
        const int dx = kPlacedLeft - rc.left;
        ASSERT_TRUE(Drag(m_hMain, m_hMain, POINT{60, 17}, POINT{60 + dx, 17}));
        ASSERT_TRUE(WaitFor([&] { RECT r = {}; GetWindowRect(m_hMain, &r); return r.left < rc.left - 600; }, 10000))
            << "the login panel did not move";
        Mark(L"placed");
        // demo1 logs in first and sees demo2 offline; demo2 follows.
        ASSERT_NE(0u, WaitMark(L"demo1", L"sees-offline")) << "demo1 did not get in";
    }
    else
        ASSERT_NE(0u, WaitMark(L"demo2", L"placed")) << "demo2's login panel did not move aside";
    ASSERT_TRUE(TypeIntoBox(m_hMain, LD::kAccountBox, m_me.pszAccount)) << "the account box took no text";
    ASSERT_TRUE(TypeIntoBox(m_hMain, LD::kPwdBox, m_me.pszPassword)) << "the password box took no text";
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
    if (bOne)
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

    // demo2 opens the chat from its list and writes; demo1 opens it from the notice.
    HWND hChat = nullptr;
    const std::string hello = "hello from demo2", reply = "hello back from demo1";
    if (!bOne)
    {
        for (int nTry = 0; nTry < 3 && !hChat; ++nTry)
            for (int n = 0; n < 2 && !hChat; ++n)
            {
                Click(m_hMain, m_hMain, POINT{PanelLeft(m_hMain) + kPanelWidth / 2, RowCenter(m_me.nOwnGroupRow, n)}, 2);
                WaitFor([&] { return !(Shown(m_dwPid, L"CChatDlgWnd", m_other.pszName).empty()) &&
                                     (hChat = Shown(m_dwPid, L"CChatDlgWnd", m_other.pszName)[0]) != nullptr; },
                        5000);
            }
        ASSERT_NE(nullptr, hChat) << "no chat window for demo1" << LD::ShownWindows(m_dwPid);
        ASSERT_TRUE(ClickAndType(hChat, kChatInput, hello)) << "the chat window never came to the front";
        Key("Return");
        Mark(L"sent");
        ASSERT_TRUE(WaitFor([&] { return Holds(m_me.pszAccount, m_other.pszJid, reply); }, kPeerMs))
            << "demo1's reply never came";
        Shot(hChat, L"chat");
    }
    else
    {
        const DWORD dwSent = WaitMark(L"demo2", L"sent");
        ASSERT_NE(0u, dwSent) << "demo2 sent nothing";
        HWND hPop = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<HWND> pops = ConfRunKit::ShownPops(m_dwPid);
            return !pops.empty() && (hPop = pops.back()) != nullptr;
        }, kStepMs)) << "no notice of demo2's message";
        printf("twousers demo1: demo2's message shown %ld ms after it was sent\n", static_cast<long>(GetTickCount() - dwSent));
        Shot(hPop, L"message-notice");
        for (int nTry = 0; nTry < 5 && !hChat; ++nTry)
        {
            if (IsWindow(hPop) && IsWindowVisible(hPop))
                Click(hPop, hPop, kPopButton);
            WaitFor([&] { const auto w = Shown(m_dwPid, L"CChatDlgWnd", m_other.pszName); return !w.empty() && (hChat = w[0]); },
                    4000);
        }
        ASSERT_NE(nullptr, hChat) << "the notice opened no chat window" << LD::ShownWindows(m_dwPid);
        EXPECT_TRUE(WaitFor([&] { return Holds(m_me.pszAccount, m_other.pszJid, hello); }, 10000))
            << "demo2's message is not among demo1's records";
        ASSERT_TRUE(ClickAndType(hChat, kChatInput, reply)) << "the chat window never came to the front";
        Key("Return");
        Shot(hChat, L"chat");
    }
    Mark(L"chatted");
    ASSERT_NE(0u, WaitMark(m_strOther, L"chatted"));

    // demo2 calls demo1 from the chat window; demo1 answers from the call's notice.
    if (!bOne)
    {
        // The call button is blue once it can call; once clicked, the hang-up button takes its place.
        const auto callable = [&] {
            const CGrab grab(hChat);
            return CountIn(grab, ChatToolBar::kCallLeft, ChatToolBar::kTop, ChatToolBar::kButton, ChatToolBar::kButton,
                           IsBlue) > 15;
        };
        ASSERT_TRUE(WaitFor(callable, kStepMs)) << "the chat's call button never became usable";
        Shot(hChat, L"before-call");
        Mark(L"calling");
        bool bPlaced = false;
        for (int nTry = 0; nTry < 3 && !bPlaced; ++nTry)
        {
            ASSERT_TRUE(Click(hChat, hChat, kCallButton));
            bPlaced = WaitFor([&] { return !callable(); }, 5000);
        }
        ASSERT_TRUE(bPlaced) << "the call button took no click";
    }
    else
    {
        const DWORD dwCalling = WaitMark(L"demo2", L"calling");
        int nShot = 0;
        // The call's notice slides in at the screen's foot, and other notices may come meanwhile: the user
        // answers on the notice of the answer's size once it stands still with its button on the screen.
        const int nScreenBottom = GetSystemMetrics(SM_CYSCREEN);
        std::string seen;   // the notices met on the way, for a failure's message
        WaitFor([&] {
            for (HWND h : ConfRunKit::ShownPops(m_dwPid))
            {
                RECT rc = {}, rcWnd = {}, rcLater = {};
                GetClientRect(h, &rc);
                GetWindowRect(h, &rcWnd);
                Sleep(300);
                GetWindowRect(h, &rcLater);
                const std::string line = std::to_string(reinterpret_cast<ULONG_PTR>(h)) + " client " +
                    std::to_string(rc.right) + "x" + std::to_string(rc.bottom) + " at " + std::to_string(rcWnd.left) +
                    "," + std::to_string(rcWnd.top) + " then " + std::to_string(rcLater.top);
                if (seen.find(line + " ") == std::string::npos)
                    seen += line + " (" + std::to_string(static_cast<long>(GetTickCount() - dwCalling)) + " ms)\n";
                if (rc.right == 260 && rc.bottom == 180 && rcWnd.top == rcLater.top &&
                    ScreenOf(h, kCallReply).y + 10 <= nScreenBottom)
                {
                    Shot(h, (L"call-notice-" + std::to_wstring(++nShot)).c_str());
                    Click(h, h, kCallReply);
                    if (WaitFor([&] { return ShowsCall(m_hMain); }, 3000))
                        return true;
                    seen += "clicked at " + std::to_string(static_cast<long>(GetTickCount() - dwCalling)) + " ms, " +
                            (IsWindowVisible(h) ? "still shown\n" : "gone\n");
                }
            }
            return ShowsCall(m_hMain);
        }, kPeerMs);
        if (!ShowsCall(m_hMain))
            printf("twousers demo1: the notices seen while the call rang:\n%s", seen.c_str());
    }
    // The user looks at the main window: its call's strip may stand under the chat window.
    XInput(RaiseLine(m_hMain));
    if (!WaitFor([&] { return ShowsCall(m_hMain); }, kStepMs))
    {
        Shot(GetDesktopWindow(), L"no-call");
        FAIL() << "the main window shows no call";
    }
    Shot(m_hMain, L"call");
    Mark(L"in-call");
    ASSERT_NE(0u, WaitMark(m_strOther, L"in-call"));

    // demo2 starts the data collaboration from the video bar and confirms; both see a board.
    if (!bOne)
    {
        RECT rc = {};
        GetClientRect(m_hMain, &rc);
        const int nVideoWidth = PanelLeft(m_hMain);
        HWND hAsk = nullptr;
        for (int nTry = 0; nTry < 3 && !hAsk; ++nTry)
        {
            Click(m_hMain, m_hMain, POINT{nVideoWidth / 2 + kDataButtonFromCentre, rc.bottom - kBarIconsUp});
            WaitFor([&] { const auto w = Shown(m_dwPid, nullptr, kPrompt); return !w.empty() && (hAsk = w[0]); }, 5000);
        }
        ASSERT_NE(nullptr, hAsk) << "no question before the data collaboration" << LD::ShownWindows(m_dwPid);
        Shot(hAsk, L"data-question");
        ASSERT_TRUE(Click(hAsk, hAsk, kConfirmYes));
    }
    HWND hBoard = nullptr;
    // The own program's board: the other's stands on the same screen.
    ASSERT_TRUE(WaitFor([&] { const auto w = Shown(m_dwPid, nullptr, kBoardCaption); return !w.empty() && (hBoard = w[0]); },
                        kPeerMs))
        << "no whiteboard" << LD::ShownWindows(m_dwPid);
    // The two boards open in the same place: each user drags its own to its side of the screen.
    {
        RECT rc = {};
        GetWindowRect(hBoard, &rc);
        const int dx = bOne ? 2550 - rc.right : 10 - rc.left;
        ASSERT_TRUE(Drag(hBoard, hBoard, POINT{200, 15}, POINT{200 + dx, 15}));
        Sleep(1000);
    }
    RECT rcBoard = {};
    GetClientRect(hBoard, &rcBoard);
    const RECT rcCanvas = {rcBoard.right / 4, rcBoard.bottom / 3, rcBoard.right * 3 / 4, rcBoard.bottom * 3 / 4};
    auto inkOnCanvas = [&] {
        return CountIn(CGrab(hBoard), rcCanvas.left, rcCanvas.top, rcCanvas.right - rcCanvas.left,
                       rcCanvas.bottom - rcCanvas.top, IsInk);
    };
    const int nInkBefore = inkOnCanvas();
    Shot(hBoard, L"board");
    Mark(L"board");
    ASSERT_NE(0u, WaitMark(m_strOther, L"board"));

    // A stroke drawn on demo2's board shows on demo1's.
    if (!bOne)
    {
        ASSERT_TRUE(Drag(hBoard, hBoard, POINT{rcCanvas.left + 40, rcCanvas.top + 40},
                         POINT{rcCanvas.right - 40, rcCanvas.bottom - 40}));
        Sleep(500);
        Shot(hBoard, L"stroke-drawn");
        EXPECT_GT(inkOnCanvas(), nInkBefore + 50) << "the stroke left no ink on the drawer's own board";
        Mark(L"drawn");
        ASSERT_NE(0u, WaitMark(L"demo1", L"stroke-seen"));
    }
    else
    {
        ASSERT_NE(0u, WaitMark(L"demo2", L"drawn"));
        EXPECT_TRUE(WaitFor([&] { return inkOnCanvas() > nInkBefore + 50; }, kStepMs))
            << "demo2's stroke did not show on demo1's board: ink " << inkOnCanvas() << " before " << nInkBefore;
        Shot(hBoard, L"stroke-seen");
        Mark(L"stroke-seen");
    }

    // Back to the main window, whose call's strip each board may cover: the user's own or the other's,
    // since both stand on one screen.
    XInput(RaiseLine(m_hMain));
    ASSERT_TRUE(WaitFor([&] { return ShowsCall(m_hMain); }, kStepMs)) << "the main window shows no call";
    Mark(L"back-at-call");
    ASSERT_NE(0u, WaitMark(m_strOther, L"back-at-call"));

    // demo1 hangs up from the call's strip, answering the questions it asks; the call ends for both.
    if (bOne)
    {
        RECT rc = {};
        GetClientRect(m_hMain, &rc);
        const CGrab grab(m_hMain);
        long nX = 0, nY = 0, n = 0;
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = PanelLeft(m_hMain); x < rc.right; ++x)
                if (IsRed(grab.At(x, y)))
                    nX += x, nY += y, ++n;
        ASSERT_GT(n, 0) << "no hang-up button";
        ASSERT_TRUE(Click(m_hMain, m_hMain, POINT{static_cast<int>(nX / n), static_cast<int>(nY / n)}));
        // The board's save question comes first, then the hang-up's own: its second button from the right
        // is "don't save" in the one and "OK" in the other.
        for (int nAsk = 0; nAsk < 3 && WaitFor([&] { return !ShowsCall(m_hMain) || !Questions().empty(); }, 10000) &&
                           ShowsCall(m_hMain);
             ++nAsk)
            if (!Questions().empty())
            {
                HWND hAsk = Questions()[0];
                Shot(hAsk, (L"hang-up-question-" + std::to_wstring(nAsk + 1)).c_str());
                Click(hAsk, hAsk, kConfirmYes);
                WaitFor([&] { return !IsWindow(hAsk) || !IsWindowVisible(hAsk); }, 5000);
            }
    }
    DWORD dwRaised = 0;
    EXPECT_TRUE(WaitFor([&] {
        // The other's board or question may come over this main window meanwhile.
        if (GetTickCount() - dwRaised > 3000)
        {
            XInput(RaiseLine(m_hMain));
            dwRaised = GetTickCount();
        }
        // The panel painted again without the call's strip, on its contacts' tab.
        return !ShowsCall(m_hMain) && CurrentTab(CGrab(m_hMain), PanelLeft(m_hMain)) == 0;
    }, kPeerMs)) << "the call did not end";
    // The other is shown online again, no longer in a conference.
    EXPECT_TRUE(WaitFor([&] { const std::string d = Dots(m_hMain, m_me.nOwnGroupRow); return d.size() >= 2 && d.find_first_of("bo") == std::string::npos; },
                        kStepMs))
        << "the other is not shown online after the call: dots " << Dots(m_hMain, m_me.nOwnGroupRow);
    Shot(m_hMain, L"after-call");
    Mark(L"done");
    EXPECT_NE(0u, WaitMark(m_strOther, L"done"));
}


int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
