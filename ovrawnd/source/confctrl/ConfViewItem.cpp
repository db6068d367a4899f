/*
 * Builds a fixed 148 x 138 tile whose checked state lives in its picture control alone: SetChecked
 * and IsChecked pass straight through to it. A click flips that state inside the picture, so the
 * tile needs no copy to keep in step. Id and name are read once, in InitItem, and later changes to
 * them do not reach the controls.
 */
#include "confctrl/ConfViewItem.h"

#include "LabelUI.h"
#include "app/ImageCache.h"
#include "confctrl/ViewAvatarUI.h"

using namespace LumoraCore;

void CConfViewItem::InitItem(bool bPolling)
{
    SetMinWidth(TILE_WIDTH);
    SetMaxWidth(TILE_WIDTH);
    SetMinHeight(TILE_HEIGHT);
    SetMaxHeight(TILE_HEIGHT);

    m_pAvatar = new CViewAvatarUI();
    m_pAvatar->SetFloat(true);
    // Centres the picture: (148 - 64) / 2 = 42 from the left. It ends at 20 + 64 = 84, ten above
    // the name at 94.
    m_pAvatar->SetFixedXY({(TILE_WIDTH - AVATAR_SIDE) / 2, 20});
    m_pAvatar->SetFixedWidth(AVATAR_SIDE);
    m_pAvatar->SetFixedHeight(AVATAR_SIDE);
    if (CImageCache* pCache = CImageCache::Instance())
    {
        m_pAvatar->SetHoverImage(pCache->GetPicture(bPolling ? CImageCache::POLL_HOVER_MASK : CImageCache::VIEW_HOVER_MASK));
        m_pAvatar->SetSelectedImage(
            pCache->GetPicture(bPolling ? CImageCache::POLL_SELECT_MASK : CImageCache::VIEW_SELECT_MASK));
    }
    Add(m_pAvatar);
    m_pAvatar->SetPicName(static_cast<const wchar_t*>(GetXmppId()));

    m_pName = new CLabelUI();
    m_pName->SetFloat(true);
    m_pName->SetFixedXY({0, 94});
    m_pName->SetFixedWidth(TILE_WIDTH);
    m_pName->SetFixedHeight(20);
    m_pName->SetTextStyle(DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    m_pName->SetText(GetMemberName());
    Add(m_pName);
}

void CConfViewItem::SetChecked(bool bChecked)
{
    if (m_pAvatar)
        m_pAvatar->SetSelected(bChecked);
}

bool CConfViewItem::IsChecked() const { return m_pAvatar && m_pAvatar->IsSelected(); }

void CConfViewItem::SetEnabled(bool bEnable)
{
    CConfViewItemBase::SetEnabled(bEnable);
    // The picture drops its events by its own enabled flag, so the tile's flag must be handed on
    // or clicks would still toggle it.
    if (m_pAvatar)
        m_pAvatar->SetEnabled(bEnable);
}
