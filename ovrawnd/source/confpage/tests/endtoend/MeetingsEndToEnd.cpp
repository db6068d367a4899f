// The conference tab as a user meets it, driven from outside the program:
// mainpanel-run has made a fresh prefix and started Velmora.exe on the demo
// world, whose conference server and IM router this driver runs; demo1 is
// typed in and the conference tab opened, and the world's virtual rooms and
// booked meeting show as rows with their kinds' icons. Then demo2 (a
// conf_peer.exe) creates a conference: it shows as running, a double click
// joins it, and the notify bar's hang-up with OK leaves it. The user's
// MeetingHistory.htr then holds the conference, the history view shows it and
// the program's console prints it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../../../chatdlg/tests/endtoend/ChatDriver.h"
#include "../../../conference/tests/ConsoleClient.h"
#include "../../../login/tests/ConfRunKit.h"
#include "contact/CallHistoryRecord.h"

namespace LD = LoginDriver;
using namespace PanelDriver;

namespace {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;    // a loaded machine answers slowly

// Pixels near a row icon's colour in the panel's icon column.
int IconPixels(const CGrab& g, int nPanelLeft, DWORD rgb)
{
    const int r0 = (rgb >> 16) & 0xFF, g0 = (rgb >> 8) & 0xFF, b0 = rgb & 0xFF;
    int n = 0;
    for (int y = kTabTop; y < kTabTop + 500; ++y)
        for (int x = nPanelLeft + 8; x < nPanelLeft + 46; ++x)
        {
            const DWORD px = g.At(x, y);
            const int r = (px >> 16) & 0xFF, gg = (px >> 8) & 0xFF, b = px & 0xFF;
            n += std::abs(r - r0) < 12 && std::abs(gg - g0) < 12 && std::abs(b - b0) < 12;
        }
    return n;
}

// The mean height of the pixels near a colour in a box of the window; -1 when fewer than nMin.
int MeanY(const CGrab& g, int x0, int x1, int y0, int y1, DWORD rgb, int nMin, int* pX = nullptr)
{
    const int r0 = (rgb >> 16) & 0xFF, g0 = (rgb >> 8) & 0xFF, b0 = rgb & 0xFF;
    long long nSumY = 0, nSumX = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const DWORD px = g.At(x, y);
            const int r = (px >> 16) & 0xFF, gg = (px >> 8) & 0xFF, b = px & 0xFF;
            if (std::abs(r - r0) < 12 && std::abs(gg - g0) < 12 && std::abs(b - b0) < 12)
                nSumY += y, nSumX += x, ++n;
        }
    if (n < nMin)
        return -1;
    if (pX)
        *pX = static_cast<int>(nSumX / n);
    return static_cast<int>(nSumY / n);
}

// The value after "key=" in a report line, up to its blank.
std::string Field(const std::string& strText, const std::string& strKey)
{
    const size_t at = strText.rfind(" " + strKey + "=");
    if (at == std::string::npos)
        return std::string();
    const size_t b = at + strKey.size() + 2;
    return strText.substr(b, strText.find_first_of(" \r\n", b) - b);
}

// The records of one of demo1's history files (a 32-byte version text and the
// owner before them); none when it is missing or cut.
std::vector<TCallHistoryRecord> StoredRecords(const wchar_t* pszFile, size_t nOwner)
{
    std::vector<TCallHistoryRecord> v;
    const size_t nHeader = 32 + nOwner;
    const std::string bytes = ReadAll(LD::DataDir() + L"Users\\demo1\\" + pszFile);
    if (bytes.size() < nHeader || (bytes.size() - nHeader) % sizeof(TCallHistoryRecord) != 0)
        return v;
    v.resize((bytes.size() - nHeader) / sizeof(TCallHistoryRecord));
    if (!v.empty())
        memcpy(v.data(), bytes.data() + nHeader, v.size() * sizeof(TCallHistoryRecord));
    return v;
}
std::vector<TCallHistoryRecord> StoredMeetings() { return StoredRecords(L"MeetingHistory.htr", 65); }
std::vector<TCallHistoryRecord> StoredHistory() { return StoredRecords(L"CallHistory.htr", 64); }

std::string Narrow(const wchar_t* psz, size_t nField)
{
    const std::wstring w(psz, wcsnlen(psz, nField));
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// The console's meeting history once it names the conference, or what it printed last.
bool ConsoleListsConference(WORD wConsole, const std::string& strConf, std::string* pLast)
{
    ConsoleClient::CSession console(wConsole);
    return WaitFor([&] {
        const size_t nFrom = console.Output().size();
        console.Type("confhistory");
        console.ReadUntil("ShowAllCallRecord] size", 10000, nFrom);
        console.ReadUntil("Velmora->", 3000, console.Output().find("ShowAllCallRecord] size", nFrom));
        *pLast = console.Output().substr(nFrom);
        return pLast->find("E164 : " + strConf) != std::string::npos &&
               pLast->find("Name : Quarterly") != std::string::npos && pLast->find("CallType : 2") != std::string::npos;
    }, kStepMs);
}

const DWORD kRunningBlue = 0x2B6FD6;
const DWORD kMeetingRowIcon = kRunningBlue;  // a conference's row in the history view
const DWORD kHangUpRed = 0xD62C1C;
const DWORD kRoomTeal = 0x1696A0;
const DWORD kBookedGreen = 0x2EA043;
// One icon is a 32-pixel disc with a white glyph: some 360 to 420 of its pixels carry its colour.
const int kOneIcon = 300;

}  // namespace

TEST(MeetingsEndToEnd, TheConferenceTabListsJoinsAndLeavesAConference)
{
    ASSERT_FALSE(Env(L"MAINPANEL_WORK").empty()) << "run by mainpanel-run";
    const ConfRunKit::CAppWorld world;
    ASSERT_TRUE(world.IsReady()) << "no router, conference server or world of the driver's own";
    const std::wstring& strWorld = world.Path();
    DWORD dwPid = 0;
    ASSERT_TRUE(WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(WaitFor([&] { return CurrentTab(CGrab(hMain), PanelLeft(hMain)) == 0; }, kStepMs))
        << "the panel did not come after the login";

    // Two free rooms (one of them VIP for demo1) and one booked meeting.
    bool bListed = false;
    for (int nTry = 0; nTry < 4 && !bListed; ++nTry)
    {
        ASSERT_TRUE(ShowTab(hMain, 1, 20000)) << "the conference tab did not become the current one";
        bListed = WaitFor(
            [&] {
                CGrab g(hMain);
                return IconPixels(g, PanelLeft(hMain), kRoomTeal) > 2 * kOneIcon &&
                       IconPixels(g, PanelLeft(hMain), kBookedGreen) > kOneIcon;
            },
            30000);
        if (!bListed)   // the user looks at another tab and back
        {
            CGrab(hMain).Save(L"meetings-conference-tab-waiting");
            ShowTab(hMain, 0, 20000);
        }
    }
    ShowTab(hMain, 1, 20000);
    Sleep(1000);
    CGrab shown(hMain);
    shown.Save(L"meetings-conference-tab");
    EXPECT_TRUE(bListed) << "rooms " << IconPixels(shown, PanelLeft(hMain), kRoomTeal) << ", booked "
                         << IconPixels(shown, PanelLeft(hMain), kBookedGreen);
    EXPECT_LT(IconPixels(shown, PanelLeft(hMain), kBookedGreen), 2 * kOneIcon) << "one booked meeting";

    // demo2 creates a conference of its own and waits for demo1 to come.
    const std::wstring strScript = Work() + L"meetings-peer.txt";
    const std::wstring strReport = Work() + L"meetings-peer-report.txt";
    DeleteFileW(strReport.c_str());
    DeleteFileW((strScript + L".go").c_str());
    ASSERT_TRUE(WriteAll(strScript, "ready\ncreate Quarterly\nmembers 2 300\nstate\nawait end\nend\n"));
    HANDLE hPeer = ConfRunKit::StartConfPeer(strWorld, L"demo2", L"Demo-456", strScript, strReport);
    ASSERT_NE(nullptr, hPeer) << ConfRunKit::PeerStartFailure();
    ASSERT_TRUE(ConfRunKit::WaitLine(strReport, "ready")) << ReadAll(strReport);
    ASSERT_TRUE(ConfRunKit::WaitServer("\"name\":\"Quarterly\"")) << "the conference was not made";

    // The user asks the list again until the running conference shows, and double-clicks its row.
    const int nLeft = PanelLeft(hMain);
    int nRowY = -1;
    for (int nTry = 0; nTry < 6 && nRowY < 0; ++nTry)
    {
        ShowTab(hMain, 0, 20000);
        ShowTab(hMain, 1, 20000);
        WaitFor([&] { return (nRowY = MeanY(CGrab(hMain), nLeft + 8, nLeft + 46, kTabTop + 45, kTabTop + 500,
                                            kRunningBlue, kOneIcon)) >= 0; },
                15000);
    }
    CGrab(hMain).Save(L"meetings-running-conference");
    ASSERT_GE(nRowY, 0) << "the running conference never showed";
    std::string strState;
    for (int nTry = 0; nTry < 4 && strState.empty(); ++nTry)
    {
        ChatDriver::DoubleClickAt(hMain, POINT{nLeft + 120, nRowY});
        if (ConfRunKit::WaitLine(strReport, "state ", 30000))
            strState = ReadAll(strReport);
    }
    ASSERT_FALSE(strState.empty()) << "demo1 never joined; " << ReadAll(strReport);
    EXPECT_NE(std::string::npos, strState.find(":" + ConfRunKit::kDemo1E164)) << strState;
    const std::string strConf = Field(strState, "conf");
    ASSERT_FALSE(strConf.empty()) << strState;

    // The notify bar shows its hang-up button; OK in its question leaves the conference.
    int nBtnX = -1, nBtnY = -1;
    WaitFor([&] { return (nBtnY = MeanY(CGrab(hMain), nLeft, nLeft + kPanelWidth, kTitle, kTitle + 700, kHangUpRed,
                                        120, &nBtnX)) >= 0; },
            kStepMs);
    CGrab(hMain).Save(L"meetings-notify-bar");
    ASSERT_GE(nBtnY, 0) << "no hang-up button in the panel";
    HWND hAsk = nullptr;
    for (int nTry = 0; nTry < 3 && !hAsk; ++nTry)
    {
        LD::ClickAt(hMain, nBtnX, nBtnY);
        hAsk = LD::WaitWindow(dwPid, 0, L"CQuitConfDlg", 10000);
    }
    ASSERT_NE(nullptr, hAsk) << "the hang-up asked nothing";
    LD::ClickAt(hAsk, 400 - 1 - 15 - 99 - 10 - 50, 250 - 1 - 18 - 16, 0);  // OK
    EXPECT_TRUE(ConfRunKit::WaitTermState(ConfRunKit::kDemo1E164, "idle")) << ConfRunKit::TermState(ConfRunKit::kDemo1E164);
    EXPECT_TRUE(WaitFor([&] { return MeanY(CGrab(hMain), nLeft, nLeft + kPanelWidth, kTitle, kTitle + 700, kHangUpRed,
                                           120) < 0; },
                        kStepMs))
        << "the bar stayed";

    WriteAll(strScript + L".go", "end\n");
    WaitForSingleObject(hPeer, 30000);
    CloseHandle(hPeer);

    // The conference is a meeting record of its own with the time it lasted.
    std::vector<TCallHistoryRecord> records;
    EXPECT_TRUE(WaitFor([&] {
        records = StoredMeetings();
        return records.size() == 1 && wcsncmp(records[0].szLastTime, L"--:--:--", 64) != 0;
    }, kStepMs)) << records.size() << " records in the meeting history";
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(2, records[0].nCallType);
    EXPECT_EQ(strConf, Narrow(records[0].szE164, 16));
    EXPECT_EQ("Quarterly", Narrow(records[0].szName, 80));
    const std::string strLasted = Narrow(records[0].szLastTime, 64);
    EXPECT_EQ(8u, strLasted.size()) << strLasted;
    EXPECT_EQ(std::string::npos, strLasted.find('-')) << strLasted;
    EXPECT_TRUE(StoredHistory().empty()) << "a conference is no point-to-point call";

    // The history view (the second of the page's tabs under the panel's tabs) shows the conference's row
    // in place of its empty note, and none of the meeting list's rooms.
    const int nHistoryTabX = nLeft + 6 + 62 + 2 + 2 + 31;
    const int nSubTabY = kTabTop + 40 + 4 + 13;
    bool bHistoryShown = false;
    for (int nTry = 0; nTry < 3 && !bHistoryShown; ++nTry)
    {
        LD::ClickAt(hMain, nHistoryTabX, nSubTabY);
        bHistoryShown = WaitFor(
            [&] {
                CGrab g(hMain);
                return IconPixels(g, nLeft, kRoomTeal) < kOneIcon / 4 &&
                       MeanY(g, nLeft + 8, nLeft + 46, nSubTabY + 20, nSubTabY + 120, kMeetingRowIcon, kOneIcon / 2) >= 0;
            },
            10000);
    }
    CGrab(hMain).Save(L"meetings-history-view");
    EXPECT_TRUE(bHistoryShown) << "the history view shows no conference row";

    const WORD wConsole = ConsoleClient::WaitConsolePort(dwPid, kStepMs);
    ASSERT_NE(0, wConsole) << "the program's console listens nowhere" << ConsoleClient::LastLook();
    std::string strListing;
    EXPECT_TRUE(ConsoleListsConference(wConsole, strConf, &strListing)) << "confhistory printed:\n" << strListing;
    EXPECT_NE(std::string::npos, strListing.find("size : 1")) << strListing;
}
