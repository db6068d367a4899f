// CChat: the chat module. It sends the user's chat requests to the SDK's IM
// module with the XMPP session the contact module opened, takes the chat
// events of that session only, keeps what the user interface asks for later
// (load flags, rooms and members, file transfers, screened rooms) and reports
// every outcome as a UI notification of kind 2 through its host.
#pragma once

#include <stdint.h>
#include <string>
#include <vector>

#include "IMtcChat.h"
#include "chat/IChatHost.h"

// The persistent-room entering timer of the dispatch window, and its period.
#define CHAT_TIMER_ENTER_ROOM    12268
#define CHAT_ENTER_ROOM_PERIOD_MS 120000

class CUnreadChatRecord;

class CChat : public IMtcChat
{
public:
    CChat();
    ~CChat() override;

    // The middleware around the module; the running middleware's by default.
    void SetHost(IChatHost* pHost);
    IChatHost* GetHost() const { return m_pHost; }
    uint32_t GetXmppHandle() const { return m_dwXmppHandle; }
    const char* GetSelfJid() const { return m_achSelfJid; }

    // ---- IMtcChat ----
    int Reset() override;
    int SetXmppHandle(uint32_t dwHandle) override;
    int SetSelfJid(const char* pszJid) override;
    void SetContactLoadFin(int bTimeOut) override;
    void GetUnreadP2PRecordList(std::vector<TUnreadP2PMsg>& vecOut) override;
    int SendP2PMsg(const char* pszPeerJid, const void* pContent, uint16_t wLength) override;
    int SendCharStateNotify(const void* pState) override;
    int SendShakeWindowCmd(const void* pShake) override;
    int CreateMultiChat(const TChatGroupInfo* ptReq) override;
    int EnterPersistChatRoom() override;
    void GetHoldPersistentRoomReq() override;
    void SetChatGroupLoadFin() override;
    int SetSwitchtoMainUISuccess() override;
    int IsContactLoadFin() override { return m_bContactLoadFin; }
    int IsChatGroupLoadFin() override { return m_bChatGroupLoadFin; }
    int IsSwitchtoMainUISuccess() override { return m_bSwitchtoMainUISuccess; }
    void GetUnreadMultiRecordList(std::vector<TUnreadMultiMsg>& vecOut) override;
    int SendMultiChatMsg(const char* pszRoomId, const char* pszSenderJid, const void* pContent,
                         uint16_t wLength) override;
    int AddMultiChatMember(const TChatGroupMemberReq* ptReq) override;
    int DelMultiChatMember(const TChatGroupMemberReq* ptReq) override;
    int ReNameChatGroup(const TRoomConfigNtf* ptReq) override;
    int QuitMultiChat(int32_t nValue, const char* pszRoomId) override;
    int DestroyMultiChat(int32_t nValue, const char* pszRoomId) override;
    void RemoveChatRoom(const char* pszRoomId) override;
    std::vector<TSavedChatRoom>* GetSavedPersistRoomList() override { return &m_vctSavedPersistRoom; }
    std::vector<TChatGroupInfo>* GetChatRoomInfo() override { return &m_vctChatRoom; }
    std::vector<TChatRoomMemberList>* GetRoomMemberLists() override { return &m_vctRoomMember; }
    std::vector<TChatRoomMember> GetChatRoomMemberInfo(const char* pszRoomId) override;
    int ScreenChatroomCmd(const TScreenChatroomReq* ptReq) override;
    int GetScreenedChatroomsCmd() override;
    int IsConfigDataReady() override { return m_bConfigDataReady; }
    TScreenedChatrooms* GetScreenedChatrooms() override { return &m_tScreenedChatrooms; }
    int SendFileReq(const TFileTransInfo* ptInfo) override;
    int AcceptFileReq(int32_t nTransferId, int32_t nValue1, int32_t nValue2, const char* pszPath) override;
    int CancelFileReq(int32_t nTransferId) override;
    int SetFileSavePath(const TImFileSavePathReq* ptReq) override;
    int SendGroupChatFileReq(const TImGroupFileReq* ptReq) override;
    int GetFileTransInfo(int32_t nTransferId, TFileTransInfo* ptOut) override;
    void DelFileTransInfo(int32_t nTransferId) override;
    int GetServerTimeCmd() override;
    int ModifyTimeZoneCmd() override;
    void AddUnreadP2PRecord(CUIString strPeerJid, const TImChatMsg* ptMsg) override;
    void AddUnreadMultiRecord(const TImMultiChatMessage* ptMsg) override;
    void DelUnreadRecord(CUIString strId, int bMulti) override;
    void DelAllUnreadRecord() override;
    void UpdateUnreadAddMark(int bP2P) override;
    int GetChatRoomInfoById(const char* pszRoomId, TChatGroupInfo* ptOut) override;

    // Room resets: at every IM login, and when the server drops this client.
    void ResetMultiChatData();
    void ClearAllNormalMultiChatInfo();
    // Every member offline, lists and rooms kept (the IM link was lost).
    void OfflineAllMultiChatMember();

private:
    CChat(const CChat&) = delete;
    CChat& operator=(const CChat&) = delete;

    void RegisterEvents();
    int Notify(unsigned short wId, WPARAM wParam = 0, LPARAM lParam = 0);
    // Logs and refuses a request while there is no session.
    bool HasSession(const wchar_t* pszName, bool bFullStop = true);
    // The handle of the first body at the offset, compared with the own one;
    // false (logged) when the body is short or names another session.
    bool Accept(const wchar_t* pszName, const void* p1, uint32_t dwOffset);
    bool AcceptHandle(const wchar_t* pszName, uint32_t dwHandle);
    // A 32-bit word of the first body; 0 when the body is shorter.
    static uint32_t Word1(const void* p1, uint32_t dwOffset);
    // The second body as a record: false (logged) when it is shorter.
    template <class T>
    bool Body2(const wchar_t* pszName, const void* p2, T& tOut, uint32_t dwMinLen = sizeof(T));
    // A content of a message read from a body: false when the length is above
    // the field or too short for the chat message it must carry.
    static bool ContentFits(uint16_t wLength);

    // One-to-one and core events.
    void OnImLoginRsp(void* p1, void* p2);
    void OnImDisconnectNtf(void* p1, void* p2);
    void OnUserDisConnectNtf(void* p1, void* p2);
    void OnSendP2PMessageInstantRsp(void* p1, void* p2);
    void OnSendP2PMessageRsp(void* p1, void* p2);
    void OnSendP2PMessageNtf(void* p1, void* p2);
    void OnP2POfflineMsgOverflowNtf(void* p1, void* p2);
    void OnChatStateNtf(void* p1, void* p2);
    void OnSendSplashNtf(void* p1, void* p2);
    void OnConfigDataReadyNtf(void* p1, void* p2);
    void OnGetServerTimeRsp(void* p1, void* p2);

    // Rooms.
    void OnReqEnterChatroomTimer(void* p1, void* p2);
    void OnChatroomServiceAvailableNtf(void* p1, void* p2);
    void OnPersistChatroomsNtf(void* p1, void* p2);
    void OnPersistChatroomsFinNtf(void* p1, void* p2);
    void OnMultiChatCreateRsp(void* p1, void* p2);
    void OnMultiChatCreateNtf(void* p1, void* p2);
    void OnDeclineNtf(void* p1, void* p2);
    void OnQueryEnterSavedPersistentChatroomsRsp(void* p1, void* p2);
    void OnMultiPersistRoomEnterNtf(void* p1, void* p2);
    void OnMultiPersistRoomEnterFailNtf(void* p1, void* p2);
    void OnSendMultiSMSInstantRsp(void* p1, void* p2);
    void OnSendMultiSMSRsp(void* p1, void* p2);
    void OnSendMultiSMSNtf(void* p1, void* p2);
    void OnMultiChatAddMemberRsp(void* p1, void* p2);
    void OnMultiChatDelMemberRsp(void* p1, void* p2);
    void OnMultiChatQuitRsp(void* p1, void* p2);
    void OnMultiChatDestroyRsp(void* p1, void* p2);
    void OnMultiChatDestroyNtf(void* p1, void* p2);
    void OnSetChatroomRsp(void* p1, void* p2);
    void OnNotifyRoomConfigNtf(void* p1, void* p2);
    void OnSetScreenChatromRsp(void* p1, void* p2);
    void OnGetScreenedChatromsRsp(void* p1, void* p2);
    void SendCreateReq(const TChatGroupInfo& tReq);
    void RequestSavedRoom();
    void ContinueEnterRun();
    void FinishEnterRun();
    void AddRoom(const TChatGroupInfo& tRoom);
    void RemoveRoomAndMembers(const std::string& strRoomId);

    // Members (each also runs for one entry of the batch).
    void OnChatroomMemberAddNtf(void* p1, void* p2);
    void OnMultiChatAddMemberNtf(void* p1, void* p2);
    void OnMultiChatMemberEventBatch(void* p1, void* p2);
    void OnMultiChatDelMemberNtfInd(void* p1, void* p2);
    void OnChatroomRosterItemsAddNtf(void* p1, void* p2);
    void OnChatroomRosterItemsDelNtf(void* p1, void* p2);
    void OnMultiChatMemberOffLineNtf(void* p1, void* p2);
    void OnMultiChatMemberStateChangeNtf(void* p1, void* p2);
    void MemberAdded(const TMultiChatMemberEvent& tEvent);
    void MemberStateChanged(const TMultiChatMemberEvent& tEvent);
    void MemberOffline(const TMultiChatMemberEvent& tEvent);
    void MemberRemoved(const TMultiChatMemberEvent& tEvent);
    void RosterMemberAdded(int32_t nSessionId, const std::string& strRoomId, const TRosterItem& tItem,
                           bool bSingle);
    void MemberJoinTip(const TMultiChatMemberEvent& tEvent);
    void RemoveRoomMember(const TMultiChatMemberEvent& tEvent, bool bOffline);
    TChatRoomMemberList* FindMemberList(const std::string& strRoomId);
    TChatRoomMember* FindMember(TChatRoomMemberList& tList, const std::string& strJid);
    static void UpdateTerminal(TChatRoomMember& tMember, int32_t nType, int32_t nState);
    void AddEmptyMemberList(const std::string& strRoomId, int32_t bGetMember);
    // A member event read from the second body, texts terminated.
    bool ReadMemberEvent(const wchar_t* pszName, const void* p2, TMultiChatMemberEvent& tOut);

    // Files.
    void OnSendFileRsp(void* p1, void* p2);
    void OnAcceptFileRsp(void* p1, void* p2);
    void OnCancelFileRsp(void* p1, void* p2);
    void OnSetFileSavePathRsp(void* p1, void* p2);
    void OnFileShareOfferNtf(void* p1, void* p2);
    void OnFileShareStartNtf(void* p1, void* p2);
    void OnFileShareCancelNtf(void* p1, void* p2);
    void OnFileShareFailureNtf(void* p1, void* p2);
    void OnFileShareProgressNtf(void* p1, void* p2);
    void OnFileShareCompleteNtf(void* p1, void* p2);
    bool ReadFileHead(const wchar_t* pszName, const void* p1, TImFileEventHead& tHead);
    bool IsTracked(int32_t nTransferId) const;
    void Untrack(int32_t nTransferId);

    CUnreadChatRecord& Unread();

    IChatHost* m_pHost;
    uint32_t m_dwXmppHandle;
    char m_achSelfJid[64];
    int m_bHaveNotifyLoadChatroomList;
    int m_bRoomServiceAvailable;
    int m_bContactLoadFin;
    int m_bChatGroupLoadFin;
    int m_bSwitchtoMainUISuccess;
    int m_bConfigDataReady;
    std::vector<TChatGroupInfo> m_vctCreateReq;
    std::vector<TSavedChatRoom> m_vctSavedPersistRoom;
    std::vector<TChatGroupInfo> m_vctChatRoom;
    std::vector<TChatRoomMemberList> m_vctRoomMember;
    std::vector<TChatRoomMemberList> m_vctCachedRoomMember;
    TScreenedChatrooms m_tScreenedChatrooms;
    std::vector<TFileTransEntry> m_vctFileTrans;
    int32_t m_nEnterRoomCount;
};
