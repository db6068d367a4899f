#pragma once
// The top-level chat window (layout 1467, class "CChatDlgWnd"): one pane
// alone, or up to five behind tabs. The container creates, places and closes
// these windows; the window moves panes in and out without rebuilding them.
#include <map>
#include <memory>
#include <vector>

#include "AppWindow.h"
#include "ContactRecords.h"
#include "UIString.h"
#include "ZqvMtChatTypes.h"
#include "chat/FontSetEvent.h"

namespace LumoraCore {
class CContainerUI;
class CControlUI;
class CLabelUI;
}  // namespace LumoraCore
class CChatDlg;
class CChatReferDlg;
class CFaceToolbarDlg;
class CChatTitleDlg;

// Private messages of the chat window.
enum
{
    WM_PASTE_SNAPGRAB = 0x2341,
    WM_SCROLL_CHAT_TO_END = 0x2343,
    // wParam: a buffer from NewSaveTransferBuffer holding the peer's UTF-8 jid; lParam: the transfer id.
    WM_SAVE_TRANSFER_AS = 0x2344,
};
const UINT CHATWND_TIMER_SHAKE = 264;
struct tagTImMemberInfo_Api;
struct TChatRoomMember;

class CChatDlgWnd : public LumoraCore::CAppWindow, public IFontSetEvent
{
public:
    CChatDlgWnd();
    ~CChatDlgWnd() override;
    // Creates the window (no parent, overlapped, default place); null on failure.
    static CChatDlgWnd* CreateWnd();

    void ShowChatWnd(int nCmdShow);
    CChatDlg* CreateChatDlg(const CUIString& strId);
    void AttachChatDlg(CChatDlg* pDlg);
    void DetachChatDlg(bool bSingle, const CUIString& strId);
    void SetCombineMode(bool bCombine, const CUIString& strId);
    bool IsCombineMode() const { return m_bCombine; }
    CChatDlg* FindChatDlg(const CUIString& strId) const;
    CChatDlg* GetChatDlg() const { return m_pSingleDlg; }
    CChatDlg* GetCurrentChatDlg() const { return m_bCombine ? m_pCurDlg : m_pSingleDlg; }
    std::vector<CChatDlg*> GetAllChatDlg() const;
    unsigned GetChatDlgCount() const { return m_bCombine ? m_nDlgCount : (m_pSingleDlg ? 1u : 0u); }
    void SetChatId(const CUIString& strId) { m_strChatId = strId; }
    const CUIString& GetChatId() const { return m_strChatId; }
    bool IsTopMost() const { return m_bTopMost; }
    void SetTopMost(bool bTopMost);
    void ClearChatDlg() { m_pSingleDlg = nullptr; }

    // Frame, keys and menu.
    void StartShake();
    bool IsShaking() const { return m_bShaking; }
    const RECT& GetShakeOrigin() const { return m_rcShakeOrigin; }
    void OnShakeTick();
    void OnMenuTop();
    void OnMenuCombine();
    // The only buffers WM_SAVE_TRANSFER_AS reads: 128 bytes, freed by the window that takes it.
    static char* NewSaveTransferBuffer(const char* pszJidUtf8);
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // Tabs.
    CChatTitleDlg* FindTitle(const CUIString& strId) const;
    const std::vector<CChatTitleDlg*>& GetTitles() const { return m_vecTitles; }
    void SelectChat(const CUIString& strId);
    void SelectNextChat();
    void ShowChat(const CUIString& strId, bool bShow);
    void HideChatDlg(const CUIString& strId);
    void SetTabUnreadCount(const CUIString& strId, int nCount);
    void UpdateTitleMode();
    void UpdateTitle();
    void SetConversationTitle(const CUIString& strId);
    void LayoutTitle();
    CUIString GetCaption() const;

    // Closing.
    bool RemoveChatDlg(const CUIString& strId, bool bDestroyGroup);
    void CloseChat(const CUIString& strId);
    void CloseChatById(const CUIString& strId);
    void SeparateChat(const CUIString& strId);
    // Destroys every pane (log-out): nothing is parked.
    void DestroyAllChatDlg();

    // Forwarded to the panes.
    void SetChatType(const CUIString& strId, int nKind);
    void SetGroupOwnerFlag(const CUIString& strId, bool bOwner);
    // A lone group pane recounts its caption; tabs recount as they are shown.
    void UpdateMemberCountTitle();
    // The mention picker its group panes share; null until the window exists.
    CChatReferDlg* GetReferDlg() const { return m_pReferDlg; }
    // The picture toolbar its panes place over custom pictures; null until the window exists.
    CFaceToolbarDlg* GetFaceToolbarDlg() const { return m_pFaceToolbar; }
    void SetMultiChatInfo(const CUIString& strId, const TChatGroupInfo& tInfo);
    void SetMultiChatMembers(const CUIString& strId, const std::vector<TChatRoomMember>& vecMembers);
    bool IsMemberListEmpty(const CUIString& strId) const;
    void SetP2PContact(const CUIString& strId, const tagTImMemberInfo_Api& tContact);
    // An empty id: every pane.
    void UpdateCallButtons(const CUIString& strId = CUIString());
    void ScrollChatToEnd(const CUIString& strId);
    // False for an empty name or a chat this window does not hold.
    bool RenameChatGroup(const CUIString& strRoomId, const CUIString& strName);
    bool RenameConfChat(const CUIString& strConfNumber, const CUIString& strName);
    void UpdateOnlineState(const TContactState& tState);
    void OnImDisconnect();
    void UpdatePortrait(const CUIString& strJid);
    void UpdateAccountInfo(const TAccountInfo& tInfo, int nFlag);
    void UpdateContactInfo(const tagTImMemberInfo_Api& tContact);
    void UpdateSendMode(bool bByEnter);
    void UpdateSnapgrabHotKeyTip();
    void UpdateCharStateSetting(int nValue);
    void AddFileTransfer(int nTransferId, const TFileTransInfo& tInfo, bool bSend, const CUIString& strJid);
    void OnCancelFileNack(const CUIString& strJid, int nTransferId);
    // The calling tip of the called contact's pane.
    void UpdateCallingTip(const tagTImMemberInfo_Api& tContact);
    // Before a capture: no pane keeps dragging its splitter.
    void CancelSplitterDrag();
    void OnCharStateNtf(const CUIString& strJid, int nState);
    void OnShakeWindowNtf(const CUIString& strJid);

    // The chat font of every chat window; the font panels report into it.
    static TChatFont& ChatFont();
    static void ApplySavedFont(CChatDlg* pDlg);
    // The font the user's settings name, read again into ChatFont.
    static void LoadSavedFont();
    // Every pane of this window takes ChatFont.
    void RefreshChatFont() { ApplyFontToPanes(); }
    void OnBoldChanged(bool bBold) override;
    void OnItalicChanged(bool bItalic) override;
    void OnUnderlineChanged(bool bUnderline) override;
    void OnTextColorChanged(COLORREF cr) override;
    void OnFontSizeChanged(int nSize) override;
    void OnFaceNameChanged(const CUIString& strFace) override;

    bool OnClose(LumoraCore::TNotifyUI& msg) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override { return L"CChatDlgWnd"; }
    void Prepare() override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;

private:
    void AddTitle(const CUIString& strId);
    void RemoveTitle(const CUIString& strId);
    void OnTitleButtonDown(CChatTitleDlg* pTitle);
    void PlacePane(CChatDlg* pDlg);
    void ParkGroupPane(CChatDlg* pDlg, const CUIString& strId, bool bNoActivate);
    void DestroyPane(CChatDlg* pDlg);
    void TakeOutRoot(CChatDlg* pDlg, bool bDestroy);
    void RefreshCount() { m_nDlgCount = static_cast<unsigned>(m_mapDlgs.size()); }
    void MoveChatIdToFirst();
    void SetTitleOfTab(CChatTitleDlg* pTitle, CChatDlg* pDlg);
    bool OnMinBtn(LumoraCore::TNotifyUI& msg);
    bool OnMaxBtn(LumoraCore::TNotifyUI& msg);
    bool OnRestoreBtn(LumoraCore::TNotifyUI& msg);
    bool OnBtnMenu(LumoraCore::TNotifyUI& msg);
    bool OnMenuTopItem(LumoraCore::TNotifyUI& msg);
    bool OnMenuCombineItem(LumoraCore::TNotifyUI& msg);
    bool OnShakeTimer(LumoraCore::TNotifyUI& msg);
    bool HandleKeyDown(WPARAM wParam);
    void OnSaveTransferAs(WPARAM wParam, LPARAM lParam);
    CChatDlg* GetShownChatDlg() const { return m_bCombine ? m_pCurDlg : m_pSingleDlg; }
    bool IsReferDlgVisible() const;
    // The panes a forwarded event concerns: the pane of the id in a combined
    // window, the single pane otherwise (matching the id when bMatch).
    std::vector<CChatDlg*> PanesOf(const CUIString& strId, bool bMatch) const;
    void ApplyFontToPanes();

    CUIString m_strChatId;
    bool m_bCombine;
    bool m_bTopMost;
    bool m_bClosing;
    CChatDlg* m_pSingleDlg;
    CChatDlg* m_pCurDlg;
    std::map<CUIString, CChatDlg*> m_mapDlgs;
    unsigned m_nDlgCount;
    CChatTitleDlg* m_pCurTitle;
    std::vector<CChatTitleDlg*> m_vecTitles;
    LumoraCore::CControlUI* m_pBtnMax;
    LumoraCore::CControlUI* m_pBtnRestore;
    LumoraCore::CLabelUI* m_pSingleTitle;
    LumoraCore::CContainerUI* m_pTitleStrip;
    LumoraCore::CContainerUI* m_pContainer;
    LumoraCore::CControlUI* m_pRootLayout = nullptr;
    CChatReferDlg* m_pReferDlg = nullptr;
    CFaceToolbarDlg* m_pFaceToolbar = nullptr;
    RECT m_rcShakeOrigin = {};
    RECT m_rcShakePos = {};
    int m_nShakeTicks = 0;
    bool m_bShaking = false;
    // Expires with the window: code that waited in a modal box checks it first.
    std::shared_ptr<int> m_pLife = std::make_shared<int>(0);
};
