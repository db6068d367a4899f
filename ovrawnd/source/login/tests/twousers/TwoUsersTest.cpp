// Two users on one machine, driven from outside their programs (TwoUsersKit.h): they log in and see each
// other online, chat, and demo2 calls demo1 from the chat window.
#include "TwoUsersKit.h"

#include "chatdlg/tests/endtoend/ChatToolBar.h"

using namespace TwoUsersKit;

namespace {

const POINT kCallButton = ChatToolBar::Centre(ChatToolBar::kCallLeft);
const POINT kPopButton = {195, 155};   // "view message" of the message notice
const POINT kCallReply = {120, 149};    // "reply" of the incoming call's notice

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

}  // namespace

TEST_F(TwoUsers, SeeEachOtherChatAndCall)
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

    Mark(L"done");
    EXPECT_NE(0u, WaitMark(m_strOther, L"done"));
}


int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
