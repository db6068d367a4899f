/*
 * Shows one conference member as a list row and keeps that row in step with its record.
 * SetMemberInfo throws away the children and builds them again from the record and the mode flags,
 * while Shows and ShowStatus compare a new record with the kept copy, so that a caller can skip
 * the rebuild or just change two button pictures. LayoutColumns then puts child i into column i,
 * so the order in which SetMemberInfo adds the children must match the indexes tested there.
 * DoEvent turns mouse events into selection and highlight and passes the rest to the list.
 */
#include "confctrl/ConfMemListItemUI.h"

#include "confctrl/ListRowEvents.h"

#include <cstring>

#include <cwchar>

#include "ButtonUI.h"
#include "ComboUI.h"
#include "HorizontalLayoutUI.h"
#include "LabelUI.h"
#include "ListLabelElementUI.h"
#include "PaintManagerUI.h"
#include "controls/PictureUI.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const int kAvatarSide = 32;
const int kIconSide = 22;
const int kNameWidth = 160;
const int kNameAreaMax = 265;
const int kButtonSide = 22;
const int kComboHeight = 30;
const int kDataOperWidth = 45;
const int kDataOperInfoWidth = 23;

const wchar_t kMicroOn[] = L"res='IDB_BTN_CONF_CTRL_MICRO_ON'  restype='png' source='0,0,22,22' dest='0,0,22,22'";
const wchar_t kMicroOff[] = L"res='IDB_BTN_CONF_CTRL_MICRO_OFF' restype='png' source='0,0,22,22' dest='0,0,22,22'";
const wchar_t kSpeakOn[] = L"res='IDB_BTN_CONF_CTRL_SPEAK_ON'  restype='png' source='0,0,22,22' dest='0,0,22,22'";
const wchar_t kSpeakOff[] = L"res='IDB_BTN_CONF_CTRL_SPEAK_OFF' restype='png' source='0,0,22,22' dest='0,0,22,22'";

// Pins the fixed, minimum and maximum size together. LayoutColumns opens the limits again before
// it gives a child its column.
void FixSize(CControlUI* p, int cx, int cy)
{
    p->SetFixedWidth(cx);
    p->SetMinWidth(cx);
    p->SetMaxWidth(cx);
    p->SetFixedHeight(cy);
    p->SetMinHeight(cy);
    p->SetMaxHeight(cy);
}

// Puts a floating child at a rectangle of window coordinates, now and for the parent's next layout pass.
CControlUI* CALLBACK MarkedForUpdate(CControlUI* p, LPVOID) { return p->IsUpdateNeeded() ? p : nullptr; }

// Returning null counts as no match, so the search goes on and the mark is cleared on every
// control it visits.
CControlUI* CALLBACK ClearUpdateMark(CControlUI* p, LPVOID)
{
    p->NeedUpdate(false);
    return nullptr;
}

// The fixed offset is relative to the parent, while SetPos takes window coordinates: with a parent
// at left 100 and a rectangle at left 115, the offset is 15. Both must describe the same place, or
// the next layout pass would move the child.
void Place(CControlUI* p, const RECT& rcParent, const RECT& rc)
{
    p->SetFixedXY({rc.left - rcParent.left, rc.top - rcParent.top});
    p->SetFixedWidth(rc.right - rc.left);
    p->SetFixedHeight(rc.bottom - rc.top);
    p->SetPos(rc);
}

// Example: a 22 by 22 box in a column at x 100, 80 wide, from top 0 to bottom 40 gives left 129,
// top 9, right 151, bottom 31. A column narrower than the box makes the offset negative, and the
// box juts out on both sides.
RECT Centred(int x, int w, int top, int bottom, int cx, int cy)
{
    const int l = x + (w - cx) / 2, t = top + (bottom - top - cy) / 2;
    return {l, t, l + cx, t + cy};
}

CListLabelElementUI* ComboItem(const wchar_t* pszKey)
{
    CListLabelElementUI* p = new CListLabelElementUI;
    p->SetText(LangText(pszKey));
    p->SetFixedHeight(kComboHeight);
    return p;
}
}  // namespace

// Role 6 is bits 2 and 4 together and has to be tested first, since the test for bit 2 would take
// it too. For other mixtures the order decides: 3 counts as manager and 5 as speaker. A role with
// none of the three bits reaches the last return.
const wchar_t* CConfMemListItemUI::RoleKey(uint32_t dwRole)
{
    if (dwRole == 6)
        return L"STRING_MGR_SPEAKER";
    if (dwRole & 2)
        return L"STRING_MGR";
    if (dwRole & 4)
        return L"STRING_SPEAKER";
    if (dwRole & 1)
        return L"STRING_AUDIENCE";
    return L"";
}

// bOn is the opposite of the record's flag: callers pass !bMute or !bQuiet.
const wchar_t* CConfMemListItemUI::DeviceImage(bool bMicro, bool bOn)
{
    if (bMicro)
        return bOn ? kMicroOn : kMicroOff;
    return bOn ? kSpeakOn : kSpeakOff;
}

CConfMemListItemUI::CConfMemListItemUI()
    : m_bManage(0), m_achE164{}, m_dwMcuId(0), m_dwMtId(0), m_emMtType(0), m_pAvatar(nullptr), m_pName(nullptr),
      m_pKindIcon(nullptr), m_pNameArea(nullptr), m_tShown(), m_bInCollaboration(0), m_bIsOperator(0),
      m_rcLaidBy()
{
}

// The child count rules out a row that was never built, whose zeroed record could otherwise equal
// an all-zero one. The record is compared byte by byte, so every field counts, the status
// included.
bool CConfMemListItemUI::Shows(const TConfMemberInfo& tInfo, bool bManage, bool bInCollaboration,
                               bool bIsOperator) const
{
    return GetCount() && m_bManage == (bManage ? 1 : 0) && m_bInCollaboration == (bInCollaboration ? 1 : 0) &&
           m_bIsOperator == (bIsOperator ? 1 : 0) && memcmp(&m_tShown, &tInfo, sizeof(tInfo)) == 0;
}

// The new record gets the old status before the comparison, so Shows can fail only over something
// other than the status. Example: a member who was on and is now muted passes, the microphone's
// tag 1 differs from the wanted 0, and the button gets the off picture and tag 0. On false nothing
// has been changed and the row still needs SetMemberInfo.
bool CConfMemListItemUI::ShowStatus(const TConfMemberInfo& tInfo, bool bManage, bool bInCollaboration,
                                    bool bIsOperator)
{
    TConfMemberInfo tShownState = tInfo;
    tShownState.tStatus = m_tShown.tStatus;
    if (!Shows(tShownState, bManage, bInCollaboration, bIsOperator))
        return false;
    // Stored before the mode is looked at, so that later comparisons use the newest status even in
    // a row that has no device buttons.
    m_tShown = tInfo;
    if (!m_bManage)
        return true;
    const bool bMute = tInfo.tStatus.bIsMute != 0, bQuiet = tInfo.tStatus.bIsQuiet != 0;
    // The tag holds the state now drawn, 1 for on and 0 for off, so a picture is replaced only
    // when its state really changes.
    if (m_pMicro && m_pMicro->GetTag() != (bMute ? 0u : 1u))
    {
        m_pMicro->SetNormalImage(DeviceImage(true, !bMute));
        m_pMicro->SetTag(bMute ? 0 : 1);
    }
    if (m_pSpeak && m_pSpeak->GetTag() != (bQuiet ? 0u : 1u))
    {
        m_pSpeak->SetNormalImage(DeviceImage(false, !bQuiet));
        m_pSpeak->SetTag(bQuiet ? 0 : 1);
    }
    return true;
}

// Can be called again on a row in use: the old children go first and every kept value is replaced.
// The children are only created here; their places come from the next LayoutColumns.
void CConfMemListItemUI::SetMemberInfo(const TConfMemberInfo& tInfo, bool bManage, bool bInCollaboration,
                                       bool bIsOperator)
{
    RemoveAll();
    // The information mode creates no device buttons, so the pointers must not go on naming the
    // ones just removed.
    m_pMicro = m_pSpeak = nullptr;
    // Without this, LayoutColumns could find the same widths as last time, return early and leave
    // the new children unplaced.
    m_vtLaidWidths.clear();
    m_bManage = bManage ? 1 : 0;
    m_tShown = tInfo;
    m_bInCollaboration = bInCollaboration ? 1 : 0;
    m_bIsOperator = bIsOperator ? 1 : 0;
    // Copies at most 32 characters into the 33 of the array. wcsncpy writes no terminator when the
    // source fills that room, hence the explicit zero on the next line.
    wcsncpy(m_achE164, tInfo.achE164, sizeof(m_achE164) / sizeof(m_achE164[0]) - 1);
    m_achE164[sizeof(m_achE164) / sizeof(m_achE164[0]) - 1] = 0;
    m_dwMcuId = tInfo.McuId;
    m_dwMtId = tInfo.MtID;
    m_emMtType = tInfo.m_emMtType;

    m_pAvatar = new CPictureUI;
    m_pAvatar->SetFloat(true);
    m_pAvatar->SetFixedWidth(kAvatarSide);
    m_pAvatar->SetFixedHeight(kAvatarSide);
    m_pAvatar->SetMaxWidth(kAvatarSide);
    m_pAvatar->SetShowDefault(true);
    m_pAvatar->SetPicName(tInfo.achXMPP);
    m_pKindIcon = new CLabelUI;
    m_pKindIcon->SetFloat(true);
    m_pKindIcon->SetFixedWidth(kIconSide);
    m_pKindIcon->SetFixedHeight(kIconSide);
    m_pKindIcon->SetMaxWidth(kIconSide);
    // Sending dual wins over the terminal type: a member of type 1 that sends dual gets the dual
    // icon and keeps the normal avatar.
    if (tInfo.bSendDual)
        m_pKindIcon->SetBkImage(L"res='IDB_ICON_CONF_DUAL' restype='png'");
    else if (tInfo.m_emMtType == 1)
    {
        m_pAvatar->SetUserType(2);
        m_pAvatar->SetBkImage(L"res='IDB_ICON_CONT_TELE_AVATAR' restype='png'");
        m_pKindIcon->SetBkImage(L"res='IDB_ICON_CONF_TYPE_TELE' restype='png'");
    }

    m_pName = new CLabelUI;
    m_pName->SetName(L"EditConfMembName");
    m_pName->SetFloat(true);
    m_pName->SetFixedWidth(kNameWidth);
    m_pName->SetText(tInfo.achName);
    // The label cuts long names with an ellipsis, so the full name is offered as a tooltip.
    m_pName->SetToolTip(tInfo.achName);
    m_pName->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    m_pName->SetAttribute(L"endellipsis", L"true");

    m_pNameArea = new CHorizontalLayoutUI;
    m_pNameArea->SetFloat(true);
    m_pNameArea->SetMaxWidth(kNameAreaMax);
    m_pNameArea->SetMinWidth(kNameWidth);
    m_pNameArea->Add(m_pAvatar);
    m_pNameArea->Add(m_pName);
    m_pNameArea->Add(m_pKindIcon);
    // The name area must be the first child: LayoutColumns takes its left edge as the start of all
    // columns and reaches the avatar, name and icon through their own pointers.
    Add(m_pNameArea);

    if (bManage)
    {
        const bool bMute = tInfo.tStatus.bIsMute != 0, bQuiet = tInfo.tStatus.bIsQuiet != 0;
        CButtonUI* pMicro = new CButtonUI;
        pMicro->SetName(L"OptItemMicro");
        pMicro->SetNormalImage(DeviceImage(true, !bMute));
        // ShowStatus reads this tag to learn which picture is drawn, so picture and tag must be
        // set as a pair.
        pMicro->SetTag(bMute ? 0 : 1);
        FixSize(pMicro, kButtonSide, kButtonSide);
        CButtonUI* pSpeak = new CButtonUI;
        pSpeak->SetName(L"OptItemSpeak");
        pSpeak->SetNormalImage(DeviceImage(false, !bQuiet));
        pSpeak->SetTag(bQuiet ? 0 : 1);
        FixSize(pSpeak, kButtonSide, kButtonSide);
        m_pMicro = pMicro;
        m_pSpeak = pSpeak;

        CComboUI* pRole = new CComboUI;
        pRole->SetName(L"CombItemRole");
        pRole->SetAttribute(L"enablescrollwheel", L"false");
        pRole->SetMaxHeight(kComboHeight);
        pRole->SetFixedHeight(kComboHeight);
        pRole->SetAttribute(L"textpadding", L"10,0,5,0");
        pRole->SetNormalImage(L"res='IDB_DEFAULT_EDIT' restype='png' corner='6,0,6,0' xtile='true'");
        pRole->SetDisabledImage(L"res='IDB_DISABLED_DEFAULT_EDIT' restype='png' corner='6,0,6,0'");
        pRole->SetAttribute(L"arrowimage", L"res='IDB_PUBLIC_COMBOX_BTN' restype='png' source='0,0,132,30'");
        // The chosen role is drawn in the box itself, which the list's selected colour would hide.
        pRole->SetAttribute(L"itemtextcolor", L"#FF333333");
        pRole->SetAttribute(L"itemselectedtextcolor", L"#FF333333");
        pRole->SetAttribute(L"itemhottextcolor", L"#FF333333");
        // Only a video terminal (or kind 2) can take the chair.
        const bool bChairItem = tInfo.m_emMtType == 0 || tInfo.m_emMtType == 2;
        if (bChairItem)
            pRole->Add(ComboItem(L"STRING_MGR"));
        pRole->Add(ComboItem(L"STRING_SPEAKER"));
        pRole->Add(ComboItem(L"STRING_AUDIENCE"));
        // The index depends on the entries added above: with the manager entry, speaker is 1 and
        // audience 2; without it they are 0 and 1. It stays -1 for a role with no known bit, and
        // then nothing is selected.
        int nSel = -1;
        if (tInfo.dwRole == 6)
        {
            // The combined entry exists only in the row of a member who holds both roles. It goes
            // in at the top, which moves the other entries down by one.
            pRole->AddAt(ComboItem(L"STRING_MGR_SPEAKER"), 0);
            nSel = 0;
        }
        else if (tInfo.dwRole & 2)
            nSel = 0;
        else if (tInfo.dwRole & 4)
            nSel = bChairItem ? 1 : 0;
        else if (tInfo.dwRole & 1)
            nSel = bChairItem ? 2 : 1;
        if (nSel >= 0)
            pRole->SelectItem(nSel);

        CButtonUI* pDataOper = new CButtonUI;
        pDataOper->SetName(L"BtnItemDataOper");
        FixSize(pDataOper, kDataOperWidth, kButtonSide);
        // Outside a collaboration the button is hidden but still added, because leaving it out
        // would move BtnItemDown from index 5 to 4 and into the wrong column.
        if (bInCollaboration)
        {
            pDataOper->SetNormalImage(
                bIsOperator ? L"res='IDB_BTN_CONF_CTRL_DATA_OPER_ON_MGR'  restype='png' source='0,0,45,22' dest='0,0,45,22'"
                            : L"res='IDB_BTN_CONF_CTRL_DATA_OPER_OFF_MGR' restype='png' source='0,0,45,22' dest='0,0,45,22'");
            pDataOper->SetTag(bIsOperator ? 1 : 0);
        }
        else
            pDataOper->SetVisible(false);

        CButtonUI* pDown = new CButtonUI;
        pDown->SetName(L"BtnItemDown");
        pDown->SetNormalImage(L"res='IDB_BTN_CONF_CTRL_CALL_DOWN' restype='png' source='0,0,22,22' dest='0,0,22,22'");
        FixSize(pDown, kButtonSide, kButtonSide);

        // This order gives the controls the child indexes 1 to 5, after the name area at 0.
        for (CControlUI* p : {static_cast<CControlUI*>(pMicro), static_cast<CControlUI*>(pSpeak),
                              static_cast<CControlUI*>(pRole), static_cast<CControlUI*>(pDataOper),
                              static_cast<CControlUI*>(pDown)})
        {
            p->SetFloat(true);
            Add(p);
        }
    }
    else
    {
        // The information mode has three children in all: the name area, the role label at index 1
        // and the data label at index 2.
        CLabelUI* pRole = new CLabelUI;
        pRole->SetName(L"LabItemRole");
        pRole->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pRole->SetText(LangText(RoleKey(tInfo.dwRole)));
        CLabelUI* pDataOper = new CLabelUI;
        pDataOper->SetName(L"LbItemDataOper");
        FixSize(pDataOper, kDataOperInfoWidth, kButtonSide);
        pDataOper->SetBkImage(
            bIsOperator ? L"res='IDB_BTN_CONF_CTRL_DATA_OPER_ON'  restype='png' source='0,0,23,22' dest='0,0,23,22'"
                        : L"res='IDB_BTN_CONF_CTRL_DATA_OPER_OFF' restype='png' source='0,0,23,22' dest='0,0,23,22'");
        pDataOper->SetVisible(bInCollaboration);
        pRole->SetFloat(true);
        pDataOper->SetFloat(true);
        Add(pRole);
        Add(pDataOper);
    }

    SetFixedWidth(ROW_WIDTH);
    // The list body shares its height among rows without a fixed one, past their maximum.
    SetFixedHeight(ROW_HEIGHT);
    SetMinHeight(ROW_HEIGHT);
    SetMaxHeight(ROW_HEIGHT);
}

// Both ids are written even when the result is false, so a caller has to test the result before it
// uses them.
bool CConfMemListItemUI::GetLabel(uint32_t& dwMcuId, uint32_t& dwMtId) const
{
    dwMcuId = m_dwMcuId;
    dwMtId = m_dwMtId;
    return m_dwMcuId != 0 && m_dwMtId != 0;
}

// Works from left to right, each column starting where the one before ended. It needs a row that
// SetMemberInfo has built; an empty row or missing widths leave everything as it is.
void CConfMemListItemUI::LayoutColumns(const int* pWidths, int nCount)
{
    if (nCount <= 0 || !pWidths || GetCount() == 0)
        return;
    const RECT rcRow = GetPos();
    CControlUI* pFirst = GetItemAt(0);
    RECT rcFirst = pFirst->GetPos();
    if (pFirst->IsFloat() && !IsRectEmpty(&rcRow))
    {
        // Placed before in a row that has its place: the child's offset in the row holds. Its rectangle does
        // not: the list moves a row that is out of sight without its children, and columns taken from there
        // put them thousands of pixels away.
        const SIZE szXY = pFirst->GetFixedXY();
        // The old rectangle's position may be stale, but its height still holds, as only the
        // difference of its edges is used. An empty rectangle falls back to the fixed height.
        const int h = rcFirst.bottom > rcFirst.top ? rcFirst.bottom - rcFirst.top : pFirst->GetFixedHeight();
        rcFirst = {rcRow.left + szXY.cx, rcRow.top + szXY.cy, rcRow.left + szXY.cx + pFirst->GetFixedWidth(),
                   rcRow.top + szXY.cy + h};
    }
    // Children built again in a row that keeps its place have none yet: they start at the row's corner.
    else if (rcFirst.left == rcFirst.right && rcFirst.top == rcFirst.bottom)
        rcFirst = {rcRow.left, rcRow.top, rcRow.left, rcRow.top};
    int x = rcFirst.left;
    const int top = rcFirst.top;
    int bottom = rcFirst.bottom;
    // Not laid out yet: centre in the height the row will have.
    if (top == bottom)
        bottom = top + GetMinHeight();
    // Taken relative to the row, so a row that only moved counts as unchanged: a first child at
    // offset 0,0 with height 40 gives 0, 0, 0, 40 whether the row is at top 80 or at 120.
    const RECT rcBy = {rcFirst.left - rcRow.left, top - rcRow.top, 0, bottom - top};
    std::vector<int> vtWidths(pWidths, pWidths + nCount);
    if (vtWidths == m_vtLaidWidths && memcmp(&rcBy, &m_rcLaidBy, sizeof(rcBy)) == 0)
        return;
    // The swap leaves the old widths in vtWidths, so the code below reads pWidths instead.
    m_vtLaidWidths.swap(vtWidths);
    m_rcLaidBy = rcBy;
    // Every child gets its place here; the marks the size setters leave on the row and its containers would
    // make the next paint search the whole tree once per row, over a thousand rows.
    const bool bWasMarked = FindControl(MarkedForUpdate, nullptr, FIND_ALL) != nullptr;
    // Stops at the shorter of the two counts; children beyond the given widths keep their place.
    for (int i = 0; i < GetCount() && i < nCount; ++i)
    {
        CControlUI* pChild = GetItemAt(i);
        const int w = pWidths[i], r = x + w;
        pChild->SetFloat(true);
        RECT rc = {x, top, r, bottom};
        if (i == 0)
        {
            // Example for a row 40 high and a first column from 0 to 265: the 32 pixel pictures
            // run from 4 to 36, the avatar from 15 to 47, the name from 47 to 218 and the icon
            // from 228 to 260.
            const int g = top + (bottom - top - kAvatarSide) / 2;
            // The area first, so its own pass does not move the children placed after it.
            Place(pChild, rcRow, rc);
            const RECT rcAvatar = {x + 15, g, x + 47, g + kAvatarSide};
            const RECT rcName = {x + 47, g, r - 47, g + kAvatarSide};
            const RECT rcIcon = {r - 37, g, r - 5, g + kAvatarSide};
            Place(m_pAvatar, rc, rcAvatar);
            Place(m_pName, rc, rcName);
            Place(m_pKindIcon, rc, rcIcon);
        }
        else
        {
            // In manage mode 1 and 2 are the device buttons and 5 is BtnItemDown, all of them
            // square.
            if (m_bManage && (i == 1 || i == 2 || i == 5))
                rc = Centred(x, w, top, bottom, kButtonSide, kButtonSide);
            else if (m_bManage && i == 3)
            {
                // The role box fills its column's width and is 32 high: in a height of 40 it
                // starts at 3, since 7 / 2 is rounded down, and ends at 35.
                const int t = top + (bottom - top - 33) / 2;
                rc = {x, t, r, t + 32};
            }
            else if (m_bManage && i == 4)
                rc = Centred(x, w, top, bottom, kDataOperWidth, kButtonSide);
            else if (!m_bManage && i == 2)
                rc = Centred(x, w, top, bottom, kDataOperInfoWidth, kButtonSide);
            // The size limits of the build would otherwise clamp the column's rectangle.
            pChild->SetMinWidth(0);
            pChild->SetMaxWidth(9999);
            pChild->SetMinHeight(0);
            pChild->SetMaxHeight(9999);
            Place(pChild, rcRow, rc);
        }
        x = r;
    }
    // Marks are wiped only when there were none at the start. If one was there, it stands for a
    // layout still to be done, and wiping it would lose that.
    if (!bWasMarked)
        FindControl(ClearUpdateMark, nullptr, FIND_ALL);
}

// The shared row handler goes first, and what it takes never reaches the switch. A press of either
// mouse button selects the row.
void CConfMemListItemUI::DoEvent(TEventUI& event)
{
    IListOwnerUI* pOwner = GetOwner();
    if (HandleCommonRowEvent(this, event))
        return;
    switch (event.Type)
    {
    case EVT_BUTTONDOWN:
    case EVT_RBUTTONDOWN:
        if (IsEnabled())
        {
            // The notification is sent before Select is called, so the order matters to anything
            // that handles itemclick.
            if (m_pManager)
                m_pManager->SendNotify(this, L"itemclick");
            Select();
            Invalidate();
        }
        return;
    case EVT_BUTTONUP:
    case EVT_MOUSEMOVE:
        // Swallowed here, so neither the list nor the base class gets these two events from the
        // row.
        return;
    case EVT_MOUSEENTER:
        if (IsEnabled())
        {
            m_uButtonState |= STATE_HOT;
            Invalidate();
        }
        return;
    case EVT_MOUSELEAVE:
        // Does not ask whether the row is enabled, so one that was disabled under the mouse still
        // loses its highlight.
        if (m_uButtonState & STATE_HOT)
        {
            m_uButtonState &= ~STATE_HOT;
            Invalidate();
        }
        return;
    default:
        break;
    }
    // Whatever is left goes to the list that owns the row, or to the plain control handling while
    // the row is in no list.
    if (pOwner)
        pOwner->DoEvent(event);
    else
        CControlUI::DoEvent(event);
}
