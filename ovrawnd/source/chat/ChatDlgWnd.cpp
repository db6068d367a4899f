/*
 * Hosts chat panes in one top-level window, in one of two modes chosen by m_bCombine. In single
 * mode the window holds m_pSingleDlg; in combined mode m_mapDlgs holds the panes by chat id and
 * m_vecTitles holds their tabs in strip order. A pane can move to another window: its root control
 * is taken out alive, its notifier is removed, and the next host places it again. The map must be
 * changed before the tabs and the count refreshed before the title mode, because the title code
 * looks panes up through the map. A group pane closed by the user is normally parked in a hidden
 * host, while a one-to-one pane is destroyed.
 */
#include "chat/ChatDlgWnd.h"

#include <algorithm>
#include <new>

#include "ContainerUI.h"
#include "HorizontalLayoutUI.h"
#include "CorvaneString.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "LabelUI.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chat/ChatTitleDlg.h"
#include "chat/FaceToolbarDlg.h"
#include "chatgroup/ChatReferDlg.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdialogcontainer/ChatHideDlg.h"
#include "chatdlg/ChatDlg.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

const UINT kChatWndSkin = 1467;

// Gives the pixel width of the text in the paint manager's default font, for LayoutTitle. If that
// font is missing, the width is measured with whatever font the DC holds.
int ChatTitleTextWidth(CPaintManagerUI& pm, const CUIString& strText)
{
    HDC hdc = pm.GetPaintDC();
    TFontInfo* pFont = pm.GetDefaultFontInfo();
    HGDIOBJ hOld = pFont && pFont->hFont ? SelectObject(hdc, pFont->hFont) : nullptr;
    SIZE sz = {};
    GetTextExtentPoint32W(hdc, strText, strText.GetLength(), &sz);
    // The DC belongs to the paint manager, so its earlier font is put back.
    if (hOld)
        SelectObject(hdc, hOld);
    return sz.cx;
}

}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CChatDlgWnd, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CChatDlgWnd, L"click", L"Close", OnClose)
LUMORA_ON_NOTIFY(CChatDlgWnd, L"click", L"Min", OnMinBtn)
LUMORA_ON_NOTIFY(CChatDlgWnd, L"click", L"Max", OnMaxBtn)
LUMORA_ON_NOTIFY(CChatDlgWnd, L"click", L"Restore", OnRestoreBtn)
LUMORA_ON_NOTIFY(CChatDlgWnd, L"click", L"Menu", OnBtnMenu)
LUMORA_ON_NOTIFY(CChatDlgWnd, L"itemclick", L"menu_top", OnMenuTopItem)
LUMORA_ON_NOTIFY(CChatDlgWnd, L"itemclick", L"menu_combine", OnMenuCombineItem)
LUMORA_ON_NOTIFY(CChatDlgWnd, L"timer", L"chatwnd", OnShakeTimer)
LUMORA_END_MESSAGE_MAP()

CChatDlgWnd::CChatDlgWnd()
    : CAppWindow(kChatWndSkin, 255, true), m_bCombine(true), m_bTopMost(false), m_bClosing(false),
      m_pSingleDlg(nullptr), m_pCurDlg(nullptr), m_nDlgCount(0), m_pCurTitle(nullptr), m_pBtnMax(nullptr),
      m_pBtnRestore(nullptr), m_pSingleTitle(nullptr), m_pTitleStrip(nullptr), m_pContainer(nullptr)
{
}

// The tabs belong to the tab strip, which ends them with the window.
CChatDlgWnd::~CChatDlgWnd() {}

// The caller gets either a window whose Create succeeded or null.
CChatDlgWnd* CChatDlgWnd::CreateWnd()
{
    CChatDlgWnd* pWnd = new (std::nothrow) CChatDlgWnd();
    if (!pWnd)
        return nullptr;
    if (!pWnd->Create(nullptr, LangText(L"STRING_CHAT_WND"), WS_OVERLAPPEDWINDOW, 0, CW_USEDEFAULT, CW_USEDEFAULT, 0,
                      0))
    {
        delete pWnd;
        return nullptr;
    }
    return pWnd;
}

void CChatDlgWnd::Prepare()
{
    // OLE clipboard and drag-and-drop calls need OLE initialised on the calling thread.
    OleInitialize(nullptr);
    SetIcon(VELMORA_ICON_APP);
    // The saved setting replaces the combined mode that the constructor assumes.
    m_bCombine = ReadChatDlgCombine() != 0;
    ::DragAcceptFiles(m_hWnd, TRUE);
}

void CChatDlgWnd::Init()
{
    // A control that is absent from the skin, or has another type where a cast is made, leaves a
    // null pointer, which is why the other methods test these members before use.
    m_pBtnMax = m_PaintManager.FindControl(L"Max");
    m_pBtnRestore = m_PaintManager.FindControl(L"Restore");
    m_pSingleTitle = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"SingleDlgTitle"));
    m_pTitleStrip = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"chattitle"));
    m_pContainer = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"chatdlgcontainer"));
    // Names go into this label, so markup characters in them must show as plain text.
    if (m_pSingleTitle)
        m_pSingleTitle->SetShowHtml(false);
    m_pRootLayout = m_PaintManager.FindControl(L"chatwnd");
    // The mention picker of this window's panes, hidden until a pane opens it;
    // it ends with the window.
    m_pReferDlg = new (std::nothrow) CChatReferDlg();
    if (m_pReferDlg && !m_pReferDlg->CreateFor(m_hWnd))
    {
        delete m_pReferDlg;
        m_pReferDlg = nullptr;
    }
    // The picture toolbar never activates; it frees itself with the window.
    m_pFaceToolbar = CFaceToolbarDlg::CreateFor(m_hWnd);
}

void CChatDlgWnd::ShowChatWnd(int nCmdShow)
{
    // The state has to be read before ShowWindow, which ends the maximised or minimised state and
    // would make this test fail.
    if ((nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOWNOACTIVATE) && (::IsZoomed(m_hWnd) || ::IsIconic(m_hWnd)))
    {
        if (m_pBtnMax)
            m_pBtnMax->SetVisible(true);
        if (m_pBtnRestore)
            m_pBtnRestore->SetVisible(false);
    }
    ::ShowWindow(m_hWnd, nCmdShow);
}

void CChatDlgWnd::SetTopMost(bool bTopMost)
{
    m_bTopMost = bTopMost;
    ::SetWindowPos(m_hWnd, bTopMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Makes a new pane for the id and gives it the focus. In combined mode only the first pane is
// shown at once; later ones start hidden so that the current chat stays in front. In single mode
// the id is not used here, and the pane learns its peer later, for example through SetP2PContact.
CChatDlg* CChatDlgWnd::CreateChatDlg(const CUIString& strId)
{
    if (!m_pContainer)
        return nullptr;
    CChatDlg* pDlg = new (std::nothrow) CChatDlg();
    if (!pDlg)
        return nullptr;
    pDlg->SetHostWindow(this);
    if (!pDlg->Create(&m_PaintManager, m_hWnd, m_pContainer))
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->AddNotifier();
    pDlg->SetFontSetEvent(this);
    ApplySavedFont(pDlg);
    pDlg->SetActive(true);
    pDlg->SetEditFocus(true);
    if (m_bCombine)
    {
        if (!m_mapDlgs.count(strId))
            m_mapDlgs[strId] = pDlg;
        // The map entry comes first, since both the count and the tab's text are drawn from it.
        RefreshCount();
        AddTitle(strId);
        if (m_nDlgCount == 1)
        {
            m_pCurDlg = pDlg;
            m_pCurTitle = FindTitle(strId);
            if (m_pCurTitle)
                m_pCurTitle->SetSelected(true);
        }
        else
            pDlg->GetRootContainer()->SetVisible(false);
    }
    else
        m_pSingleDlg = pDlg;
    UpdateTitleMode();
    LayoutTitle();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return pDlg;
}

// Puts a pane into this window's container, whether it is new or comes from another window. A
// created pane keeps its control tree and is only bound to this window's handle and paint manager;
// one not yet created is built in place.
void CChatDlgWnd::PlacePane(CChatDlg* pDlg)
{
    if (pDlg->IsCreated())
    {
        m_pContainer->Add(pDlg->GetRootContainer());
        pDlg->SetHostHwnd(m_hWnd);
        pDlg->SetPaintManager(&m_PaintManager);
    }
    else
        pDlg->Create(&m_PaintManager, m_hWnd, m_pContainer);
    pDlg->SetHostWindow(this);
    pDlg->AddNotifier();
    pDlg->SetFontSetEvent(this);
    ApplySavedFont(pDlg);
    pDlg->SetActive(true);
    pDlg->ShowPendingGroupTips();
    pDlg->RestartTimers();
}

void CChatDlgWnd::SetTitleOfTab(CChatTitleDlg* pTitle, CChatDlg* pDlg)
{
    if (!pTitle || !pDlg)
        return;
    if (pDlg->IsMultiChat())
    {
        const TChatGroupInfo tInfo = pDlg->GetMultiChatInfo();
        // The tab kind is 1 for a one-to-one chat, 2 for room type 2, 4 for a persistent room of
        // type 1 and 3 for the rest. A room of type 1 that is not persistent therefore gives 3.
        // LayoutTitle reserves less room for kind 1.
        pTitle->SetChatType(tInfo.nRoomType == 2 ? 2 : (tInfo.nRoomType == 1 && tInfo.bPersistent ? 4 : 3));
        pTitle->SetMultiChatTitle(pDlg->GetShowName(), tInfo.bPersistent != 0);
    }
    else
    {
        pTitle->SetChatType(1);
        pTitle->SetP2PTitle(pDlg->GetShowName());
    }
}

// Takes over a pane that already knows its chat id, such as one detached from another window, and
// makes it a tab or the single pane according to the mode.
void CChatDlgWnd::AttachChatDlg(CChatDlg* pDlg)
{
    if (!pDlg || !m_pContainer)
        return;
    PlacePane(pDlg);
    if (m_bCombine)
    {
        m_pSingleDlg = nullptr;
        const CUIString strId = pDlg->GetChatId();
        if (!m_mapDlgs.count(strId))
            m_mapDlgs[strId] = pDlg;
        AddTitle(strId);
        // AddTitle fills in only a tab it creates, so a tab that was already there gets its text
        // and kind here.
        SetTitleOfTab(FindTitle(strId), pDlg);
        RefreshCount();
        if (m_nDlgCount == 1)
        {
            m_pCurDlg = pDlg;
            m_pCurTitle = FindTitle(strId);
            if (m_pCurTitle)
                m_pCurTitle->SetSelected(true);
            // The pane may arrive hidden, having been a background tab elsewhere, so it is shown
            // explicitly.
            pDlg->GetRootContainer()->SetVisible(true);
        }
        else if (pDlg != m_pCurDlg)
            pDlg->GetRootContainer()->SetVisible(false);
    }
    else
    {
        m_pCurDlg = nullptr;
        pDlg->GetRootContainer()->SetVisible(true);
        m_pSingleDlg = pDlg;
    }
    UpdateTitle();
    UpdateTitleMode();
    LayoutTitle();
}

// Unlinks a pane's root from this window. With bDestroy false the root survives for the next host;
// with true the container ends it. The pane object itself is left to the caller in both cases.
void CChatDlgWnd::TakeOutRoot(CChatDlg* pDlg, bool bDestroy)
{
    if (!pDlg || !m_pContainer || !pDlg->GetRootContainer())
        return;
    CContainerUI* pRoot = pDlg->GetRootContainer();
    // The old host's timers of the root die here; the new host re-arms them.
    m_PaintManager.KillTimer(pRoot);
    m_pContainer->SetAutoDestroy(bDestroy);
    m_pContainer->Remove(pRoot);
    // Removal goes back to destroying the child, as other removals from this container expect.
    m_pContainer->SetAutoDestroy(true);
}

// Lets go of a pane without ending it, so that another window can attach it. With bSingle the id
// is not used; otherwise the pane's map entry and tab go too.
void CChatDlgWnd::DetachChatDlg(bool bSingle, const CUIString& strId)
{
    CChatDlg* pDlg = bSingle ? m_pSingleDlg : FindChatDlg(strId);
    if (!pDlg)
        return;
    TakeOutRoot(pDlg, false);
    if (bSingle)
    {
        pDlg->RemoveNotifier();
        m_pSingleDlg = nullptr;
        return;
    }
    pDlg->RemoveNotifier();
    m_mapDlgs.erase(strId);
    if (m_pCurDlg == pDlg)
        m_pCurDlg = nullptr;
    RemoveTitle(strId);
}

// Switches the mode of a live window. Turning it on makes the single pane a tab; turning it off
// makes the pane named by strId the single one. An empty id leaves m_strChatId as it was.
void CChatDlgWnd::SetCombineMode(bool bCombine, const CUIString& strId)
{
    if (!strId.IsEmpty())
        m_strChatId = strId;
    // Set before the tabs are touched, because FindChatDlg, which AddTitle and ShowChat rely on,
    // chooses between the map and the single pane by this flag.
    m_bCombine = bCombine;
    if (bCombine)
    {
        if (m_pSingleDlg)
        {
            const CUIString strPaneId = m_pSingleDlg->GetChatId();
            m_mapDlgs[strPaneId] = m_pSingleDlg;
            AddTitle(strPaneId);
            SetTitleOfTab(FindTitle(strPaneId), m_pSingleDlg);
            RefreshCount();
            if (m_nDlgCount == 1)
            {
                m_pCurDlg = m_pSingleDlg;
                m_pCurTitle = FindTitle(strPaneId);
                if (m_pCurTitle)
                    m_pCurTitle->SetSelected(true);
            }
            m_pSingleDlg = nullptr;
        }
    }
    else
    {
        auto it = m_mapDlgs.find(strId);
        if (it != m_mapDlgs.end())
        {
            m_pSingleDlg = it->second;
            m_pCurDlg = nullptr;
            m_mapDlgs.erase(it);
            // If this was the current tab, RemoveTitle selects a neighbour, but with the mode
            // already off ShowChat does not find the neighbour's pane, so it does not come to the
            // front.
            RemoveTitle(strId);
            m_pSingleDlg->GetRootContainer()->SetVisible(true);
        }
        if (m_pTitleStrip)
            m_pTitleStrip->SetVisible(false);
        m_nDlgCount = 0;
    }
    UpdateTitle();
}

// In combined mode the id is looked up in the map; in single mode the pane is returned only if its
// own id matches, so another id gives null.
CChatDlg* CChatDlgWnd::FindChatDlg(const CUIString& strId) const
{
    if (m_bCombine)
    {
        auto it = m_mapDlgs.find(strId);
        return it == m_mapDlgs.end() ? nullptr : it->second;
    }
    return m_pSingleDlg && m_pSingleDlg->GetChatId() == strId ? m_pSingleDlg : nullptr;
}

// Lists the panes in tab order, not in the map's key order. Panes without a tab and the single
// pane are left out, and DestroyAllChatDlg adds them itself.
std::vector<CChatDlg*> CChatDlgWnd::GetAllChatDlg() const
{
    std::vector<CChatDlg*> vec;
    for (CChatTitleDlg* pTitle : m_vecTitles)
    {
        auto it = m_mapDlgs.find(pTitle->GetChatId());
        if (it != m_mapDlgs.end())
            vec.push_back(it->second);
    }
    return vec;
}

CChatTitleDlg* CChatDlgWnd::FindTitle(const CUIString& strId) const
{
    for (CChatTitleDlg* p : m_vecTitles)
        if (p->GetChatId() == strId)
            return p;
    return nullptr;
}

// Does nothing if the id already has a tab. The pane should be in the map beforehand, or the new
// tab starts without its name and kind.
void CChatDlgWnd::AddTitle(const CUIString& strId)
{
    if (FindTitle(strId) || !m_pTitleStrip)
        return;
    CChatTitleDlg* pTitle = new (std::nothrow) CChatTitleDlg();
    if (!pTitle || !pTitle->CreateTitle(&m_PaintManager, strId))
    {
        delete pTitle;
        return;
    }
    if (CChatDlg* pDlg = FindChatDlg(strId))
        SetTitleOfTab(pTitle, pDlg);
    m_vecTitles.push_back(pTitle);
    m_pTitleStrip->Add(pTitle->GetRoot());
    pTitle->SetVisible(true);
}

// Removes a tab and, if it was the current one, moves the selection to its right neighbour, or to
// the left one at the end of the strip. With tabs A, B, C, closing B selects C and closing C
// selects B; closing the only tab leaves no current tab. The pane must already be out of the map.
// Removing another tab only renews the caption.
void CChatDlgWnd::RemoveTitle(const CUIString& strId)
{
    auto it = std::find_if(m_vecTitles.begin(), m_vecTitles.end(),
                           [&](CChatTitleDlg* p) { return p->GetChatId() == strId; });
    if (it == m_vecTitles.end())
        return;
    CChatTitleDlg* pTitle = *it;
    const size_t nAt = static_cast<size_t>(it - m_vecTitles.begin());
    if (pTitle == m_pCurTitle)
    {
        CChatTitleDlg* pNext = nullptr;
        if (nAt + 1 < m_vecTitles.size())
            pNext = m_vecTitles[nAt + 1];
        else if (nAt > 0)
            pNext = m_vecTitles[nAt - 1];
        m_pCurTitle = pNext;
        if (pNext)
        {
            pNext->SetSelected(true);
            ShowChat(pNext->GetChatId(), true);
        }
    }
    else
        UpdateTitle();
    // Erased only after the neighbour is chosen, since nAt + 1 and nAt - 1 refer to the list with
    // the old tab still in it.
    m_vecTitles.erase(m_vecTitles.begin() + static_cast<std::ptrdiff_t>(nAt));
    // The strip ends the tab once the current event is over.
    if (m_pTitleStrip)
        m_pTitleStrip->Remove(pTitle->GetRoot());
}

// Brings a tab and its pane to the front, hiding the previous pane first because ShowChat hides
// nothing itself. It has no effect in single mode or for an id without a tab.
void CChatDlgWnd::SelectChat(const CUIString& strId)
{
    if (!m_bCombine)
        return;
    CChatTitleDlg* pTitle = FindTitle(strId);
    if (!pTitle)
        return;
    if (m_pCurTitle && m_pCurTitle != pTitle)
    {
        m_pCurTitle->SetSelected(false);
        ShowChat(m_pCurTitle->GetChatId(), false);
    }
    pTitle->SetSelected(true);
    m_pCurTitle = pTitle;
    ShowChat(strId, true);
}

void CChatDlgWnd::OnTitleButtonDown(CChatTitleDlg* pTitle)
{
    // Notify sends both the press and the click of one mouse action here; the press selects the
    // tab, and the click then finds it current and stops.
    if (!pTitle || pTitle == m_pCurTitle)
        return;
    SelectChat(pTitle->GetChatId());
}

void CChatDlgWnd::SelectNextChat()
{
    if (!m_pCurTitle || m_vecTitles.empty())
        return;
    auto it = std::find(m_vecTitles.begin(), m_vecTitles.end(), m_pCurTitle);
    const size_t i = static_cast<size_t>(it - m_vecTitles.begin());
    // Wraps round: with three tabs and the last one current, (2 + 1) % 3 gives 0, the first tab.
    // The test for an empty list above also keeps the divisor from being zero.
    SelectChat(m_vecTitles[(i + 1) % m_vecTitles.size()]->GetChatId());
}

// Hiding changes only visibility. Showing also makes the pane current, moves the focus to its edit
// box, renews the caption and clears the unread count on both the pane and its tab.
void CChatDlgWnd::ShowChat(const CUIString& strId, bool bShow)
{
    CChatDlg* pDlg = FindChatDlg(strId);
    if (!pDlg || !pDlg->GetRootContainer())
        return;
    pDlg->GetRootContainer()->SetVisible(bShow);
    if (!bShow)
        return;
    m_pCurDlg = pDlg;
    pDlg->SetEditFocus(true);
    UpdateTitle();
    pDlg->ApplySplitterPercent();
    pDlg->ResetUnreadCount();
    if (CChatTitleDlg* pTitle = FindTitle(strId))
        pTitle->ClearUnreadCount();
}

void CChatDlgWnd::HideChatDlg(const CUIString& strId)
{
    if (CChatDlg* pDlg = FindChatDlg(strId))
        if (pDlg->GetRootContainer())
            pDlg->GetRootContainer()->SetVisible(false);
}

void CChatDlgWnd::SetTabUnreadCount(const CUIString& strId, int nCount)
{
    if (CChatTitleDlg* pTitle = FindTitle(strId))
        pTitle->SetUnreadCount(nCount);
}

// Tabs appear only from two panes on; a lone pane in combined mode uses the single title. It reads
// the stored count, so RefreshCount has to run first after the map changes.
void CChatDlgWnd::UpdateTitleMode()
{
    const bool bTabs = m_bCombine && m_nDlgCount > 1;
    if (m_pTitleStrip)
        m_pTitleStrip->SetVisible(bTabs);
    if (m_pSingleTitle)
        m_pSingleTitle->SetVisible(!bTabs);
}

CUIString CChatDlgWnd::GetCaption() const
{
    // Room for 511 characters and the terminator; a longer caption comes back cut.
    wchar_t buf[512] = {};
    ::GetWindowTextW(m_hWnd, buf, 512);
    return buf;
}

// Renews the title area and the window caption from the pane on show, and keeps the old ones when
// there is none. Below two panes the caption is just the name; otherwise it is a language text
// filled with the name and the number of panes.
void CChatDlgWnd::UpdateTitle()
{
    CChatDlg* pShown = GetCurrentChatDlg();
    if (!pShown)
        return;
    const unsigned nCount = GetChatDlgCount();
    if (nCount < 2)
    {
        if (m_pTitleStrip)
            m_pTitleStrip->SetVisible(false);
        if (m_pSingleTitle)
        {
            m_pSingleTitle->SetVisible(true);
            m_pSingleTitle->SetFont(2);
            if (pShown->IsMultiChat())
            {
                // The group icon is drawn from x 4 to 23, so the text starts at 25 to clear it. A
                // one-to-one chat has no icon and starts at 4.
                m_pSingleTitle->SetTextPadding({25, 0, 4, 0});
                const TChatGroupInfo tInfo = pShown->GetMultiChatInfo();
                m_pSingleTitle->SetBkImage(
                    pShown->IsConfChat() ? L"res='IDB_CONF_GROUP_CHAT_TITLE_SEL' restype='png' dest='4,8,23,23'"
                    : tInfo.bPersistent  ? L"res='IDB_CHAT_GROUP_PRES_CHAT_TITLE_SEL' restype='png' dest='4,8,23,23'"
                                         : L"res='IDB_CHAT_GROUP_TEMP_CHAT_TITLE_SEL' restype='png' dest='4,8,23,23'");
            }
            else
            {
                m_pSingleTitle->SetTextPadding({4, 0, 4, 0});
                m_pSingleTitle->SetBkImage(L"");
            }
            m_pSingleTitle->SetText(pShown->GetShowName());
            // LayoutTitle may make the label narrower than the name, and the tooltip still gives
            // it whole.
            m_pSingleTitle->SetToolTip(pShown->GetShowName());
        }
        ::SetWindowTextW(m_hWnd, pShown->GetShowName());
    }
    else
    {
        if (m_pTitleStrip)
            m_pTitleStrip->SetVisible(true);
        if (m_pSingleTitle)
            m_pSingleTitle->SetVisible(false);
        CUIString strCaption;
        // The language text must take a wide string and then an int, in this order. The casts
        // matter because a string object cannot be passed through a variable argument list.
        strCaption.Format(LangText(L"STRING_CONVERSATION_WITH_OTHERS"), static_cast<const wchar_t*>(pShown->GetShowName()),
                          static_cast<int>(nCount));
        ::SetWindowTextW(m_hWnd, strCaption);
    }
    LayoutTitle();
}

// Puts the name of a background pane in the window caption without selecting it. The tabs stay as
// they are, and the next UpdateTitle writes the current pane's name again.
void CChatDlgWnd::SetConversationTitle(const CUIString& strId)
{
    if (!m_bCombine)
        return;
    CChatDlg* pDlg = FindChatDlg(strId);
    if (!pDlg || pDlg == m_pCurDlg)
        return;
    CUIString strCaption;
    strCaption.Format(LangText(L"STRING_CONVERSATION_WITH_OTHERS"), static_cast<const wchar_t*>(pDlg->GetShowName()),
                      static_cast<int>(m_nDlgCount));
    ::SetWindowTextW(m_hWnd, strCaption);
}

// Sizes the single title or the tabs to their text, within the client width. It has to run again
// whenever a name, the number of panes or the window's width changes.
void CChatDlgWnd::LayoutTitle()
{
    RECT rc = {};
    ::GetClientRect(m_hWnd, &rc);
    const int W = rc.right - rc.left;
    const unsigned n = GetChatDlgCount();
    if (n < 2)
    {
        CChatDlg* pShown = GetCurrentChatDlg();
        if (!pShown || !m_pSingleTitle || !m_pSingleTitle->IsVisible())
            return;
        // For a client width of 800 this leaves 553. A name 100 wide gives 135 for a one-to-one
        // chat and 170 for a group; a name 20 wide gives 55, which is raised to 112.
        const int nAvail = W - 35 - 212;
        int nWant = ChatTitleTextWidth(m_PaintManager, pShown->GetShowName()) + (pShown->IsMultiChat() ? 70 : 35);
        if (nWant > nAvail)
            nWant = nAvail;
        m_pSingleTitle->SetFixedWidth(nWant < 112 ? 112 : nWant);
        return;
    }
    // The count is at least 2 here, so the division is defined. With a width of 800 and three
    // tabs, (800 - 35 - 15 - 212) / 3 gives 179 for each tab at most.
    const int nEach = (W - 35 - 5 * static_cast<int>(n) - 212) / static_cast<int>(n);
    for (CChatTitleDlg* p : m_vecTitles)
    {
        int nWant = ChatTitleTextWidth(m_PaintManager, p->GetTitleName()) + (p->GetChatType() == 1 ? 40 : 65);
        if (nWant > nEach)
            nWant = nEach;
        // The minimum is applied after the share, so in a narrow window the tabs stay 104 wide
        // even if together they need more than the room there is.
        p->SetFixedWidth(nWant < 104 ? 104 : nWant);
    }
}

// m_strChatId is the id this window passes to the dialog container when it closes, so it moves on
// when its own chat leaves. The new id is the first in the map's key order, not the first tab.
// With an empty map the old id stays, and the window can still be named by it.
void CChatDlgWnd::MoveChatIdToFirst()
{
    if (!m_mapDlgs.empty())
        m_strChatId = m_mapDlgs.begin()->second->GetChatId();
}

// Ends a one-to-one pane, or a group pane that is to go for good. The root is taken out while the
// pane still exists to name it. Callers must drop their own pointers to the pane and its map
// entry.
void CChatDlgWnd::DestroyPane(CChatDlg* pDlg)
{
    pDlg->StopCharState();
    pDlg->ClosePopups();
    TakeOutRoot(pDlg, true);
    pDlg->RemoveNotifier();
    pDlg->SetPaintManager(nullptr);
    delete pDlg;
}

// Keeps a closed group chat alive: the pane is emptied, moved out of this window into a hidden
// host and registered under its id with the dialog container. If no host can be made, the pane is
// deleted, so the caller must not use it afterwards in either case.
void CChatDlgWnd::ParkGroupPane(CChatDlg* pDlg, const CUIString& strId, bool bNoActivate)
{
    pDlg->RemoveNotifier();
    pDlg->ClearChatContent();
    pDlg->ClosePopups();
    pDlg->ReleaseGroupViews();
    pDlg->SetActive(false);
    TakeOutRoot(pDlg, false);
    if (!pDlg->IsConfChat())
        pDlg->SetPlaySoundOnNextMsg(true);
    CChatHideDlg* pHost = CChatHideDlg::CreateHost(bNoActivate);
    if (!pHost)
    {
        delete pDlg;
        return;
    }
    pHost->AttachChatDlg(pDlg);
    CChatDialogContainer::Instance().AddHideChatDlg(strId, pDlg, pHost);
}

// Takes one tab's pane out of a combined window. False means nothing was removed: the window is in
// single mode, the id is unknown, or the user chose to keep a running file transfer.
bool CChatDlgWnd::RemoveChatDlg(const CUIString& strId, bool bDestroyGroup)
{
    if (!m_bCombine)
        return false;
    auto it = m_mapDlgs.find(strId);
    if (it == m_mapDlgs.end())
        return false;
    CChatDlg* pDlg = it->second;
    if (pDlg->IsMultiChat())
    {
        if (bDestroyGroup)
            DestroyPane(pDlg);
        else
            ParkGroupPane(pDlg, strId, true);
    }
    else
    {
        if (pDlg->GetTransferCount() > 0)
        {
            bool bNoTip = false;
            // Copied to the stack because the tip handles messages while it waits and this object
            // may be gone when it returns; after that only the local copy may be tested before any
            // member is read.
            const std::weak_ptr<int> life = m_pLife;
            const UINT nAnswer = ShowInfoTipDlg(LangText(L"STRING_CONFIRM_STOP_FILE_TRANSFER_AFTER_CLOSING"),
                                                LangText(L"STRING_CLOSE"), false, bNoTip, m_hWnd);
            // A log-out or the contact's deletion meanwhile may have taken the window or the pane.
            if (life.expired())
                return false;
            // The old iterator may be stale after the wait, so the id is looked up again and must
            // still lead to the same pane.
            it = m_mapDlgs.find(strId);
            if (nAnswer == 2 || it == m_mapDlgs.end() || it->second != pDlg)
                return false;
            pDlg->CancelAllTransfers();
            pDlg->ClearTransferList();
        }
        DestroyPane(pDlg);
    }
    // Cleared before RemoveTitle, whose caption update must not reach a pane that has left this
    // window.
    if (m_pCurDlg == pDlg)
        m_pCurDlg = nullptr;
    m_mapDlgs.erase(strId);
    RefreshCount();
    RemoveTitle(strId);
    LayoutTitle();
    // The window must not go on being named after a chat it no longer holds.
    if (strId == m_strChatId && !m_mapDlgs.empty())
        MoveChatIdToFirst();
    if (m_nDlgCount == 1)
        UpdateTitleMode();
    return true;
}

// Closes one tab. While tabs remain, including after a refusal, the title is only laid out again;
// when none is left, the dialog container is told to remove the window.
void CChatDlgWnd::CloseChat(const CUIString& strId)
{
    RemoveChatDlg(strId, false);
    if (!m_vecTitles.empty())
    {
        UpdateTitleMode();
        LayoutTitle();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    else
        CChatDialogContainer::Instance().RemoveChatDlgWnd(m_strChatId);
}

void CChatDlgWnd::CloseChatById(const CUIString& strId)
{
    if (m_bCombine)
        CloseChat(strId);
    else
    {
        // OnClose does not read its argument, so an empty message will do. Going through it keeps
        // the question about running transfers in single mode as well.
        TNotifyUI msg = {};
        OnClose(msg);
        m_pSingleDlg = nullptr;
    }
}

// Moves a tab's pane into a window of its own. The pane stays alive throughout, but its root, map
// entry and tab must be gone from here before the new window takes it over.
void CChatDlgWnd::SeparateChat(const CUIString& strId)
{
    auto it = m_mapDlgs.find(strId);
    if (it == m_mapDlgs.end())
        return;
    CChatDlg* pDlg = it->second;
    pDlg->RemoveNotifier();
    TakeOutRoot(pDlg, false);
    if (m_pCurDlg == pDlg)
        m_pCurDlg = nullptr;
    m_mapDlgs.erase(it);
    RefreshCount();
    RemoveTitle(strId);
    LayoutTitle();
    CChatDialogContainer::Instance().CreateWndForChatDlg(strId, pDlg);
    if (strId == m_strChatId)
        MoveChatIdToFirst();
    if (m_nDlgCount == 1)
        UpdateTitleMode();
}

void CChatDlgWnd::DestroyAllChatDlg()
{
    std::vector<CChatDlg*> vec = GetAllChatDlg();
    // Adds the panes that have no tab, skipping those already collected so that none is deleted
    // twice.
    for (auto& e : m_mapDlgs)
        if (std::find(vec.begin(), vec.end(), e.second) == vec.end())
            vec.push_back(e.second);
    if (m_pSingleDlg)
        vec.push_back(m_pSingleDlg);
    // The members are emptied before the first delete, so a lookup made while panes are ending
    // finds none of them.
    m_mapDlgs.clear();
    m_pSingleDlg = nullptr;
    m_pCurDlg = nullptr;
    m_nDlgCount = 0;
    for (CChatDlg* p : vec)
    {
        TakeOutRoot(p, true);
        p->RemoveNotifier();
        p->SetPaintManager(nullptr);
        delete p;
    }
}

// Closes the window with its panes, asking first where needed. Each path returns true, so the
// click counts as handled even when the user keeps the window open.
bool CChatDlgWnd::OnClose(TNotifyUI&)
{
    // A tip is already open for this window, and a second close must not start another.
    if (m_bClosing)
        return true;
    if (m_bCombine)
    {
        IMtcConfig* pConfig = GetConfigPtr();
        if (pConfig && pConfig->GetChatWndCloseTipOpen() && m_nDlgCount > 1)
        {
            bool bNoTip = false;
            m_bClosing = true;
            const UINT nAnswer = ShowInfoTipDlg(LangText(L"STRING_CONFIRM_CLOSE_MULTI_CONVERSATION"),
                                                LangText(L"STRING_CLOSE"), true, bNoTip, m_hWnd);
            m_bClosing = false;
            // Here any answer but 1 keeps the window open, and the choice about future tips is
            // then not saved.
            if (nAnswer != 1)
                return true;
            // The setting means that the tip is on, so ticking the box for no more tips stores 0.
            pConfig->SetChatWndCloseTipOpen(bNoTip ? 0 : 1);
        }
        // A copy, because RemoveChatDlg erases from m_vecTitles during the loop.
        const std::vector<CChatTitleDlg*> titles = m_vecTitles;
        // The first refusal ends the loop: tabs closed before it stay closed, and the rest remain
        // open in the window.
        for (CChatTitleDlg* pTitle : titles)
            if (!RemoveChatDlg(pTitle->GetChatId(), false))
                return true;
        m_pCurDlg = nullptr;
        CChatDialogContainer::Instance().RemoveChatDlgWnd(m_strChatId);
        return true;
    }
    CChatDlg* pDlg = m_pSingleDlg;
    if (pDlg && pDlg->IsMultiChat())
    {
        // The member is cleared before the pane is handed over, so this window no longer reaches
        // it.
        m_pSingleDlg = nullptr;
        ParkGroupPane(pDlg, m_strChatId, false);
    }
    else if (pDlg)
    {
        if (pDlg->GetTransferCount() > 0)
        {
            bool bNoTip = false;
            m_bClosing = true;
            const UINT nAnswer = ShowInfoTipDlg(LangText(L"STRING_CONFIRM_STOP_FILE_TRANSFER_AFTER_CLOSING"),
                                                LangText(L"STRING_CLOSE"), false, bNoTip, m_hWnd);
            m_bClosing = false;
            if (nAnswer == 2)
                return true;
            pDlg->CancelAllTransfers();
            pDlg->ClearTransferList();
        }
        m_pSingleDlg = nullptr;
        DestroyPane(pDlg);
    }
    CChatDialogContainer::Instance().RemoveChatDlgWnd(m_strChatId);
    return true;
}

bool CChatDlgWnd::OnMinBtn(TNotifyUI&)
{
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return true;
}

// Max and Restore share one place, so one is hidden as the other is shown; OnRestoreBtn and
// ShowChatWnd do the reverse.
bool CChatDlgWnd::OnMaxBtn(TNotifyUI&)
{
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    if (m_pBtnMax)
        m_pBtnMax->SetVisible(false);
    if (m_pBtnRestore)
        m_pBtnRestore->SetVisible(true);
    return true;
}

bool CChatDlgWnd::OnRestoreBtn(TNotifyUI&)
{
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    if (m_pBtnMax)
        m_pBtnMax->SetVisible(true);
    if (m_pBtnRestore)
        m_pBtnRestore->SetVisible(false);
    return true;
}

// Handles the tab menu and mouse events on tabs itself, and passes the rest to the base class. A
// click on a tab's close button or a double click on the tab closes the chat; a press or click
// elsewhere on it selects it.
bool CChatDlgWnd::Notify(TNotifyUI& msg)
{
    // The tab menu's item carries its tab.
    if (msg.sType == L"itemclick" && msg.pSender && msg.pSender->GetName() == L"SepCurChat")
    {
        CChatTitleDlg* pTitle = reinterpret_cast<CChatTitleDlg*>(msg.pSender->GetTag());
        // The tag is a bare pointer and the tab may have gone since the menu opened, so it is used
        // only if it is still listed.
        if (std::find(m_vecTitles.begin(), m_vecTitles.end(), pTitle) != m_vecTitles.end())
            SeparateChat(pTitle->GetChatId());
        return true;
    }
    if (msg.sType == L"buttondown" || msg.sType == L"click" || msg.sType == L"dbclick")
        for (CChatTitleDlg* pTitle : m_vecTitles)
        {
            if (!pTitle->Owns(msg.pOrigSender))
                continue;
            // A press or double click on the close button is swallowed, so it neither selects the
            // tab nor closes it early.
            if (pTitle->IsCloseButton(msg.pOrigSender))
            {
                if (msg.sType == L"click")
                    CloseChat(pTitle->GetChatId());
            }
            else if (msg.sType == L"dbclick")
                CloseChat(pTitle->GetChatId());
            else
                OnTitleButtonDown(pTitle);
            // The loop must end here, since CloseChat may have erased from the list being walked.
            return true;
        }
    return CAppWindow::Notify(msg);
}

void CChatDlgWnd::SetChatType(const CUIString& strId, int nKind)
{
    if (CChatDlg* p = FindChatDlg(strId))
    {
        p->SetChatType(nKind);
        // The pane is changed first because the tab takes its name and kind from it. In single
        // mode there may be no tab, and SetTitleOfTab then does nothing.
        SetTitleOfTab(FindTitle(strId), p);
    }
}

void CChatDlgWnd::SetGroupOwnerFlag(const CUIString& strId, bool bOwner)
{
    if (CChatDlg* p = FindChatDlg(strId))
        p->SetGroupOwnerFlag(bOwner);
}

void CChatDlgWnd::UpdateMemberCountTitle()
{
    if (!m_bCombine && m_pSingleDlg)
        m_pSingleDlg->UpdateMemberCountTitle();
}

void CChatDlgWnd::SetMultiChatInfo(const CUIString& strId, const TChatGroupInfo& tInfo)
{
    if (CChatDlg* p = FindChatDlg(strId))
    {
        p->SetMultiChatInfo(tInfo);
        SetTitleOfTab(FindTitle(strId), p);
        UpdateTitle();
    }
}

void CChatDlgWnd::SetMultiChatMembers(const CUIString& strId, const std::vector<TChatRoomMember>& vecMembers)
{
    if (CChatDlg* p = FindChatDlg(strId))
        p->SetMultiChatMembers(vecMembers);
}

bool CChatDlgWnd::IsMemberListEmpty(const CUIString& strId) const
{
    CChatDlg* p = FindChatDlg(strId);
    // An id without a pane counts as an empty list.
    return !p || p->IsMemberListEmpty();
}

void CChatDlgWnd::SetP2PContact(const CUIString& strId, const tagTImMemberInfo_Api& tContact)
{
    CChatDlg* p = FindChatDlg(strId);
    // CreateChatDlg gives a single pane no id, so the lookup can miss it until its contact is set;
    // the window's only pane is then the one meant.
    if (!p && !m_bCombine)
        p = m_pSingleDlg;
    if (!p)
        return;
    // The contact is stored before the titles are renewed, since they show the pane's name.
    p->SetP2PContact(tContact);
    SetTitleOfTab(FindTitle(strId), p);
    UpdateTitle();
}

void CChatDlgWnd::ScrollChatToEnd(const CUIString& strId)
{
    // No id: the pane on show.
    CChatDlg* p = strId.IsEmpty() ? GetCurrentChatDlg() : (m_bCombine ? FindChatDlg(strId) : m_pSingleDlg);
    if (p)
        p->ScrollDisplayToEnd();
}

