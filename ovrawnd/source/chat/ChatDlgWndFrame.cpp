// The chat window's own input: its keys, frame buttons and hit testing, its
// menu (merge windows, always in front), the window shake and its private
// messages.
#include "chat/ChatDlgWnd.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "ContainerUI.h"
#include "IMtcConfig.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "chat/ChatTitleDlg.h"
#include "chat/RichEditUINotify.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "chatgroup/ChatReferDlg.h"
#include "log/AppLog.h"

using namespace LumoraCore;

namespace {

const UINT kChatWndMenuSkin = 1495;
// Pixels moved per tick. Two ticks in one direction cross the window from one side of its origin
// to the other.
const int kShakeStep = 4;
// The tick after this many moves puts the window back: at 10 ms a tick, the shake takes roughly a
// third of a second.
const int kShakeTicks = 32;

// Buffers handed out for WM_SAVE_TRANSFER_AS: any process can post the
// message, so only these are read and freed.
std::set<char*>& SaveTransferBuffers()
{
    static std::set<char*> s_buffers;
    return s_buffers;
}

}  // namespace

// Registering the buffer is what makes OnSaveTransferAs accept it. The zero fill and the limit of
// 127 keep the text terminated, a longer jid is cut, and a null jid gives an empty text. The
// result is null when memory runs out, so the caller must test it before posting.
char* CChatDlgWnd::NewSaveTransferBuffer(const char* pszJidUtf8)
{
    char* p = new (std::nothrow) char[128];
    if (!p)
        return nullptr;
    memset(p, 0, 128);
    if (pszJidUtf8)
        strncpy(p, pszJidUtf8, 127);
    SaveTransferBuffers().insert(p);
    return p;
}

// The pointer is only compared with the registered ones until it is found, so an unknown value is
// never read.
void CChatDlgWnd::OnSaveTransferAs(WPARAM wParam, LPARAM lParam)
{
    char* p = reinterpret_cast<char*>(wParam);
    auto it = p ? SaveTransferBuffers().find(p) : SaveTransferBuffers().end();
    if (it == SaveTransferBuffers().end())
        return;
    // Taken out of the set before it is freed, so a second message with the same value finds
    // nothing and returns.
    SaveTransferBuffers().erase(it);
    // The conversion below reads up to a terminator, so one is forced at the end in case the text
    // was changed after allocation.
    p[127] = 0;
    wchar_t szJid[128] = {};
    MultiByteToWideChar(CP_UTF8, 0, p, -1, szJid, 127);
    delete[] p;
    // The search goes through the container, not this window, so the transfer's chat may sit in
    // another window.
    CChatDlg* pDlg = CChatDialogContainer::Instance().FindChatDlg(szJid);
    CUIString strLine;
    strLine.Format(L"[CChatDlgWnd::OnSaveTransferAs]jid: %s，nId: %d，found: %d", szJid, static_cast<int>(lParam),
                   pDlg ? 1 : 0);
    WriteChatLog(strLine);
    if (pDlg)
        pDlg->FileTransfer().SaveItemAs(static_cast<int>(lParam));
}

bool CChatDlgWnd::IsReferDlgVisible() const
{
    return m_pReferDlg && m_pReferDlg->GetHWND() && ::IsWindowVisible(m_pReferDlg->GetHWND());
}

// ---------------------------------------------------------------- shake

void CChatDlgWnd::StartShake()
{
    // A shake asked for while one runs goes on from where it is; the place it
    // ends at stays the place the first one started from.
    if (m_bShaking)
        return;
    ::GetWindowRect(m_hWnd, &m_rcShakeOrigin);
    m_rcShakePos = m_rcShakeOrigin;
    m_nShakeTicks = 0;
    m_bShaking = true;
    if (m_pRootLayout)
        m_PaintManager.SetTimer(m_pRootLayout, CHATWND_TIMER_SHAKE, 10);
}

// Only the shake's own timer id moves the window; other timer notifications are just reported as
// handled.
bool CChatDlgWnd::OnShakeTimer(TNotifyUI& msg)
{
    if (msg.wParam == CHATWND_TIMER_SHAKE)
        OnShakeTick();
    return true;
}

// Walks the window round a square 8 pixels wide, centred on its origin. Tick 0 jumps to (-4,-4);
// ticks 1 and 2 go down to (-4,4), 3 and 4 right to (4,4), 5 and 6 up to (4,-4), 7 and 8 left to
// (-4,-4) again, and the round repeats.
void CChatDlgWnd::OnShakeTick()
{
    if (!m_bShaking)
        return;
    const int n = m_nShakeTicks;
    if (n == 0)
    {
        m_rcShakePos.left = m_rcShakeOrigin.left - kShakeStep;
        m_rcShakePos.top = m_rcShakeOrigin.top - kShakeStep;
    }
    else
    {
        switch (n % 8)
        {
        case 1:
        case 2: m_rcShakePos.top += kShakeStep; break;
        case 3:
        case 4: m_rcShakePos.left += kShakeStep; break;
        case 5:
        case 6: m_rcShakePos.top -= kShakeStep; break;
        default: m_rcShakePos.left -= kShakeStep; break;
        }
    }
    // On tick 32 the count becomes 33 and the shake ends. The step just computed is replaced by
    // the origin, so small moves cannot add up and the SetWindowPos below puts the window exactly
    // where it began.
    if (++m_nShakeTicks > kShakeTicks)
    {
        if (m_pRootLayout)
            m_PaintManager.KillTimer(m_pRootLayout, CHATWND_TIMER_SHAKE);
        m_rcShakePos = m_rcShakeOrigin;
        m_nShakeTicks = 0;
        m_bShaking = false;
    }
    ::SetWindowPos(m_hWnd, nullptr, m_rcShakePos.left, m_rcShakePos.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------- menu

bool CChatDlgWnd::OnBtnMenu(TNotifyUI&)
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(kChatWndMenuSkin), L"xml", &m_PaintManager);
    if (!pMenu)
        return true;
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hWnd);
    // The items are reached through the menu's own paint manager after TrackPopupMenu, so this
    // relies on that call returning while the menu is still there.
    for (const wchar_t* pszName : {L"menu_combine", L"menu_top"})
        if (auto* pItem = dynamic_cast<CMenuElementUI*>(pMenu->GetPaintManager().FindControl(pszName)))
        {
            pItem->SetDefaultCheckImage(L"res='IDB_MENU_CHECK' restype='png'");
            pItem->SetDefaultSelCheckImage(L"res='IDB_MENU_HOVER_CHECK' restype='png'");
        }
    pMenu->CheckMenuItem(L"menu_top", m_bTopMost);
    pMenu->CheckMenuItem(L"menu_combine", m_bCombine);
    return true;
}

bool CChatDlgWnd::OnMenuTopItem(TNotifyUI&)
{
    OnMenuTop();
    return true;
}

bool CChatDlgWnd::OnMenuCombineItem(TNotifyUI&)
{
    OnMenuCombine();
    return true;
}

void CChatDlgWnd::OnMenuTop() { SetTopMost(!m_bTopMost); }

// The choice is stored before the test for a shown pane, so it is kept even when there is nothing
// to regroup.
void CChatDlgWnd::OnMenuCombine()
{
    const bool bCombine = !m_bCombine;
    if (IMtcConfig* pConfig = GetConfigPtr())
        pConfig->SetChatDlgCombine(bCombine ? 1 : 0);
    CChatDlg* pShown = GetShownChatDlg();
    if (!pShown)
        return;
    // The id is copied because it must outlive this window; after the regrouping it is the only
    // way back to the chat.
    const CUIString strId = pShown->GetChatId();
    // The regrouping closes this window: nothing of it is used afterwards.
    CChatDialogContainer::Instance().ResetCombineMode(bCombine ? TRUE : FALSE);
    CChatDlg* pDlg = CChatDialogContainer::Instance().FindChatDlg(strId);
    CChatDlgWnd* pHost = pDlg ? dynamic_cast<CChatDlgWnd*>(pDlg->GetHostWindow()) : nullptr;
    if (!pHost)
        return;
    ::SetForegroundWindow(pHost->GetHWND());
    if (bCombine)
        pHost->SelectChat(strId);
}

// ---------------------------------------------------------------- frame and keys

LRESULT CChatDlgWnd::OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The base class decides first, and only a caption hit is looked at again, so borders and
    // other areas keep its answer.
    const LRESULT lHit = CAppWindow::OnNcHitTest(uMsg, wParam, lParam, bHandled);
    if (lHit != HTCAPTION)
        return lHit;
    // Labels and tabs in the title row take clicks; the rest of it drags.
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    CControlUI* pControl = m_PaintManager.FindControl(pt);
    if (!pControl || wcscmp(pControl->GetClass(), L"LabelUI") == 0 ||
        wcscmp(pControl->GetClass(), L"ChatTitleDlg") == 0)
        return HTCLIENT;
    // A tab's child controls have classes of their own, so each tab is asked whether the control
    // lies inside it.
    for (CChatTitleDlg* pTitle : m_vecTitles)
        if (pTitle->Owns(pControl))
            return HTCLIENT;
    return HTCAPTION;
}

// True means the key is used up and HandleMessage returns at once; false passes it on to the base
// class. Escape and Ctrl+W come before the mention picker's keys, so they close the chat even
// while the picker is up.
bool CChatDlgWnd::HandleKeyDown(WPARAM wParam)
{
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    if (wParam == VK_ESCAPE || (wParam == 'W' && bCtrl))
    {
        // A combined window closes just the current tab, while a single one runs the steps of the
        // window's close button.
        if (m_bCombine)
            CloseChatById(m_pCurDlg ? m_pCurDlg->GetChatId() : CUIString());
        else
        {
            TNotifyUI msg = {};
            OnClose(msg);
        }
        return true;
    }
    if (wParam == VK_TAB && bCtrl)
    {
        // With fewer than two tabs there is nothing to switch to, and the key goes on to the base
        // class.
        if (m_bCombine && m_nDlgCount >= 2)
        {
            SelectNextChat();
            return true;
        }
        return false;
    }
    // While the picker is up, the arrows belong to it: up and down move its selection, and left
    // and right are swallowed so that they do not reach the base class.
    if (IsReferDlgVisible())
    {
        switch (wParam)
        {
        case VK_LEFT:
        case VK_RIGHT:
            return true;
        case VK_UP:
        case VK_DOWN:
            m_pReferDlg->MoveSelection(wParam == VK_UP);
            return true;
        default:
            break;
        }
    }
    return wParam == 187;
}

LRESULT CChatDlgWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
    case WM_SYSCOMMAND:
        // The user's close goes through the window's own close steps; the
        // container ends the window with a plain WM_CLOSE afterwards.
        if ((wParam & 0xFFF0) == SC_CLOSE)
        {
            TNotifyUI msg = {};
            OnClose(msg);
            return 0;
        }
        break;
    // Returning 0 keeps Alt+F4 from default handling, which would turn it into SC_CLOSE and run
    // the close steps again.
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && ::GetKeyState(VK_MENU) < 0)
        {
            TNotifyUI msg = {};
            OnClose(msg);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (HandleKeyDown(wParam))
            return 0;
        break;
    case WM_SIZE:
    {
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)
        {
            // Tabs post a WM_SIZE with wParam 0, which is SIZE_RESTORED, to get a new layout.
            // IsZoomed keeps the restore button in place when that reaches a maximized window.
            const bool bMax = wParam == SIZE_MAXIMIZED || ::IsZoomed(m_hWnd);
            if (m_pBtnMax)
                m_pBtnMax->SetVisible(!bMax);
            if (m_pBtnRestore)
                m_pBtnRestore->SetVisible(bMax);
            if (wParam == SIZE_RESTORED && GetShownChatDlg())
                ::PostMessageW(m_hWnd, WM_SCROLL_CHAT_TO_END, 0, 0);
        }
        // The base class handles the new size first; the splitters and the tab strip are then
        // fitted to it. The scroll above is posted, so it runs after all this.
        const LRESULT lRes = CAppWindow::HandleMessage(uMsg, wParam, lParam);
        for (CChatDlg* p : {m_pCurDlg, m_pSingleDlg})
            if (p)
                p->ApplySplitterPercent();
        LayoutTitle();
        return lRes;
    }
    // Reads the real state once a move or resize by the user ends, so the two buttons agree with
    // it.
    case WM_EXITSIZEMOVE:
    {
        WINDOWPLACEMENT wp = {};
        wp.length = sizeof(wp);
        ::GetWindowPlacement(m_hWnd, &wp);
        const bool bMax = wp.showCmd == SW_SHOWMAXIMIZED;
        if (m_pBtnMax)
            m_pBtnMax->SetVisible(!bMax);
        if (m_pBtnRestore)
            m_pBtnRestore->SetVisible(bMax);
        break;
    }
    // The picker is hidden as soon as the window loses activation. Activation by other means than
    // a click repaints the whole window.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
        {
            if (IsReferDlgVisible())
                ::ShowWindow(m_pReferDlg->GetHWND(), SW_HIDE);
        }
        else if (LOWORD(wParam) != WA_CLICKACTIVE)
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        break;
    case WM_SETFOCUS:
        if (CChatDlg* p = GetShownChatDlg())
        {
            p->SetEditFocus(true);
            if (m_bCombine)
                UpdateTitle();
        }
        break;
    // wParam is the window that gets the focus. The edit is told only when there is none, so a
    // move to a known window leaves it alone.
    case WM_KILLFOCUS:
        if (!wParam)
            if (CChatDlg* p = GetShownChatDlg())
                p->SetEditFocus(false);
        break;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        if (IsReferDlgVisible())
            ::ShowWindow(m_pReferDlg->GetHWND(), SW_HIDE);
        break;
    case WM_PASTE_SNAPGRAB:
        if (CChatDlg* p = GetShownChatDlg())
            if (p->GetInputNotify())
                p->GetInputNotify()->PasteBitmap();
        return 0;
    case WM_SCROLL_CHAT_TO_END:
        ScrollChatToEnd(CUIString());
        return 0;
    case WM_SAVE_TRANSFER_AS:
        OnSaveTransferAs(wParam, lParam);
        return 0;
    default:
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
