// The conference parameters in Velmora.exe, driven from outside the program as a user drives them:
// mainpanel-run has made a fresh prefix and started the client on the demo world with this driver's IM
// router and conference server. demo1 opens the create-conference dialog from the more tab, opens the
// parameters, gives a password and "HD(1M 720P)", saves them as the template "Weekly", adds demo2 from the
// contacts tab and starts a video call; the conf_peer.exe process of demo2 joins, and the server keeps
// "Weekly" for demo1 and holds the conference with a password at 1024 kbit/s.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "callmeeting/tests/endtoend/CreateConfWorld.h"

namespace LD = LoginDriver;
namespace PD = PanelDriver;
namespace CK = ConfRunKit;
namespace CW = CreateConfWorld;

namespace {

using namespace CreateConfWorld;
// The create-conference dialog's parameters link, right of the template box.
const POINT kParametersLink = {500 - 40 - 30, 202 + 10};
// The parameters dialog (690 x 532): the template name, password and media capacity boxes of its left column
// (170 to 360, rows of 34 from 70, 10 apart), the capacity box's arrow, Save at the bottom.
const POINT kTemplateName = {265, 70 + 17};
const POINT kPassword = {265, 70 + 2 * 44 + 17};
const POINT kCapacityArrow = {360 - 12, 70 + 3 * 44 + 17};
const POINT kSave = {690 - 30 - 3 * 99 - 2 * 12 + 50, 532 - 20 - 16};
// The add-member dialog's contact list: rows from 151 in the left column.
const int kListTop = 151;

// The middle of each band of rows that hold dark text between two columns, top to bottom.
std::vector<int> TextRows(HWND hWnd, int x0, int x1, int y0, int y1)
{
    const PD::CGrab grab(hWnd);
    std::vector<int> rows;
    int nStart = -1;
    for (int y = y0; y <= y1; ++y)
    {
        bool bDark = false;
        for (int x = x0; x < x1 && !bDark; ++x)
        {
            const DWORD c = grab.At(x, y);
            bDark = ((c >> 16) & 0xFF) < 0x90 && ((c >> 8) & 0xFF) < 0x90 && (c & 0xFF) < 0x90;
        }
        if (bDark && nStart < 0)
            nStart = y;
        if ((!bDark || y == y1) && nStart >= 0)
        {
            rows.push_back((nStart + y) / 2);
            nStart = -1;
        }
    }
    return rows;
}

std::string Rows(const std::vector<int>& v)
{
    std::string s;
    for (int y : v)
        s += std::to_string(y) + " ";
    return s;
}

}  // namespace

TEST(ConfParametersEndToEnd, ParametersSavedAsATemplateAndCarriedIntoTheConference)
{
    const ConfRunKit::CAppWorld servers;
    std::wstring strWorld;
    ASSERT_NO_FATAL_FAILURE(CW::StartWorld(servers, strWorld));
    DWORD dwPid = 0;
    ASSERT_TRUE(PD::WaitFor([&] { return (dwPid = LD::ProgramPid()) != 0; }, kStartMs)) << "the program showed no window";
    std::string strWhy;
    HWND hMain = PD::TypeDemo1Login(dwPid, kStepMs, &strWhy);
    ASSERT_NE(nullptr, hMain) << strWhy;
    ASSERT_TRUE(CK::WaitServer("\"number\":\"" + CK::kDemo1E164 + "\"")) << CW::ServerState();
    ASSERT_TRUE(CK::WaitMainView(hMain)) << "the panel never showed" << LD::ShownWindows(dwPid);

    HWND hDlg = PD::OpenFromMorePage(hMain, dwPid, kCreateConf, L"CCallMeetingDlg");
    ASSERT_NE(nullptr, hDlg) << "the more page opened no dialog" << LD::ShownWindows(dwPid);
    Sleep(500);

    // The parameters: the template's name, a password and the 720p capacity, saved as a template.
    LD::ClickAt(hDlg, kParametersLink.x, kParametersLink.y);
    HWND hParams = LD::WaitWindow(dwPid, 0, L"CCallMeetingParametersDlg", 10000);
    ASSERT_NE(nullptr, hParams) << "the parameters link opened nothing" << LD::ShownWindows(dwPid);
    Sleep(500);
    ASSERT_TRUE(LD::TypeAt(hParams, kTemplateName, L"Weekly", true));
    ASSERT_TRUE(LD::TypeAt(hParams, kPassword, L"5517", true));
    LD::ClickAt(hParams, kCapacityArrow.x, kCapacityArrow.y);
    HWND hDrop = LD::WaitWindow(dwPid, 0, L"ComboWnd", 10000);
    ASSERT_NE(nullptr, hDrop) << "the capacity box did not open";
    RECT rcDrop = {};
    GetClientRect(hDrop, &rcDrop);
    // Fluency, standard, then "HD(1M 720P)". The list is shown before it is painted: on a loaded machine
    // the screen under it held one row or none for a while.
    std::vector<int> vtItems;
    PD::WaitFor([&] { return (vtItems = TextRows(hDrop, 4, rcDrop.right - 4, 2, rcDrop.bottom - 2)).size() >= 3; },
                10000);
    PD::CGrab(hDrop).Save(L"confparams-capacity");
    ASSERT_LE(3u, vtItems.size()) << Rows(vtItems);
    LD::ClickAt(hDrop, rcDrop.right / 2, vtItems[2]);
    Sleep(300);
    PD::CGrab(hParams).Save(L"confparams-dialog");
    LD::ClickAt(hParams, kSave.x, kSave.y);
    ASSERT_TRUE(PD::WaitFor([&] { return !IsWindowVisible(hParams); }, 10000)) << "saving left the parameters open";
    ASSERT_TRUE(CK::WaitServer("\"Weekly\"")) << "the template never reached the server; " << CW::ServerState();
    // The dialog says the template was saved; the tip is closed as its close button would.
    HWND hTip = LD::WaitWindow(dwPid, 0, L"CMessageBoxDlg", 10000);
    ASSERT_NE(nullptr, hTip) << "no word of the saved template";
    PD::CGrab(hTip).Save(L"confparams-saved");
    PostMessageW(hTip, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PD::WaitFor([&] { return !IsWindow(hTip) || !IsWindowVisible(hTip); }, 10000));

    // demo2 waits for the invitation, answers it and waits for both members; started only now, as it waits
    // for the invitation a limited time.
    CW::TPeer peer(strWorld, L"demo2", L"Demo-456", "ready\nwait 12031\nanswer\nmembers 2\nawait finish\n");
    const std::wstring& strReport = peer.strReport;
    ASSERT_NE(nullptr, peer.h) << peer.strStartFailure;
    ASSERT_TRUE(CK::WaitLine(strReport, "ready", kStepMs)) << CK::ReadAll(strReport);

    // The add button opens the add-member dialog on its contacts tab: the department's group, then the
    // ungrouped contacts, which hold demo2.
    HWND hAdd = nullptr;
    for (int nTry = 0; nTry < 3 && !hAdd; ++nTry)
    {
        const int y = CW::BlueButtonY(hDlg, kAddMemberColumn, 60, 470);
        ASSERT_LT(0, y) << "no add button in the dialog";
        LD::ClickAt(hDlg, kAddMemberColumn, y + 15);
        hAdd = LD::WaitWindow(dwPid, 0, L"CConfAddMember", 10000);
    }
    ASSERT_NE(nullptr, hAdd) << "the add button opened nothing" << LD::ShownWindows(dwPid);
    std::vector<int> vtRows;
    ASSERT_TRUE(PD::WaitFor([&] { return (vtRows = TextRows(hAdd, 40, 280, kListTop, 470)).size() >= 2; }, kStepMs))
        << Rows(vtRows);
    PD::CGrab(hAdd).Save(L"confparams-contacts");
    // The ungrouped contacts picked and added bring demo2.
    LD::ClickAt(hAdd, 120, vtRows[1]);
    LD::ClickAt(hAdd, kAddSelected.x, kAddSelected.y);
    PD::CGrab(hAdd).Save(L"confparams-picked");
    LD::ClickAt(hAdd, kOk.x, kOk.y);
    ASSERT_TRUE(PD::WaitFor([&] { return !IsWindow(hAdd) || !IsWindowVisible(hAdd); }, 10000))
        << "OK left the add-member dialog open";
    Sleep(300);
    PD::CGrab(hDlg).Save(L"confparams-members");

    LD::ClickAt(hDlg, kVideoCall.x, kVideoCall.y);
    EXPECT_TRUE(CK::WaitLine(strReport, "members ", kStepMs)) << CK::ReadAll(strReport);
    EXPECT_TRUE(CK::WaitTermState("8002", "conf")) << CW::ServerState();
    const std::string strServer = CW::ServerState();
    EXPECT_NE(std::string::npos, strServer.find("\"rate\":1024,\"hasPassword\":true")) << strServer;
    EXPECT_NE(std::string::npos, strServer.find("\"Weekly\"")) << strServer;
}
