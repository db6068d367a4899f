// The add-member dialog's member rows under the pointer: the hover panel with
// its video and audio buttons, and dragging members between the pick lists
// and the selected list. A drag carries the members' keys by value in a
// registered format; any process can drop on the dialog, so a drop is read
// within its own bytes.
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <set>

#include <algorithm>
#include <memory>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "ControlUI.h"
#include "ListContainerElementUI.h"
#include "LumoraDropSource.h"
#include "LumoraDropTarget.h"
#include "PaintManagerUI.h"
#include "callmeeting/CallMeetingSelectedList.h"
#include "callmeeting/ConfAddMember.h"
#include "callmeeting/MemberDrag.h"
#include "callmeeting/PickRows.h"
#include "chatdlg/ChatMsgFields.h"
#include "log/AppLog.h"
#include "organization/ContactList.h"
#include "system/TextHelpers.h"

using namespace LumoraCore;

namespace {

const UINT kPanelLayout = 1973;
const int kPanelWidth = 30;
const int kPanelOpenWidth = 80;
// Distance from the row's right edge to the panel's left edge while closed. In a row 250 wide the
// panel starts at 215 and, being 30 wide, ends at 245.
const int kPanelRight = 35;
const int kPanelTop = 9;
const int kDragDistance = 10;
// Size of one key's slot in the drag data. PackDragKeys and UnpackDragKeys both step by it, so
// they must change together.
const size_t kDragKeyBytes = 64;
// With this limit the drag data is at most 4 + 255 * 64 = 16324 bytes.
const size_t kMaxDragKeys = 255;

// A null or hidden control contains no point, which lets callers test a list that was never
// created or isn't on show. PtInRect leaves out the right and bottom edges.
bool InRect(CControlUI* p, POINT pt)
{
    if (!p || !p->IsVisible())
        return false;
    const RECT rc = p->GetPos();
    return PtInRect(&rc, pt) != 0;
}

// Null and non-container controls both give null, so results can be tested once at the end of a
// lookup.
CControlUI* SubOf(CControlUI* p, LPCWSTR pszName)
{
    CContainerUI* pBox = dynamic_cast<CContainerUI*>(p);
    return pBox ? pBox->FindSubControl(pszName) : nullptr;
}

CControlUI* PanelOf(CControlUI* pRow) { return SubOf(pRow, L"MeetingOperate"); }

// Opens the panel to the left over its two buttons, or closes it back to its handle.
void OpenPanel(CControlUI* pPanel, bool bOpen)
{
    const int nWidth = bOpen ? kPanelOpenWidth : kPanelWidth;
    // The width tells whether the panel is already in the wanted state. Without this test each
    // repeated call would move it by another 50.
    if (pPanel->GetFixedWidth() != nWidth)
    {
        SIZE xy = pPanel->GetFixedXY();
        // The left edge moves by the difference of the widths, so the right edge stays put: 215
        // with width 30 and 165 with width 80 both end at 245.
        xy.cx += bOpen ? -(kPanelOpenWidth - kPanelWidth) : kPanelOpenWidth - kPanelWidth;
        pPanel->SetFixedXY(xy);
        pPanel->SetFixedWidth(nWidth);
    }
    if (CControlUI* pHover = SubOf(pPanel, L"BtnFuncHover"))
        pHover->SetVisible(!bOpen);
    if (CControlUI* pButtons = SubOf(pPanel, L"OperateBtn"))
        pButtons->SetVisible(bOpen);
}

// Class and name must both match. This keeps notifications from buttons and other controls out of
// the row hover handling.
bool IsPickRow(CControlUI* p)
{
    return p && wcscmp(p->GetClass(), L"ListContainerElementUI") == 0 &&
           wcscmp(p->GetName().GetData(), L"CallMeetingItem") == 0;
}

// The node's text is the member key, the same value AddRowMember uses. It travels as UTF-8 and is
// widened again by the drop methods before comparing.
std::string KeyOf(Node* pNode) { return ToUtf8(pNode->data().text.GetData()); }

}  // namespace

// ---- hover panel --------------------------------------------------------------------------

void CConfAddMember::SetRowCallButtons(CControlUI* pPanel, int nCallKinds)
{
    if (!pPanel)
        return;
    if (CControlUI* pVideo = SubOf(pPanel, L"BtnFuncVideoCall"))
    {
        pVideo->SetFixedWidth(30);
        if (CButtonUI* pButton = dynamic_cast<CButtonUI*>(pVideo))
            pButton->SetNormalImage(nCallKinds == 1 ? L"res='IDB_BTN_SIN_CALL_MEETING_VIDEO' restype='png'"
                                                    : L"res='IDB_BTN_CALL_MEETING_VIDEO' restype='png'");
        // Kind 0 shows only the phone button, 1 only the video button and 2 both. The image above
        // differs for kind 1, where the video button stands alone.
        pVideo->SetVisible(nCallKinds == 1 || nCallKinds == 2);
        // OnRowCallButton reads the member's node from the button's tag, so the panel must have
        // its own tag before this method is called.
        pVideo->SetTag(pPanel->GetTag());
    }
    if (CControlUI* pPhone = SubOf(pPanel, L"BtnFuncPhoneCall"))
    {
        pPhone->SetVisible(nCallKinds == 0 || nCallKinds == 2);
        pPhone->SetTag(pPanel->GetTag());
    }
}

CControlUI* CConfAddMember::LeftRow() const
{
    // Rows go when a list is filled again: only a row a pick list still holds counts.
    if (!m_pLeftRow)
        return nullptr;
    // The row may have come from either pick list. When neither holds it any more, the null result
    // makes the hover methods act as if no row had been left.
    for (CUIListDefineBase* pList : {static_cast<CUIListDefineBase*>(m_pContactList),
                                     static_cast<CUIListDefineBase*>(m_pArchList)})
        if (pList && pList->GetItemIndex(m_pLeftRow) >= 0)
            return m_pLeftRow;
    return nullptr;
}

void CConfAddMember::OnRowMouseEnter(CControlUI* pRow)
{
    CPickNode* pNode = PickNodeOf(pRow);
    CContainerUI* pRowBox = dynamic_cast<CContainerUI*>(pRow);
    if (!pNode || !pRowBox)
        return;
    // This test has to come before the one for an existing panel: the row left last still owns its
    // hidden panel, and the later test would return without showing it again.
    if (pRow == LeftRow())
    {
        // Back on the row left last, over its own panel for one: the panel as it was.
        if (CControlUI* pPanel = PanelOf(pRow))
        {
            pPanel->SetVisible(true);
            if (CControlUI* pButtons = SubOf(pPanel, L"OperateBtn"))
                pButtons->SetTag(reinterpret_cast<UINT_PTR>(static_cast<Node*>(pNode)));
            SetRowCallButtons(pPanel, pNode->item().nCallKinds);
            CControlUI* pHover = SubOf(pPanel, L"BtnFuncHover");
            // The handle's tag remembers whether the pointer had reached the handle, so the panel
            // comes back open or closed as it was.
            OpenPanel(pPanel, pHover && pHover->GetTag() != 0);
        }
        // Forgetting the row matters for the next leave, since OnRowMouseLeave does nothing for a
        // row that is still recorded as left.
        m_pLeftRow = nullptr;
        return;
    }
    if (PanelOf(pRow))
        return;
    // The layout resource is parsed only the first time; once the builder holds valid markup,
    // further panels are created from that.
    CControlUI* p = m_panelBuilder.GetMarkup()->IsValid()
                        ? m_panelBuilder.Create(nullptr, GetPaintManagerPtr())
                        : m_panelBuilder.Create(STRINGorID(kPanelLayout), L"xml", nullptr, GetPaintManagerPtr());
    CContainerUI* pPanel = dynamic_cast<CContainerUI*>(p);
    if (!pPanel)
    {
        // A layout whose root is no container can't serve as a panel. Deleting is also right when
        // creation gave null.
        delete p;
        return;
    }
    const RECT rc = pRow->GetPos();
    pPanel->SetFloat(true);
    // Measured from the row's left edge: a row 250 wide puts the panel at 215.
    pPanel->SetFixedXY({rc.right - rc.left - kPanelRight, kPanelTop});
    // The pointer is turned into Node* before it becomes a number because it is read back as
    // Node*. Storing the derived pointer's bits directly would rely on both having the same
    // address.
    pPanel->SetTag(reinterpret_cast<UINT_PTR>(static_cast<Node*>(pNode)));
    SetRowCallButtons(pPanel, pNode->item().nCallKinds);
    pRowBox->Add(pPanel);
}

void CConfAddMember::OnRowMouseLeave(CControlUI* pRow)
{
    if (!PickNodeOf(pRow))
        return;
    CControlUI* pLeft = LeftRow();
    if (pRow == pLeft)
        return;
    // Only the row left last keeps a hidden panel. When another row is left, the earlier row's
    // panel is removed, so panels don't pile up in the list.
    if (pLeft)
        if (CControlUI* pOld = PanelOf(pLeft))
            static_cast<CContainerUI*>(pLeft)->Remove(pOld);
    // The panel is hidden and not removed, since the pointer may only have moved from the row onto
    // the panel; OnRowMouseEnter then shows it again.
    if (CControlUI* pPanel = PanelOf(pRow))
    {
        pPanel->SetVisible(false);
        POINT pt = {};
        GetCursorPos(&pt);
        ScreenToClient(m_hWnd, &pt);
        const RECT rc = pPanel->GetPos();
        // With the pointer off the panel, the tag is cleared and the panel will return closed.
        // With the pointer still on it the tag stays, and an open panel returns open.
        if (!PtInRect(&rc, pt))
            if (CControlUI* pHover = SubOf(pPanel, L"BtnFuncHover"))
                pHover->SetTag(0);
    }
    m_pLeftRow = pRow;
}

// Records in the tag that the handle was reached, then opens the panel. A handle whose parent is
// not the panel is merely hidden.
void CConfAddMember::OnHoverButtonEnter(CControlUI* pHover)
{
    if (!pHover)
        return;
    pHover->SetTag(1);
    CControlUI* pPanel = pHover->GetParent();
    if (pPanel && pPanel->GetName() == L"MeetingOperate")
        OpenPanel(pPanel, true);
    else
        pHover->SetVisible(false);
}

void CConfAddMember::AddRowWithCallKind(Node* pNode, int nKind) { AddRowMember(pNode, nKind); }

void CConfAddMember::OnRowCallButton(CControlUI* pButton, int nKind)
{
    // Button, its strip, the panel, then the row.
    CControlUI* pRow = pButton;
    for (int i = 0; i < 3 && pRow; ++i)
        pRow = pRow->GetParent();
    // The climb can end at null or at some other control. The class check makes sure the button
    // really sat inside a list row before its tag is used as a node.
    if (pRow && wcscmp(pRow->GetClass(), L"ListContainerElementUI") == 0)
        AddRowWithCallKind(reinterpret_cast<Node*>(pButton->GetTag()), nKind);
    if (m_pBtnAddContact)
        m_pBtnAddContact->SetEnabled(CanAddSelection());
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(true);
}

// ---- dragging -----------------------------------------------------------------------------

CLIPFORMAT CConfAddMember::DragFormat()
{
    // Registering the same name gives the same number in every process, and the static keeps it
    // after the first call.
    static const CLIPFORMAT s_format = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"VelmoraConfMemberKeys"));
    return s_format;
}

std::vector<char> CConfAddMember::PackDragKeys(const std::vector<std::string>& keys)
{
    // The data is a 32-bit count followed by one 64-byte slot for each key, so two keys take 4 +
    // 128 = 132 bytes. Keys beyond the 255th are left out.
    const size_t n = std::min(keys.size(), kMaxDragKeys);
    std::vector<char> out(sizeof(uint32_t) + n * kDragKeyBytes, 0);
    const uint32_t dwCount = static_cast<uint32_t>(n);
    memcpy(out.data(), &dwCount, sizeof(dwCount));
    for (size_t i = 0; i < n; ++i)
        PutUtf8Field(out.data() + sizeof(uint32_t) + i * kDragKeyBytes, kDragKeyBytes,
                     FromUtf8(keys[i]).c_str());
    return out;
}

std::vector<std::string> CConfAddMember::UnpackDragKeys(const void* pData, size_t nSize)
{
    std::vector<std::string> keys;
    if (!pData || nSize < sizeof(uint32_t))
        return keys;
    uint32_t dwCount = 0;
    memcpy(&dwCount, pData, sizeof(dwCount));
    // Counts the whole slots that really arrived: 132 bytes hold two. A count of three in such
    // data rejects all of it, so no slot is read past the end, while surplus bytes after the
    // counted slots are ignored.
    const size_t nRoom = (nSize - sizeof(uint32_t)) / kDragKeyBytes;
    if (dwCount > kMaxDragKeys || dwCount > nRoom)
        return keys;
    const char* p = static_cast<const char*>(pData) + sizeof(uint32_t);
    for (uint32_t i = 0; i < dwCount; ++i)
        keys.push_back(FieldUtf8(p + i * kDragKeyBytes, kDragKeyBytes));
    return keys;
}

bool CConfAddMember::InSelectedList(POINT ptClient) const { return InRect(m_pSelectedList, ptClient); }

bool CConfAddMember::InPickList(POINT ptClient) const
{
    return InRect(m_pContactList, ptClient) || InRect(m_pArchList, ptClient);
}

// Remembers the press for two later uses: DragSourceAt measures the pointer's travel from it, and
// DragKeys looks for the row under it.
void CConfAddMember::OnButtonDown(POINT ptClient)
{
    m_ptDown = ptClient;
    m_bButtonDown = true;
}

std::vector<std::string> CConfAddMember::DragKeys(CUIListDefineBase* pList, POINT ptDown) const
{
    std::vector<std::string> keys;
    if (!pList)
        return keys;
    const std::set<int> sel = pList->GetSelectItems();
    bool bOnSelected = false;
    // A drag counts only if the press landed on a row that is selected. Otherwise the keys stay
    // empty and StartDrag carries nothing.
    for (int i : sel)
        if (InRect(pList->GetItemAt(i), ptDown))
            bOnSelected = true;
    if (!bOnSelected)
        return keys;
    for (int i : sel)
    {
        CControlUI* pRow = pList->GetItemAt(i);
        // The class is checked before the tag is taken as a node. Folders and rows with children
        // are then skipped, so dragging a department row brings none of its members.
        Node* pNode = pRow && wcscmp(pRow->GetClass(), L"ListContainerElementUI") == 0
                          ? reinterpret_cast<Node*>(pRow->GetTag())
                          : nullptr;
        if (pNode && !pNode->has_children() && !pNode->folder())
            keys.push_back(KeyOf(pNode));
    }
    return keys;
}

CUIListDefineBase* CConfAddMember::DragSourceAt(POINT ptClient)
{
    if (!m_bButtonDown || IsV4())
        return nullptr;
    // Ten units on either axis are enough: from a press at (100, 100), the point (109, 109) is no
    // drag yet but (110, 100) is.
    if (abs(ptClient.x - m_ptDown.x) < kDragDistance && abs(ptClient.y - m_ptDown.y) < kDragDistance)
        return nullptr;
    if (InPickList(ptClient))
    {
        // Source 0 is the contact list, 1 the organisation list and 2 the selected list.
        // AcceptsDropAt and DropAt judge the drop by this number. The list is looked up at the
        // pointer's present place, while DragKeys wants the press on a selected row of that same
        // list.
        m_nDragSource = m_pContactList && m_pContactList->IsVisible() ? 0 : 1;
        return m_nDragSource == 0 ? static_cast<CUIListDefineBase*>(m_pContactList) : m_pArchList;
    }
    if (InSelectedList(ptClient))
    {
        m_nDragSource = 2;
        return m_pSelectedList;
    }
    return nullptr;
}

// True means a source list was found, even when StartDrag then has no keys to carry.
bool CConfAddMember::CheckDragStart(POINT ptClient)
{
    CUIListDefineBase* pSource = DragSourceAt(ptClient);
    if (!pSource)
        return false;
    StartDrag(pSource);
    return true;
}

void CConfAddMember::StartDrag(CUIListDefineBase* pList)
{
    const std::vector<std::string> keys = DragKeys(pList, m_ptDown);
    // Cleared before the drag begins, so a further mouseenter starts no second one. It is also
    // cleared when there are no keys, and a new press is needed to try again.
    m_bButtonDown = false;
    if (keys.empty())
        return;
    const std::vector<char> bytes = PackDragKeys(keys);
    DoDragDropProc(DragFormat(), bytes.data(), bytes.size(), m_hWnd);
}

// Members from a pick list may land only inside the selected list, and members from the selected
// list only outside it. DropAt applies the same rule, so the two must be changed together.
bool CConfAddMember::AcceptsDropAt(POINT ptClient) const
{
    const bool bInside = InSelectedList(ptClient);
    return ((m_nDragSource == 0 || m_nDragSource == 1) && bInside) || (m_nDragSource == 2 && !bInside);
}

bool CConfAddMember::DropAt(POINT ptClient, const void* pData, size_t nSize)
{
    m_bButtonDown = false;
    const bool bInside = InSelectedList(ptClient);
    const std::vector<std::string> keys = UnpackDragKeys(pData, nSize);
    if (keys.empty())
    {
        wchar_t szLine[96];
        // The text takes at most 81 characters with a ten-digit size, which fits the buffer.
        swprintf(szLine, 96, L"[CConfAddMember::DropAt] a drop without member keys is ignored (%u bytes)",
                 static_cast<unsigned>(nSize));
        WriteConfLog(szLine);
        return false;
    }
    // The direction comes from m_nDragSource as DragSourceAt last set it; the data itself carries
    // keys only. A drop in the wrong place changes nothing and skips AfterDrop.
    if (m_nDragSource == 0 && bInside)
        DropFromContactList(keys);
    else if (m_nDragSource == 1 && bInside)
        DropFromArchList(keys);
    else if (m_nDragSource == 2 && !bInside)
        DropOutOfSelectedList(keys);
    else
        return false;
    AfterDrop();
    return true;
}

void CConfAddMember::AfterDrop()
{
    RefreshButtons();
    UpdateOkBySelection();
}

void CConfAddMember::DropFromContactList(const std::vector<std::string>& keys)
{
    IMemberEntryHost& host = EntryHost();
    for (const std::string& strKey : keys)
    {
        // Empty and one-byte keys are not looked up.
        if (strKey.size() <= 1)
            continue;
        std::unique_ptr<tagTImMemberInfo_Api> t(new tagTImMemberInfo_Api);
        memset(t.get(), 0, sizeof(*t));
        const int nFound = host.GetContactInfo(strKey.c_str(), *t);
        TCallMeetingMemberItem item;
        item.strKey = FromUtf8(strKey).c_str();
        const TContactState tState = host.GetContactState(strKey.c_str());
        item.nState = static_cast<int32_t>(tState.dwState);
        item.strStateImage = GetStateIconImage(item.nState);
        // Results 0 and 1 both mean there are no usable details. The member is then still added by
        // key and state, with name, type and call kinds as a new item has them.
        if (nFound != 0 && nFound != 1)
        {
            item.strName = host.GetContactShowName(*t).c_str();
            item.nContactType = static_cast<int32_t>(t->dwContactType);
            const TAccountInfo& a = t->tAccount;
            const bool bPhone = FieldUtf8(a.achExtNum, sizeof(a.achExtNum)).size() > 0 ||
                                FieldUtf8(a.achMobileNum, sizeof(a.achMobileNum)).size() > 0;
            // The same rule as in MemberOf, with an extension or a mobile number counting as a
            // phone.
            item.nCallKinds = item.nContactType == 1 ? (bPhone ? 2 : 1) : 0;
        }
        item.nPreferredKind = item.nCallKinds != 0 ? 1 : 2;
        m_pEntry->AddSelected(item);
    }
}

void CConfAddMember::DropFromArchList(const std::vector<std::string>& keys)
{
    for (const std::string& strKey : keys)
    {
        if (strKey.size() <= 1 || !m_pArchList)
            continue;
        // The organisation's own copy of the employee, as its row holds it.
        const std::wstring strWide = FromUtf8(strKey);
        CPickNode* pFound = nullptr;
        // Searches the rows the list holds now; a department not yet opened contributes none.
        // Without a match the member goes in as type 1, video only and without a name.
        for (int i = 0; i < m_pArchList->GetCount() && !pFound; ++i)
        {
            CPickNode* p = PickNodeOf(m_pArchList->GetItemAt(i));
            if (p && !p->folder() && strWide == p->data().text.GetData())
                pFound = p;
        }
        TCallMeetingMemberItem item;
        item.strKey = strWide.c_str();
        item.nContactType = 1;
        item.nCallKinds = 1;
        if (pFound)
        {
            item.strName = pFound->item().strName;
            item.nState = pFound->item().nState;
            item.nCallKinds = pFound->item().strPhone.IsEmpty() ? 1 : 2;
        }
        const TContactState tState = EntryHost().GetContactState(strKey.c_str());
        // A state of 0 from the host doesn't replace the one taken from the row, so the row's
        // value stands unless the host knows something better.
        if (tState.dwState != 0)
            item.nState = static_cast<int32_t>(tState.dwState);
        item.strStateImage = GetStateIconImage(item.nState);
        item.nPreferredKind = 1;
        m_pEntry->AddSelected(item);
    }
}

void CConfAddMember::DropOutOfSelectedList(const std::vector<std::string>& keys)
{
    if (!m_pSelectedList)
        return;
    for (const std::string& strKey : keys)
    {
        if (strKey.size() <= 1)
            continue;
        const std::wstring strWide = FromUtf8(strKey);
        for (int i = 0; i < m_pSelectedList->GetCount(); ++i)
        {
            Node* pNode = reinterpret_cast<Node*>(m_pSelectedList->GetItemAt(i)->GetTag());
            if (!pNode || strWide != pNode->data().text.GetData())
                continue;
            // The user's own row is matched but left in place. The search ends after the first
            // match either way, so row numbers shifted by a removal are not used again.
            if (!IsOwnEntry(pNode->data().text))
                RemoveSelectedRow(i);
            break;
        }
    }
}

LRESULT CConfAddMember::OnDragEnter(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    return 0;
}

LRESULT CConfAddMember::OnDragOver(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    AnswerDragOver(m_hWnd, wParam, lParam, [this](POINT pt) { return AcceptsDropAt(pt); });
    return 0;
}

LRESULT CConfAddMember::OnDrop(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    // The message carries the data's address in wParam and its size in bytes in lParam. The drop
    // point is not in the message and is read from the cursor.
    DropAt(CursorInClient(m_hWnd), reinterpret_cast<const void*>(wParam), static_cast<size_t>(lParam));
    return 0;
}

LRESULT CConfAddMember::OnDragLeave(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    return 0;
}

// ---- notifications ------------------------------------------------------------------------

bool CConfAddMember::NotifyRowsAndDrag(TNotifyUI& msg, CControlUI* pSender)
{
    // The notification carries the pointer's last position in the dialog.
    if (msg.sType == L"mouseenter" && (GetKeyState(VK_LBUTTON) & 0x8000) != 0)
        CheckDragStart(msg.ptMouse);
    // The press is tracked before the sender is checked, so drag state stays right even for
    // notifications without a sender. Both a row click and a button press count as the start.
    if (msg.sType == L"itemclick" || msg.sType == L"buttondown")
        OnButtonDown(msg.ptMouse);
    else if (msg.sType == L"buttonup")
        m_bButtonDown = false;
    if (!pSender || IsV4())
        return false;
    if (IsPickRow(pSender) && (msg.sType == L"mouseenter" || msg.sType == L"mouseleave"))
    {
        if (msg.sType == L"mouseenter")
            OnRowMouseEnter(pSender);
        else
            OnRowMouseLeave(pSender);
        return true;
    }
    if (msg.sType == L"mouseenter" && pSender->GetName() == L"BtnFuncHover")
    {
        OnHoverButtonEnter(pSender);
        return true;
    }
    if (msg.sType == L"click" && (pSender->GetName() == L"BtnFuncVideoCall" || pSender->GetName() == L"BtnFuncPhoneCall"))
    {
        // Kind 1 is video and 2 is phone, matching nPreferredKind in AddRowMember.
        OnRowCallButton(pSender, pSender->GetName() == L"BtnFuncVideoCall" ? 1 : 2);
        return true;
    }
    return false;
}
