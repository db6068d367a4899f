#include "msgbox/MsgLauncherContainer.h"

#include "DialogBuilder.h"
#include "Picture.h"
#include "chatdlg/ChatMsgFields.h"
#include "controls/ControlFactory.h"
#include "controls/PictureUI.h"

using namespace LumoraCore;

namespace {
const UINT kRowLayout = 1477;
const int kRowHeight = 54;
const WORD kIconGroupPersist = 592;
const WORD kIconGroupTemp = 594;
}  // namespace

CMsgLauncherContainer::~CMsgLauncherContainer() { FreeIcon(); }

CControlUI* CMsgLauncherContainer::CreateControl(LPCWSTR pstrClass) { return CreateOvrawndControl(pstrClass); }

bool CMsgLauncherContainer::Create(CPaintManagerUI* pManager, const TMsgLauncherItem& item)
{
    CDialogBuilder builder;
    if (!builder.Create(STRINGorID(kRowLayout), L"xml", this, pManager, this))
        return false;
    SetFixedHeight(kRowHeight);
    SetName(LauncherId(item));
    m_pContactImg = FindSubControl(L"ConatctImg");
    m_pGroupImg = FindSubControl(L"ChatGroupImg");
    m_pName = FindSubControl(L"Name");
    m_pLatestMsg = FindSubControl(L"LatestMsg");
    m_pUnreadNum = FindSubControl(L"UnreadNum");
    SetNameAndPicture(item);
    SetCountAndText(item);
    SetIcon(item);
    return true;
}

void CMsgLauncherContainer::SetNameAndPicture(const TMsgLauncherItem& item)
{
    if (m_pContactImg)
        m_pContactImg->SetVisible(!item.bGroup);
    if (m_pGroupImg)
        m_pGroupImg->SetVisible(item.bGroup != 0);
    if (item.bGroup)
    {
        if (m_pGroupImg)
            m_pGroupImg->SetBkImage(item.tGroup.bPersistent ? L"res='IDB_CHAT_GROUP_PERS_ICON' restype='png'"
                                                            : L"res='IDB_CHAT_GROUP_TEMP_ICON' restype='png'");
        if (m_pName)
            m_pName->SetText(FieldText(item.tGroup.achName).c_str());
        return;
    }
    if (CPictureUI* pPic = dynamic_cast<CPictureUI*>(m_pContactImg))
        pPic->SetPicName(static_cast<const wchar_t*>(LauncherId(item)));
    if (m_pName)
        m_pName->SetText(GetMsgLauncherHost().GetContactShowName(item.tContact));
}

void CMsgLauncherContainer::SetCountAndText(const TMsgLauncherItem& item)
{
    if (m_pLatestMsg)
        m_pLatestMsg->SetText(item.szLatestMsg);
    if (m_pUnreadNum)
        m_pUnreadNum->SetText(LauncherCountText(item.nUnread));
}

void CMsgLauncherContainer::FreeIcon()
{
    if (m_hIcon && m_bOwnIcon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
    m_bOwnIcon = false;
}

void CMsgLauncherContainer::SetIcon(const TMsgLauncherItem& item)
{
    FreeIcon();
    if (item.bGroup)
    {
        const WORD wId = item.tGroup.bPersistent ? kIconGroupPersist : kIconGroupTemp;
        m_hIcon = static_cast<HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(wId), IMAGE_ICON, 16, 16, LR_SHARED));
        return;
    }
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, 16, 16);
    HBITMAP hMask = ::CreateCompatibleBitmap(hScreen, 16, 16);
    if (hMem && hColor && hMask)
    {
        HGDIOBJ hOld = ::SelectObject(hMem, hMask);
        RECT rc = {0, 0, 16, 16};
        ::FillRect(hMem, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::SelectObject(hMem, hColor);
        ::FillRect(hMem, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        if (CPicture* pPic = GetMsgLauncherHost().GetUserPortrait(LauncherId(item)))
            pPic->Render(hMem, rc, 0, 255);
        ::SelectObject(hMem, hOld);
        ICONINFO info = {};
        info.fIcon = TRUE;
        info.hbmColor = hColor;
        info.hbmMask = hMask;
        m_hIcon = ::CreateIconIndirect(&info);
        m_bOwnIcon = m_hIcon != nullptr;
    }
    if (hColor)
        ::DeleteObject(hColor);
    if (hMask)
        ::DeleteObject(hMask);
    if (hMem)
        ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
}
