// chat_peer.exe: a second chat client for the chat tests. It loads the
// middleware, logs in to the simulated platform as the account it is given
// and follows the test's script, writing what its chat receiver sees to a
// report file the test reads.
//
//   chat_peer.exe WORLD ACCOUNT PASSWORD SCRIPT REPORT
//
// Script lines (UTF-8): loadfin | ready | wait ID [COUNT] (within 30 s) |
// await ID [COUNT] (for as long as the peer lives: for what comes only once the
// other side's user acts, such as a transfer's start after its offer) | sleep MS |
// send JID TEXT | sendlines JID TEXT (the text's "\r" and "\n" become a
// carriage return and a line feed, a script line holding none) | typing JID |
// shake JID | create NAME | invite JID | roomsay TEXT | rename NAME | quit |
// destroy | offer JID PATH | cancel PROGRESSES |
// state N (the own presence) | presence JID [N] (the jid's presence as the
// contact module holds it, reported as "presence JID N"; with N, once it is N,
// within 60 s) | life SECONDS (how long the peer may live, from now) |
// members [N] (the last room's members as "members N JID..." in jid order;
// with N, once there are N, within 30 s) | mention JID TEXT (a room message
// mentioning JID before the text) | until PATH (see below) | picture JID PATH
// (a message with face 12 and the picture, offered as a picture transfer) |
// picfolder DIR (offered pictures are accepted into DIR) | pictures N (once N
// accepted pictures have their offered sizes, within 30 s, each as "picture
// NAME SIZE DIGEST", the digest FNV-1a 64 of its bytes in hex) | filefolder DIR
// (offered files are accepted into DIR) | files N (once N accepted files have
// ended, within 60 s, each as "file NAME SIZE DIGEST").
// Besides the chat receiver's ids it reports the roster changes others make
// to this account: "12184 JID GROUP" for an addition, "12190 SN" for a removal.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../ChatSession.h"
#include "ChatRecords.h"
#include "IMtcChat.h"
#include "IMtcContact.h"
#include "PeerProgram.h"
#include "VerAde.h"
#include "VerAdeChatMsg.h"
#include "VerAdeContactMsg.h"
#include "ZqvSim.h"

namespace
{
std::wstring g_report;
std::string g_room;          // the room this peer made or was invited to last
int32_t g_nTransfer = 0;     // the transfer this peer offered last
std::string g_self;          // this peer's jid
std::string g_picFolder;     // where offered pictures go; empty: declined
struct TPicture
{
    std::string path;
    uint32_t dwSize;
};
std::vector<TPicture> g_pictures;   // accepted pictures, in order
std::string g_fileFolder;    // where offered files go; empty: left unanswered
std::vector<TPicture> g_files;      // accepted files, in order

std::string FileDigest(const std::string& path, size_t* pSize)
{
    FILE* f = fopen(path.c_str(), "rb");
    uint64_t h = 1469598103934665603ull;
    *pSize = 0;
    if (!f)
        return "missing";
    unsigned char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof(buf), f)) > 0;)
        for (size_t i = 0; i < n; ++i, ++*pSize)
            h = (h ^ buf[i]) * 1099511628211ull;
    fclose(f);
    char sz[17];
    snprintf(sz, sizeof(sz), "%016llx", static_cast<unsigned long long>(h));
    return sz;
}

void Report(const std::string& line)
{
    ChatSession::AppendLine(g_report, line);
}

std::string Detail(const TChatSeen& m)
{
    switch (m.uId)
    {
    case MTC_UI_RECEIVE_P2P_MESSAGE:
        return ChatSession::MessageText(m.As<TImP2PMessage>().abyContent);
    case MTC_UI_SEND_MULTI_SMS_NTF:
        return ChatSession::MessageText(m.As<TImMultiChatMessage>().abyContent);
    case MTC_UI_MULTI_CHAT_CREATE_ACK:
    case MTC_UI_MULTI_CHAT_CREATE_NTF:
        g_room = m.As<TChatGroupInfo>().achRoomId;
        return g_room + " " + m.As<TChatGroupInfo>().achName;
    case MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF:
        return m.As<TChatRoomMember>().achJid;
    case MTC_UI_SET_CHATROOM_NTF:
        return m.As<TRoomConfigNtf>().achName;
    case MTC_UI_DESTROY_MULTI_CHAT_NTF:
    case MTC_UI_QUIT_MULTI_CHAT_NTF:
        return m.text;
    case MTC_UI_IM_CHAR_STATE_NTF:
    case MTC_UI_IM_SHAKE_WINDOW_NTF:
        return m.As<TImCharState>().achPeerJid;
    case MTC_UI_SEND_FILE_ACK_IND:
        g_nTransfer = static_cast<int32_t>(m.wParam);
        return std::to_string(g_nTransfer);
    case MTC_UI_FILE_SHARE_START_NTF:
    case MTC_UI_FILE_SHARE_COMPLETE_NTF:
    case MTC_UI_FILE_SHARE_CANCEL_NTF:
    case MTC_UI_FILE_SHARE_FAILURE_NTF:
    case MTC_UI_FILE_SHARE_PROGRESS_NTF:
        return std::to_string(static_cast<int32_t>(m.wParam));
    default:
        return std::string();
    }
}

bool Wait(UINT uId, int nCount, DWORD dwMs = 30000)
{
    if (ChatSession::PumpUntil([&] { return ChatSession::CountSeen(uId) >= nCount; }, dwMs))
        return true;
    Report("timeout " + std::to_string(uId));
    return false;
}

TChatGroupMemberReq MemberReq(const std::string& jid)
{
    TChatGroupMemberReq req = {};
    req.dwCount = 1;
    strncpy(req.aachJid[0], jid.c_str(), sizeof(req.aachJid[0]) - 1);
    strncpy(req.achRoomId, g_room.c_str(), sizeof(req.achRoomId) - 1);
    return req;
}

bool RunLine(const std::string& line)
{
    const TestSupport::TPeerLine parts = TestSupport::SplitPeerLine(line);
    const std::string& cmd = parts.cmd;
    const std::string& arg = parts.arg;
    const std::string& rest = parts.rest;
    IMtcChat* p = GetChatPtr();
    if (cmd.empty() || cmd[0] == '#')
        return true;
    if (cmd == "loadfin")
    {
        p->SetContactLoadFin(0);
        p->SetChatGroupLoadFin();
        p->SetSwitchtoMainUISuccess();
    }
    else if (cmd == "ready")
        Report("ready");
    else if (cmd == "wait")
        return Wait(static_cast<UINT>(atoi(arg.c_str())), rest.empty() ? 1 : atoi(rest.c_str()));
    else if (cmd == "await")
        return Wait(static_cast<UINT>(atoi(arg.c_str())), rest.empty() ? 1 : atoi(rest.c_str()), INFINITE);
    else if (cmd == "sleep")
        ChatSession::PumpFor(static_cast<DWORD>(atoi(arg.c_str())));
    else if (cmd == "send")
    {
        std::vector<unsigned char> msg = ChatSession::ChatMessage(rest, "Peer");
        p->SendP2PMsg(arg.c_str(), msg.data(), static_cast<uint16_t>(msg.size()));
    }
    else if (cmd == "sendlines")
    {
        std::string text;
        for (size_t i = 0; i < rest.size(); ++i)
        {
            if (rest[i] == '\\' && i + 1 < rest.size() && (rest[i + 1] == 'r' || rest[i + 1] == 'n'))
                text += rest[++i] == 'r' ? '\r' : '\n';
            else
                text += rest[i];
        }
        std::vector<unsigned char> msg = ChatSession::ChatMessage(text, "Peer");
        p->SendP2PMsg(arg.c_str(), msg.data(), static_cast<uint16_t>(msg.size()));
    }
    else if (cmd == "typing" || cmd == "shake")
    {
        TImCharState state = {};
        strncpy(state.achPeerJid, arg.c_str(), sizeof(state.achPeerJid) - 1);
        state.nValue1 = 1;
        if (cmd == "typing")
            p->SendCharStateNotify(&state);
        else
            p->SendShakeWindowCmd(&state);
    }
    else if (cmd == "create")
    {
        TChatGroupInfo req = {};
        strncpy(req.achName, arg.c_str(), sizeof(req.achName) - 1);
        req.nRoomType = 1;
        int nBefore = ChatSession::CountSeen(MTC_UI_MULTI_CHAT_CREATE_ACK);
        p->CreateMultiChat(&req);
        return Wait(MTC_UI_MULTI_CHAT_CREATE_ACK, nBefore + 1);
    }
    else if (cmd == "invite")
    {
        TChatGroupMemberReq req = MemberReq(arg);
        p->AddMultiChatMember(&req);
    }
    else if (cmd == "roomsay")
    {
        std::vector<unsigned char> msg = ChatSession::ChatMessage(arg + (rest.empty() ? "" : " " + rest), "Peer");
        p->SendMultiChatMsg(g_room.c_str(), g_self.c_str(), msg.data(), static_cast<uint16_t>(msg.size()));
    }
    else if (cmd == "mention")
    {
        std::vector<unsigned char> msg = ChatSession::ChatMessage("<\\@" + arg + "> " + rest, "Peer");
        p->SendMultiChatMsg(g_room.c_str(), g_self.c_str(), msg.data(), static_cast<uint16_t>(msg.size()));
    }
    else if (cmd == "members")
    {
        auto jids = [&] {
            std::vector<std::string> v;
            for (const TChatRoomMember& m : p->GetChatRoomMemberInfo(g_room.c_str()))
                v.push_back(std::string(m.achJid, strnlen(m.achJid, sizeof(m.achJid))));
            std::sort(v.begin(), v.end());
            return v;
        };
        if (!arg.empty())
        {
            const size_t nWant = static_cast<size_t>(atoi(arg.c_str()));
            ChatSession::PumpUntil([&] { return jids().size() >= nWant; }, 30000);
        }
        std::string line = "members";
        const std::vector<std::string> v = jids();
        line += " " + std::to_string(v.size());
        for (const std::string& j : v)
            line += " " + j;
        Report(line);
    }
    else if (cmd == "rename")
    {
        TRoomConfigNtf req = {};
        strncpy(req.achName, arg.c_str(), sizeof(req.achName) - 1);
        strncpy(req.achRoomId, g_room.c_str(), sizeof(req.achRoomId) - 1);
        p->ReNameChatGroup(&req);
    }
    else if (cmd == "quit")
        p->QuitMultiChat(0, g_room.c_str());
    else if (cmd == "destroy")
        p->DestroyMultiChat(0, g_room.c_str());
    else if (cmd == "offer")
    {
        TFileTransInfo info = {};
        strncpy(info.achPeerJid, arg.c_str(), sizeof(info.achPeerJid) - 1);
        strncpy(info.achFilePath, rest.c_str(), sizeof(info.achFilePath) - 1);
        info.nKind = 1;
        p->SendFileReq(&info);
        return Wait(MTC_UI_SEND_FILE_ACK_IND, 1);
    }
    else if (cmd == "picture")
    {
        const size_t nSlash = rest.find_last_of("\\/");
        const std::string name = nSlash == std::string::npos ? rest : rest.substr(nSlash + 1);
        std::vector<unsigned char> msg = ChatSession::ChatMessage("<\\12>look <\\60>", "Peer");
        TImChatMsg* pMsg = reinterpret_cast<TImChatMsg*>(msg.data());
        pMsg->byAttachCount = 1;
        pMsg->atAttach[0].nPicId = 60;
        strncpy(pMsg->atAttach[0].achPath, name.c_str(), sizeof(pMsg->atAttach[0].achPath) - 1);
        p->SendP2PMsg(arg.c_str(), msg.data(), static_cast<uint16_t>(msg.size()));
        TFileTransInfo info = {};
        strncpy(info.achPeerJid, arg.c_str(), sizeof(info.achPeerJid) - 1);
        strncpy(info.achFilePath, rest.c_str(), sizeof(info.achFilePath) - 1);
        info.nKind = 2;
        // A picture has no send answer and no end notice: the receiver takes it or not.
        p->SendFileReq(&info);
    }
    else if (cmd == "pictures")
    {
        // Pictures end without a notice: each is in once it has its offered size.
        const size_t nWant = static_cast<size_t>(atoi(arg.c_str()));
        auto whole = [](const TPicture& t) {
            size_t n = 0;
            FileDigest(t.path, &n);
            return n == t.dwSize;
        };
        ChatSession::PumpUntil([&] {
            return g_pictures.size() >= nWant && std::all_of(g_pictures.begin(), g_pictures.end(), whole);
        }, 30000);
        for (const TPicture& t : g_pictures)
        {
            size_t nSize = 0;
            const std::string digest = FileDigest(t.path, &nSize);
            Report("picture " + t.path.substr(t.path.find_last_of('\\') + 1) + " " + std::to_string(nSize) + " " +
                   digest);
        }
    }
    else if (cmd == "files")
    {
        const int nWant = atoi(arg.c_str());
        if (!ChatSession::PumpUntil([&] { return ChatSession::CountSeen(MTC_UI_FILE_SHARE_COMPLETE_NTF) >= nWant; },
                                    60000))
            Report("timeout files");
        for (const TPicture& t : g_files)
        {
            size_t nSize = 0;
            const std::string digest = FileDigest(t.path, &nSize);
            Report("file " + t.path.substr(t.path.find_last_of('\\') + 1) + " " + std::to_string(nSize) + " " + digest);
        }
    }
    else if (cmd == "filefolder")
    {
        g_fileFolder = arg;
        CreateDirectoryA(g_fileFolder.c_str(), nullptr);
    }
    else if (cmd == "picfolder")
    {
        g_picFolder = arg;
        CreateDirectoryA(g_picFolder.c_str(), nullptr);
    }
    else if (cmd == "state")
    {
        IMtcContact* pContact = GetContactPtr();
        if (!pContact || pContact->ModifySelfState(atoi(arg.c_str())) != 0)
        {
            Report("state refused");
            return false;
        }
    }
    else if (cmd == "presence")
    {
        IMtcContact* pContact = GetContactPtr();
        if (!pContact)
            return false;
        auto held = [&] {
            TContactState st = {};
            return pContact->GetContactState(arg.c_str(), &st, 0) ? static_cast<int>(st.dwState) : 0;
        };
        if (!rest.empty())
        {
            const int nWant = atoi(rest.c_str());
            ChatSession::PumpUntil([&] { return held() == nWant; }, 60000);
        }
        Report("presence " + arg + " " + std::to_string(held()));
    }
    else if (cmd == "until")
    {
        // until PATH: waits, at most 120 s, for the test to write that file,
        // its word that it saw the step before.
        wchar_t szPath[MAX_PATH] = {};
        const std::string path = rest.empty() ? arg : arg + " " + rest;
        MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, szPath, MAX_PATH);
        if (!ChatSession::PumpUntil([&] { return GetFileAttributesW(szPath) != INVALID_FILE_ATTRIBUTES; }, 120000))
        {
            Report("until timed out");
            return false;
        }
    }
    else if (cmd == "life")
        TestSupport::SetPeerLife(1000u * static_cast<DWORD>(atoi(arg.c_str())));
    else if (cmd == "cancel")
    {
        if (!Wait(MTC_UI_FILE_SHARE_PROGRESS_NTF, atoi(arg.c_str())))
            return false;
        p->CancelFileReq(g_nTransfer);
    }
    else
    {
        Report("unknown " + cmd);
        return false;
    }
    return true;
}

}

int main()
{
    TestSupport::TPeerArgs args;
    if (!TestSupport::StartPeer(args, 90000))
        return 1;
    g_self = args.account + "@im.test";
    g_report = args.report;
    if (!ZqvSim_LoadWorld(args.world.c_str()))
        return 1;
    // A world of its own (the demo one) names its access server.
    const std::string world = ChatSession::ReadText(args.world);
    const size_t nAps = world.find("\"aps\"");
    const size_t nIp = nAps == std::string::npos ? nAps : world.find("\"ip\"", nAps);
    const size_t nOpen = nIp == std::string::npos ? nIp : world.find('"', nIp + 4);
    const size_t nClose = nOpen == std::string::npos ? nOpen : world.find('"', nOpen + 1);
    if (nClose != std::string::npos && nClose - nOpen < 64)
        TestSupport::SetAccessServer(world.substr(nOpen + 1, nClose - nOpen - 1));
    ChatSession::SetListener([](const TChatSeen& m) {
        if (m.nKind == 2)
            Report(std::to_string(m.uId) + " " + Detail(m));
        // Roster changes others make: who now has this account, and in which group.
        if (m.nKind == 3 && m.uId == MTC_UI_ADD_CONTACT_ACK && m.wParam)
        {
            const tagTImMemberInfo_Api* p = reinterpret_cast<const tagTImMemberInfo_Api*>(m.wParam);
            Report(std::to_string(m.uId) + " " + std::string(p->achJid, strnlen(p->achJid, sizeof(p->achJid))) + " " +
                   std::string(p->achGroupSn, strnlen(p->achGroupSn, sizeof(p->achGroupSn))));
        }
        if (m.nKind == 3 && m.uId == MTC_UI_DELETE_CONTACT_ACK && m.wParam)
        {
            const char* pszSn = reinterpret_cast<const char*>(m.wParam);
            Report(std::to_string(m.uId) + " " + std::string(pszSn, strnlen(pszSn, ZQVMT_IM_SN_LEN)));
        }
        if (m.uId == MTC_UI_FILE_SHARE_OFFER_NTF && m.record.size() >= sizeof(TFileTransInfo))
        {
            const TFileTransInfo& t = m.As<TFileTransInfo>();
            const std::string& folder = t.nKind == 2 ? g_picFolder : g_fileFolder;
            if (folder.empty())
                return;
            // Our own name for it: the offered one only as its base.
            std::string name(t.achFilePath, strnlen(t.achFilePath, sizeof(t.achFilePath)));
            const size_t nSlash = name.find_last_of("\\/");
            if (nSlash != std::string::npos)
                name = name.substr(nSlash + 1);
            if (name.empty() || name == "." || name == "..")
                return;
            const std::string path = folder + "\\" + name;
            (t.nKind == 2 ? g_pictures : g_files).push_back({path, t.dwFileSize});
            GetChatPtr()->AcceptFileReq(static_cast<int32_t>(m.wParam), 1, 1, path.c_str());
        }
    });
    if (!ChatSession::LogIn(args.account, args.password))
    {
        Report("login failed: " + TestSupport::LoginFailure());
        return 2;
    }
    // The own jid is the world's: its IM domain, as the login gave it.
    if (IMtcContact* pContact = GetContactPtr())
        if (const TAccountInfo* pSelf = pContact->GetSelfDetailInfo())
            if (pSelf->achJid[0])
                g_self.assign(pSelf->achJid, strnlen(pSelf->achJid, sizeof(pSelf->achJid)));
    int nExit = TestSupport::RunPeerScript(args.script, RunLine);
    ChatSession::PumpFor(300);
    Report("done");
    ChatSession::SetListener(nullptr);
    ChatSession::Stop();
    TestSupport::RemovePeerUserFolder(args.account);
    return nExit;
}
