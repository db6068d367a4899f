// COutDebug: the middleware's diagnostic dumps for the console commands. Each
// dump formats its lines on the UI thread, which owns the modules' state, and
// prints them on the console thread that asked.
#pragma once

#include <string>
#include <vector>

#include "ChatRecords.h"
#include "ContactRecords.h"
#include "IMtcContact.h"

class COutDebug
{
public:
    virtual ~COutDebug() {}

    static void ShowH323Cfg();
    static void ShowDcsCfg();
    static void ShowAVPriorCfg();
    static void ShowEthnetCfg();
    static void ShowAudList();
    static void ShowAudInfo();
    static void ShowVidList();
    static void ShowVidInfo();
    static void ShowDiagInfo();
    static void ShowConfAbout();
    static void ShowRecordInfo();
    static void ShowSelfInfo();
    static void ShowConfList();
    static void ChairmMt();
    static void SpeakerMt();
    static void ShowConfInfo();
    static void ShowContactGroup();
    static void ShowVMPInfo();
    static void ShowViewInfo();
    static void ShowDualInfo();
    static void ShowMtList();
    static void ShowContactMember();
    static void ShowChatRoom();
    static void ShowReqChairList();
    static void ShowReqSpeakList();
    static void ShowPollInfo();
    // The call's peer and the own terminal, as terminal lines.
    static void ShowCaller();
    static void ShowSelfTerminal();
    static void ShowContactState();
    static void ShowChatRoomMember();

    // The lines a dump prints, formatted on the calling thread (for the tests).
    typedef std::vector<std::string> (*PFN_Format)();
    static std::vector<std::string> Lines(PFN_Format pfn);
    static void Print(PFN_Format pfn);
};

// printf-style formatting into a line; data always goes in as arguments.
std::string FormatLine(const char* pszFormat, ...);
// Dotted text of a network-order IPv4 address.
std::string IpText(unsigned dwIp);

// The contact dumps' lines from the module's records; a null list (no contact
// module) gives the heading and the error line.
std::vector<std::string> SelfInfoLines(const TAccountInfo& a);
std::vector<std::string> ContactGroupLines(const TContactGroupList* pList);
std::vector<std::string> ContactMemberLines(const TContactMemberList* pList);
std::vector<std::string> ContactStateLines(const TContactStateMap* pMap);
// The chat-room dumps' lines over the chat module's room list and per-room
// member lists; null lists (no chat module) give the heading and the error line.
std::vector<std::string> ChatRoomLines(const std::vector<TChatGroupInfo>* pRooms);
std::vector<std::string> ChatRoomMemberLines(const std::vector<TChatGroupInfo>* pRooms,
                                             const std::vector<TChatRoomMemberList>* pLists);
// The presence dump pauses after this many lines.
const size_t kContactStatePace = 100;
