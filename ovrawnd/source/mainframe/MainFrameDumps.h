#pragma once
// The console's dumps of the chat rooms and the conference discussion group,
// as the texts the "[ui]" log prints, one entry per string.
#include <string>
#include <vector>

#include "ZqvMtChatTypes.h"

struct TDumpMember
{
    std::string strName;
    std::string strJid;
    int nState;
    std::string strEmail;
    std::string strE164;
    bool bManager;
};

struct TDumpRoom
{
    TChatGroupInfo tInfo;
    bool bPaneOpen;  // its members are known only from an open chat pane
    std::vector<TDumpMember> vecMembers;
};

// "INVALID" to "LOGINING"; empty for a state that has no name.
const char* MemberStateText(int nState);
std::string ConfMultiChatDump(const TChatGroupInfo& tInfo);
// The rooms, then the conference's room when it has a room id.
std::vector<std::string> ChatRoomsDump(const std::vector<TDumpRoom>& vecRooms, const TDumpRoom* pConfRoom);
