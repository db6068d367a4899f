/*
 * Arranges the members of an audio conference as square blocks in rows of four, centred in the
 * list's rectangle. Add dresses an item with its images, picture name and label text, and
 * LayoutBlocks gives the blocks their places. SetPos reruns that layout, and the block side it
 * works out stays in the object for the next Add.
 */
#include "video/AudioBlockList.h"

#include <cwchar>
#include <cwctype>

#include "LabelUI.h"
#include "confctrl/AudioMemberItem.h"
#include "confctrl/ViewAvatarUI.h"

using namespace LumoraCore;

namespace {
const wchar_t kBlockBk[] = L"res='IDB_AUDIO_MEMBER_BK' restype='png' corner='0,0,20,0'";
const wchar_t kNameBk[] = L"res='IDB_AUDIO_MEMBER_NAME_BK' restype='png'";

bool HoldsMember(CAudioMemberItem* pItem)
{
    uint32_t dwMcu = 0, dwTer = 0;
    pItem->GetMt(dwMcu, dwTer);
    return dwMcu != 0 || dwTer != 0;
}
}  // namespace

LPVOID CAudioBlockListUI::GetInterface(LPCWSTR pstrName)
{
    if (wcscmp(pstrName, L"AudioBlockList") == 0)
        return static_cast<CAudioBlockListUI*>(this);
    return CListUI::GetInterface(pstrName);
}

void CAudioBlockListUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue)
{
    if (wcscmp(pstrName, L"itemlength") == 0)
        m_nItemLength = static_cast<int>(wcstol(pstrValue, nullptr, 10));
    CListUI::SetAttribute(pstrName, pstrValue);
}

void CAudioBlockListUI::SetPos(RECT rc)
{
    CListUI::SetPos(rc);
    LayoutBlocks();
}

// Leaves room for 4 by 2 blocks with one pixel between them. With item length 200, an 800 by 300
// rectangle at the origin is wider than 2 to 1, so w is 598 and the area runs from x 100 to x 700
// at full height.
RECT CAudioBlockListUI::BlockArea(const RECT& rc, int nItemLength)
{
    double a = rc.left, b = rc.top, c = rc.right, d = rc.bottom;
    if (d - b > 0 && (c - a) / (d - b) >= 2)
    {
        const double w = static_cast<int>((d - b - 1) * 2);
        a = static_cast<int>(a + ((c - a) - w) / 2 - 1);
        c = static_cast<int>(a + w + 2);
    }
    else
    {
        const double h = static_cast<int>(((c - a) - 3) / 2);
        b = static_cast<int>(b + ((d - b) - h) / 2);
        d = static_cast<int>(b + h + 1);
    }
    RECT r = {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d)};
    // Caps a block's side at 1.3 times the item length. For length 100, e is 130 and the 800 by
    // 300 rectangle shrinks to 523 by 261 around its middle: 4 blocks plus 3 gaps by 2 blocks plus
    // 1. A length of 0 gives blocks of side 0.
    const int e = static_cast<int>(nItemLength * 1.3);
    if (r.bottom - r.top > 2 * e + 1)
    {
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        r.left = cx - 2 * e - 1;
        r.right = r.left + 4 * e + 3;
        r.top = cy - e;
        r.bottom = r.top + 2 * e + 1;
    }
    return r;
}

void CAudioBlockListUI::LayoutBlocks()
{
    EnableScrollBar(true, true);
    const RECT rcArea = BlockArea(m_rcItem, m_nItemLength);
    m_nBlockWidth = m_nBlockHeight = (rcArea.bottom - rcArea.top - 1) / 2;
    for (int i = 0; i < GetCount(); ++i)
    {
        CControlUI* pItem = GetItemAt(i);
        if (!pItem)
            continue;
        // Places go by index, so a null item leaves its place empty. With a side of 149, item 5
        // lands in column 1, row 1, 150 pixels right and down.
        const int x = rcArea.left + (i % kPerRow) * (m_nBlockWidth + 1);
        const int y = rcArea.top + (i / kPerRow) * (m_nBlockHeight + 1);
        pItem->SetFloat(true);
        pItem->SetPos({x, y, x + m_nBlockWidth, y + m_nBlockHeight});
        CAudioMemberItem* pMember = dynamic_cast<CAudioMemberItem*>(pItem);
        if (!pMember || !HoldsMember(pMember))
            continue;
        if (CControlUI* pAvatar = pMember->GetAvatar())
        {
            pAvatar->SetFixedWidth(m_nBlockWidth);
            pAvatar->SetFixedHeight(m_nBlockHeight);
            pAvatar->SetPos({x, y, x + m_nBlockWidth, y + m_nBlockHeight});
        }
        if (CControlUI* pName = pMember->GetNameLabel())
        {
            pName->SetFixedWidth(m_nBlockWidth);
            pName->SetFixedHeight(kNameHeight);
            pName->SetFixedXY({0, m_nBlockHeight - kNameHeight});
            pName->SetPos({x, y + m_nBlockHeight - kNameHeight, x + m_nBlockWidth, y + m_nBlockHeight});
        }
    }
}

bool CAudioBlockListUI::Add(CControlUI* pControl)
{
    if (!pControl)
        return false;
    pControl->SetFixedWidth(m_nBlockWidth);
    pControl->SetFixedHeight(m_nBlockHeight);
    pControl->SetBkImage(kBlockBk);
    CAudioMemberItem* pItem = dynamic_cast<CAudioMemberItem*>(pControl);
    if (!pItem || !HoldsMember(pItem))
    {
        // An empty item is in the list although the result is false, while a member without
        // picture or label returns false below and is not added.
        CListUI::Add(pControl);
        return false;
    }
    CViewAvatarUI* pAvatar = pItem->GetAvatar();
    CLabelUI* pName = pItem->GetNameLabel();
    if (!pAvatar || !pName)
        return false;
    pAvatar->SetFixedWidth(m_nBlockWidth);
    pAvatar->SetFixedHeight(m_nBlockHeight);
    pAvatar->SetPicName(static_cast<LPCWSTR>(pItem->GetXmppId()));
    pName->SetFixedWidth(m_nBlockWidth);
    pName->SetFixedHeight(kNameHeight);
    pName->SetBkImage(kNameBk);
    pName->SetText(static_cast<LPCWSTR>(pItem->GetMemberName()));
    CListUI::Add(pControl);
    return true;
}
