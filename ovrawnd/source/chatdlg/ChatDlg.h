#pragma once
// One conversation: a one-to-one chat (keyed by the peer's jid) or a group
// chat (keyed by the room id). Not a window of its own: it builds layout 1468
// inside a host window (a chat window or a hidden host) and moves between
// hosts without being rebuilt.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "ChatRecords.h"
#include "ContactRecords.h"
#include "IDialogBuilderCallback.h"
#include "NotifyUIImpl.h"
#include "UIString.h"
#include "ZqvMtChatTypes.h"
#include "chat/ChatContactInfoDlg.h"
#include "chat/FontSetDlg.h"
#include "chat/FaceToolbarDlg.h"
#include "chat/FontSetEvent.h"
#include "chat/IFaceInterface.h"
#include "chatdlg/ChatMarkup.h"
#include "chatdlg/ChatPaneMenus.h"
#include "chatgroup/ChatMemberList.h"
#include "filetransfer/FileTransferDlg.h"

namespace LumoraCore {
class CButtonUI;
class CContainerUI;
class CControlUI;
class CLabelUI;
class CPaintManagerUI;
class CRichEditUI;
class CWindowWnd;
}  // namespace LumoraCore
class CChatRecord;
class CRichEditUINotify;

// Window messages of the pane (to its host window).
enum
{
    WM_CHAT_BROKEN_FILE_LINK = 0x1484,
    WM_CHAT_VIEW_PIC = 0x1485,
    WM_CHAT_OPEN_FACE = 0x1487,
    WM_CHAT_REFER_SELECTED = 0x1488,
    WM_CHAT_FILE_LIST_EMPTY = 0x1489,
    WM_CHAT_FILE_TRANSFER_TIP = 0x148A,
    WM_CHAT_SNAPGRAB_SETTINGS = 0x148B,
    WM_CHAT_TRANSFER_SETTINGS = 0x148C,
};

// Pane timers on the root container.
enum
{
    CHAT_TIMER_RECV_PIC = 257,
    CHAT_TIMER_CHAR_STATE = 258,
    CHAT_TIMER_SHAKE_PAUSE = 259,
    CHAT_TIMER_GROUP_TIPS = 260,
    CHAT_TIMER_LOAD_MEMBERS = 261,
    CHAT_TIMER_PIC_TOOLBAR = 262,
    CHAT_TIMER_MERGE = 263,
    CHAT_TIMER_NEW_MSG_TIP = 282,
    CHAT_TIMER_RECENT_FACE = 308,
};

// A decline notice reaches at least its reason (int32 at byte 260).
const size_t CHAT_DECLINE_BODY_SIZE = 264;

// Chat kinds.
enum
{
    CHAT_KIND_P2P = 1,
    CHAT_KIND_CONF_GROUP = 2,
    CHAT_KIND_TEMP_GROUP = 3,
    CHAT_KIND_PERSIST_GROUP = 4,
};

// The display keeps at most this many entries and characters before it trims half.
const int CHAT_DISPLAY_MAX_ENTRIES = 300;
const long CHAT_DISPLAY_MAX_CHARS = 32768;

// One entry of the display: a message or a tip line, by character range.
struct TChatDisplayRange
{
    long nStart;
    long nEnd;
};

// One item of the new-message tip bar.
struct TChatMsgTipItem
{
    CUIString strJid;
    CUIString strName;
    CUIString strText;
    long nPos;
    bool bReferMe;
};

namespace Picembed {
struct IGifAnimator;
}
namespace LumoraCore {
class CMenuWnd;
}
class CChatMemberList;
class CChatReferDlg;
struct TChatTagRecord;
class CChatDlg : public LumoraCore::CNotifyUIImpl,
                 public LumoraCore::IDialogBuilderCallback,
                 public IFaceInterface,
                 public IFaceToolBarEvent,
                 public IChatMemberActions
{
public:
    CChatDlg();
    virtual ~CChatDlg();

    // Construction and hosts.
    bool Create(LumoraCore::CPaintManagerUI* pManager, HWND hHost, LumoraCore::CContainerUI* pParent);
    bool IsCreated() const { return m_bCreated; }
    LumoraCore::CContainerUI* GetRootContainer() const { return m_pRoot; }
    void SetPaintManager(LumoraCore::CPaintManagerUI* pManager) { m_pManager = pManager; }
    LumoraCore::CPaintManagerUI* GetPaintManager() const { return m_pManager; }
    void SetHostHwnd(HWND hWnd);
    HWND GetParentHwnd() const { return m_hHost; }
    void SetHostWindow(LumoraCore::CWindowWnd* pWnd) { m_pHostWindow = pWnd; }
    LumoraCore::CWindowWnd* GetHostWindow() const { return m_pHostWindow; }
    void AddNotifier();
    void RemoveNotifier();
    void SetActive(bool bActive);
    bool IsActive() const { return m_bActive; }
    // Re-arms every timer whose flag is still set after a move to another host.
    void RestartTimers();

    // What the pane is.
    void SetChatType(int nKind);
    int GetChatType() const { return m_nChatType; }
    bool IsMultiChat() const { return m_bMultiChat; }
    bool IsConfChat() const { return m_nChatType == CHAT_KIND_CONF_GROUP; }
    void SetGroupOwnerFlag(bool bOwner) { m_bGroupOwner = bOwner; }
    bool IsGroupOwner() const { return m_bGroupOwner; }
    void SetMultiChatInfo(const TChatGroupInfo& tInfo);
    TChatGroupInfo GetMultiChatInfo() const { return m_tGroupInfo; }
    CUIString GetRoomId() const;
    void SetP2PContact(const tagTImMemberInfo_Api& tContact);
    const tagTImMemberInfo_Api& GetP2PContact() const { return m_tContact; }
    CUIString GetPeerJid() const { return m_strPeerJid; }
    // The chat id: the room id of a group pane, else the peer jid.
    CUIString GetChatId() const { return m_bMultiChat ? GetRoomId() : m_strPeerJid; }
    CUIString GetShowName() const { return m_strName; }
    void SetChatGroupName(const CUIString& strName);
    void SetMultiChatMembers(const std::vector<TChatRoomMember>& vecMembers);
    // What a member's menu leads to: the add-contact window, the detail window, a call.
    void OpenAddContact(const tagTImMemberInfo_Api& tContact) override;
    void OpenContactInfo(const tagTImMemberInfo_Api& tContact, const TContactState& tState) override;
    void CallMember(const CUIString& strNumber, bool bAudioOnly) override;
    // A member joined or its record changed: a shown pane adds its row on the member timer.
    void AddOrUpdateMember(const TChatRoomMember& tMember);
    void UpdateMemberState(const TChatRoomMember& tMember);
    static TContactState MemberPresence(const TChatRoomMember& tMember);
    int GetMemberLoadIndex() const { return m_nMemberLoadIndex; }
    bool IsMemberListEmpty() const { return m_vecMembers.empty(); }
    const std::vector<TChatRoomMember>& GetMembers() const { return m_vecMembers; }
    // The member panel of a group pane, rebuilt from the members whenever they change.
    CChatMemberList* GetMemberList() const { return m_pMemberList; }
    void RebuildMemberList();
    void UpdateMemberCountTitle();
    // Group events collected for one tip line each, written out by the group-tip timer.
    enum
    {
        GROUP_EVENT_JOINED,
        GROUP_EVENT_DECLINED_PERSIST,
        GROUP_EVENT_DECLINED_TEMP,
        GROUP_EVENT_DECLINED_USED,
        GROUP_EVENT_LEFT,
        GROUP_EVENT_LISTS
    };
    void OnAddMemberTip(const TMultiChatMemberEvent& tEvent);
    void OnDelMemberTip(const TMultiChatMemberEvent& tEvent);
    // The decline notice: the invitee's jid at byte 194, the reason at byte 260.
    void OnInviteDeclined(const void* pBody, size_t cbBody);
    void ShowGroupEventTips();
    void ShowPendingGroupTips();
    const std::vector<CUIString>& GetGroupEventNames(int nList) const { return m_avecGroupEvents[nList]; }
    void SetPlaySoundOnNextMsg(bool bPlay) { m_bPlaySoundOnNextMsg = bPlay; }
    bool IsPlaySoundOnNextMsg() const { return m_bPlaySoundOnNextMsg; }
    bool IsAutoReplyTipWanted() const { return m_bAutoReplyTipWanted; }
    bool IsCharStateSent() const { return m_bCharStateSent; }
    int GetUnreadCount() const { return m_nUnreadCount; }
    void ResetUnreadCount() { m_nUnreadCount = 0; }

    // Presence.
    void UpdateOnlineState(const TContactState& tState);
    void ResetPeerState();
    void ResetMemberStates();
    const TContactState& GetPeerState() const { return m_tPeerState; }
    void UpdateContactInfo(const tagTImMemberInfo_Api& tContact);
    void UpdateAccountInfo(const TAccountInfo& tInfo, int bTakeDomain);

    // The chat font: the window that shows the pane receives the font panel's changes.
    void SetFontSetEvent(IFontSetEvent* pSink)
    {
        m_pFontSetEvent = pSink;
        m_fontSet.SetFontSetEvent(pSink);
    }
    CFontSetDlg& FontBar() { return m_fontSet; }
    // The peer information panel on the right of a one-to-one pane.
    CChatContactInfoDlg& PeerInfo() { return m_peerInfo; }
    IFontSetEvent* GetFontSetEvent() const { return m_pFontSetEvent; }
    // Sets the input's font, keeping its selection (and the font panel, once there is one).
    void ApplyChatFont(const TChatFont& tFont);
    // Sets the input's font only.
    void SetChatFont(const TChatFont& tFont);
    const TChatFont& GetChatFont() const { return m_tChatFont; }
    void UpdatePortrait(const CUIString& strJid);

    // Buttons and panels.
    void UpdateToolButtons();
    void UpdateCallButtons();
    void UpdateSnapgrabHotKeyTip();
    void ShowEncryptFlag(bool bShow);
    void ShowTransferPanel();
    void HideTransferPanel();
    void SetSendByEnter(bool bByEnter);
    bool IsSendByEnter() const { return m_bSendByEnter; }
    void UpdateCharStateSetting(int nValue);
    void StopCharState();
    void SetEditFocus(bool bFocus);
    void ScrollDisplayToEnd();
    void ClearChatContent();
    // Hides the face picker, the recent faces and the font bar.
    void ClosePopups();
    void ShowRecentFaceDlg();
    // The host's picture toolbar over the custom picture the pointer rests on.
    void ShowPicToolbar();
    void HidePicToolbar();
    const RECT& GetPicToolbarRect() const { return m_rcPicToolbar; }
    void OnFaceToolBarEvent(int nCommand) override;
    bool IsPointerOnFaceButton() const;
    // The new-message tip bar.
    void UpdateChatMsgTip();
    void OnChatMsgTipClick();
    void OnChatMsgTipClose();
    // Clipboard commands on the current rich edit; the paste goes into the input.
    void Copy();
    void Cut();
    void PasteToInput();
    void InsertPastedText(std::wstring strText);
    // The clipboard and picture handlers of the display and the input.
    CRichEditUINotify* GetDisplayNotify() const { return m_pDisplayNotify; }
    CRichEditUINotify* GetInputNotify() const { return m_pInputNotify; }
    void SetCurrentEdit(LumoraCore::CRichEditUI* pEdit) { m_pCurEdit = pEdit; }
    LumoraCore::CRichEditUI* GetCurrentEdit() const { return m_pCurEdit; }
    // Group actions: invite, add the peer as a contact, quit, dissolve, screen, a group from a one-to-one
    // chat; the mention rows of a member who left.
    void OnBtnInviteContactIntoGroup();
    void OnBtnAddContact();
    void OnBtnQuitGroup();
    void OnBtnDestroyGroup();
    void ToggleShieldGroup();
    bool IsGroupShielded() const { return m_bGroupShielded; }
    void CreateGroupFromChat(int bPersistent);
    void DeleteReferRecords(const TMultiChatMemberEvent& tEvent);
    std::vector<std::string> InvitePreselection() const;
    const CUIString& GetLastGroupTip() const { return m_strLastGroupTip; }
    const std::vector<std::string>& GetLastNewGroupMembers() const { return m_vecLastNewGroup; }
    // The pane's pop-up menus and the dispatch of their rows (and of the menus other parts open).
    bool OnMenuCommand(const CUIString& strItem);
    // The merge setting as each appended message asks it: read from the
    // configuration at most once a second; the menu's toggle is seen at once.
    static bool IsMessageMergeOn();
    static void ForgetMessageMerge();
    void ShowDisplayMenu();
    void ShowInputMenu();
    void ShowSendFileMenu();
    void OnBtnMenu();
    void ShowAudioMenu();
    void ClearScreen();
    TPaneMenuState MenuState(EPaneMenu eMenu);
    HWND GetLastMenu() const { return m_hLastMenu; }
    const std::wstring& GetPicPath() const { return m_strPicPath; }
    void OnNoLongerTip();
    // Geometry of the tool-button pop-ups: whether A and B lie strictly on one
    // side of the line through P0 and P1, and whether P lies in triangle ABC.
    static bool IsSameSide(int x0, int y0, int x1, int y1, int xa, int ya, int xb, int yb);
    static bool IsPointInTriangle(POINT p, POINT a, POINT b, POINT c);
    static int GetLeftTaskbarWidth();
    void ReleaseGroupViews();
    void ApplySplitterPercent();
    // Ends a drag of the splitter that a capture or a clearing would leave hanging.
    void CancelSplitterDrag();
    void FlushChatRecord();

    // Markup and the input (chat text markup).
    static CUIString GetSendSegment(CUIString& strText);
    void UndoInput();
    void RedoInput();
    void RestoreInputContent(const std::wstring& strSnapshot);
    void OnInputTextChanged();
    const CChatInputHistory& GetInputHistory() const { return m_history; }
    CUIString GetMemberShowName(const CUIString& strJid, bool* pbAccountOnly) const;
    // Mention rows of this group (the chat-record database's mention table).
    void InsertReferRecord(const CUIString& strIdentity);
    std::vector<CUIString> GetRecentRefers() const;
    // The mention picker under the input's caret while an "@" is being typed.
    void UpdateReferList();
    void HideReferList();
    bool IsReferListShown() const;
    int GetNextMentionId() { return m_nMentionCounter++; }
    static int NextPicNumber();

    // Display.
    void AppendP2PChatText(const TImChatMsg& tMsg, bool bOwn, int bSave);
    void AppendMultiChatText(const TImChatMsg& tMsg, const CUIString& strSenderJid, bool bOwn, int bSave);
    void AppendEncryptedTip(const TImChatMsg& tMsg, const CUIString& strSenderName);
    // Icon kinds: 0 success, 1 failure, 3 received file, else information.
    void AppendTipText(const CUIString& strText, int nIconKind);
    // A file transfer's tip line, with the open-file and open-folder links when asked; it is stored too.
    void AppendFileTip(const LumoraCore::CStdString& strText, int nIconKind, bool bLinks);
    void OnSendP2PMsgInstantAck(const TImChatMsg& tMsg);
    void OnSendP2PMsgNack(const TImChatMsg& tMsg, int nStatus);
    void OnSendMultiSmsInstantAck(const TImChatMsg& tMsg);
    void OnSendMultiSmsNack(const TImChatMsg& tMsg, int nStatus);
    void OnOfflineMsgOverflow();
    void OnCharStateNtf(int nState);
    // Names that arrive later: link objects showing the jid's account, mention objects
    // showing "@" and the jid, the own mentions, the new-message bar.
    void UpdateLinkNames(const CUIString& strJid, const CUIString& strName);
    void UpdateAtContactNames(const CUIString& strJid, const CUIString& strShow);
    void UpdateSelfAtContacts(const CUIString& strJid);
    void RenameInNewMsgBar(const CUIString& strJid, const CUIString& strShow);
    LumoraCore::CRichEditUI* GetDisplay() const { return m_pDisplay; }
    LumoraCore::CRichEditUI* GetInput() const { return m_pInput; }
    const std::vector<TChatDisplayRange>& GetMessageRanges() const { return m_vecRanges; }
    const std::vector<TChatMsgTipItem>& GetNewMsgTips() const { return m_vecNewMsgTips; }
    const std::vector<TChatDisplayRange>& GetAutoReplyLinks() const { return m_vecAutoReplyLinks; }
    CChatRecord* GetChatRecord();

    // Composing and sending.
    void OnBtnSend();
    bool CheckSendContent(const CUIString& strText, int nPicCount);
    void SendTextMsg(const CUIString& strPiece);
    void SendMsg(TImChatMsg& tMsg);
    void AutoReply();
    static CUIString TranslateAutoReplyText(const CUIString& strText);
    void OnBtnSendSet();
    void OnMenuSendMode(bool bByEnter);
    // The chat file offers and transfers: the rows of the file panel.
    void AddFileTransfer(int nTransferId, const TFileTransInfo& tInfo, bool bSend);
    int GetTransferCount() const { return m_fileTransfer.GetItemCount(); }
    void CancelAllTransfers() { m_fileTransfer.CancelAll(); }
    void ClearTransferList() { m_fileTransfer.RemoveAllItems(); }
    CFileTransferDlg& FileTransfer() { return m_fileTransfer; }
    // A cancel was refused: the row goes.
    void OnCancelFileNack(int nTransferId);
    // A send the chat module refused: the line that says so.
    void OnSendFileNack(const TFileTransInfo& tInfo, int nError);
    // One of the chat module's transfer events with its value (an error, a
    // flag, or the progress or completion record the pointer names).
    void OnTransferEvent(UINT uEvent, int nTransferId, LPARAM lParam);
    // Files and folders to the peer: the open dialog, the folder browser, files copied in the shell and
    // drops all refuse and check the same way, then offer one path each to the chat module.
    void SendFiles();
    void SendFolder();
    void SendClipboardFiles();
    void OpenRecvFolder();
    // The configured receive path, else the account's "ZQCRecv".
    static CUIString RecvFolder();
    // The display's file links open only in the receive folder and the folders of the files this pane
    // sent or saved where the user chose; a path adds its own folder.
    void AllowFileLinksBeside(const LumoraCore::CStdString& strPath);
    // Kind 1 a file, 0 a folder: an empty path or one above 2 GiB says so and fails.
    bool CheckSendSize(const CUIString& strPath, int nKind, ULONGLONG& ullSize);
    // True (and said) when a file, or a file in the folder, is open for writing elsewhere.
    bool CheckFileUsed(const CUIString& strPath, int nKind);
    static CUIString FormatFileSize(ULONGLONG ullSize);
    bool IsDropAllPictures() const;
    // Calls from the pane: the checks (a refusal shows its tip), placing a call of type 0 video or 1 audio,
    // the calling tip and the hang-up the main window carries out.
    bool CanStartCall();
    void StartCall(int nCallType);
    void ShowCallingTip(const tagTImMemberInfo_Api& tContact);
    // An outgoing call to this contact is being placed: the calling tip while it rings.
    void UpdateCallingTip(const tagTImMemberInfo_Api& tContact);
    void OnBtnVideoHangUp();
    // A group call: a conference of the members who can answer; false when refused or not sent.
    bool StartGroupCall(int nCallType);
    static bool IsValidCallNumber(const std::string& strE164);
    HWND GetLastCallTip() const { return m_hLastCallTip; }
    const CUIString& GetLastCallTipText() const { return m_strLastCallTipText; }
    // The window shake: refusals and the shake itself are tip lines; one shake every 3 s at most.
    void OnBtnShake();
    bool IsShakeAllowed() const { return m_bShakeAllowed; }
    // The typing notice's step on each change of the input's text.
    void NoteTyping(const std::wstring& strContent);
    // A text pointer this process may post with 0x1489 or 0x148A.
    static const wchar_t* RegisterPostedText(const CUIString& strText);

    // Pictures into the input: inserted, refused (a box said why) or failed.
    enum
    {
        PIC_FAILED = 0,
        PIC_INSERTED = 1,
        PIC_REFUSED = 2,
    };
    int SendPicByInsert(const CUIString& strPath);
    void OnBtnSendPic();
    void SetDroppedPaths(const std::vector<std::wstring>& vecPaths);
    void InsertDroppedPics();
    void ShowDropPicMenu();
    void SendDropFiles();
    const std::vector<std::wstring>& GetDroppedPaths() const { return m_vecDroppedPaths; }
    bool PasteBitmap();
    bool ProcessBrowserImgPaste();
    static bool IsBrowserImageInClipboard();
    static bool IsFileListInClipboard();
    void OnBtnCutScreen();
    void ShowCutScreenMenu();
    void OnFaceSelected(int nNumber, const CUIString& strPath) override;
    // Shows the face picker above the face button, with this pane as its receiver.
    void ShowFacePicker();
    bool InsertChosenFace(int nNumber, const CUIString& strPath);
    // Received pictures: a placeholder waits for its offer and then its file.
    static Picembed::IGifAnimator* FindPicObject(LumoraCore::CRichEditUI* pEdit, int nNumber);
    void AddPendingRecvPic(int nNumber, const std::wstring& strOfferedName, long nPos);
    // An offer of a picture this pane waits for gets a local path of our own making.
    bool TakePictureOffer(const std::wstring& strOfferedName, uint32_t dwSize, std::wstring& strLocalPath);
    void CheckPendingRecvPics();
    size_t GetPendingRecvPicCount() const { return m_vecRecvPics.size(); }
    // The open-file dialog of the send-picture button, its OK/Cancel question
    // and the tick count of the picture wait; tests answer them.
    typedef bool (*TOpenPicDialog)(HWND hOwner, const wchar_t* pszFilter, std::vector<std::wstring>& vecFiles,
                                   bool& bOverflow);
    typedef UINT (*TAskBox)(const wchar_t* pszText, const wchar_t* pszTitle, HWND hOwner);
    typedef DWORD (*TTickSource)();
    static void SetOpenPicDialog(TOpenPicDialog pfn);
    static void SetAskBox(TAskBox pfn);
    static void SetTickSource(TTickSource pfn);
    static UINT AskBox(const wchar_t* pszText, const wchar_t* pszTitle, HWND hOwner);
    static DWORD Ticks();
    // The folder browser: false when cancelled. The tip boxes of the pane's refusals.
    typedef bool (*TBrowseFolder)(HWND hOwner, const wchar_t* pszTitle, std::wstring& strFolder);
    typedef void (*TTipBox)(const wchar_t* pszText, HWND hOwner);
    static void SetOpenFilesDialog(TOpenPicDialog pfn);
    static void SetBrowseFolder(TBrowseFolder pfn);
    static void SetTipBox(TTipBox pfn);
    // The multi-select open dialog both send buttons show: every chosen path, or the buffer overflowed.
    static bool RunOpenDialog(HWND hOwner, const wchar_t* pszFilter, DWORD nChars, std::vector<std::wstring>& vecFiles,
                              bool& bOverflow);

    // INotifyUI, IMessageFilterUI, IDialogBuilderCallback.
    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    friend class CChatDlgTagPane;
    CChatDlg(const CChatDlg&) = delete;
    CChatDlg& operator=(const CChatDlg&) = delete;

    bool IsRootVisible() const;
    static CUIString GroupEventName(const std::string& strJid);
    void CollectGroupEvent(int nList, const CUIString& strName);
    void ShowPeerName();
    // The conversation's history window and its title.
    void OpenChatRecordDlg();
    void UpdateChatRecordTitle();
    bool OnClickRecord(LumoraCore::TNotifyUI& msg);
    // An account's show name; the record's own when the contact module does not know it yet.
    static CUIString AccountShowName(const TAccountInfo& tInfo);
    void LoadPendingMembers();
    bool RemoveTransferRow(int nTransferId);
    void Tip(const CUIString& strText);
    void TipPicCountLimit();
    void InsertPicFiles(const std::vector<std::wstring>& vecFiles, bool bSingleQuestion);
    // A menu of layout 1465 at the screen point, owned by the host.
    LumoraCore::CMenuWnd* NewPaneMenu(POINT pt);
    static void AddMenuItem(LumoraCore::CMenuWnd* pMenu, const wchar_t* pszName, const wchar_t* pszKey);
    static bool NamePictureByContent(std::wstring& path);
    LumoraCore::CControlUI* Find(LPCWSTR pstrName) const;
    void SetTimerFlagged(UINT nId, UINT nElapse);
    void KillPaneTimer(UINT nId);
    void OnTimer(UINT nId);
    bool OnReturnKey(bool bCtrl);
    LRESULT OnFileListEmpty(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnReferSelected(WPARAM wParam, LPARAM lParam, bool& bHandled);
    CChatReferDlg* ReferDlg() const;
    LRESULT OnFileTransferTip(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnClickSend(LumoraCore::TNotifyUI& msg);
    bool OnClickVideoCall(LumoraCore::TNotifyUI& msg);
    bool OnClickAudioCall(LumoraCore::TNotifyUI& msg);
    bool OnClickVideoHangUp(LumoraCore::TNotifyUI& msg);
    LRESULT OnHangUpResult(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnClickShake(LumoraCore::TNotifyUI& msg);
    bool OnClickMenu(LumoraCore::TNotifyUI& msg);
    LumoraCore::CMenuWnd* OpenPaneMenu(EPaneMenu eMenu, POINT pt);
    POINT BelowButton(LumoraCore::CControlUI* pButton) const;
    void ToggleFontBar();
    bool RefuseWithoutIm(const wchar_t* pszKey);
    bool OnClickGroupButton(LumoraCore::TNotifyUI& msg);
    void OnMenuCancelMsgCombine();
    void CallTip(const CUIString& strText);
    void SwapInHangUp();
    void SetInfoTip(const CUIString& strMarkup);
    void SendCharState(int nState);
    void CheckTypingPause();
    CUIString PeerShowName();
    bool OnClickSendSet(LumoraCore::TNotifyUI& msg);
    bool OnClickShowInfo(LumoraCore::TNotifyUI& msg);
    bool OnClickHideInfo(LumoraCore::TNotifyUI& msg);
    bool OnClickTipClose(LumoraCore::TNotifyUI& msg);
    bool OnClickChatMsgTip(LumoraCore::TNotifyUI& msg);
    bool OnClickFontSetDlgClose(LumoraCore::TNotifyUI& msg);
    bool OnTimerEvent(LumoraCore::TNotifyUI& msg);
    bool OnShowWindow(LumoraCore::TNotifyUI& msg);
    bool OnClickSendPic(LumoraCore::TNotifyUI& msg);
    bool OnClickCutScreen(LumoraCore::TNotifyUI& msg);
    // Closes the recent faces when the pointer leaves the face button or heads away from them.
    bool OnToolButtonHover(LumoraCore::TNotifyUI& msg);
    CFaceToolbarDlg* PicToolbar() const;
    void OnPicToolbarTick();
    void ShowPicToolbarUnlessOnIt();
    bool OnSplitterMove(LumoraCore::TNotifyUI& msg);
    LRESULT OnFileLinkError(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnViewPicture(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool OnClickSendFile(LumoraCore::TNotifyUI& msg);
    // The entry points' refusals, each in its own order; true when one refused (its tip shown).
    enum EFileEntry
    {
        FILE_ENTRY_CHOOSE,
        FILE_ENTRY_PASTE,
        FILE_ENTRY_DROP,
    };
    bool RefuseFileEntry(EFileEntry eEntry);
    bool IsFileQueueFull(int nOffered) const;
    bool IsPathTooLong(const std::wstring& strPath) const;
    bool PassesSizeAndUse(const wchar_t* pszPath, int nKind, ULONGLONG& ullSize);
    void OfferPath(const std::wstring& strPath, int nKind, ULONGLONG ullSize);
    // A chosen path's checks in order, its tip shown; offered when none refuses.
    enum EPathRefusal
    {
        PATH_OFFERED,
        PATH_TOO_LONG,
        PATH_QUEUE_FULL,
        PATH_DUPLICATE,
        PATH_SIZE_OR_USE,
    };
    // nOffered < 0: no queue limit for this path.
    EPathRefusal CheckAndOfferChosen(const std::wstring& strPath, int nKind, int nOffered);
    void TipFormatted(const wchar_t* pszKey, const wchar_t* pszArg);
    void TipFormatted(const wchar_t* pszKey, int nArg);
    LRESULT OnSnapgrabSettings(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnFileTransferCfg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnShowFaceDlg(WPARAM wParam, LPARAM lParam, bool& bHandled);
    bool PasteClipboardText(UINT uFormat);
    void ShowChatMsgTipItem(const TChatMsgTipItem& tItem);
    void OpenLinkedChat();
    void NoteAutoReplyLink(long nFrom);
    bool IsReadingOlder() const;
    void AnnounceNewMessage(const CUIString& strPicJid, const CUIString& strSenderId, const CUIString& strName,
                            const TImChatMsg& tMsg);
    void AppendAutoReplyLink(long nFrom);

    // Display steps.
    void AppendSenderLine(const CUIString& strName, const CUIString& strLinkId, uint32_t dwTime, bool bOwn);
    // pTags, when given, gets the count and flags of the message's tags.
    void AppendMessageBody(const TImChatMsg& tMsg, bool bOwn, bool bGroup, TChatTagRecord* pTags = nullptr);
    void BeginEntry();
    void EndEntry();
    void TrimDisplay();
    bool WantsNewHeader(const CUIString& strSender, uint32_t dwTime) const;
    // A tip's icon and time stamp; the time it shows.
    uint32_t AppendTipHeader(int nIconKind, const wchar_t* pszStampFormat);
    void SaveTipRecord(const LumoraCore::CStdString& strText, int nIconKind, bool bLinks, uint32_t dwTime);
    void StoreMessage(const TImChatMsg& tMsg, bool bOwn, const CUIString& strSenderJid,
                      const TChatTagRecord* pTags = nullptr);
    void AddHistoryEntry(const TImChatMsg& tMsg);
    void AppendNewMsgTip(const CUIString& strJid, const CUIString& strName, const TImChatMsg& tMsg, long nPos);
    void NoteUnreadInWindow();
    CUIString SelfShowName() const;
    uint32_t FixOwnMessageTime(TImChatMsg& tMsg);

    // Composing steps.
    void FillAttachments(TImChatMsg& tMsg, const std::vector<int>& vecNumbers);
    std::vector<int> InputPicNumbers(CUIString* pText);
    std::wstring FindPicPath(int nNumber) const;

    HWND m_hHost;
    LumoraCore::CWindowWnd* m_pHostWindow;
    LumoraCore::CPaintManagerUI* m_pManager;
    bool m_bCreated;
    bool m_bNewHeader;
    bool m_bGroupOwner;
    bool m_bMultiChat;
    bool m_bShakeAllowed;
    bool m_bSendByEnter;
    bool m_bRestoringInput;
    bool m_bScanningFaces = false;
    bool m_bApplyingFont;
    bool m_bRightPanelHidden;
    bool m_bActive;
    bool m_bPicsPending;
    bool m_bAutoReplyTipWanted;
    bool m_bGroupTipTimer;
    bool m_bGroupShielded;
    bool m_bNewMsgTipTimer;
    bool m_bCharStateSent;
    bool m_bClearingAfterSend;
    bool m_bMembersLoading;
    bool m_bPlaySoundOnNextMsg;
    bool m_bMenuPending;

    LumoraCore::CLabelUI* m_pInfoTip;
    LumoraCore::CControlUI* m_pBtnSendSet;
    LumoraCore::CControlUI* m_pBtnVideoCall;
    LumoraCore::CControlUI* m_pBtnVideoHangUp;
    LumoraCore::CControlUI* m_pBtnSendFile;
    LumoraCore::CControlUI* m_pBtnShowInfo;
    LumoraCore::CControlUI* m_pBtnHideInfo;
    LumoraCore::CControlUI* m_pBtnMenu;
    LumoraCore::CControlUI* m_pBtnSendPic;
    LumoraCore::CControlUI* m_pBtnFace;
    LumoraCore::CControlUI* m_pBtnCutScreen;
    LumoraCore::CControlUI* m_pBtnShake;
    LumoraCore::CControlUI* m_pChatMsgTip;
    LumoraCore::CLabelUI* m_pMsgContent;
    LumoraCore::CControlUI* m_pLabLzChatSign;
    LumoraCore::CRichEditUI* m_pDisplay;
    LumoraCore::CRichEditUI* m_pInput;
    LumoraCore::CRichEditUI* m_pCurEdit;
    CRichEditUINotify* m_pDisplayNotify = nullptr;
    CRichEditUINotify* m_pInputNotify = nullptr;
    LumoraCore::CContainerUI* m_pRoot;
    LumoraCore::CControlUI* m_pRight;
    LumoraCore::CControlUI* m_pTitleGroup;
    LumoraCore::CControlUI* m_pInfoPanel;
    LumoraCore::CControlUI* m_pMemberPanel;

    CUIString m_strPeerJid;
    CUIString m_strName;
    CUIString m_strLastSender;
    LOGFONTW m_lfHeader;
    LOGFONTW m_lfMessage;
    TContactState m_tPeerState;
    tagTImMemberInfo_Api m_tContact;
    TChatGroupInfo m_tGroupInfo;
    int m_nChatType;
    HWND m_hLastCallTip = nullptr;
    CUIString m_strLastCallTipText;
    HWND m_hLastMenu = nullptr;
    CUIString m_strLastGroupTip;
    std::vector<std::string> m_vecLastNewGroup;
    // The file of the picture under the pointer when the last context menu opened or the toolbar showed.
    std::wstring m_strPicPath;
    // The typing notice went out (the setting was on): only then does a stopped one follow.
    bool m_bTypingNoticeSent = false;
    std::wstring m_strTypingText;
    int m_nMessageCount;
    int m_nMentionCounter;
    int m_nNextLinkId;
    uint32_t m_dwLastEntryTime;
    int m_nLinkNamesPending;
    int m_nUnreadCount;
    int m_nSplitterPercent;
    int64_t m_llLastReferTime;
    DWORD m_dwLastKeyTick;

    CChatRecord* m_pChatRecord;
    std::vector<TChatDisplayRange> m_vecRanges;
    long m_nEntryStart;
    std::vector<long> m_vecTipBarPositions;
    std::vector<TChatMsgTipItem> m_vecNewMsgTips;
    std::vector<TChatDisplayRange> m_vecAutoReplyLinks;
    std::vector<TChatRoomMember> m_vecMembers;
    CChatMemberList* m_pMemberList = nullptr;
    // The next member record whose row the member timer adds.
    int m_nMemberLoadIndex = 0;
    std::vector<CUIString> m_avecGroupEvents[GROUP_EVENT_LISTS];
    std::vector<std::wstring> m_vecDroppedPaths;
    IFontSetEvent* m_pFontSetEvent = nullptr;
    CFontSetDlg m_fontSet;
    CChatContactInfoDlg m_peerInfo;
    TChatFont m_tChatFont = {};
    struct TRecvPicItem
    {
        int nNumber = 0;
        std::wstring strOfferedName;
        // Empty until an offer for it was taken; the file is in once it has the offered size.
        std::wstring strLocalName;
        uint32_t dwSize = 0;
        long nPos = 0;
        DWORD dwTick = 0;
    };
    std::vector<TRecvPicItem> m_vecRecvPics;
    CChatInputHistory m_history;
    std::map<int, std::vector<std::wstring>> m_mapSentPics;
    // Received pictures by id, once their files are in.
    std::map<int, std::vector<std::wstring>> m_mapRecvPics;
    // Mentions shown with a raw id, waiting for the member's name.
    int m_nUnnamedMentions = 0;
    // Where the "@" of the mention being typed stands, and the selection's end then.
    long m_nReferAt = -1;
    long m_nReferEnd = -1;
    CFileTransferDlg m_fileTransfer;
    std::vector<LumoraCore::CStdString> m_vecLinkFolders;
    // Where the picture toolbar stands (screen), empty while hidden; it acts on m_strPicPath.
    RECT m_rcPicToolbar = {};
};
