#pragma once
// The one model of the user's chat groups: the groups in display order
// (persistent first), the create requests waiting for their acknowledgement,
// unread counts, flashing and shielding, and the requests that create, fill,
// leave, dissolve and shield groups. UI thread only.
#include <windows.h>

#include <string>
#include <vector>

#include "ChatRecords.h"
#include "UIString.h"
#include "chatdialogcontainer/ChatGroupState.h"
#include "chatgroup/ChatGroup.h"
#include "chatgroup/IChatGroupInterface.h"

// A create request: the group record and the member jids (UTF-8), own first.
struct TChatGroupCreateReq
{
    TChatGroupCreateReq() { ClearChatGroupInfo(tInfo); }
    void CopyFrom(const TChatGroupCreateReq& o)
    {
        tInfo = o.tInfo;
        vecMembers = o.vecMembers;
    }
    TChatGroupInfo tInfo;
    std::vector<std::string> vecMembers;
};

// What the model asks of the middleware and the loader; the program's own
// forwards to the chat and contact modules, a test records.
class IChatGroupRequests
{
public:
    virtual ~IChatGroupRequests() {}
    virtual int CreateMultiChat(const TChatGroupInfo& tReq) = 0;
    virtual int AddMultiChatMember(const TChatGroupMemberReq& tReq) = 0;
    virtual int DelMultiChatMember(const TChatGroupMemberReq& tReq) = 0;
    virtual int DestroyMultiChat(const char* pszRoomId) = 0;
    virtual int ScreenChatroomCmd(const TScreenChatroomReq& tReq) = 0;
    virtual int ReNameChatGroup(const TRoomConfigNtf& tReq) = 0;
    // The last screened-room block the server sent; false when there is none.
    virtual bool GetScreenedChatrooms(TScreenedChatrooms& tOut) = 0;
    virtual void SetChatGroupLoadFin() = 0;
    virtual std::string GetSelfJid() = 0;
    virtual bool StartChatGroupLoader() = 0;
};
void SetChatGroupRequests(IChatGroupRequests* pRequests);  // null: the program's own
IChatGroupRequests& GetChatGroupRequests();

class CChatGroupLogic : public IChatGroupState
{
public:
    static CChatGroupLogic& Instance();

    void SetChatGroupInterface(IChatGroupInterface* pList) { m_pList = pList; }
    IChatGroupInterface* GetChatGroupInterface() const { return m_pList; }
    void SetChatGroupPageInterface(IChatGroupPageInterface* pPage) { m_pPage = pPage; }

    // Queries.
    const std::vector<CChatGroup*>& GetChatGroupList() const { return m_vecGroups; }
    std::vector<CChatGroup*>& GetChatGroupList() { return m_vecGroups; }
    int GetChatGroupCount() const { return static_cast<int>(m_vecGroups.size()); }
    bool IsChatGroupLoaded() const { return m_bLoaded; }
    int GetPersistGroupCount() const;
    int GetTempGroupCount() const;
    CChatGroup* FindChatGroup(const CUIString& strRoomId) const;
    bool GetChatGroupInfo(const CUIString& strRoomId, TChatGroupInfo& tOut) const override;
    bool GetChatGroupName(const CUIString& strRoomId, CUIString& strOut) const;
    bool IsChatGroupNameUsed(const CUIString& strName) const;
    bool HasChatGroup(const CUIString& strRoomId) const override { return FindChatGroup(strRoomId) != nullptr; }
    bool IsChatGroupShielded(const CUIString& strRoomId) const override;
    int GetUnreadCount(const CUIString& strRoomId) const;
    size_t GetPendingCount() const { return m_vecPending.size(); }

    // Model changes.
    void AddChatGroup(const TChatGroupInfo& tInfo);
    void RemoveChatGroup(const CUIString& strRoomId);
    void RemoveAllChatGroup();
    void RenameChatGroup(const TRoomConfigNtf& tBody);
    void SetOldChatGroupFlag();
    void OnBuildMuitlChatFin(std::vector<std::string>& vecRemoved);
    void SortChatGroups();
    void SetChatGroupFlash(const CUIString& strRoomId, bool bFlash) override;
    void AddUnreadCount(const CUIString& strRoomId) override;
    void ClearUnreadCount(const CUIString& strRoomId) override;
    void OpenChatGroup(const CUIString& strRoomId);
    // Every group pane open in a chat window recounts its members' caption.
    void RefreshMemberCountTitles();
    void SetSearchMode(bool bOn);
    bool SearchChatGroup(const CUIString& strKeyword);

    // Requests.
    void CreateMultiChat(TChatGroupCreateReq& tReq);
    void InviteCreateMembers(const TChatGroupInfo& tInfo);
    // A refused create: its request is dropped, so it cannot be matched later.
    void DropCreateRequest(const TChatGroupInfo& tInfo);
    void SendChatGroupMemberModifyInfo(const CUIString& strRoomId, const std::vector<std::string>& vecAdd,
                                       const std::vector<std::string>& vecDel);
    void QuitChatGroup(const CUIString& strRoomId);
    void DestroyChatGroup(const CUIString& strRoomId);
    void ShieldChatGroup(const CUIString& strRoomId, int bShield);
    void UnshieldChatGroup(const CUIString& strRoomId) { ShieldChatGroup(strRoomId, 0); }
    void OnScreenChatRoomResult(const TScreenChatroomReq& tResult);
    void ApplyScreenedChatRooms(const TScreenedChatrooms& tBlock);
    void StartLoadChatMember();

    // The quit and dissolve confirmation boxes of the page and the panes.
    void SetQuitRoomId(const CUIString& s) { m_strQuitRoomId = s; }
    const CUIString& GetQuitRoomId() const { return m_strQuitRoomId; }
    void SetQuitConfirmDlg(HWND h) { m_hQuitConfirm = h; }
    HWND GetQuitConfirmDlg() const { return m_hQuitConfirm; }
    void SetDestroyRoomId(const CUIString& s) { m_strDestroyRoomId = s; }
    const CUIString& GetDestroyRoomId() const { return m_strDestroyRoomId; }
    void SetDestroyConfirmDlg(HWND h) { m_hDestroyConfirm = h; }
    HWND GetDestroyConfirmDlg() const { return m_hDestroyConfirm; }
    void CloseQuitConfirmDlg();

    // Tests: back to the empty, unloaded model without telling anybody.
    void ResetForTest();

private:
    CChatGroupLogic() = default;
    ~CChatGroupLogic();
    void SendMemberBatches(const char* pszRoomId, const std::vector<std::string>& vecJids, bool bAdd);

    IChatGroupInterface* m_pList = nullptr;
    IChatGroupPageInterface* m_pPage = nullptr;
    std::vector<TChatGroupCreateReq> m_vecPending;
    std::vector<CChatGroup*> m_vecGroups;
    bool m_bLoaded = false;
    CUIString m_strQuitRoomId;
    HWND m_hQuitConfirm = nullptr;
    CUIString m_strDestroyRoomId;
    HWND m_hDestroyConfirm = nullptr;
};

// The first of name, name2 ... name4095 that no chat group bears; the name
// itself when all are taken. A name longer than nMaxChars is cut before the
// number is appended, so that the number survives the field's limit.
CUIString MakeUniqueChatGroupName(const CUIString& strName, int nMaxChars = 0);
