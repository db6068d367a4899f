// COutDebug: the middleware's diagnostic dumps for the console commands. Each
// dump formats its lines on the UI thread, which owns the modules' state, and
// prints them on the console thread that asked.
#pragma once

#include <string>
#include <vector>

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
