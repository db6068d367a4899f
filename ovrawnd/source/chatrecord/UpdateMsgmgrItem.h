#pragma once
#include <vector>

#include "UIString.h"

struct TContactGroupInfo;
struct tagTImMemberInfo_Api;
struct TContactState;
struct TAccountInfo;
struct TChatGroupInfo;
struct tagTMTWbParse_Zorvik_Department_Api;
struct tagTMTWbParse_Zorvik_User_Api;
// The message manager's updater: what the message manager lists follows the
// chats, groups and notices. One instance, freed at log-out.
class CUpdateMsgmgrItem
{
public:
    static CUpdateMsgmgrItem* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    static void DestroyInstance();

    // A conference management notice, stored as a system message of kind 0.
    void AddSystemMsg(const CUIString& strText);
    // Stores the text in the kind's channel; the open channels reload.
    void InsertSystemMsg(const CUIString& strText, int nKind);

    void AddContactGroup(const char* pszSn, const char* pszName);
    void RenameContactGroup(const char* pszSn, const char* pszName);
    void DeleteContactGroup(const char* pszSn);
    void AddContactItem(const char* pszJid);
    void AddNewContact(const char* pszJid, const char* pszGroupSn, const char* pszMarkName);
    void OnContactDeleted(const char* pszJid, const char* pszShowName, const char* pszGroupId);
    void UpdatePortrait(const char* pszJid);
    void BuildIndexFromContacts();
    void FlushIndex();
    // Records a one-to-one peer in the chat index's recent chats (UTF-8 jid).
    void AddRecentChat(const char* pszJid);
    // The chat-group index follows the groups (least form: noted).
    void AddChatGroup(const TChatGroupInfo& tInfo);
    void RenameChatGroup(const CUIString& strRoomId, const CUIString& strName);
    void QuitGroup(const CUIString& strRoomId, const CUIString& strName);
    void SyncChatGroups();

private:
    CUpdateMsgmgrItem() = default;
    static CUpdateMsgmgrItem* s_pInstance;
};
