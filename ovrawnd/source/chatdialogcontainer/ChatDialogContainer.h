#pragma once
// The single registry of open chats: it opens, finds, shows, parks and closes
// chat panes, places the chat windows, and routes every chat notification to
// the pane it concerns. UI thread only.
#include <map>
#include <string>
#include <vector>

#include "ChatRecords.h"
#include "ContactRecords.h"
#include "UIString.h"
#include "ZqvMtChatTypes.h"

class CChatDlg;
class CChatDlgWnd;
class CChatHideDlg;
struct tagTImMemberInfo_Api;
struct TContactState;
struct TAccountInfo;

// The signals around a chat that belong to neighbours (sound, pop-ups, the
// unread-message launcher, the group list, the middleware's unread store).
// The default forwards to them; tests put their own.
class IChatAttention
{
public:
    virtual ~IChatAttention() {}
    virtual void PlayNotifySound(int nKind) = 0;
    virtual void ShowNewMsgNotify(const CUIString& strId, const TImChatMsg& tMsg, bool bGroup) = 0;
    virtual void ShowWndShakeNotify(const tagTImMemberInfo_Api& tContact) = 0;
    virtual void AddContactToLauncher(const tagTImMemberInfo_Api& tContact, const CUIString& strText) = 0;
    virtual void AddGroupToLauncher(const TChatGroupInfo& tGroup, const CUIString& strText) = 0;
    virtual bool IsGroupInLauncher(const TChatGroupInfo& tGroup) = 0;
    virtual void CheckInLauncher(const CUIString& strId, bool bGroup) = 0;
    virtual void FlashWindow(HWND hWnd) = 0;
};
void SetChatAttention(IChatAttention* pAttention);
IChatAttention& GetChatAttention();

// The combine setting (section ChatDlg, key Combine of the per-user config.ini),
// read anew on every use; tests without a logged-in user put their own source.
int ReadChatDlgCombine();
void SetChatDlgCombineSource(int (*pfnSource)());

class CChatDialogContainer
{
public:
    static CChatDialogContainer& Instance();

    // Opening, finding, parking and closing.
    void CreateChat(const CUIString& strJid);
    void CreateMultiChat(const TChatGroupInfo* ptInfo, int bOpen);
    BOOL ShowChat(const CUIString& strId, BOOL bCombine, BOOL bBackground);
    void CloseChat(const CUIString& strId);
    void RemoveChat(CUIString strId) { CloseChat(strId); }
    void RemoveChatDlgWnd(const CUIString& strId);
    CChatDlg* FindChatDlg(const CUIString& strId) const;
    CChatDlgWnd* FindChatDlgWnd(const CUIString& strId) const;
    CChatDlgWnd* FindChatDlgWndByValue(CUIString strId) const { return FindChatDlgWnd(strId); }
    CChatDlgWnd* FindChatDlgWndByHwnd(HWND hWnd) const;
    CChatDlg* GetMultiChatDlg(const CUIString& strRoomId) const;
    void AddHideChatDlg(const CUIString& strId, CChatDlg* pDlg, CChatHideDlg* pHost);
    void CreateWndForChatDlg(const CUIString& strId, CChatDlg* pDlg);
    void ResetCombineMode(BOOL bCombine);
    void OnImDisconnect();
    // The conference chat group's pane follows the conference information (least form: noted).
    void OnConfInfoUpdated();
    void CloseAllChat();
    void UpdateSendMode(BOOL bSendByEnter);
    // The chat font of the user's settings, taken again by every open pane.
    void ReloadChatFont();
    void UpdateSnapgrabHotKeyTip();
    void UpdateCharStateSetting(int nValue);
    // The last typing-notice setting the settings window reported.
    int GetCharStateSetting() const { return m_nCharStateSetting; }

    // What the lists hold now (tests and the log-out check read them).
    size_t GetParkedCount() const { return m_mapHidden.size(); }
    const std::vector<CChatDlgWnd*>& GetCombinedWnds() const { return m_vecCombined; }
    const std::vector<CChatDlgWnd*>& GetSeparateWnds() const { return m_vecSeparate; }
    bool IsParked(const CUIString& strId) const { return m_mapHidden.count(strId) != 0; }

    // Routing of chat notifications.
    void RecvP2PMsg(const CUIString& strJid, const TImChatMsg& tMsg, int bUnread, int bSave);
    void RecvEncryptedP2PMsg(const CUIString& strJid, const TImChatMsg& tMsg);
    void RecvMultiMsg(const TImMultiChatMessage& tBody, int bUnread, int bSave);
    void RecvEncryptedMultiMsg(const TImMultiChatMessage& tBody);
    void AppendTipText(const CUIString& strId, const CUIString& strText);
    void ShowEncryptFlag(const CUIString& strJid, bool bShow);
    void P2PMsgOverflow(const CUIString& strJid);
    void SendP2PMsgInstantAck(const TImP2PMessage& tBody);
    void SendP2PMsgNack(const TImP2PMessage& tBody, int nStatus);
    void SendMultiSmsInstantAck(const TImMultiChatMessage& tBody);
    void SendMultiSmsNack(const TImMultiChatMessage& tBody, int nStatus);
    // A picture offer goes to the first pane that waits for it (its chat's pane first).
    bool TakePictureOffer(const CUIString& strPeerJid, const std::wstring& strOfferedName, uint32_t dwSize,
                          std::wstring& strLocalPath);
    void AddFileTransfer(int nTransferId, const TFileTransInfo& tInfo, int bSend);
    // A transfer event for the peer's pane; without one the record goes.
    void TransferEvent(const CUIString& strJid, int nTransferId, UINT uEvent, LPARAM lParam);
    void SendFileFailed(const TFileTransInfo& tInfo, int nError);
    void CharStateNtf(const TImCharState& tState);
    void ShakeWindowNtf(const CUIString& strJid);
    void RenameChatGroup(const CUIString& strRoomId, const CUIString& strName);
    // The tip in a group pane that its messages are now shielded, or no longer.
    void ShowShieldResult(const TChatGroupInfo& tInfo, bool bShielded);
    // Room members as the middleware announces them, kept by the group's pane.
    void AddMultiChatMember(const TChatRoomMember& tMember);
    void DelMultiChatMember(const TMultiChatMemberEvent& tEvent);
    void MultiChatMemberStateNtf(const TChatRoomMember& tMember);
    void AddMemberTipNtf(const TMultiChatMemberEvent& tEvent);
    void DeclineNtf(const void* pBody);

    // Broadcasts.
    void UpdateOnlineState(const TContactState& tState);
    void UpdateAccountInfo(const TAccountInfo& tInfo, int bFromArch);
    void UpdateContactInfo(const tagTImMemberInfo_Api& tContact);
    void UpdatePortrait(const char* pszJid);
    void UpdateCallButtons();
    // The pane of the conference's chat group takes the conference's name.
    void UpdateConfChatName(const CUIString& strConfE164, const CUIString& strName);
    // An open chat with the called contact refreshes its peer and shows the call.
    void UpdatePeerInfo(const tagTImMemberInfo_Api& tContact);
    // An outgoing call to the contact is being placed: its pane shows the calling tip.
    void CallingNtf(const tagTImMemberInfo_Api& tContact);
    void RefreshAllStates() { UpdateCallButtons(); }

    // Which room the running conference's chat group has (empty: none).
    void SetConfChatRoomId(const CUIString& strRoomId) { m_strConfRoomId = strRoomId; }

private:
    CChatDialogContainer() = default;
    ~CChatDialogContainer();
    CChatDialogContainer(const CChatDialogContainer&) = delete;
    CChatDialogContainer& operator=(const CChatDialogContainer&) = delete;

    struct TParked
    {
        CChatDlg* pDlg;
        CChatHideDlg* pHost;
    };

    bool IsCombine() const;
    // With no window open the mode is not read: it lies in the user's
    // settings file, and the organisation's load tells the windows of every
    // person of a large company.
    bool NoWindow() const { return m_vecCombined.empty() && m_vecSeparate.empty(); }
    std::vector<CChatDlgWnd*>& CurrentList() { return NoWindow() || !IsCombine() ? m_vecSeparate : m_vecCombined; }
    const std::vector<CChatDlgWnd*>& CurrentList() const
    {
        return NoWindow() || !IsCombine() ? m_vecSeparate : m_vecCombined;
    }
    void AddChatDlgWnd(CChatDlgWnd* pWnd, bool bCombine);
    void SetChatDlgWndPos(bool bCombine);
    CChatDlgWnd* GetCombineChatDlgWnd(const CUIString& strId, bool& bCreated);
    CChatDlg* ParkNewPane(const CUIString& strId);
    void BringUp(CChatDlgWnd* pWnd, const CUIString& strId);
    tagTImMemberInfo_Api LookUpContact(const CUIString& strJid) const;
    static int KindOfGroup(const TChatGroupInfo& tInfo);
    void ApplyGroup(CChatDlg* pDlg, const TChatGroupInfo& tInfo);
    void ClearGroupAttention(const CUIString& strRoomId);
    void RouteMultiMsg(const TImMultiChatMessage& tBody, int bUnread, int bSave, bool bEncrypted);
    std::vector<CChatDlg*> AllPanes() const;
    std::vector<CChatDlg*> ParkedPanes() const;
    bool IsShownInWindow(CChatDlg* pDlg) const;

    std::vector<CChatDlgWnd*> m_vecSeparate;
    std::vector<CChatDlgWnd*> m_vecCombined;
    std::map<CUIString, TParked> m_mapHidden;
    int m_nCharStateSetting = 1;
    CUIString m_strConfRoomId;
};
