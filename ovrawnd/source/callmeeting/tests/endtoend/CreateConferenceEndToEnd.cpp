// A conference created in Velmora.exe, driven from outside the program as a
// user drives it: mainpanel-run has made a fresh prefix and started the
// client on the demo world with this driver's IM router and conference
// server. demo1 logs in, opens the create-conference dialog from the more
// tab, adds the marketing department (demo2 and demo3) from the organisation
// tab of the add-member dialog and starts a video call; both conf_peer.exe
// processes ring, answer and see three members, and the client's console
// lists three.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "callmeeting/tests/endtoend/CreateConfWorld.h"
#include "conference/tests/ConsoleClient.h"

namespace LD = LoginDriver;
namespace PD = PanelDriver;
namespace CK = ConfRunKit;
namespace CW = CreateConfWorld;

namespace {

using namespace CreateConfWorld;
// The add-member dialog's organisation tab and the tree's rows of 30 from 151 (the company, then its two
// departments).
const POINT kArchTab = {161 + 65, 62 + 16};
const int kFirstRowY = 151 + 15;

// Something dark (a row's text) is drawn across the organisation tree at this height.
bool HasRow(HWND hDlg, int y)
{
    const PD::CGrab grab(hDlg);
    for (int x = 40; x < 200; ++x)
        if ((grab.At(x, y) & 0xFF) < 0x80)
            return true;
    return false;
}

// The tree's rows that show something, by their centres, for a failure to tell.
std::string RowsDrawn(HWND hDlg)
{
    std::string text;
    for (int y = kFirstRowY; y < kFirstRowY + 8 * 30; y += 30)
        if (HasRow(hDlg, y))
            text += " " + std::to_string(y);
    return text.empty() ? " none" : text;
}

}  // namespace

TEST(CreateConferenceEndToEnd, TheMorePageCreatesAConferenceTheServerHolds)
{
    const ConfRunKit::CAppWorld servers;
    std::wstring strWorld;
    ASSERT_NO_FATAL_FAILURE(CW::StartWorld(servers, strWorld));
    // demo2 and demo3 wait for the invitation, answer it and wait for all three.
    const std::string strPeerScript = "ready\nwait 12031\nanswer\nmembers 3\nawait finish\n";
    CW::TPeer peer2(strWorld, L"demo2", L"Demo-456", strPeerScript);
    CW::TPeer peer3(strWorld, L"demo3", L"Demo-789", strPeerScript);
    const std::wstring &strReport2 = peer2.strReport, &strReport3 = peer3.strReport;
    ASSERT_NE(nullptr, peer2.h) << peer2.strStartFailure;
    ASSERT_NE(nullptr, peer3.h) << peer3.strStartFailure;
    ASSERT_TRUE(CK::WaitLine(strReport2, "ready", kStepMs)) << CK::ReadAll(strReport2);
    ASSERT_TRUE(CK::WaitLine(strReport3, "ready", kStepMs)) << CK::ReadAll(strReport3);

    DWORD dwPid = 0;
    ASSERT_TRUE(PD::WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = PD::TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(CK::WaitServer("\"number\":\"" + CK::kDemo1E164 + "\""))
        << "Velmora.exe never registered with the conference server; " << LD::ShownWindows(dwPid) << "\n"
        << CW::ServerState();
    ASSERT_TRUE(CK::WaitMainView(hMain)) << "the panel never showed" << LD::ShownWindows(dwPid);
    const WORD wConsole = ConsoleClient::WaitConsolePort(dwPid, kStepMs);
    ASSERT_NE(0, wConsole) << "the program's console listens nowhere" << ConsoleClient::LastLook();

    // The more tab, then "Create conference".
    const int nLeft = PD::PanelLeft(hMain);
    HWND hDlg = nullptr;
    for (int nTry = 0; nTry < 3 && !hDlg; ++nTry)
    {
        LD::ClickAt(hMain, nLeft + 3 * PD::kTabWidth + PD::kTabWidth / 2, PD::kTabTop + 20);
        PD::WaitFor([&] { return PD::CurrentTab(PD::CGrab(hMain), nLeft) == 3; }, 10000);
        Sleep(600);  // the slide
        LD::ClickAt(hMain, nLeft + kCreateConf.x, kCreateConf.y);
        hDlg = LD::WaitWindow(dwPid, 0, L"CCallMeetingDlg", 10000);
    }
    if (!hDlg)
        if (HWND hBox = LD::WaitWindow(dwPid, 0, L"CMessageBoxDlg", 1000))
            PD::CGrab(hBox).Save(L"createconf-refused");
    ASSERT_NE(nullptr, hDlg) << "the more page opened no dialog" << LD::ShownWindows(dwPid);
    Sleep(500);
    PD::CGrab(hDlg).Save(L"createconf-dialog");

    // Its add button opens the add-member dialog.
    HWND hAdd = nullptr;
    for (int nTry = 0; nTry < 3 && !hAdd; ++nTry)
    {
        const int y = CW::BlueButtonY(hDlg, kAddMemberColumn, 60, 470);
        ASSERT_LT(0, y) << "no add button in the dialog";
        LD::ClickAt(hDlg, kAddMemberColumn, y + 15);
        hAdd = LD::WaitWindow(dwPid, 0, L"CConfAddMember", 10000);
    }
    ASSERT_NE(nullptr, hAdd) << "the add button opened nothing" << LD::ShownWindows(dwPid);
    Sleep(500);

    // The organisation tab: the company, opened by a click, with its two
    // departments; the second (marketing) holds demo2 and demo3. Its row
    // picked and added brings both.
    LD::ClickAt(hAdd, kArchTab.x, kArchTab.y);
    const bool bTree = PD::WaitFor([&] { return HasRow(hAdd, kFirstRowY); }, kStepMs);
    PD::CGrab(hAdd).Save(L"createconf-tab");
    ASSERT_TRUE(bTree) << "the organisation tab stayed empty";
    LD::ClickAt(hAdd, 100, kFirstRowY);
    const bool bOpened = PD::WaitFor([&] { return HasRow(hAdd, kFirstRowY + 60); }, kStepMs);
    PD::CGrab(hAdd).Save(L"createconf-organisation");
    ASSERT_TRUE(bOpened) << "the company did not open; rows drawn at" << RowsDrawn(hAdd);
    LD::ClickAt(hAdd, 100, kFirstRowY + 60);
    LD::ClickAt(hAdd, kAddSelected.x, kAddSelected.y);
    PD::CGrab(hAdd).Save(L"createconf-picked");
    LD::ClickAt(hAdd, kOk.x, kOk.y);
    ASSERT_TRUE(PD::WaitFor([&] { return !IsWindow(hAdd) || !IsWindowVisible(hAdd); }, 10000))
        << "OK left the add-member dialog open";
    Sleep(300);
    PD::CGrab(hDlg).Save(L"createconf-members");

    // Video call: the server creates the conference and rings both peers, who answer.
    LD::ClickAt(hDlg, kVideoCall.x, kVideoCall.y);
    // A peer's "members" line comes once it sees three: "members 1:<number> 2:<number> 3:<number> ...".
    for (const std::wstring* pReport : {&strReport2, &strReport3})
    {
        EXPECT_TRUE(CK::WaitLine(*pReport, "members ", kStepMs)) << CK::ReadAll(*pReport);
        const std::string strReport = CK::ReadAll(*pReport);
        for (const std::string& strNumber : {CK::kDemo1E164, std::string("8002"), std::string("8005")})
            EXPECT_NE(std::string::npos, strReport.find(":" + strNumber + " ")) << strReport;
    }
    const std::string strServer = CW::ServerState();
    EXPECT_TRUE(CK::WaitTermState(CK::kDemo1E164, "conf")) << strServer;
    EXPECT_TRUE(CK::WaitTermState("8002", "conf")) << strServer;
    EXPECT_TRUE(CK::WaitTermState("8005", "conf")) << strServer;

    // The client's console lists the three of them.
    const std::string strMembers = ConsoleClient::MembersAfter(wConsole, "nSize = 3.", kStepMs);
    EXPECT_NE(std::string::npos, strMembers.find("nSize = 3.")) << strMembers;
    for (const std::string& strNumber : {CK::kDemo1E164, std::string("8002"), std::string("8005")})
        EXPECT_NE(std::string::npos, strMembers.find("achE164 = " + strNumber)) << strMembers;
    PD::CGrab(hMain).Save(L"createconf-after");
}
