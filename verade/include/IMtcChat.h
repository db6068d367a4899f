// IMtcChat: the chat module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module. Callers
// reach the operations by position, so the order below is fixed. Texts are UTF-8 unless a
// CUIString is named; returned addresses point into the module and stay valid until the
// next event on the UI thread.
#pragma once

#include <stdint.h>
#include <vector>

#include "ChatRecords.h"
#include "DispEvent.h"
#include "UIString.h"

// Lets the user interface drive XMPP chat: it sends one-to-one and group messages, manages rooms,
// moves files and keeps track of unread messages. Requests go in as calls, and data comes back
// through vectors and records the caller supplies or through pointers to the module's own lists.
// Start-up progress is shared state: contacts, chat groups and the switch to the main window each
// have a Set call and a matching Is query. Group operations find their room by its UTF-8 id, while
// a file transfer is followed by its numeric id.
class IMtcChat : public CDispEvent
{
public:
    virtual int Reset() = 0;                                                                     // 2
    virtual int SetXmppHandle(uint32_t dwHandle) = 0;                                            // 3
    virtual int SetSelfJid(const char* pszJid) = 0;                                              // 4
    // Pairs with IsContactLoadFin. Of the three progress setters this one alone takes an argument,
    // and that argument is a timeout flag, so passing 0 does not mean "not finished".
    virtual void SetContactLoadFin(int bTimeOut) = 0;                                            // 5
    virtual void GetUnreadP2PRecordList(std::vector<TUnreadP2PMsg>& vecOut) = 0;                 // 6
    // The length is 16 bits wide, so 65535 is the largest value that can be passed. A larger size
    // is cut without an error: 70000 would arrive as 4464. Check the size before the call.
    virtual int SendP2PMsg(const char* pszPeerJid, const void* pContent, uint16_t wLength) = 0;  // 7
    virtual int SendCharStateNotify(const void* pState) = 0;                                     // 8
    virtual int SendShakeWindowCmd(const void* pShake) = 0;                                      // 9
    virtual int CreateMultiChat(const TChatGroupInfo* ptReq) = 0;                                // 10
    virtual int EnterPersistChatRoom() = 0;                                                      // 11
    virtual void GetHoldPersistentRoomReq() = 0;                                                 // 12
    virtual void SetChatGroupLoadFin() = 0;                                                      // 13
    virtual int SetSwitchtoMainUISuccess() = 0;                                                  // 14
    virtual int IsContactLoadFin() = 0;                                                          // 15
    virtual int IsChatGroupLoadFin() = 0;                                                        // 16
    virtual int IsSwitchtoMainUISuccess() = 0;                                                   // 17
    virtual void GetUnreadMultiRecordList(std::vector<TUnreadMultiMsg>& vecOut) = 0;             // 18
    virtual int SendMultiChatMsg(const char* pszRoomId, const char* pszSenderJid, const void* pContent,
                                 uint16_t wLength) = 0;                                          // 19
    virtual int AddMultiChatMember(const TChatGroupMemberReq* ptReq) = 0;                        // 20
    // Has the same signature as AddMultiChatMember. If the two slots changed places, everything
    // would still compile and link, but adding a member would remove one.
    virtual int DelMultiChatMember(const TChatGroupMemberReq* ptReq) = 0;                        // 21
    virtual int ReNameChatGroup(const TRoomConfigNtf* ptReq) = 0;                                // 22
    virtual int QuitMultiChat(int32_t nValue, const char* pszRoomId) = 0;                        // 23
    virtual int DestroyMultiChat(int32_t nValue, const char* pszRoomId) = 0;                     // 24
    virtual void RemoveChatRoom(const char* pszRoomId) = 0;                                      // 25
    virtual std::vector<TSavedChatRoom>* GetSavedPersistRoomList() = 0;                          // 26
    virtual std::vector<TChatGroupInfo>* GetChatRoomInfo() = 0;                                  // 27
    virtual std::vector<TChatRoomMemberList>* GetRoomMemberLists() = 0;                          // 28
    // Returned by value, so the list belongs to the caller, unlike the three pointer getters above
    // it. The caller destroys a vector that the module allocated, so both sides need the same
    // runtime heap and vector layout.
    virtual std::vector<TChatRoomMember> GetChatRoomMemberInfo(const char* pszRoomId) = 0;       // 29
    virtual int ScreenChatroomCmd(const TScreenChatroomReq* ptReq) = 0;                          // 30
    // The int is not the list. The list itself is read through GetScreenedChatrooms.
    virtual int GetScreenedChatroomsCmd() = 0;                                                   // 31
    virtual int IsConfigDataReady() = 0;                                                         // 32
    virtual TScreenedChatrooms* GetScreenedChatrooms() = 0;                                      // 33
    virtual int SendFileReq(const TFileTransInfo* ptInfo) = 0;                                   // 34
    virtual int AcceptFileReq(int32_t nTransferId, int32_t nValue1, int32_t nValue2, const char* pszPath) = 0;  // 35
    virtual int CancelFileReq(int32_t nTransferId) = 0;                                          // 36
    virtual int SetFileSavePath(const TImFileSavePathReq* ptReq) = 0;                            // 37
    virtual int SendGroupChatFileReq(const TImGroupFileReq* ptReq) = 0;                          // 38
    virtual int GetFileTransInfo(int32_t nTransferId, TFileTransInfo* ptOut) = 0;                // 39
    virtual void DelFileTransInfo(int32_t nTransferId) = 0;                                      // 40
    virtual int GetServerTimeCmd() = 0;                                                          // 41
    virtual int ModifyTimeZoneCmd() = 0;                                                         // 42
    virtual void AddUnreadP2PRecord(CUIString strPeerJid, const TImChatMsg* ptMsg) = 0;          // 43
    virtual void AddUnreadMultiRecord(const TImMultiChatMessage* ptMsg) = 0;                     // 44
    // bMulti picks the group side, whereas bP2P in UpdateUnreadAddMark picks the one-to-one side.
    // For one-to-one messages the flags are therefore 0 here and 1 there.
    virtual void DelUnreadRecord(CUIString strId, int bMulti) = 0;                               // 45
    virtual void DelAllUnreadRecord() = 0;                                                       // 46
    virtual void UpdateUnreadAddMark(int bP2P) = 0;                                              // 47
    virtual int GetChatRoomInfoById(const char* pszRoomId, TChatGroupInfo* ptOut) = 0;           // 48
};
