/*
 * Keeps the open chats and moves their panes between visible windows and hidden hosts. A parked
 * pane sits in m_mapHidden under its chat id; windows of up to five panes are in m_vecCombined and
 * windows of a single chat in m_vecSeparate, with the combine setting choosing between the two
 * lists. Opening a chat tries a parked pane first, then an existing window, and creates a window
 * last. Updates go to the parked panes and then to the windows of the current list. Sounds,
 * notices, launcher entries and the combine setting are reached through hooks that can be
 * replaced.
 */
#include "chatdialogcontainer/ChatDialogContainer.h"

#include <string.h>

#include <algorithm>

#include "ContainerUI.h"
#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "chat/ChatDlgWnd.h"
#include "chatdialogcontainer/ChatGroupState.h"
#include "chatdialogcontainer/ChatHideDlg.h"
#include "chatdialogcontainer/ChatWndPlacement.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "msgbox/MsgBoxLogic.h"
#include "IMtcConf.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"

extern CMainLogic* g_pMainLogic;

namespace {

// The sound and the notices go to the main logic, the unread entries to the
// launcher.
IChatGroupState* g_pGroupState = nullptr;

// Used while no other attention object is set. Sounds and notices are dropped when there is no
// main logic yet; launcher calls go straight to the message box logic.
class CDefaultAttention : public IChatAttention
{
public:
    void PlayNotifySound(int nKind) override
    {
        if (g_pMainLogic)
            g_pMainLogic->PlayNotifySound(nKind);
    }
    void ShowNewMsgNotify(const CUIString& strId, const TImChatMsg&, bool bGroup) override
    {
        if (g_pMainLogic)
            g_pMainLogic->ShowNewMsgNotify(strId, bGroup);
    }
    void ShowWndShakeNotify(const tagTImMemberInfo_Api& tContact) override
    {
        if (g_pMainLogic)
            g_pMainLogic->ShowWndShakeNotify(tContact);
    }
    void AddContactToLauncher(const tagTImMemberInfo_Api& tContact, const CUIString& strText) override
    {
        CMsgBoxLogic::Instance().AddContactToMsgLauncherList(tContact, strText);
    }
    void AddGroupToLauncher(const TChatGroupInfo& tGroup, const CUIString& strText) override
    {
        CMsgBoxLogic::Instance().AddChatGroupToMsgLauncherList(tGroup, strText);
    }
    bool IsGroupInLauncher(const TChatGroupInfo& tGroup) override
    {
        return CMsgBoxLogic::Instance().IsChatGroupInLauncherList(tGroup);
    }
    void CheckInLauncher(const CUIString& strId, bool bGroup) override
    {
        CMsgBoxLogic::Instance().CheckInMsgLauncherList(strId, bGroup ? 1 : 0);
    }
    void FlashWindow(HWND hWnd) override
    {
        if (IsWindow(hWnd))
            ::FlashWindow(hWnd, TRUE);
    }
};

// Null means the default object. Nothing here deletes the pointer, so whoever sets it must keep
// the object alive until it is replaced.
IChatAttention* g_pAttention = nullptr;
// When set, this answers in place of the configuration.
int (*g_pfnCombineSource)() = nullptr;

bool ChatWndListHas(const std::vector<CChatDlgWnd*>& v, const CChatDlgWnd* p)
{
    return std::find(v.begin(), v.end(), p) != v.end();
}

// A sent WM_CLOSE has been handled when this returns. A posted one is handled later, so handlers
// of that window still on the stack can finish, and the window goes on existing for a moment after
// it has left the lists.
void CloseChatWnd(CChatDlgWnd* pWnd, bool bSync)
{
    if (!pWnd || !IsWindow(pWnd->GetHWND()))
        return;
    if (bSync)
        SendMessageW(pWnd->GetHWND(), WM_CLOSE, 0, 0);
    else
        PostMessageW(pWnd->GetHWND(), WM_CLOSE, 0, 0);
}

void ShowChatWndNormal(CChatDlgWnd* pWnd)
{
    // SW_SHOW would leave a minimized window minimized, so that case needs SW_SHOWNORMAL. For the
    // others SW_SHOW keeps the present size, maximized included.
    pWnd->ShowChatWnd(IsIconic(pWnd->GetHWND()) ? SW_SHOWNORMAL : SW_SHOW);
}

}  // namespace

void SetChatGroupState(IChatGroupState* pState) { g_pGroupState = pState; }

IChatGroupState* GetChatGroupState() { return g_pGroupState; }

void SetChatAttention(IChatAttention* pAttention) { g_pAttention = pAttention; }

void SetChatDlgCombineSource(int (*pfnSource)()) { g_pfnCombineSource = pfnSource; }

// The replaceable source wins over the configuration. With neither, the answer is 1, so chats are
// combined.
int ReadChatDlgCombine()
{
    if (g_pfnCombineSource)
        return g_pfnCombineSource();
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig ? pConfig->GetChatDlgCombine() : 1;
}

// The default is built on first use. The pointer is looked at on each call, so a newly set object
// works at once and setting null goes back to the default.
IChatAttention& GetChatAttention()
{
    static CDefaultAttention s_default;
    return g_pAttention ? *g_pAttention : s_default;
}

CChatDialogContainer& CChatDialogContainer::Instance()
{
    static CChatDialogContainer s_container;
    return s_container;
}

CChatDialogContainer::~CChatDialogContainer()
{
    for (auto& e : m_mapHidden)
    {
        // The pane goes first; its root goes with the host's layout.
        if (e.second.pDlg)
            e.second.pDlg->RemoveNotifier();
        // The notifier is taken off while the pane still exists, so the order must stay. A null
        // pane passes the check above and is harmless to delete.
        delete e.second.pDlg;
        // Sent and not posted, so each host has dealt with the message before the next entry is
        // taken.
        if (e.second.pHost && IsWindow(e.second.pHost->GetHWND()))
            SendMessageW(e.second.pHost->GetHWND(), WM_CLOSE, 0, 0);
    }
    m_mapHidden.clear();
    for (CChatDlgWnd* p : m_vecCombined)
        CloseChatWnd(p, false);
    for (CChatDlgWnd* p : m_vecSeparate)
        CloseChatWnd(p, false);
    m_vecCombined.clear();
    m_vecSeparate.clear();
}

bool CChatDialogContainer::IsCombine() const { return ReadChatDlgCombine() != 0; }

// Always returns a zeroed or filled record, never an error. Results of 0 and 1 both count as not
// found, and so does a missing contact service. The record is then zeroed again, since the call
// may have written to it, and carries only the id.
tagTImMemberInfo_Api CChatDialogContainer::LookUpContact(const CUIString& strJid) const
{
    tagTImMemberInfo_Api t;
    memset(&t, 0, sizeof(t));
    IMtcContact* pContact = GetContactPtr();
    const std::string jid = ToUtf8(static_cast<const wchar_t*>(strJid)).substr(0, 127);
    const int nFound = pContact ? pContact->GetContactInfo(jid.c_str(), &t) : 0;
    if (nFound <= 1)
    {
        memset(&t, 0, sizeof(t));
        PutUtf8Field(t.achJid, static_cast<const wchar_t*>(strJid));
    }
    return t;
}

// Type 2 is a conference group whatever the persistent flag says. The flag matters for type 1
// only; any other type, for example 0 with the flag set, counts as temporary.
int CChatDialogContainer::KindOfGroup(const TChatGroupInfo& tInfo)
{
    if (tInfo.nRoomType == 2)
        return CHAT_KIND_CONF_GROUP;
    if (tInfo.nRoomType == 1)
        return tInfo.bPersistent ? CHAT_KIND_PERSIST_GROUP : CHAT_KIND_TEMP_GROUP;
    return CHAT_KIND_TEMP_GROUP;
}

// Gives a pane everything it needs to act as a group: owner flag, record, kind and members. An
// empty member list is not passed on, so members the pane already has are not wiped when the
// service has none to give.
void CChatDialogContainer::ApplyGroup(CChatDlg* pDlg, const TChatGroupInfo& tInfo)
{
    // The int at 304 is the owner flag as the container reads the record.
    int32_t nOwner = 0;
    // memcpy reads the four bytes without alignment or aliasing trouble. Any value but 0 means
    // owner.
    memcpy(&nOwner, reinterpret_cast<const char*>(&tInfo) + 304, 4);
    pDlg->SetGroupOwnerFlag(nOwner != 0);
    pDlg->SetMultiChatInfo(tInfo);
    pDlg->SetChatType(KindOfGroup(tInfo));
    if (IMtcChat* pChat = GetChatPtr())
    {
        const std::vector<TChatRoomMember> vec = pChat->GetChatRoomMemberInfo(tInfo.achRoomId);
        if (!vec.empty())
            pDlg->SetMultiChatMembers(vec);
    }
}

// ---- windows and placement -------------------------------------------------

void CChatDialogContainer::AddChatDlgWnd(CChatDlgWnd* pWnd, bool bCombine)
{
    if (!pWnd)
        return;
    (bCombine ? m_vecCombined : m_vecSeparate).push_back(pWnd);
    // This places the last window in the list, so it has to come after the push.
    SetChatDlgWndPos(bCombine);
}

// Places the newest window of a list relative to the one added before it. The first window, or one
// whose predecessor is already destroyed, is centred instead.
void CChatDialogContainer::SetChatDlgWndPos(bool bCombine)
{
    std::vector<CChatDlgWnd*>& list = bCombine ? m_vecCombined : m_vecSeparate;
    if (list.empty() || !list.back())
        return;
    CChatDlgWnd* pNew = list.back();
    CChatDlgWnd* pPrev = list.size() >= 2 ? list[list.size() - 2] : nullptr;
    if (list.size() == 1 || !pPrev || !IsWindow(pPrev->GetHWND()))
    {
        pNew->CenterWindow();
        return;
    }
    WINDOWPLACEMENT wp = {};
    // GetWindowPlacement requires the length to be set. Its normal rectangle is the restored
    // position, so a minimized or maximized predecessor still gives a usable corner.
    wp.length = sizeof(wp);
    GetWindowPlacement(pPrev->GetHWND(), &wp);
    const POINT pt =
        CascadeChatWndPos({wp.rcNormalPosition.left, wp.rcNormalPosition.top}, GetChatWorkArea());
    // Position and size are both set, while z-order and activation stay as they are; showing the
    // window is left to the caller.
    SetWindowPos(pNew->GetHWND(), nullptr, pt.x, pt.y, CHAT_WND_WIDTH, CHAT_WND_HEIGHT,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

// Finds the window for a chat in combined mode, adding a pane if need be. All windows are searched
// for the chat before any is asked for room; a single pass could put a second pane into an earlier
// window. bCreated tells the caller that the pane is new and still needs its kind and data. Null
// means a new window is required.
CChatDlgWnd* CChatDialogContainer::GetCombineChatDlgWnd(const CUIString& strId, bool& bCreated)
{
    bCreated = false;
    for (CChatDlgWnd* p : m_vecCombined)
        if (p && p->FindChatDlg(strId))
            return p;
    for (CChatDlgWnd* p : m_vecCombined)
        if (p && p->GetChatDlgCount() < 5)
        {
            // If a window with room fails to create the pane, the next one with room is tried.
            if (p->CreateChatDlg(strId))
            {
                bCreated = true;
                return p;
            }
        }
    return nullptr;
}

void CChatDialogContainer::BringUp(CChatDlgWnd* pWnd, const CUIString& strId)
{
    pWnd->ScrollChatToEnd(strId);
    ShowChatWndNormal(pWnd);
    pWnd->SelectChat(strId);
    SetForegroundWindow(pWnd->GetHWND());
}

// ---- opening ---------------------------------------------------------------

void CChatDialogContainer::CreateChat(const CUIString& strJid)
{
    if (strJid.IsEmpty())
        return;
    // Asked for on each open, even when the chat already exists. The result is not used here.
    if (IMtcContact* pContact = GetContactPtr())
        pContact->GetAccountInfo(ToUtf8(static_cast<const wchar_t*>(strJid)).substr(0, 64).c_str());
    const bool bCombine = IsCombine();
    // True only when the chat was parked. Its pane is already set up and ShowChat has brought it
    // to the front, so just the launcher entry is left to settle.
    if (ShowChat(strJid, bCombine, 0))
    {
        GetChatAttention().CheckInLauncher(strJid, false);
        return;
    }
    bool bCreated = false;
    // Combined mode may add a pane to a window with room; separate mode only looks. bCreated
    // therefore stays false in separate mode.
    CChatDlgWnd* pWnd = bCombine ? GetCombineChatDlgWnd(strJid, bCreated) : FindChatDlgWnd(strJid);
    const tagTImMemberInfo_Api tContact = LookUpContact(strJid);
    if (!pWnd)
    {
        UiLogW(L"\n[CChatDialogContainer::CreateChat]讨论框没有创建，需要新建讨论框\n");
        pWnd = CChatDlgWnd::CreateWnd();
        if (!pWnd)
            return;
        if (!bCombine)
            pWnd->SetCombineMode(false, strJid);
        // The pane has to be there first: kind and contact are set further down by chat id.
        pWnd->CreateChatDlg(strJid);
        pWnd->SetChatId(strJid);
        AddChatDlgWnd(pWnd, bCombine);
        pWnd->SetChatType(strJid, CHAT_KIND_P2P);
        pWnd->SetP2PContact(strJid, tContact);
    }
    else if (bCreated)
    {
        // Only a pane made just now needs these. A chat that was already open skips both branches
        // and keeps its kind and contact.
        pWnd->SetChatType(strJid, CHAT_KIND_P2P);
        pWnd->SetP2PContact(strJid, tContact);
    }
    pWnd->ScrollChatToEnd(strJid);
    pWnd->UpdateCallButtons();
    UiLogW(L"\n[CChatDialogContainer::CreateChat]调用ShowWindow( SW_NORMAL )");
    if (!IsWindow(pWnd->GetHWND()))
        UiLogW(L"\n[CChatDialogContainer::CreateChat]pChatDlg不是一个有效的窗口");
    ShowChatWndNormal(pWnd);
    pWnd->SelectChat(strJid);
    SetForegroundWindow(pWnd->GetHWND());
    GetChatAttention().CheckInLauncher(strJid, false);
}

// Creates a pane that exists without being visible: a hidden host carries it, it is marked
// inactive and it is filed under its id. The caller must make sure the id is not parked yet,
// because AddHideChatDlg ignores a second entry and the new pane would be in no list.
CChatDlg* CChatDialogContainer::ParkNewPane(const CUIString& strId)
{
    CChatHideDlg* pHost = CChatHideDlg::CreateHost(true);
    if (!pHost)
        return nullptr;
    CChatDlg* pDlg = new CChatDlg();
    pHost->AttachChatDlg(pDlg);
    pDlg->SetActive(false);
    AddHideChatDlg(strId, pDlg, pHost);
    return pDlg;
}

// With bOpen 0 it only makes sure the group has a pane, parked if new, and refreshes its record,
// without showing anything. Otherwise it brings the group to the front from wherever it is, and
// clears its unread count and flashing.
void CChatDialogContainer::CreateMultiChat(const TChatGroupInfo* ptInfo, int bOpen)
{
    if (!ptInfo)
        return;
    // Working on a copy lets the room id be terminated by force without touching the caller's
    // record; the calls below read it as a string.
    TChatGroupInfo tInfo = *ptInfo;
    tInfo.achRoomId[sizeof(tInfo.achRoomId) - 1] = 0;
    const CUIString strId = FieldText(tInfo.achRoomId).c_str();
    if (strId.IsEmpty())
        return;
    if (!bOpen)
    {
        // Finds parked panes as well as those in windows, so a group is not parked a second time.
        CChatDlg* pDlg = FindChatDlg(strId);
        if (!pDlg)
        {
            pDlg = ParkNewPane(strId);
            if (!pDlg)
                return;
            if (tInfo.nRoomType == 1)
                pDlg->SetPlaySoundOnNextMsg(true);
            WriteChatLog(L"[CChatDialogContainer::CreateMultiChat:bOpen(FALSE)]pChatDlg->SetChatType");
            ApplyGroup(pDlg, tInfo);
        }
        // For a pane that already existed this is the whole update: kind, owner flag and members
        // stay as they were.
        pDlg->SetMultiChatInfo(tInfo);
        return;
    }
    const bool bCombine = IsCombine();
    if (ShowChat(strId, bCombine, 0))
    {
        bool bUnused = false;
        // ShowChat has just put the pane into a window, so the combined lookup finds it in its
        // first pass and creates nothing.
        CChatDlgWnd* pShown = bCombine ? GetCombineChatDlgWnd(strId, bUnused) : FindChatDlgWndByValue(strId);
        CChatDlg* pShownDlg = pShown ? pShown->FindChatDlg(strId) : nullptr;
        // A group parked before its members came asks for them now.
        if (pShownDlg && pShownDlg->IsMemberListEmpty())
            if (IMtcChat* pChat = GetChatPtr())
            {
                const std::vector<TChatRoomMember> vec = pChat->GetChatRoomMemberInfo(tInfo.achRoomId);
                if (!vec.empty())
                    pShownDlg->SetMultiChatMembers(vec);
            }
        GetChatAttention().CheckInLauncher(strId, true);
        WriteChatLog(L"[CChatDialogContainer::CreateMultiChat:bOpen(TRUE)]显示处于掩藏状态的聊天框，return");
        ClearGroupAttention(strId);
        return;
    }
    bool bCreated = false;
    CChatDlgWnd* pWnd = bCombine ? GetCombineChatDlgWnd(strId, bCreated) : FindChatDlgWnd(strId);
    if (!pWnd)
    {
        pWnd = CChatDlgWnd::CreateWnd();
        if (!pWnd)
            return;
        if (!bCombine)
            pWnd->SetCombineMode(false, strId);
        CChatDlg* pDlg = pWnd->CreateChatDlg(strId);
        pWnd->SetChatId(strId);
        AddChatDlgWnd(pWnd, bCombine);
        WriteChatLog(L"[CChatDialogContainer::CreateMultiChat:bOpen(TRUE)]pChatWnd->SetChatType");
        if (pDlg)
            ApplyGroup(pDlg, tInfo);
    }
    else if (bCreated)
    {
        WriteChatLog(L"[CChatDialogContainer::CreateMultiChat:bOpen(TRUE)]在已有的CChatDlgWnd中创建CChatDlg");
        if (CChatDlg* pDlg = pWnd->FindChatDlg(strId))
            ApplyGroup(pDlg, tInfo);
    }
    // Runs for new and existing panes alike, so a group that was already open also gets the fresh
    // record.
    pWnd->SetMultiChatInfo(strId, tInfo);
    pWnd->UpdateCallButtons();
    GetChatAttention().CheckInLauncher(strId, true);
    ClearGroupAttention(strId);
    BringUp(pWnd, strId);
}

// Without a registered group state there is nothing to clear, and the call does nothing.
void CChatDialogContainer::ClearGroupAttention(const CUIString& strRoomId)
{
    if (IChatGroupState* pGroups = GetChatGroupState())
    {
        pGroups->SetChatGroupFlash(strRoomId, false);
        pGroups->ClearUnreadCount(strRoomId);
    }
}

// Moves a parked pane into a window. FALSE for a chat that is not parked is the normal answer, on
// which the callers go on to look for a window or create one.
BOOL CChatDialogContainer::ShowChat(const CUIString& strId, BOOL bCombine, BOOL bBackground)
{
    auto it = m_mapHidden.find(strId);
    if (it == m_mapHidden.end() || !it->second.pDlg)
        return FALSE;
    // Both pointers are copied out because erasing the entry makes the iterator invalid.
    CChatDlg* pDlg = it->second.pDlg;
    CChatHideDlg* pHost = it->second.pHost;
    m_mapHidden.erase(it);
    if (pHost)
    {
        // The pane is detached before the host is told to close, so the host's end does not take
        // it along.
        pHost->DetachChatDlg();
        if (IsWindow(pHost->GetHWND()))
            PostMessageW(pHost->GetHWND(), WM_CLOSE, 0, 0);
    }
    CChatDlgWnd* pWnd = nullptr;
    // The first window with fewer than five panes takes it. That window is already in the list, so
    // AddChatDlgWnd is called only for a new one.
    if (bCombine)
        for (CChatDlgWnd* p : m_vecCombined)
            if (p && p->GetChatDlgCount() < 5)
            {
                pWnd = p;
                p->AttachChatDlg(pDlg);
                pDlg->UpdateCallButtons();
                break;
            }
    if (!pWnd)
    {
        pWnd = CChatDlgWnd::CreateWnd();
        if (!pWnd)
            return FALSE;
        if (!bCombine)
            pWnd->SetCombineMode(false, strId);
        pWnd->AttachChatDlg(pDlg);
        pWnd->SetChatId(strId);
        pWnd->UpdateCallButtons();
        AddChatDlgWnd(pWnd, bCombine != 0);
    }
    // In the foreground the chat is selected and raised. In the background a window of its own is
    // minimized, and so is a combined window that holds just this chat. In a combined window with
    // other chats only this one is hidden, so the user's current chat stays as it is.
    if (!bBackground)
    {
        ShowChatWndNormal(pWnd);
        pWnd->SelectChat(strId);
        InvalidateRect(pWnd->GetHWND(), nullptr, TRUE);
        SetForegroundWindow(pWnd->GetHWND());
    }
    else if (!bCombine)
        pWnd->ShowChatWnd(SW_MINIMIZE);
    else if (pWnd->GetChatDlgCount() == 1)
    {
        pWnd->ShowChatWnd(SW_MINIMIZE);
        pWnd->SelectChat(strId);
    }
    else
        pWnd->HideChatDlg(strId);
    // Paints what is pending now instead of waiting for the message loop.
    UpdateWindow(pWnd->GetHWND());
    pWnd->ScrollChatToEnd(strId);
    return TRUE;
}

// The first entry for an id wins. A second pane is not taken over and remains the caller's. Panes
// kept here are deleted by CloseChat, CloseAllChat or the destructor, unless ShowChat takes them
// out first.
void CChatDialogContainer::AddHideChatDlg(const CUIString& strId, CChatDlg* pDlg, CChatHideDlg* pHost)
{
    if (m_mapHidden.count(strId))
        return;
    m_mapHidden[strId] = {pDlg, pHost};
}

// Ends a chat wherever it is. The parked copy is dealt with first and the windows are searched in
// either case.
void CChatDialogContainer::CloseChat(const CUIString& strId)
{
    auto it = m_mapHidden.find(strId);
    if (it != m_mapHidden.end())
    {
        CChatHideDlg* pHost = it->second.pHost;
        CChatDlg* pDlg = it->second.pDlg;
        // Removed from the map before the pane is deleted, so a lookup made meanwhile cannot
        // return it.
        m_mapHidden.erase(it);
        if (pDlg)
            pDlg->RemoveNotifier();
        delete pDlg;
        if (pHost && IsWindow(pHost->GetHWND()))
            PostMessageW(pHost->GetHWND(), WM_CLOSE, 0, 0);
    }
    if (IsCombine())
    {
        for (auto w = m_vecCombined.begin(); w != m_vecCombined.end(); ++w)
        {
            CChatDlgWnd* pWnd = *w;
            // False means this window does not hold the chat, so the search goes on.
            if (!pWnd || !pWnd->RemoveChatDlg(strId, true))
                continue;
            // A window going from three panes to two stays; one going from one to none is closed
            // and leaves the list. The erase makes the iterator invalid, which is why the function
            // returns right after.
            if (pWnd->GetChatDlgCount() == 0)
            {
                CloseChatWnd(pWnd, false);
                m_vecCombined.erase(w);
            }
            return;
        }
        return;
    }
    for (auto w = m_vecSeparate.begin(); w != m_vecSeparate.end(); ++w)
    {
        CChatDlgWnd* pWnd = *w;
        // Separate windows are matched by the window's own chat id, not by searching their panes.
        if (!pWnd || pWnd->GetChatId() != strId)
            continue;
        pWnd->DestroyAllChatDlg();
        CloseChatWnd(pWnd, false);
        m_vecSeparate.erase(w);
        return;
    }
}

// Closes a window by its own chat id and takes it out of the current list. Unlike CloseChat it
// leaves parked panes alone and does not destroy the window's panes itself.
void CChatDialogContainer::RemoveChatDlgWnd(const CUIString& strId)
{
    std::vector<CChatDlgWnd*>& list = CurrentList();
    for (auto w = list.begin(); w != list.end(); ++w)
        if (*w && (*w)->GetChatId() == strId)
        {
            CloseChatWnd(*w, false);
            list.erase(w);
            return;
        }
}

// Parked panes are found first, so a result does not mean the chat is visible.
CChatDlg* CChatDialogContainer::FindChatDlg(const CUIString& strId) const
{
    auto it = m_mapHidden.find(strId);
    if (it != m_mapHidden.end())
        return it->second.pDlg;
    if (IsCombine())
    {
        for (CChatDlgWnd* p : m_vecCombined)
            if (p)
                if (CChatDlg* pDlg = p->FindChatDlg(strId))
                    return pDlg;
        return nullptr;
    }
    for (CChatDlgWnd* p : m_vecSeparate)
        if (p && p->GetChatId() == strId)
            return p->GetChatDlg();
    return nullptr;
}

// Looks at windows only. Null can therefore still mean that the chat exists as a parked pane,
// which is why CreateChat tries ShowChat first.
CChatDlgWnd* CChatDialogContainer::FindChatDlgWnd(const CUIString& strId) const
{
    if (IsCombine())
    {
        for (CChatDlgWnd* p : m_vecCombined)
            if (p && p->FindChatDlg(strId))
                return p;
        return nullptr;
    }
    for (CChatDlgWnd* p : m_vecSeparate)
        if (p && p->GetChatId() == strId)
            return p;
    return nullptr;
}

CChatDlgWnd* CChatDialogContainer::FindChatDlgWndByHwnd(HWND hWnd) const
{
    for (CChatDlgWnd* p : CurrentList())
        if (p && p->GetHWND() == hWnd)
            return p;
    return nullptr;
}

// Parked panes are matched by their room id and must be group chats; in windows the id alone
// decides. Without a configuration the windows are not searched at all.
CChatDlg* CChatDialogContainer::GetMultiChatDlg(const CUIString& strRoomId) const
{
    for (auto& e : m_mapHidden)
        if (e.second.pDlg && e.second.pDlg->IsMultiChat() && e.second.pDlg->GetRoomId() == strRoomId)
            return e.second.pDlg;
    if (!GetConfigPtr())
    {
        WriteChatLog(L"[CChatDialogContainer::GetMultiChatDlg]GetConfigPtr() == NULL, return NULL");
        return nullptr;
    }
    for (CChatDlgWnd* p : CurrentList())
        if (p)
            if (CChatDlg* pDlg = p->FindChatDlg(strRoomId))
                return pDlg;
    return nullptr;
}

// Gives a pane a new window of its own, in combined mode only. The caller must have detached the
// pane from its former window, since this only attaches it.
void CChatDialogContainer::CreateWndForChatDlg(const CUIString& strId, CChatDlg* pDlg)
{
    if (!IsCombine() || !pDlg)
        return;
    CChatDlgWnd* pWnd = CChatDlgWnd::CreateWnd();
    if (!pWnd)
        return;
    pWnd->AttachChatDlg(pDlg);
    pWnd->SetChatId(strId);
    AddChatDlgWnd(pWnd, true);
    pWnd->ShowChatWnd(SW_SHOW);
    pWnd->SelectChat(strId);
    SetForegroundWindow(pWnd->GetHWND());
}

// Regroups the open windows after the setting changes. Parked panes are not touched; they get the
// right kind of window when ShowChat takes them out.
void CChatDialogContainer::ResetCombineMode(BOOL bCombine)
{
    if (bCombine)
    {
        // The list is copied and emptied first, because the loop sorts every window anew and
        // whatever remained in the old list would be counted twice.
        const std::vector<CChatDlgWnd*> separate = m_vecSeparate;
        m_vecSeparate.clear();
        bool bCarryTopMost = false;
        for (size_t i = 0; i < separate.size(); ++i)
        {
            CChatDlgWnd* pFrom = separate[i];
            if (!pFrom)
                continue;
            // Every fifth window stays and takes in the panes of the next four. With seven
            // windows, 0 and 5 stay: 1 to 4 fill window 0 up to five panes, and 6 goes to window
            // 5.
            if (i % 5 == 0)
            {
                bCarryTopMost = false;
                pFrom->ShowChatWnd(SW_RESTORE);
                pFrom->SetCombineMode(true, pFrom->GetChatId());
                AddChatDlgWnd(pFrom, true);
                continue;
            }
            CChatDlg* pDlg = pFrom->GetChatDlg();
            // The id is read before the pane is detached, since both the detach and the new window
            // need it.
            const CUIString strId = pDlg ? pDlg->GetChatId() : CUIString();
            pFrom->DetachChatDlg(true, strId);
            // Once one window of a group of five was topmost, the window taking in the panes
            // becomes topmost too. The flag starts again with each group, so it does not spread to
            // the next.
            if (pFrom->IsTopMost())
                bCarryTopMost = true;
            CChatDlgWnd* pTo = nullptr;
            for (CChatDlgWnd* p : m_vecCombined)
                if (p && p->GetChatDlgCount() < 5)
                {
                    pTo = p;
                    break;
                }
            if (pDlg)
            {
                if (pTo)
                    pTo->AttachChatDlg(pDlg);
                else
                {
                    // Reached when no combined window has room, for instance when the entry that
                    // should have started the group was null.
                    pTo = CChatDlgWnd::CreateWnd();
                    if (pTo)
                    {
                        pTo->AttachChatDlg(pDlg);
                        pTo->SetChatId(strId);
                        AddChatDlgWnd(pTo, true);
                    }
                }
            }
            if (pTo)
            {
                if (bCarryTopMost)
                    pTo->SetTopMost(true);
                pTo->ScrollChatToEnd(strId);
                ShowChatWndNormal(pTo);
                pTo->SelectChat(strId);
                SetForegroundWindow(pTo->GetHWND());
            }
            // This window has given up its pane and is in neither list now, so it is only told to
            // close.
            CloseChatWnd(pFrom, false);
        }
        return;
    }
    const std::vector<CChatDlgWnd*> combined = m_vecCombined;
    m_vecCombined.clear();
    for (CChatDlgWnd* pWnd : combined)
    {
        if (!pWnd)
            continue;
        // The first pane keeps the window and each other pane gets a new one. With panes A, B and
        // C, A stays while B and C move out.
        const std::vector<CChatDlg*> panes = pWnd->GetAllChatDlg();
        if (panes.empty())
            continue;
        // Ids are collected before anything is detached. The first pane is left out, so panes[i]
        // belongs to rest[i - 1].
        std::vector<CUIString> rest;
        for (size_t i = 1; i < panes.size(); ++i)
            rest.push_back(panes[i]->GetChatId());
        for (size_t i = 1; i < panes.size(); ++i)
            pWnd->DetachChatDlg(false, rest[i - 1]);
        pWnd->ShowChatWnd(SW_RESTORE);
        pWnd->SetCombineMode(false, panes[0]->GetChatId());
        AddChatDlgWnd(pWnd, false);
        for (size_t i = 1; i < panes.size(); ++i)
        {
            CChatDlgWnd* pNew = CChatDlgWnd::CreateWnd();
            if (!pNew)
                continue;
            pNew->SetCombineMode(false, rest[i - 1]);
            pNew->AttachChatDlg(panes[i]);
            pNew->SetChatId(rest[i - 1]);
            AddChatDlgWnd(pNew, false);
            pNew->ScrollChatToEnd(rest[i - 1]);
            ShowChatWndNormal(pNew);
            SetActiveWindow(pNew->GetHWND());
        }
    }
}

// Parked panes come first, then those of the current list: all of a combined window's panes, or
// the one pane of a separate window. The result is a snapshot of plain pointers and holds only
// until a pane is closed.
std::vector<CChatDlg*> CChatDialogContainer::AllPanes() const
{
    std::vector<CChatDlg*> vec = ParkedPanes();
    for (CChatDlgWnd* p : CurrentList())
    {
        if (!p)
            continue;
        if (p->IsCombineMode())
        {
            for (CChatDlg* d : p->GetAllChatDlg())
                vec.push_back(d);
        }
        else if (p->GetChatDlg())
            vec.push_back(p->GetChatDlg());
    }
    return vec;
}

// Goes by the pane's active flag, which ParkNewPane switches off, and answers false for null.
bool CChatDialogContainer::IsShownInWindow(CChatDlg* pDlg) const
{
    return pDlg && pDlg->IsActive();
}

// Returns a copy, so callers can loop over it even if a call on a pane changes the map.
std::vector<CChatDlg*> CChatDialogContainer::ParkedPanes() const
{
    std::vector<CChatDlg*> vec;
    for (const auto& e : m_mapHidden)
        if (e.second.pDlg)
            vec.push_back(e.second.pDlg);
    return vec;
}

// Passes the name of the running conference on to the chat that belongs to it. The chat is
// recognised by the conference number, first among the parked panes and then in the windows.
void CChatDialogContainer::OnConfInfoUpdated()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !pConf->IsInMConf())
        return;
    const tagTMtConfInfo_Api* pInfo = pConf->GetConfInfo();
    if (!pInfo)
        return;
    const CUIString strName = FieldText(pInfo->achConfName).c_str();
    const CUIString strConfId = FieldText(pInfo->achConfE164).c_str();
    // An empty number has to stop here: it would equal the empty number of an ordinary group, and
    // that group would get the conference's name.
    if (strConfId.IsEmpty())
        return;
    for (CChatDlg* p : ParkedPanes())
    {
        if (!p->IsMultiChat())
            continue;
        const TChatGroupInfo tInfo = p->GetMultiChatInfo();
        // The comparison is limited to the field size, so a number that fills the field without a
        // terminator is not read past its end.
        if (strncmp(tInfo.achConfE164, pInfo->achConfE164, sizeof(pInfo->achConfE164)) == 0)
        {
            p->SetChatGroupName(strName);
            break;
        }
    }
    // The first window that reports a rename ends the search.
    for (CChatDlgWnd* w : CurrentList())
        if (w && w->RenameConfChat(strConfId, strName))
            break;
}

// After the connection is lost the known states no longer hold: a group resets those of its
// members, a one-to-one chat that of its peer.
void CChatDialogContainer::OnImDisconnect()
{
    for (CChatDlg* p : ParkedPanes())
    {
        if (p->IsMultiChat())
            p->ResetMemberStates();
        else
            p->ResetPeerState();
    }
    for (CChatDlgWnd* w : CurrentList())
        if (w)
            w->OnImDisconnect();
}

// Ends every parked chat and every window of the current list. Each window's panes are destroyed
// before it is closed.
void CChatDialogContainer::CloseAllChat()
{
    for (auto& e : m_mapHidden)
    {
        // The pane goes first; its root goes with the host's layout.
        if (e.second.pDlg)
            e.second.pDlg->RemoveNotifier();
        delete e.second.pDlg;
        if (e.second.pHost && IsWindow(e.second.pHost->GetHWND()))
            SendMessageW(e.second.pHost->GetHWND(), WM_CLOSE, 0, 0);
    }
    m_mapHidden.clear();
    std::vector<CChatDlgWnd*>& list = CurrentList();
    for (CChatDlgWnd* p : list)
    {
        if (!p)
            continue;
        p->DestroyAllChatDlg();
        // Sent, where the destructor only posts, so the windows have handled the message when this
        // function returns.
        CloseChatWnd(p, true);
    }
    list.clear();
}

void CChatDialogContainer::UpdateSendMode(BOOL bSendByEnter)
{
    for (CChatDlg* p : ParkedPanes())
        p->SetSendByEnter(bSendByEnter != 0);
    for (CChatDlgWnd* w : CurrentList())
        if (w)
            w->UpdateSendMode(bSendByEnter != 0);
}

void CChatDialogContainer::ReloadChatFont()
{
    // The saved font is loaded once into the shared setting, and this must come first because the
    // panes and windows below take it from there.
    CChatDlgWnd::LoadSavedFont();
    for (CChatDlg* p : ParkedPanes())
        p->ApplyChatFont(CChatDlgWnd::ChatFont());
    for (CChatDlgWnd* w : CurrentList())
        if (w)
            w->RefreshChatFont();
}

void CChatDialogContainer::UpdateSnapgrabHotKeyTip()
{
    for (CChatDlg* p : ParkedPanes())
        p->UpdateSnapgrabHotKeyTip();
    for (CChatDlgWnd* w : CurrentList())
        if (w)
            w->UpdateSnapgrabHotKeyTip();
}

void CChatDialogContainer::UpdateCharStateSetting(int nValue)
{
    // Kept even when no chat is open, so the value is not lost with the call.
    m_nCharStateSetting = nValue;
    // Parked panes take part only if they have sent a character state; windows of the current list
    // are all told.
    for (CChatDlg* p : ParkedPanes())
        if (p->IsCharStateSent())
            p->UpdateCharStateSetting(nValue);
    for (CChatDlgWnd* w : CurrentList())
        if (w)
            w->UpdateCharStateSetting(nValue);
}

void CChatDialogContainer::UpdateOnlineState(const TContactState& tState)
{
    const CUIString strJid = FieldText(tState.achJid).c_str();
    // Among parked panes only the one-to-one chat with this person is updated; groups are passed
    // over. The windows get the state without a filter.
    for (CChatDlg* p : ParkedPanes())
        if (!p->IsMultiChat() && p->GetPeerJid() == strJid)
            p->UpdateOnlineState(tState);
    for (CChatDlgWnd* w : CurrentList())
        if (w)
            w->UpdateOnlineState(tState);
}

void CChatDialogContainer::UpdateAccountInfo(const TAccountInfo& tInfo, int bFromArch)
{
    const CUIString strJid = FieldText(tInfo.achJid).c_str();
    // Parked groups are always told, since the person may be one of their members. A one-to-one
    // pane is told only if the person is its peer. The contact and portrait updates below use the
    // same test.
    for (CChatDlg* p : ParkedPanes())
        if (p->IsMultiChat() || p->GetPeerJid() == strJid)
            p->UpdateAccountInfo(tInfo, bFromArch);
    for (CChatDlgWnd* w : CurrentList())
        if (w)
            w->UpdateAccountInfo(tInfo, bFromArch);
}

void CChatDialogContainer::UpdateContactInfo(const tagTImMemberInfo_Api& tContact)
{
    const CUIString strJid = FieldText(tContact.achJid).c_str();
    for (CChatDlg* p : ParkedPanes())
        if (p->IsMultiChat() || p->GetPeerJid() == strJid)
            p->UpdateContactInfo(tContact);
    for (CChatDlgWnd* w : CurrentList())
        if (w)
            w->UpdateContactInfo(tContact);
}

void CChatDialogContainer::UpdatePortrait(const char* pszJid)
{
    // A null id is read as an empty one, so the conversion does not fail.
    const CUIString strJid = FromUtf8(pszJid ? pszJid : "").c_str();
    for (CChatDlg* p : ParkedPanes())
        if (p->IsMultiChat() || p->GetPeerJid() == strJid)
            p->UpdatePortrait(strJid);
    for (CChatDlgWnd* w : CurrentList())
        if (w)
            w->UpdatePortrait(strJid);
}

void CChatDialogContainer::UpdateCallButtons()
{
    for (CChatDlg* p : ParkedPanes())
        p->UpdateCallButtons();
    for (CChatDlgWnd* w : CurrentList())
        if (w)
            w->UpdateCallButtons();
}

// Turns a conference number into its chat room and renames that. If the conference logic holds a
// group for another number, or none, the name is dropped.
void CChatDialogContainer::UpdateConfChatName(const CUIString& strConfE164, const CUIString& strName)
{
    // The conference's group is the type-2 room the conference logic keeps for that number.
    if (!g_pConfLogic || !g_pConfLogic->HasConfChatGroup() || strConfE164.IsEmpty())
        return;
    const TChatGroupInfo& tGroup = g_pConfLogic->GetConfChatGroup();
    if (strConfE164 != FieldText(tGroup.achConfE164).c_str())
        return;
    const CUIString strRoom = FieldText(tGroup.achRoomId).c_str();
    if (!strRoom.IsEmpty())
        RenameChatGroup(strRoom, strName);
}

// The contact data is refreshed before the calling tip.
void CChatDialogContainer::UpdatePeerInfo(const tagTImMemberInfo_Api& tContact)
{
    UpdateContactInfo(tContact);
    CallingNtf(tContact);
}

// Updates the calling tip of one person's chat. In combined mode the lookup includes parked panes;
// in separate mode it finds windows only, so a parked chat is left alone there.
void CChatDialogContainer::CallingNtf(const tagTImMemberInfo_Api& tContact)
{
    const CUIString strJid = FieldText(tContact.achJid).c_str();
    if (strJid.IsEmpty())
        return;
    if (IsCombine())
    {
        if (CChatDlg* p = FindChatDlg(strJid))
            p->UpdateCallingTip(tContact);
    }
    else if (CChatDlgWnd* w = FindChatDlgWnd(strJid))
        w->UpdateCallingTip(tContact);
}
