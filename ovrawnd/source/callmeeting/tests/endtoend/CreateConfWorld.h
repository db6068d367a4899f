#pragma once
// What the create-conference runs share: the IM router and a conference server of the run's own named by
// the demo world that mainpanel-run hands to the client, and conf_peer.exe processes told to finish when
// the run ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ZqvSimChat.h"
#include "login/tests/ConfRunKit.h"

namespace CreateConfWorld {

const DWORD kStartMs = 240000;  // a fresh prefix starts its services first
const DWORD kStepMs = 60000;
// The more page's grid: rows of 78 under the tabs from 14 below them, columns of 68, 18 apart, from 12 in.
// "Create conference" is row 1, column 2.
const POINT kCreateConf = {12 + 68 + 18 + 34, PanelDriver::kTabTop + 40 + 14 + 39};
// The create-conference dialog (500 x 535): its blue add button is the only one right of 380 above the call
// buttons; Video call at the bottom.
const int kAddMemberColumn = 500 - 40 - 40;
const POINT kVideoCall = {500 - 40 - 110 - 12 - 55, 535 - 20 - 16};
// The add-member dialog (690 x 490): the middle column's add button, OK at the bottom right.
const POINT kAddSelected = {292 + 62, 62 + 150 + 15};
const POINT kOk = {690 - 16 - 99 - 10 - 50, 490 - 12 - 16};

// The run's world: mainpanel-run started the run, and the router, the conference server of the run's own and
// the world naming them (ConfRunKit::CAppWorld, stopped when the run ends) are ready; the world's path.
inline void StartWorld(const ConfRunKit::CAppWorld& world, std::wstring& strWorld)
{
    ASSERT_FALSE(PanelDriver::Env(L"MAINPANEL_WORK").empty()) << "run by mainpanel-run";
    ASSERT_TRUE(world.IsReady()) << "no router, conference server or world of the run's own";
    strWorld = world.Path();
}

// A conf_peer.exe process of an account on its script; it reports to the script's ".report" and finishes
// when the run ends.
struct TPeer
{
    TPeer(const std::wstring& strWorld, const wchar_t* pszAccount, const wchar_t* pszPassword,
          const std::string& strScriptText)
        : strScript(PanelDriver::Work() + pszAccount + L".txt"), strReport(strScript + L".report")
    {
        if (PanelDriver::WriteAll(strScript, strScriptText))
            h = ConfRunKit::StartConfPeer(strWorld, pszAccount, pszPassword, strScript, strReport);
        strStartFailure = h ? std::string() : ConfRunKit::PeerStartFailure();
    }
    ~TPeer()
    {
        if (!h)
            return;
        PanelDriver::WriteAll(strScript + L".go", "finish\n");
        if (WaitForSingleObject(h, 20000) != WAIT_OBJECT_0)
            TerminateProcess(h, 99);
        CloseHandle(h);
    }
    TPeer(const TPeer&) = delete;
    TPeer& operator=(const TPeer&) = delete;

    std::wstring strScript, strReport;
    std::string strStartFailure;
    HANDLE h = nullptr;
};

// The conference server's state as it describes it.
inline std::string ServerState()
{
    static char sz[65536];
    ZqvSimConf_Describe(sz, sizeof(sz));
    return sz;
}

// The top of the blue button in the column between two heights, or -1.
inline int BlueButtonY(HWND hWnd, int x, int yFrom, int yTo)
{
    const PanelDriver::CGrab grab(hWnd);
    for (int y = yFrom; y < yTo; ++y)
        if (PanelDriver::IsBlue(grab.At(x, y)) && PanelDriver::IsBlue(grab.At(x, y + 10)))
            return y;
    return -1;
}

}  // namespace CreateConfWorld
