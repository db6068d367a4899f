// CSimChat: the chat service of the simulated IM server. It answers the chat
// requests of the open session later on the SDK thread, keeps the rooms made
// in it with their members, the saved persistent rooms of each account and
// the screened rooms, and hands back what is addressed to the session itself.
#pragma once

#include <map>
#include <string>
#include <vector>
#include "SimLock.h"
#include "ZqvMtChatTypes.h"
#include <json/json.h>

class CSimChat
{
public:
    static CSimChat& Instance();

    void SetWorld(const Json::Value& root);
    void Reset();
    // The IM login succeeded: the room service and the configuration follow.
    // The receive folder is where an accept without a path puts the file.
    void OnImLogin(u32 dwHandle, const std::string& strJid, const std::string& strRecvFolder = std::string());

    u32 OnCall(const std::string& func, u32 dwHandle, const void* pRecord, u32 dwLen, u32 dwExtra);
    // A frame relayed from another process, on the link's thread.
    void OnFrame(u32 dwType, const std::vector<u8>& payload);
    u32 Handle();
    void FailNext(const std::string& func, u32 dwError);
    u32 CountRooms();
    u32 CountMembers(const std::string& strRoomId);
    // The own presence to each jid's process over the router; an answer asks
    // for none back.
    void RelayPresence(const std::vector<std::string>& jids, u32 dwState, bool bAnswer);
    // A roster answer for another account's processes, behind their own session handle.
    void RelayRoster(const std::string& jid, u32 dwEvent, const std::vector<u8>& body);

private:
    struct TSaved
    {
        std::string id, name, enter;
    };
    struct TRoom
    {
        TChatGroupInfo tInfo;
        std::vector<std::string> members;
    };

    CSimChat() = default;
    u32 TakeFailure(const std::string& func);
    bool IsSelf(const char* pszJid, size_t nSize) const;
    void RaiseMember(u32 dwEvent, const std::string& strRoomId, const std::string& strJid, bool bOwner);
    void OnRoomCall(const std::string& func, const void* pRecord, u32 dwLen, u32 dwExtra, u32 dwErr);
    void OnFileCall(const std::string& func, const void* pRecord, u32 dwLen, u32 dwExtra, u32 dwErr);
    // An event for one account: raised here when it is the session's own,
    // else relayed to its process; the receiver writes its handle at dwHandleAt.
    void Deliver(const std::string& jid, u32 dwEvent, u32 dwHandleAt, const void* p1, u32 n1, const void* p2 = nullptr,
                 u32 n2 = 0);
    void FanOut(const std::string& strRoomId, u32 dwEvent, u32 dwHandleAt, const void* p1, u32 n1, const void* p2,
                u32 n2);
    void RaiseHere(u32 dwEvent, u32 dwHandleAt, const u8* p1, u32 n1, const u8* p2, u32 n2);
    TMultiChatMemberEvent MemberOf(const std::string& strRoomId, const std::string& strJid, bool bOwner,
                                   bool bOffline) const;
    // The members as one batch of additions (the owner flagged).
    std::vector<u8> OccupantBatch(const std::string& strRoomId, const std::vector<std::string>& members,
                                  const std::string& strOwner) const;
    static TRosterItemsNtf RosterNtf(const TRoom& tRoom, const std::string& strRoomId);
    // A persistent room's roster: every account that keeps it saved.
    std::vector<std::string> Roster(const std::string& strRoomId) const;
    // The occupants as one member batch and the rest of the roster as
    // offline roster items, to this session after it entered the room.
    void RaiseEnteredRoom(const std::string& strRoomId);
    // A member whose process never received a message; the overflow once
    // the account's offline store is full.
    void OnUndeliveredMessage(const std::string& strPeer);
    // The router's answer to this session's claim of a conference's room.
    void OnConfRoomBound(const TChatGroupInfo& tBound, const u8* pJids, u32 dwLen);

    CSimLock m_lock;
    std::string m_domain;
    std::map<std::string, std::vector<TSaved>> m_saved;   // account -> saved persistent rooms
    std::map<std::string, TRoom> m_rooms;
    std::map<std::string, u32> m_failures;
    std::map<std::string, u32> m_offline;   // account -> messages kept for it offline
    u32 m_dwOfflineStore = 0;               // 0: no limit
    TScreenedChatrooms m_tScreened = {};
    std::string m_strJid;
    std::string m_strRecvFolder;
    u32 m_dwHandle = 0;
    u32 m_dwNextRoom = 0;
    s32 m_nNextTransfer = 0;
    s32 m_nServerTime = 0;
    u16 m_wRouterPort = 0;
};
