// wb_peer.exe: a second whiteboard terminal for the engine's multi-process
// tests. It loads the middleware and runs the engine behind its exports, logs
// in to the simulated platform as the account it is given and follows the
// test's script, writing what it was asked to report to a report file.
//
//   wb_peer.exe WORLD ACCOUNT PASSWORD SCRIPT REPORT
//
// In a world with a GK it registers with it too and takes
// part in video conferences through the conference peer's lines.
//
// Script lines: ready | wait MSG [COUNT] (an engine message to the window
// library) | sleep MS | create [NUMBER] (creates or joins the data conference;
// with no number, that of the video conference this terminal is in) |
// newtab NAME | draw TOOL COLORREF WIDTH X,Y X,Y... | picture FILE |
// apply | grant NUMBER | refuse NUMBER | entities N (until the current
// sub-page holds N) | report (the tabs and the current sub-page's entities) |
// capture FILE (the engine's picture of the sub-page as a BMP) | quit |
// conf LINE (a line of the conference peer, see ConfPeerLines.h)
#include <windows.h>
#include <sstream>
#include <string>
#include <vector>

#include "ConfPeerLines.h"
#include "ConfSession.h"
#include "DcsSession.h"
#include "InkCore.h"
#include "PeerProgram.h"
#include "SimClient.h"
#include "WbSession.h"
#include "ZqvSim.h"

namespace
{
TestSupport::TPeerArgs g_args;

void Report(const std::string& line) { DcsSession::AppendLine(g_args.report, line); }

tagTDCSOperator_Api* Batch(const std::string& number)
{
    tagTDCSOperator_Api* b = new tagTDCSOperator_Api();
    memset(b, 0, sizeof(*b));
    const char* pszConf = GetDcsConfId();
    strncpy(b->achConfE164, pszConf ? pszConf : "", sizeof(b->achConfE164) - 1);
    b->dwListNum = 1;
    strncpy(b->atUserList[0].achE164, number.c_str(), sizeof(b->atUserList[0].achE164) - 1);
    return b;
}

bool RunLine(const std::string& line)
{
    TestSupport::TPeerLine l = TestSupport::SplitPeerLine(line);
    if (l.cmd.empty() || l.cmd[0] == '#')
        return true;
    if (l.cmd == "conf")
        return ConfPeerLines::Run(l.arg + (l.rest.empty() ? "" : " " + l.rest));
    if (l.cmd == "ready")
        Report("ready");
    else if (l.cmd == "wait")
    {
        int nCount = l.rest.empty() ? 1 : atoi(l.rest.c_str());
        if (!WbSession::WaitMsg(static_cast<UINT>(atoi(l.arg.c_str())), nCount))
        {
            Report("timeout " + l.arg + "\n" + WbSession::MsgLines());
            return false;
        }
    }
    else if (l.cmd == "sleep")
        TestSupport::PumpFor(static_cast<DWORD>(atoi(l.arg.c_str())));
    else if (l.cmd == "create")
        return WbSession::CreateConf(l.arg) || (Report("no conference"), false);
    else if (l.cmd == "newtab")
        Report("newtab " + WbSession::NewTab(l.arg));
    else if (l.cmd == "draw")
    {
        std::istringstream in(l.rest);
        std::string color, width, pt;
        in >> color >> width;
        std::vector<POINT> pts;
        while (in >> pt)
        {
            POINT p = {0, 0};
            if (sscanf(pt.c_str(), "%ld,%ld", &p.x, &p.y) != 2)
                return false;
            pts.push_back(p);
        }
        if (!WbSession::Draw(l.arg, static_cast<uint32_t>(strtoul(color.c_str(), nullptr, 0)),
                             static_cast<uint32_t>(atoi(width.c_str())), pts))
            return Report("draw refused"), false;
    }
    else if (l.cmd == "picture")
        Report("picture " + std::to_string(WbSession::InsertPicture(TestSupport::WideUtf8(l.arg + (l.rest.empty() ? "" : " " + l.rest)))));
    else if (l.cmd == "apply")
        Report("applied " + std::to_string(ReqDcsOperator()));
    else if (l.cmd == "grant" || l.cmd == "refuse")
    {
        tagTDCSOperator_Api* b = Batch(l.arg);
        l.cmd == "grant" ? AcceptDcsOperator(*b) : RefuseDcsOperator(*b);
        delete b;
    }
    else if (l.cmd == "tabs")
    {
        // A joiner's boards come after its join, with the conference's catch-up.
        const size_t n = l.arg.empty() ? 1 : static_cast<size_t>(atoi(l.arg.c_str()));
        if (!TestSupport::PumpUntil([&] { return WbSession::TabCount() >= n; }, 60000))
            return Report("timeout tabs\n" + WbSession::Report()), false;
    }
    else if (l.cmd == "entities")
    {
        size_t n = static_cast<size_t>(atoi(l.arg.c_str()));
        if (!TestSupport::PumpUntil([&] { return WbSession::EntityCount() >= n; }, 60000))
            return Report("timeout entities\n" + WbSession::Report()), false;
    }
    else if (l.cmd == "report")
    {
        std::string msgs, line;
        std::istringstream in(WbSession::MsgLines());
        while (std::getline(in, line))
            msgs += "msg " + line + "\n";
        Report(WbSession::Report() + msgs + "tab " + WbSession::CurrentTab());
    }
    else if (l.cmd == "capture")
    {
        if (!WbSession::SaveBmp(WbSession::Capture(), TestSupport::WideUtf8(l.arg + (l.rest.empty() ? "" : " " + l.rest))))
            return false;
        Report("captured");
    }
    else if (l.cmd == "quit")
        QuitDcsConf(GetDcsConfId(), 1, 0);
    else
        return Report("unknown " + l.cmd), false;
    return true;
}
}  // namespace

int main()
{
    if (!TestSupport::StartPeer(g_args))
        return 1;
    if (!ZqvSim_LoadWorld(g_args.world.c_str()))
        return 1;
    const bool bConferences = DcsSession::HasConferences(g_args.world);
    if (bConferences)
    {
        // A user on the other side answers calls and clicks through dialogs: minutes, not seconds.
        TestSupport::SetPeerLife(480000);
        ConfPeerLines::Start(g_args.report, g_args.script + L".go", ConfSession::JidOf(g_args.world, g_args.account));
        TestSupport::SetListener(ConfPeerLines::Heard);
    }
    if (!(bConferences ? WbSession::StartWithConference(g_args.world, g_args.account, g_args.password)
                       : WbSession::Start(g_args.account, g_args.password)))
    {
        Report("login failed: " + TestSupport::LoginFailure());
        return 2;
    }
    int nExit = TestSupport::RunPeerScript(g_args.script, RunLine);
    TestSupport::PumpFor(300);
    Report("done");
    WbSession::Stop();
    TestSupport::SetListener(nullptr);
    DcsSession::Stop();
    TestSupport::RemovePeerUserFolder(g_args.account);
    return nExit;
}
