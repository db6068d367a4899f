// The live view's bottom bar: the quality and source menus, the sound button and the volume pop-up.
#include <cwchar>
#include <new>

#include "ButtonUI.h"
#include "IMtcConfig.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "conference/ConfModules.h"
#include "live/LiveDlg.h"
#include "live/LiveVolumeDlg.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "video/LiveVideoWnd.h"

using namespace LumoraCore;

namespace {
const UINT kMenuSkin = 2171;
const UINT kVolumeMs = 1000;
const DWORD kMenuAlign = MENU_ALIGN_LEFT | MENU_ALIGN_BOTTOM;

// One row ties a quality class from the room's description to the menu item's name and to the
// language key for its label.
struct TQuality
{
    const wchar_t* pszClass;
    const wchar_t* pszItem;
    const wchar_t* pszText;
};
// By quality index: LD 0, SD 1, HD 2, FHD 3.
const TQuality kQualities[] = {{L"LD", L"VIDEO_FLUENCY", L"STRING_VIDEO_FLUENCY"},
                               {L"SD", L"VIDEO_SD", L"STRING_VIDEO_SD"},
                               {L"HD", L"VIDEO_HD", L"STRING_VIDEO_HD"},
                               {L"FHD", L"VIDEO_FHD", L"STRING_VIDEO_FHD"}};

// A linear search over the four rows. A class that matches none falls back to the LD row, so
// callers always get a usable name and label.
const TQuality& QualityOf(const CUIString& strClass)
{
    for (const TQuality& q : kQualities)
        if (strClass == q.pszClass)
            return q;
    return kQualities[0];
}
}  // namespace

// Brings the bar in line with a room description: picks the source mode, passes volume and mute on
// to the host and the pop-up, then labels the quality button.
void CLiveVideoWnd::UpdateVideoSource()
{
    WriteLiveLog(L"[CLiveVideoWnd::UpdateVideoSource] invoke...");
    const TLiveDescription& d = m_state.Description();
    // Mode 1 shows both sources, 2 only the first, 3 only the second, and 0 means not yet set. Two
    // sources start as 1, any other count as 2.
    m_nSourceMode = d.nSourceCount == 2 ? 1 : 2;
    CLiveDlg& host = CLiveDlg::Instance();
    if (m_pSpeaker)
    {
        IMtcConfig* pConfig = ConfLogicConfig();
        const CUIString strVolume = pConfig ? pConfig->GetLiveVolume() : CUIString();
        // The configured volume wins. The host's own value is used when there is no config or its
        // string is empty.
        const int nVolume = strVolume.IsEmpty() ? host.GetVolume() : _wtoi(strVolume);
        // The button's tag holds the sound state: 1 is on, anything else counts as muted.
        const bool bOn = m_pSpeaker->GetTag() == 1;
        SetSoundLook(bOn);
        if (bOn)
        {
            if (m_pVolume)
            {
                m_pVolume->SetMuted(false);
                m_pVolume->SetVolume(nVolume);
            }
            host.SetVolumeValue(nVolume);
            host.SetMuteFlag(false);
        }
        else
        {
            if (m_pVolume)
                m_pVolume->SetMuted(true);
            // The volume is handed over even while muted, so the host has the level as well as the
            // mute flag.
            host.SetVolumeValue(nVolume);
            host.SetMuteFlag(true);
        }
    }
    // The button takes the last listed quality. With an empty list it keeps the text it had.
    if (!d.qualities.empty())
        if (CControlUI* p = FindViewControl(L"BtnVideoFormat"))
            p->SetText(LangText(QualityOf(d.qualities.back()).pszText));
}

void CLiveVideoWnd::CloseMenu()
{
    // SendMessageW returns only after the close has been handled, so the handle is cleared
    // afterwards. IsWindow covers a menu that has already gone by itself.
    if (m_hMenu && ::IsWindow(m_hMenu))
        ::SendMessageW(m_hMenu, WM_CLOSE, 0, 0);
    m_hMenu = nullptr;
    m_nMenuKind = 0;
}

// Opens the menu above the button, centred over it; the menu, or null when none opens.
CMenuWnd* CLiveVideoWnd::OpenMenuOver(CControlUI* pBtn, int nKind)
{
    if (!pBtn || !pBtn->IsEnabled() || !m_pManager || !m_hHost)
        return nullptr;
    // Asking again for the menu that is already up returns null and leaves it open, so callers
    // must take null as "add nothing".
    if (m_nMenuKind == nKind && m_hMenu && ::IsWindowVisible(m_hMenu))
        return nullptr;
    // Any other menu closes before the focus test, so it goes away even when no new one opens.
    CloseMenu();
    if (!HostOrMainHasFocus())
        return nullptr;
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(kMenuSkin), L"xml", m_pManager);
    if (!pMenu)
        return nullptr;
    const RECT rcBtn = pBtn->GetPos();
    POINT pt = {rcBtn.left, rcBtn.top};
    ::ClientToScreen(m_hHost, &pt);
    pMenu->TrackPopupMenu(kMenuAlign, pt, m_hHost);
    const HWND hMenu = pMenu->GetHWND();
    if (!::IsWindow(hMenu))
        return nullptr;
    // Handle and kind are stored only once the window exists; CentreOver and CloseMenu rely on the
    // handle.
    m_hMenu = hMenu;
    m_nMenuKind = nKind;
    return pMenu;
}

namespace {
void CentreOver(HWND hMenu, CControlUI* pBtn)
{
    RECT rcMenu = {};
    ::GetWindowRect(hMenu, &rcMenu);
    const RECT rcBtn = pBtn->GetPos();
    // Half the width difference. A 132 wide menu over a 60 wide button moves left by 36; over a
    // 160 wide button the shift is -14 and it moves right.
    const int nShift = ((rcMenu.right - rcMenu.left) - (rcBtn.right - rcBtn.left)) / 2;
    ::MoveWindow(hMenu, rcMenu.left - nShift, rcMenu.top, rcMenu.right - rcMenu.left, rcMenu.bottom - rcMenu.top,
                 TRUE);
}

CMenuElementUI* NewItem(const wchar_t* pszName, const wchar_t* pszText, int nWidth)
{
    CMenuElementUI* p = new (std::nothrow) CMenuElementUI;
    if (!p)
        return nullptr;
    p->SetName(pszName);
    p->SetText(pszText);
    p->SetFixedWidth(nWidth);
    p->SetFixedHeight(32);
    return p;
}

// Hands the item to the menu, or deletes it when the menu refuses it. A null item from NewItem is
// accepted, and callers must not touch the item afterwards.
void AddItem(CMenuWnd* pMenu, CMenuElementUI* pItem)
{
    if (pItem && !pMenu->AddMenuItem(pItem))
        delete pItem;
}
}  // namespace

void CLiveVideoWnd::ShowFormatMenu()
{
    CControlUI* pBtn = FindViewControl(L"BtnVideoFormat");
    CMenuWnd* pMenu = OpenMenuOver(pBtn, 1);
    if (!pMenu)
        return;
    for (const CUIString& strClass : m_state.Description().qualities)
    {
        const TQuality& q = QualityOf(strClass);
        AddItem(pMenu, NewItem(q.pszItem, LangText(q.pszText), 132));
    }
    CentreOver(m_hMenu, pBtn);
}

void CLiveVideoWnd::ShowSourceMenu()
{
    CControlUI* pBtn = FindViewControl(L"BtnVideoSource");
    CMenuWnd* pMenu = OpenMenuOver(pBtn, 2);
    if (!pMenu)
        return;
    const int nSources = m_state.Description().nSourceCount;
    if (m_nSourceMode == 0)
        m_nSourceMode = nSources == 2 ? 1 : 2;
    pMenu->SetItemTextPadding(RECT{14, 0, 38, 0});
    for (int i = 1; i <= nSources; ++i)
    {
        // "VideoSource" takes 11 characters, which leaves room for four digits and the terminator.
        wchar_t szName[16];
        swprintf(szName, 16, L"VideoSource%d", i);
        CMenuElementUI* pItem =
            NewItem(szName, LangText(i == 1 ? L"STRING_VIDEO_SOURCE_1" : L"STRING_VIDEO_SOURCE_2"), 140);
        if (!pItem)
            continue;
        pItem->SetDefaultCheckImage(L"res='IDB_LIVE_MENU_ITEM_NORMAL_BK' restype='png'");
        pItem->SetDefaultSelCheckImage(L"res='IDB_LIVE_MENU_ITEM_HOT_BK' restype='png'");
        // Mode 1 ticks both items, mode 2 only the first and mode 3 only the second.
        const bool bChecked = i == 1 ? (m_nSourceMode == 1 || m_nSourceMode == 2)
                                     : (m_nSourceMode == 1 || m_nSourceMode == 3);
        // The mark sits at the item's right, in the room the text padding leaves.
        pItem->CheckMenu(bChecked, false);
        AddItem(pMenu, pItem);
    }
    CentreOver(m_hMenu, pBtn);
}

void CLiveVideoWnd::OnFormatItem(int nQuality)
{
    SelectStream(nQuality);
    // Unless the room has exactly one source, choosing a quality puts the mode back to both
    // sources shown.
    if (m_state.Description().nSourceCount != 1)
        m_nSourceMode = 1;
    // An index outside the table, such as -1 for the default stream, leaves the label alone.
    if (nQuality >= 0 && nQuality < 4)
        if (CControlUI* p = FindViewControl(L"BtnVideoFormat"))
            p->SetText(LangText(kQualities[nQuality].pszText));
}

void CLiveVideoWnd::OnSourceOneItem()
{
    // In mode 2 the first source is the only one shown, so it can't be switched off; otherwise the
    // item toggles between modes 1 and 3.
    if (m_state.Description().nSourceCount == 1 || m_nSourceMode == 2)
        return;
    if (m_nSourceMode == 1)
    {
        m_nSourceMode = 3;
        CLiveDlg::Instance().PostSourceOneShown(false);
    }
    else if (m_nSourceMode == 3)
    {
        m_nSourceMode = 1;
        CLiveDlg::Instance().PostSourceOneShown(true);
    }
}

void CLiveVideoWnd::OnSourceTwoItem()
{
    // The mirror case: mode 3 shows only the second source, so it stays, and the item toggles
    // between modes 1 and 2.
    if (m_state.Description().nSourceCount == 1 || m_nSourceMode == 3)
        return;
    if (m_nSourceMode == 1)
    {
        m_nSourceMode = 2;
        CLiveDlg::Instance().PostSourceTwoShown(false);
    }
    else if (m_nSourceMode == 2)
    {
        m_nSourceMode = 1;
        CLiveDlg::Instance().PostSourceTwoShown(true);
    }
}

void CLiveVideoWnd::OnSpeaker()
{
    if (!m_pSpeaker)
        return;
    // The old state doubles as the new mute flag: sound that was on becomes muted. It is read
    // before SetSoundLook updates the button.
    const bool bWasOn = m_pSpeaker->GetTag() == 1;
    SetSoundLook(!bWasOn);
    if (m_pVolume)
        m_pVolume->SetMuted(bWasOn);
    CLiveDlg::Instance().PostMute(bWasOn);
}

void CLiveVideoWnd::OnMultiPic()
{
    if (m_nSourceMode == 1)
        CLiveDlg::Instance().PostMultiPic();
}

// Above the volume button, centred on it, in screen coordinates.
RECT CLiveVideoWnd::VolumePanelRect() const
{
    RECT rc = {};
    CControlUI* pBtn = FindViewControl(L"BtnLiveVolume");
    // The empty rectangle returned here contains no point, so the hover tests that use it fail.
    if (!m_pVolume || !pBtn || !m_hHost)
        return rc;
    RECT rcPanel = {};
    ::GetWindowRect(m_pVolume->GetHWND(), &rcPanel);
    const int cx = rcPanel.right - rcPanel.left;
    const int cy = rcPanel.bottom - rcPanel.top;
    const RECT rcBtn = pBtn->GetPos();
    POINT pt = {(rcBtn.left + rcBtn.right) / 2, rcBtn.top};
    ::ClientToScreen(m_hHost, &pt);
    // With the button's centre at screen x 120 and a panel 40 wide, left is 101 and right 141.
    rc.left = pt.x - cx / 2 + 1;
    rc.right = rc.left + cx;
    rc.bottom = pt.y;
    rc.top = rc.bottom - cy;
    return rc;
}

void CLiveVideoWnd::OnVolumeEnter()
{
    CControlUI* pBtn = FindViewControl(L"BtnLiveVolume");
    if (!pBtn || !pBtn->IsEnabled())
        return;
    CloseMenu();
    if (!HostOrMainHasFocus() || !m_pVolume)
        return;
    const RECT rc = VolumePanelRect();
    ::MoveWindow(m_pVolume->GetHWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    ::ShowWindow(m_pVolume->GetHWND(), SW_SHOWNOACTIVATE);
}

void CLiveVideoWnd::OnVolumeLeave()
{
    if (!m_pVolume)
        return;
    POINT pt = {};
    ::GetCursorPos(&pt);
    const RECT rc = VolumePanelRect();
    CControlUI* pBar = FindViewControl(L"BtnContainer");
    // A cursor already over the panel keeps it open and starts the timer, which then watches for
    // it to leave.
    if (::PtInRect(&rc, pt) && pBar && m_pManager)
        m_pManager->SetTimer(pBar, kVolumeTimer, kVolumeMs);
    else
        HideVolumePanel();
}

void CLiveVideoWnd::OnVolumeTimer()
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    const RECT rc = VolumePanelRect();
    // Returning without killing the timer lets the next tick check again while the cursor stays on
    // the panel or the button.
    if (::PtInRect(&rc, pt) || IsOverControl(FindViewControl(L"BtnLiveVolume"), pt))
        return;
    HideVolumePanel();
    if (CControlUI* pBar = FindViewControl(L"BtnContainer"))
        if (m_pManager)
            m_pManager->KillTimer(pBar, kVolumeTimer);
}
