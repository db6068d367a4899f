// One conference client on the simulated platform, for the conference tests
// and for the peer program they drive: the world with its GK and conference
// server, the middleware logged in with notify windows of kinds 1 to 4 and
// registered with the GK, the addresses and records the main program fills,
// and the report lines of what the conference receiver saw. No test
// framework here: conf_peer.exe uses it too.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#include "IMtcConf.h"
#include "../../chat/tests/ChatSession.h"
#include "SimClient.h"

struct TConfAccountSpec
{
    std::string account, password, e164;
};

namespace ConfSession
{
// The world of the accounts with a GK and the conference section's inside.
std::string WorldJson(const std::vector<TConfAccountSpec>& accounts, const std::string& conferenceJson);
using ChatSession::AppendLine;
using ChatSession::ReadText;
using ChatSession::WriteText;

// Starts the middleware (kinds 1 to 4, or those given), logs in, marks the main
// window up and waits for the GK registration; the own terminal is named by the
// account and its number; the access server is the tests' own unless named.
bool LogIn(const std::string& account, const std::string& password, const std::string& e164,
           const std::string& aps = std::string(), const std::vector<int>& kinds = {1, 2, 3, 4});
// The account's number and the access server's address in the world file.
std::string E164Of(const std::wstring& worldPath, const std::string& account);
std::string AccessServerOf(const std::wstring& worldPath);
// The account's jid on the world's IM server.
std::string JidOf(const std::wstring& worldPath, const std::string& account);
inline void Stop() { TestSupport::StopClient(); }
// Copies the labels and records of the conference kinds that the tests read.
void CopyRecord(TSeenMsg& m);

TMtCallAddr Address(const std::string& number);
// "state calling=0 wait=0 p2p=1 mconf=0 chair=0 speaker=0 members=2 callid=8001_8002 peer=8002 conf=7000"
std::string StateLine(IMtcConf* p);
// "12031 0 2": the notification's id and parameters; a terminal's join, leave
// or status by its label: "12053 ter=3 mute=1 quiet=0", "12065 ter=2 e164=8002".
std::string SeenLine(const TSeenMsg& m);
// "members 1:8001 2:8002 3:8003 chair=1 self=2:8002": the list by TerId, the
// chairman's TerId and the own label, the same line but its end in every member.
std::string MembersLine(IMtcConf* p);
// "modes poll=1 paused=0 polled=3,4 vmp=1 count=3 cells=0:2,2:3 custom=0:3 seeing=0 see=2 style=3":
// the poll state and list, the conference composition by cell, the own
// custom composition, what this terminal watches, and the composition's style.
std::string ModesLine(IMtcConf* p);
// A member by its E.164 number; an invalid record when it is not in the list.
TConfMtInfo MemberByNumber(IMtcConf* p, const std::string& e164);
}
