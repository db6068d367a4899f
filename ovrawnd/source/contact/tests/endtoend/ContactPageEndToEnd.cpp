// The contact page's history in Velmora.exe, driven from outside as a user
// drives it: mainpanel-run has made a fresh prefix and started the client on
// the demo world with this driver's IM router; chat_peer.exe is demo2. demo1
// logs in and opens demo2's chat with a double click on its row; demo2
// writes. The user's CallHistory.htr then holds that one message as a chat
// record, and after a quit, a second start and a second login the program's
// console prints it.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../../chatdlg/tests/endtoend/ChatDriver.h"
#include "../../../conference/tests/ConsoleClient.h"
#include "../../../login/tests/LoginDriver.h"
#include "../../../mainpanel/tests/endtoend/PanelDriver.h"
#include "ZqvSimChat.h"
#include "contact/CallHistoryRecord.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
const char kDemo1Jid[] = "demo1@im.demo.velmora.com";
const wchar_t kDemo2Jid[] = L"demo2@im.demo.velmora.com";
const wchar_t kDemo2Name[] = L"\x6F14\x793A\x4E8C\x53F7";  // 演示二号
const wchar_t kText[] = L"\x5386\x53F2\x8BB0\x5F55 42";     // 历史记录 42
// The file: a 32-byte version text and a 64-byte owner before the records.
const size_t kHeader = 32 + 64;
// The contact list under the tabs and the sub-tab row: group rows of 30,
// contact rows of 54; the ungrouped contacts (demo2 and the front desk's
// phone) are the third group.
const int kListTop = kTabTop + 40 + 30;
const int kGroupRow = 30;
const int kContactRow = 54;
const int kUngroupedRow = 2;

std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

std::wstring HistoryFile() { return LD::DataDir() + L"Users\\demo1\\CallHistory.htr"; }

// The records of the user's history file; none when it is missing or cut.
std::vector<TCallHistoryRecord> StoredHistory(std::string* pOwner = nullptr)
{
    std::vector<TCallHistoryRecord> v;
    const std::string bytes = ReadAll(HistoryFile());
    if (bytes.size() < kHeader || (bytes.size() - kHeader) % sizeof(TCallHistoryRecord) != 0)
        return v;
    if (pOwner)
        *pOwner = std::string(bytes.c_str() + 32, strnlen(bytes.c_str() + 32, 64));
    v.resize((bytes.size() - kHeader) / sizeof(TCallHistoryRecord));
    if (!v.empty())
        memcpy(v.data(), bytes.data() + kHeader, v.size() * sizeof(TCallHistoryRecord));
    return v;
}

std::wstring Field(const wchar_t* psz, size_t n) { return std::wstring(psz, wcsnlen(psz, n)); }

std::wstring Caption(HWND hWnd)
{
    wchar_t sz[256] = {};
    GetWindowTextW(hWnd, sz, 256);
    return sz;
}

struct TChatWindows
{
    DWORD dwPid;
    HWND hFound;
};

BOOL CALLBACK FindDemo2Chat(HWND hWnd, LPARAM lp)
{
    auto* p = reinterpret_cast<TChatWindows*>(lp);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    wchar_t szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    if (dwPid == p->dwPid && IsWindowVisible(hWnd) && wcscmp(szClass, L"CChatDlgWnd") == 0 &&
        Caption(hWnd).find(kDemo2Name) != std::wstring::npos)
    {
        p->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Rows sort by presence: each of the group's two rows is tried until a chat
// window names demo2 (the phone's double click opens nothing).
HWND OpenDemo2Chat(HWND hMain, DWORD dwPid)
{
    const int x = PanelLeft(hMain) + kPanelWidth / 2;
    LD::ClickAt(hMain, x, kListTop + kUngroupedRow * kGroupRow + kGroupRow / 2, 800);
    for (int nTry = 0; nTry < 3; ++nTry)
        for (int nRow = 0; nRow < 2; ++nRow)
        {
            const int y = kListTop + (kUngroupedRow + 1) * kGroupRow + nRow * kContactRow + kContactRow / 2;
            ChatDriver::DoubleClickAt(hMain, POINT{x, y});
            TChatWindows find = {dwPid, nullptr};
            if (WaitFor([&] {
                    EnumWindows(FindDemo2Chat, reinterpret_cast<LPARAM>(&find));
                    return find.hFound != nullptr;
                }, 5000))
                return find.hFound;
        }
    return nullptr;
}

// The console's history listing once it names demo2, or what it printed last.
bool ConsoleListsDemo2(WORD wConsole, std::string* pLast)
{
    ConsoleClient::CSession console(wConsole);
    const std::string strJid = "XmppID : " + Utf8(kDemo2Jid);
    return WaitFor([&] {
        const size_t nFrom = console.Output().size();
        console.Type("callhistory");
        console.ReadUntil("ShowAllCallRecord] size", 10000, nFrom);
        console.ReadUntil("Velmora->", 3000, console.Output().find("ShowAllCallRecord] size", nFrom));
        *pLast = console.Output().substr(nFrom);
        return pLast->find(strJid) != std::string::npos && pLast->find("CallMode : 9") != std::string::npos;
    }, kStepMs);
}

}  // namespace

TEST(ContactPageEndToEnd, AChatOpenedFromTheListIsKeptInTheHistoryAcrossARestart)
{
    const std::wstring strWorld = WriteWorldWithRouter();
    ASSERT_FALSE(strWorld.empty()) << "run by mainpanel-run, with the router and the demo world";
    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(hMain), PanelLeft(hMain)) == 0; }, kStepMs))
        << "the panel never showed" << LD::ShownWindows(dwPid);
    Sleep(2000);  // the roster arrives after the panel

    CPeer peer;
    ASSERT_TRUE(peer.Start(strWorld, "life 400\nloadfin\nready\nuntil " + Utf8(Work()) + "chat-open\nsend " +
                                         kDemo1Jid + " " + Utf8(kText) + "\nuntil " + Utf8(Work()) + "done\n"));
    ASSERT_TRUE(peer.WaitText("ready\n", kStepMs)) << peer.Report();
    HWND hChat = OpenDemo2Chat(hMain, dwPid);
    ASSERT_NE(nullptr, hChat) << "no chat window for demo2" << LD::ShownWindows(dwPid);
    ASSERT_TRUE(WriteAll(Work() + L"chat-open", "ok"));

    // The message is a one-to-one chat record of demo2's, kept while the program runs.
    std::vector<TCallHistoryRecord> records;
    std::string strOwner;
    EXPECT_TRUE(WaitFor([&] { return !(records = StoredHistory(&strOwner)).empty(); }, kStepMs))
        << Utf8(HistoryFile()) << " holds no record\n" << peer.Report();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(kDemo1Jid, strOwner);
    EXPECT_EQ(9, records[0].nCallMode);
    EXPECT_EQ(1, records[0].nCallType);
    EXPECT_EQ(std::wstring(kDemo2Jid), Field(records[0].szXmppID, 65));
    EXPECT_EQ(std::wstring(kText), Field(records[0].szEventText, 128));
    CGrab(hMain).Save(L"contactpage-chat-open");

    ASSERT_TRUE(QuitProgram(hMain, dwPid, kStepMs)) << "the program did not quit" << LD::ShownWindows(dwPid);
    WriteAll(Work() + L"done", "ok");
    EXPECT_TRUE(peer.WaitEnd(kStepMs)) << peer.Report();
    ASSERT_EQ(1u, StoredHistory().size()) << "the quit kept the record";

    // A second start as the user starts it, and a second login.
    SetEnvironmentVariableW(L"ZQVSIM_WORLD", strWorld.c_str());
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(LD::StartProgram(std::wstring(VELMORA_BIN_DIR) + L"\\Velmora.exe", pi));
    CloseHandle(pi.hProcess);
    dwPid = pi.dwProcessId;
    hMain = TypeDemo1Login(dwPid, kStartMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << "second start: " << strWhy;
    ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(hMain), PanelLeft(hMain)) == 0; }, kStepMs))
        << "the panel never showed after the second login" << LD::ShownWindows(dwPid);
    const WORD wConsole = ConsoleClient::WaitConsolePort(dwPid, kStepMs);
    ASSERT_NE(0, wConsole) << "the program's console listens nowhere" << ConsoleClient::LastLook();
    std::string strListing;
    EXPECT_TRUE(ConsoleListsDemo2(wConsole, &strListing)) << "callhistory printed:\n" << strListing;
    EXPECT_NE(std::string::npos, strListing.find("size : 1")) << strListing;
    // The quit question remembers the first start's answer, so it may not come again.
    if (!QuitProgram(hMain, dwPid, kStepMs))
        EXPECT_TRUE(WaitProcessEnd(dwPid, kStepMs)) << "the program did not quit" << LD::ShownWindows(dwPid);
    ZqvSimChat_StopRouter();
}
