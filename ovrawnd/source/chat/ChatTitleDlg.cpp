/*
 * Shows one chat's tab in the chat window's title strip, with its name, unread badge, close button
 * and, for groups, a picture. CreateTitle builds the controls from a skin, and the other methods
 * work on the pointers it finds, passing over those that are null. Mouse events and SetSelected
 * set the hot and selected flags, from which the colours and the close button's picture are then
 * derived. The tab does not switch or close chats itself: it sends notifications through the paint
 * manager. A changed name posts WM_SIZE to the host window, whose handler lays the strip out
 * again.
 */
#include "chat/ChatTitleDlg.h"

#include <new>

#include "ButtonUI.h"
#include "DialogBuilder.h"
#include "LabelUI.h"
#include "LumoraImage.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "app/ImageCache.h"
#include "log/AppLog.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kTitleSkin = 1466;
const UINT kMenuSkin = 1465;
const DWORD kBlack = 0xFF000000;
const DWORD kWhite = 0xFFFFFFFF;
const DWORD kHotBk = 0xFFEDF1F7;
// The current chat's tab: the product's blue, under the white name and the white cross, where black
// stood out as a block in the white window.
const DWORD kSelectedBk = 0xFF2B6FD6;
}  // namespace

// A null m_pName marks a tab that is not built yet. m_bPersistent has no effect on painting until
// m_bGroup is set.
CChatTitleDlg::CChatTitleDlg()
    : m_hPaintWnd(nullptr), m_pLayout(nullptr), m_pName(nullptr), m_pUnread(nullptr), m_pUnreadMore(nullptr),
      m_pClose(nullptr), m_nChatType(1), m_bPersistent(true), m_bGroup(false), m_bHot(false), m_bSelected(false),
      m_nUnread(0)
{
}

CChatTitleDlg::~CChatTitleDlg() {}

// May be called again: once the name label exists it returns true and builds nothing. It fails
// without a manager, when the skin cannot be built, or when the skin has no label called
// TitleName.
bool CChatTitleDlg::CreateTitle(CPaintManagerUI* pManager, const CUIString& strChatId)
{
    if (m_pName || !pManager)
        return m_pName != nullptr;
    SetManager(pManager, nullptr, false);
    CDialogBuilder builder;
    if (!builder.Create(STRINGorID(kTitleSkin), L"xml", nullptr, pManager, this))
        return false;
    m_hPaintWnd = pManager->GetPaintWindow();
    SetChatId(strChatId);
    m_pLayout = FindSubControl(L"DlgTitleLayout");
    m_pName = dynamic_cast<CLabelUI*>(FindSubControl(L"TitleName"));
    m_pUnread = dynamic_cast<CLabelUI*>(FindSubControl(L"UnLookMsgCount"));
    m_pUnreadMore = dynamic_cast<CLabelUI*>(FindSubControl(L"UnLookMsgCountMore"));
    m_pClose = FindSubControl(L"TitleClose");
    if (m_pName)
    {
        // A peer's name is shown as plain text.
        m_pName->SetShowHtml(false);
        m_pName->SetFont(1);
    }
    for (CLabelUI* p : {m_pUnread, m_pUnreadMore})
        if (p)
            p->SetVisible(false);
    SetFixedHeight(29);
    SetBkColor(kWhite);
    return m_pName != nullptr;
}

// The chat id doubles as the control's name, so the two must change together.
void CChatTitleDlg::SetChatId(const CUIString& strId)
{
    m_strChatId = strId;
    SetName(strId);
}

void CChatTitleDlg::SetNameText(const CUIString& strName, RECT rcPadding)
{
    m_strName = strName;
    if (m_pName)
    {
        m_pName->SetTextPadding(rcPadding);
        m_pName->SetText(strName);
        m_pName->SetToolTip(strName);
    }
    // Posted, not sent, so the new layout runs after this method has finished with the tab.
    if (m_hPaintWnd)
        ::PostMessageW(m_hPaintWnd, WM_SIZE, 0, 0);
    Invalidate();
}

void CChatTitleDlg::SetP2PTitle(const CUIString& strName) { SetNameText(strName, RECT{4, 0, 4, 0}); }

// The left padding of 25 keeps the name clear of the picture that DoPaint draws 4 pixels from the
// tab's edge; a one-to-one tab has no picture and needs only 4.
void CChatTitleDlg::SetMultiChatTitle(const CUIString& strName, bool bPersistent)
{
    m_bPersistent = bPersistent;
    m_bGroup = true;
    SetNameText(strName, RECT{25, 0, 6, 0});
}

// Leaves the padding as it is, so a rename suits both one-to-one and group tabs.
void CChatTitleDlg::SetShowName(const CUIString& strName)
{
    m_strName = strName;
    if (m_pName)
    {
        m_pName->SetText(strName);
        m_pName->SetToolTip(strName);
    }
    if (m_hPaintWnd)
        ::PostMessageW(m_hPaintWnd, WM_SIZE, 0, 0);
    Invalidate();
}

// Shows one badge at most: none for 0, the narrow one with the number for 1 to 99, the wide one
// from 100 on. So 99 is written out and 100 is not. The count is stored even when a label is
// missing.
void CChatTitleDlg::SetUnreadCount(unsigned nCount)
{
    m_nUnread = nCount;
    if (!m_pUnread || !m_pUnreadMore)
        return;
    if (nCount == 0)
    {
        m_pUnread->SetVisible(false);
        m_pUnreadMore->SetVisible(false);
    }
    else if (nCount < 100)
    {
        wchar_t sz[16];
        swprintf(sz, 16, L"%d", static_cast<int>(nCount));
        m_pUnread->SetText(sz);
        m_pUnread->SetVisible(true);
        m_pUnreadMore->SetVisible(false);
    }
    else
    {
        // The wide badge's picture stands for the count.
        m_pUnread->SetText(L"");
        m_pUnreadMore->SetText(L"");
        m_pUnread->SetVisible(false);
        m_pUnreadMore->SetVisible(true);
    }
}

// Handles each label by itself, so one that is missing does not keep the other from being cleared.
void CChatTitleDlg::ClearUnreadCount()
{
    m_nUnread = 0;
    for (CLabelUI* p : {m_pUnread, m_pUnreadMore})
        if (p)
        {
            p->SetText(L"");
            p->SetVisible(false);
        }
}

// The flag is set first because UpdateTextColor and UpdateCloseButton read it.
void CChatTitleDlg::SetSelected(bool bSelected)
{
    m_bSelected = bSelected;
    if (m_pClose)
        m_pClose->SetVisible(bSelected);
    if (m_pName)
        m_pName->SetFont(bSelected ? 2 : 1);
    UpdateTextColor();
    UpdateCloseButton();
    Invalidate();
}

void CChatTitleDlg::UpdateTextColor()
{
    if (m_pName)
        m_pName->SetTextColor(m_bSelected ? kWhite : kBlack);
}

// Selected wins over hot, so the current tab keeps its blue under the mouse. The plain state sets
// no picture, because the close button is hidden then. If the skin's close control is not a
// button, only the background changes.
void CChatTitleDlg::UpdateCloseButton()
{
    CButtonUI* pClose = dynamic_cast<CButtonUI*>(m_pClose);
    if (m_bSelected)
    {
        if (pClose)
            pClose->SetNormalImage(L"res='IDB_BTN_CHAT_TITLE_CLOSE_BLACK_BK' restype='png'");
        SetBkColor(kSelectedBk);
    }
    else if (m_bHot)
    {
        if (pClose)
            pClose->SetNormalImage(L"res='IDB_BTN_CHAT_TITLE_CLOSE_BLUE_BK' restype='png'");
        SetBkColor(kHotBk);
    }
    else
        SetBkColor(kWhite);
}

// The base class places the children first, and the two calls below then override it. For a tab
// from 100 to 200 with top 0, the layout takes 100 to 184 and the close button 184 to 199, from 1
// down to 16.
void CChatTitleDlg::SetPos(RECT rc)
{
    CContainerUI::SetPos(rc);
    if (m_pLayout)
        m_pLayout->SetPos(RECT{rc.left, rc.top, rc.right - 16, rc.bottom});
    if (m_pClose)
        m_pClose->SetPos(RECT{rc.right - 16, rc.top + 1, rc.right - 1, rc.top + 16});
}

void CChatTitleDlg::ShowMenu()
{
    if (!m_pManager)
        return;
    POINT pt = {};
    ::GetCursorPos(&pt);
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(kMenuSkin), L"xml", m_pManager);
    if (!pMenu)
        return;
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hPaintWnd);
    pMenu->SetItemTextPadding({22, 0, 22, 0});
    CMenuElementUI* pItem = new CMenuElementUI();
    pItem->SetName(L"SepCurChat");
    pItem->SetText(LangText(L"STRING_SEP_CUR_CHAT"));
    pItem->SetFixedHeight(32);
    // The tag is a plain pointer to this tab, which tells the handler of the item which chat to
    // separate; it is valid only as long as the tab lives.
    pItem->SetTag(reinterpret_cast<UINT_PTR>(this));
    pMenu->AddMenuItem(pItem);
}

void CChatTitleDlg::DoEvent(TEventUI& event)
{
    if (!IsMouseEnabled() && event.Type >= EVT__MOUSEBEGIN && event.Type <= EVT__MOUSEEND)
    {
        CContainerUI::DoEvent(event);
        return;
    }
    switch (event.Type)
    {
    case EVT_BUTTONDOWN:
    {
        // The notification goes out before the tab marks itself selected, and members are used
        // after it returns, so its handler must not destroy this tab.
        if (m_pManager)
            m_pManager->SendNotify(this, L"buttondown");
        CUIString strLine;
        strLine.Format(L"[CChatTitleDlg::DoEvent]pManager: %d，bMultiChat: %d， strShowName : %s",
                       m_pManager ? 1 : 0, m_nChatType, static_cast<const wchar_t*>(m_strName));
        WriteContactLog(strLine);
        // Only the flag and the colours change here; the bold font index and the close button's
        // visibility are left to SetSelected.
        m_bSelected = true;
        UpdateTextColor();
        UpdateCloseButton();
        Invalidate();
        return;
    }
    case EVT_DBLCLICK:
        // The window closes the tab, which ends it: nothing of it is touched afterwards.
        if (m_pManager)
            m_pManager->SendNotify(this, L"dbclick");
        return;
    case EVT_MOUSEENTER:
        m_bHot = true;
        if (m_pClose)
            m_pClose->SetVisible(true);
        UpdateTextColor();
        UpdateCloseButton();
        Invalidate();
        return;
    case EVT_MOUSELEAVE:
    {
        // Moving onto the close button leaves the tab's own area but not the tab.
        POINT pt = event.ptMouse;
        if (::PtInRect(&m_rcItem, pt))
            return;
        m_bHot = false;
        // The selected tab keeps its close button when the mouse leaves.
        if (m_pClose && !m_bSelected)
            m_pClose->SetVisible(false);
        UpdateTextColor();
        UpdateCloseButton();
        Invalidate();
        return;
    }
    case EVT_RBUTTONUP:
        ShowMenu();
        return;
    default:
        break;
    }
    CContainerUI::DoEvent(event);
}

// Type 2 is tested before the persistent flag, in the same order as in DoPaint, so a new kind of
// group has to be added in both places.
const wchar_t* CChatTitleDlg::GetGroupPicture() const
{
    if (!m_bGroup)
        return L"";
    if (m_nChatType == 2)
        return m_bSelected ? L"IDB_CONF_GROUP_CHAT_TITLE_SEL" : L"IDB_CONF_GROUP_CHAT_TITLE";
    if (m_bPersistent)
        return m_bSelected ? L"IDB_CHAT_GROUP_PRES_CHAT_TITLE_SEL" : L"IDB_CHAT_GROUP_PRES_CHAT_TITLE";
    return m_bSelected ? L"IDB_CHAT_GROUP_TEMP_CHAT_TITLE_SEL" : L"IDB_CHAT_GROUP_TEMP_CHAT_TITLE";
}

// The base class paints first so that the group picture lands on top of the background. A
// one-to-one tab ends there, and a missing cache or picture just leaves the tab without one.
void CChatTitleDlg::DoPaint(HDC hDC, const RECT& rcPaint)
{
    CContainerUI::DoPaint(hDC, rcPaint);
    if (!m_bGroup)
        return;
    if (m_pName)
        m_pName->SetBkImage(L"");
    CImageCache* pCache = CImageCache::Instance();
    if (!pCache)
        return;
    int nIndex;
    if (m_nChatType == 2)
        nIndex = m_bSelected ? CImageCache::CONF_GROUP_TITLE_SEL : CImageCache::CONF_GROUP_TITLE;
    else if (m_bPersistent)
        nIndex = m_bSelected ? CImageCache::CHAT_GROUP_PRES_TITLE_SEL : CImageCache::CHAT_GROUP_PRES_TITLE;
    else
        nIndex = m_bSelected ? CImageCache::CHAT_GROUP_TEMP_TITLE_SEL : CImageCache::CHAT_GROUP_TEMP_TITLE;
    if (CLumoraImage* pPic = pCache->GetPicture(nIndex))
    {
        // Drawn at the picture's own size, unscaled, 4 pixels in and 8 down from the tab's corner.
        const RECT rcDest = {m_rcItem.left + 4, m_rcItem.top + 8, m_rcItem.left + 4 + pPic->GetWidth(),
                             m_rcItem.top + 8 + pPic->GetHeight()};
        pPic->Draw(hDC, rcDest, true);
    }
}

// Climbs from the control through its parents, so the tab itself and anything nested in it count;
// null gives false. The window's hit test uses this to keep clicks on a tab from dragging the
// window.
bool CChatTitleDlg::Owns(const CControlUI* pControl) const
{
    for (const CControlUI* p = pControl; p; p = p->GetParent())
        if (p == this)
            return true;
    return false;
}

// The null test matters when the skin has no close button: without it, no control would equal the
// null m_pClose and count as a hit.
bool CChatTitleDlg::IsCloseButton(const CControlUI* pControl) const { return pControl && pControl == m_pClose; }
