// Two users on one machine, driven from outside their programs (TwoUsersKit.h): they log in and see each
// other online, chat, and demo2 calls demo1 from the chat window.
#include "TwoUsersKit.h"

#include "chatdlg/tests/endtoend/ChatToolBar.h"

using namespace TwoUsersKit;

namespace {

const POINT kCallButton = ChatToolBar::Centre(ChatToolBar::kCallLeft);
const POINT kPopButton = {195, 155};   // "view message" of the message notice
const POINT kCallReply = {120, 149};    // "reply" of the incoming call's notice
const POINT kConfirmYes = {226, 213};   // the yes of a 400 x 250 question
const int kDataButtonFromCentre = 70;   // the data collaboration's button in the video bar
const int kBarIconsUp = 41;             // the bar's icons, up from the window's bottom
const wchar_t kPrompt[] = L"\x63D0\x793A";                   // the program's questions
const wchar_t kBoardCaption[] = L"\x6570\x636E\x534F\x4F5C";   // the data collaboration's board

// Red, as the hang-up button is.
bool IsRed(DWORD rgb)
{
    int r, g, b;
    return Chroma(rgb, &r, &g, &b) > 100 && r > g + 80 && r > b + 80;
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

// The program's questions: its message boxes and the hang-up's confirmation.
std::vector<HWND> Questions(DWORD dwPid)
{
    std::vector<HWND> w = Shown(dwPid, nullptr, kPrompt);
    for (HWND h : Shown(dwPid, nullptr, L"CQuitConfDlg"))
        w.push_back(h);
    return w;
}

}  // namespace

TEST_F(TwoUsers, SeeEachOtherChatCallAndShareAWhiteboard)
{
    const bool bOne = m_bOne;
    ASSERT_NO_FATAL_FAILURE(LogInBoth());

    // demo2 opens the chat from its list and writes; demo1 opens it from the notice.
    HWND hChat = nullptr;
    const std::string hello = "hello from demo2", reply = "hello back from demo1";
    if (!bOne)
    {
        hChat = OpenChatFromList();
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
        RECT rcAsk = {}, rcMain = {};
        const bool bDrawn = WaitDrawn(hAsk);
        if (!bDrawn)
            Shot(GetDesktopWindow(), L"data-question-screen");
        EXPECT_TRUE(bDrawn) << "the question was not drawn where it stands: at "
                                     << (GetWindowRect(hAsk, &rcAsk), rcAsk.left) << "," << rcAsk.top << ","
                                     << rcAsk.right << "," << rcAsk.bottom << ", the main window at "
                                     << (GetWindowRect(m_hMain, &rcMain), rcMain.left) << "," << rcMain.top << ","
                                     << rcMain.right << "," << rcMain.bottom << ", in front "
                                     << (WindowFromPoint(ScreenOf(hAsk, kConfirmYes)) == hAsk ? "itself" : "another window")
                                     << (bDrawn ? std::string() : "; X says:\n" + XWhere(hAsk));
        Shot(hAsk, L"data-question");
        ASSERT_TRUE(Click(hAsk, hAsk, kConfirmYes));
        // A click the box never got leaves it standing: as a user, bring the box
        // up and press Yes again (X has shown the main window over it).
        std::string covered;
        for (int nTry = 0; nTry < 3 && !WaitFor([&] { return !IsWindowVisible(hAsk); }, 5000); ++nTry)
        {
            if (WindowFromPoint(ScreenOf(hAsk, kConfirmYes)) != hAsk)
                covered += " " + std::to_string(nTry + 1);
            XInput("windowraise " + std::to_string(XWindowOf(hAsk)) + "\n");
            Click(hAsk, hAsk, kConfirmYes);
        }
        ASSERT_FALSE(IsWindowVisible(hAsk)) << "the question stayed after Yes"
                                            << (covered.empty() ? "" : "; another window stood over its Yes at tries" + covered)
                                            << "; X says:\n" << XWhere(hAsk);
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
        for (int nAsk = 0; nAsk < 3 && WaitFor([&] { return !ShowsCall(m_hMain) || !Questions(m_dwPid).empty(); }, 10000) &&
                           ShowsCall(m_hMain);
             ++nAsk)
            if (!Questions(m_dwPid).empty())
            {
                HWND hAsk = Questions(m_dwPid)[0];
                WaitDrawn(hAsk);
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
