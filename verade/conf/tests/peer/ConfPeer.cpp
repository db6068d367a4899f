// conf_peer.exe: a second conference client for the conference tests. It
// loads the middleware, logs in to the simulated platform as the account it is
// given, registers with the GK and follows the test's script (the lines of
// ConfPeerLines.h), writing every notification of its conference and session
// receivers to a report file.
//
//   conf_peer.exe WORLD ACCOUNT PASSWORD SCRIPT REPORT
#include <windows.h>
#include <string>

#include "../ConfSession.h"
#include "ConfPeerLines.h"
#include "PeerProgram.h"
#include "ZqvSim.h"

int main()
{
    TestSupport::TPeerArgs args;
    if (!TestSupport::StartPeer(args))
        return 1;
    if (!ZqvSim_LoadWorld(args.world.c_str()))
        return 1;
    ConfPeerLines::Start(args.report, args.script + L".go", ConfSession::JidOf(args.world, args.account));
    TestSupport::SetListener(ConfPeerLines::Heard);
    if (!ConfSession::LogIn(args.account, args.password, ConfSession::E164Of(args.world, args.account),
                            ConfSession::AccessServerOf(args.world)))
    {
        ConfSession::AppendLine(args.report, "login failed: " + TestSupport::LoginFailure());
        return 2;
    }
    int nExit = TestSupport::RunPeerScript(args.script, ConfPeerLines::Run);
    TestSupport::PumpFor(300);
    ConfSession::AppendLine(args.report, "done");
    TestSupport::SetListener(nullptr);
    ConfSession::Stop();
    TestSupport::RemovePeerUserFolder(args.account);
    return nExit;
}
