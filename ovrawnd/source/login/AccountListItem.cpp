/*
 * Builds a list row from a layout, shows its clear button on mouse enter and hides it on mouse
 * leave, and draws the row's text itself. CreateContent has to run before the button can appear;
 * until then the pointer is null and DoEvent just passes events to the base class.
 */
#include "login/AccountListItem.h"

#include "ButtonUI.h"
#include "DialogBuilder.h"
#include "PaintManagerUI.h"
#include "RenderHtmlText.h"

using namespace LumoraCore;

namespace {
const UINT kAccountItemSkin = 1779;
// Room on the right for the clear button.
const int kClearButtonRoom = 28;
}  // namespace

CAccountListItem::CAccountListItem() : m_pBtnClear(nullptr) {}

CAccountListItem::~CAccountListItem() {}

bool CAccountListItem::CreateContent(CPaintManagerUI* pManager)
{
    CDialogBuilder builder;
    CControlUI* pContent = builder.Create(STRINGorID(kAccountItemSkin), L"xml", nullptr, pManager, this);
    // The builder puts the content into this row.
    if (!pContent)
        return false;
    // Searched for only after the build, since the button exists only once the content is in the
    // row. A layout without it still gives a usable row.
    m_pBtnClear = dynamic_cast<CButtonUI*>(FindSubControl(L"BtnClearAccount"));
    if (m_pBtnClear)
        m_pBtnClear->SetVisible(false);
    return true;
}

void CAccountListItem::DoEvent(TEventUI& event)
{
    if (m_pBtnClear)
    {
        if (event.Type == EVT_MOUSEENTER)
            m_pBtnClear->SetVisible(true);
        else if (event.Type == EVT_MOUSELEAVE)
            m_pBtnClear->SetVisible(false);
    }
    CListContainerElementUI::DoEvent(event);
}

void CAccountListItem::DrawItemText(HDC hDC, const RECT& rcItem)
{
    if (m_sText.IsEmpty() || !m_pOwner)
        return;
    TListInfoUI* pInfo = m_pOwner->GetListInfo();
    if (!pInfo)
        return;
    RECT rc = rcItem;
    rc.left += pInfo->rcTextPadding.left;
    // Keeps the text clear of the button even while that is hidden: a right padding of 4 takes 32
    // off.
    rc.right -= pInfo->rcTextPadding.right + kClearButtonRoom;
    rc.top += pInfo->rcTextPadding.top;
    rc.bottom -= pInfo->rcTextPadding.bottom;
    DWORD dwColor = pInfo->dwTextColor;
    // Later tests override earlier ones, so disabled wins over selected, and selected over hot.
    if ((m_uButtonState & STATE_HOT) != 0)
        dwColor = pInfo->dwHotTextColor;
    if (IsSelected())
        dwColor = pInfo->dwSelectedTextColor;
    if (!IsEnabled())
        dwColor = pInfo->dwDisabledTextColor;
    const UINT uStyle = pInfo->uTextStyle | DT_SINGLELINE | DT_END_ELLIPSIS;
    if (pInfo->bShowHtml)
    {
        int nLinks = 0;
        CRenderHtmlText::DrawHtmlText(hDC, m_pManager, rc, m_sText, dwColor, nullptr, nullptr, nLinks, uStyle);
    }
    else
        CRenderHtmlText::DrawTextW(hDC, m_pManager, rc, m_sText, dwColor, pInfo->nFont, uStyle);
}
