// The older platform's create dialog: the address book and the member list,
// the search, the typed address and dragging between the lists.
#include <winsock2.h>

#include <cstring>
#include <set>

#include "ControlUI.h"
#include "EditUI.h"
#include "ListContainerElementUI.h"
#include "LumoraDropSource.h"
#include "LumoraDropTarget.h"
#include "StrConv.h"
#include "callmeeting/CallMeetingLogic.h"
#include "callmeeting/ConfAddMember.h"
#include "callmeeting/MemberDrag.h"
#include "callmeeting/MemberEntry.h"
#include "callmeeting/NotifySender.h"
#include "callmeeting/V4CallMeetingDlg.h"
#include "callmeeting/V4CallMeetingText.h"
#include "chatdlg/ChatMsgFields.h"
#include "v4/V4ContactList.h"
#include "log/AppLog.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

// How long the tip for a full member list or a missing address stays, handed to ShowErrorTip as
// its period.
const UINT kV4lTipPeriod = 3000;
// 12698049 is 0xC1C1C1, a light grey. Its three colour bytes are equal, so the red and blue order
// does not matter. Text that the user types is set back to colour 0 when the box gets the focus.
const DWORD kV4lHintColour = 12698049;
// Pixels the pointer must move along one axis before a press counts as a drag; see DragSourceAt.
const int kV4lDragDistance = 10;
// The characters OnTypedChanged leaves in the typed address. The space at the end is part of the
// set, so a space inside the text survives.
const wchar_t kV4lTypedChars[] = L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@_(),-;*+#. ";

// A control missing from the layout reads as an empty string, so callers need no null check of
// their own.
CUIString V4lText(const CControlUI* p) { return p ? CUIString(p->GetText().GetData()) : CUIString(); }

// Works on a copy because Trim changes the string it is called on, and the caller's string must
// stay as it was.
CUIString V4lTrim(const CUIString& s)
{
    CUIString t = s;
    t.Trim();
    return t;
}

// A hidden or missing control is never hit. PtInRect leaves out the right and bottom edges: with a
// left of 0 and a right of 100, x = 99 is inside and x = 100 is not.
bool V4lInRect(const CControlUI* p, POINT pt)
{
    if (!p || !p->IsVisible())
        return false;
    const RECT rc = p->GetPos();
    return PtInRect(&rc, pt) != FALSE;
}

// A row carries its tree node as a pointer in its tag. The class name is compared first because
// the tag of another kind of control need not be a pointer; such a control, or a null row, gives
// null.
Node* V4lNodeOfRow(CControlUI* pRow)
{
    return pRow && wcscmp(pRow->GetClass(), L"ListContainerElementUI") == 0 ? reinterpret_cast<Node*>(pRow->GetTag())
                                                                             : nullptr;
}

// Tells whether a member key is the logged-in account. With no account known nothing matches, so
// no row is then protected from removal.
bool V4lIsOwnKey(const CUIString& strKey)
{
    const std::wstring strOwn = CCallMeetingLogic::Instance().GetV4LoginAccount();
    return !strOwn.empty() && strOwn == static_cast<const wchar_t*>(strKey);
}

}  // namespace

// ---- shared with the dialog's other files ---------------------------------------------

bool FindV4Contact(int nKind, const CUIString& strKey, TV4ContactInfo& tOut)
{
    // Without this check an empty key would match the first entry whose field is blank.
    if (strKey.IsEmpty())
        return false;
    for (const TV4ContactInfo& t : CCallMeetingLogic::Instance().GetV4Contacts())
    {
        const std::wstring strField = nKind == 0   ? FieldText(t.achIp)
                                      : nKind == 1 ? FieldText(t.achNumber)
                                                   : FieldText(t.achAlias);
        if (strField == static_cast<const wchar_t*>(strKey))
        {
            tOut = t;
            return true;
        }
    }
    return false;
}

// Turns a member's alias into the string to call: the entry's number if it has one, else its IP.
// An alias that is not in the book, or whose entry has neither, comes back unchanged, which is how
// typed addresses pass through.
CUIString V4CallString(const CUIString& strAlias)
{
    TV4ContactInfo t;
    if (FindV4Contact(2, strAlias, t))
    {
        if (t.achNumber[0])
            return FieldText(t.achNumber).c_str();
        if (t.achIp[0])
            return FieldText(t.achIp).c_str();
    }
    return strAlias;
}

// dwIp is in network byte order, as inet_ntoa expects: on a little-endian machine 0x0100007F gives
// 127.0.0.1. The result lies in a buffer that Winsock reuses, so it is converted to a string of
// our own at once.
CUIString V4IpText(uint32_t dwIp)
{
    in_addr a;
    a.s_addr = dwIp;
    return CUIString(FromUtf8(inet_ntoa(a)).c_str());
}

// Builds a list entry for a call address, taking the whole book entry when one matches. Otherwise
// the entry is made from the address alone. False means that a number or alias address had no
// text.
bool V4EntryOfAddress(const TMtCallAddr& tAddr, TV4ContactInfo& tOut)
{
    memset(&tOut, 0, sizeof(tOut));
    const int nKind = tAddr.dwType == emCallAddrIp ? 0 : tAddr.dwType == emCallAddrE164 ? 1 : 2;
    const CUIString strKey = nKind == 0 ? V4IpText(tAddr.dwIp) : CUIString(FieldText(tAddr.achAlias).c_str());
    // An IP address does not end here: even dwIp 0 becomes the text 0.0.0.0.
    if (strKey.IsEmpty())
        return false;
    if (FindV4Contact(nKind, strKey, tOut))
        return true;
    // The failed lookup left tOut zeroed, so just the fields written below are filled. The alias
    // is set for each kind because the lists look members up by it; an IP address thus ends up in
    // both achIp and achAlias.
    const std::wstring w = static_cast<const wchar_t*>(strKey);
    if (nKind == 0)
        PutUtf8Field(tOut.achIp, w);
    else if (nKind == 1)
        PutUtf8Field(tOut.achNumber, w);
    PutUtf8Field(tOut.achAlias, w);
    return true;
}

// The lists share the drag format of CConfAddMember, whose PackDragKeys and UnpackDragKeys also
// shape the data that StartDrag sends and DropAt reads.
CLIPFORMAT V4DragFormat() { return CConfAddMember::DragFormat(); }

// ---- filling and the buttons' states ---------------------------------------------------

void CV4CallMeetingDlg::FillContactList()
{
    const TV4ContactList& book = CCallMeetingLogic::Instance().GetV4Contacts();
    if (m_pContactTip)
    {
        if (book.empty())
            m_pContactTip->SetText(LangText(L"STRING_CONTACT_LIST_IS_EMPTY"));
        else
            m_pContactTip->SetVisible(false);
    }
    if (!m_pContactList)
        return;
    for (const TV4ContactInfo& t : book)
        m_pContactList->AddContactItem(t);
}

// True as soon as one selected contact is not yet a member and the member list has room. It is
// more than a query: on success it also hides the error tip and stops its timer, so calling it
// changes what the user sees.
bool CV4CallMeetingDlg::CanAddSelected()
{
    if (!m_pContactList || !m_pSelectedList)
        return false;
    for (int i : m_pContactList->GetSelectItems())
    {
        Node* pNode = V4lNodeOfRow(m_pContactList->GetItemAt(i));
        if (!pNode)
            continue;
        // The member key is the node's text. With the list at kMaxSelected this fails for each
        // row, and the add button goes grey.
        if (m_pSelectedList->GetCount() < static_cast<int>(CMemberEntry::kMaxSelected) &&
            !m_pSelectedList->FindItemNode(pNode->data().text.GetData()))
        {
            if (m_pErrorTip)
            {
                m_pErrorTip->SetVisible(false);
                GetPaintManagerPtr()->KillTimer(m_pErrorTip, V4_CALL_MEETING_TIP_TIMER);
            }
            return true;
        }
    }
    return false;
}

bool CV4CallMeetingDlg::IsOwnMember(int nIndex) const
{
    if (!m_pSelectedList)
        return false;
    Node* pNode = V4lNodeOfRow(m_pSelectedList->GetItemAt(nIndex));
    return pNode && V4lIsOwnKey(pNode->data().text.GetData());
}

// The own account alone cannot be removed, so the button is off when it is the single selected
// row. Selected together with others the button stays on, because OnDelContact skips the own row
// itself.
bool CV4CallMeetingDlg::CanRemoveSelected()
{
    if (!m_pSelectedList)
        return false;
    const std::set<int> sel = m_pSelectedList->GetSelectItems();
    if (sel.size() == 1 && IsOwnMember(*sel.begin()))
        return false;
    return !sel.empty() && m_pSelectedList->GetCount() > 0;
}

void CV4CallMeetingDlg::RefreshButtons()
{
    if (m_pBtnDelContact)
        m_pBtnDelContact->SetEnabled(CanRemoveSelected());
    if (m_pBtnAddContact)
        m_pBtnAddContact->SetEnabled(CanAddSelected());
}

// Call this before adding a member: when the list is full it shows the limit tip as well as
// returning true. A missing list counts as not full, and AddMemberEntry then does nothing.
bool CV4CallMeetingDlg::MemberListFull()
{
    if (!m_pSelectedList || m_pSelectedList->GetCount() < static_cast<int>(CMemberEntry::kMaxSelected))
        return false;
    ShowErrorTip(LangText(L"STRING_ALREADY_REACH_CONF_MEMBER_LIMIT"), kV4lTipPeriod);
    return true;
}

void CV4CallMeetingDlg::AddMemberEntry(const TV4ContactInfo& tEntry)
{
    if (m_pSelectedList)
        m_pSelectedList->AddContactItem(tEntry);
}

// ---- adding and removing ------------------------------------------------------------------

void CV4CallMeetingDlg::AddSelectedContacts()
{
    if (!m_pContactList || !m_pSelectedList)
        return;
    const TV4ContactList& book = CCallMeetingLogic::Instance().GetV4Contacts();
    for (int i : m_pContactList->GetSelectItems())
    {
        // The row number serves as the book index, so list and book must be in the same order. A
        // row beyond the end of the book is skipped.
        if (i < 0 || static_cast<size_t>(i) >= book.size())
            continue;
        const CUIString strKey = FieldText(book[static_cast<size_t>(i)].achAlias).c_str();
        if (m_pSelectedList->FindItemNode(strKey))
            continue;
        // Checked after the duplicate test, so the limit tip appears only when a new member is
        // really turned away. Contacts added before the limit was reached stay.
        if (MemberListFull())
            break;
        AddMemberEntry(book[static_cast<size_t>(i)]);
    }
}

// Adds an address typed by hand. Text that ParseCallAddr refuses is dropped without a tip. The
// parsed type decides whether the text also goes into the IP or the number field; the alias gets
// it in each case, as the key of the new row.
void CV4CallMeetingDlg::AddTypedMember(const CUIString& strText)
{
    TMtCallAddr tAddr;
    memset(&tAddr, 0, sizeof(tAddr));
    if (!CCallMeetingLogic::ParseCallAddr(strText, tAddr))
        return;
    if (MemberListFull())
        return;
    TV4ContactInfo t;
    memset(&t, 0, sizeof(t));
    const std::wstring w = static_cast<const wchar_t*>(strText);
    if (tAddr.dwType == emCallAddrIp)
        PutUtf8Field(t.achIp, w);
    else if (tAddr.dwType == emCallAddrE164)
        PutUtf8Field(t.achNumber, w);
    PutUtf8Field(t.achAlias, w);
    AddMemberEntry(t);
}

// A hidden contact list adds nothing, even if rows in it are still selected. The add button goes
// off afterwards because the selection has just been taken over; the next click or selection in
// the list works its state out again.
void CV4CallMeetingDlg::OnAddContact()
{
    if (m_pContactList && m_pContactList->IsVisible())
        AddSelectedContacts();
    if (m_pBtnAddContact)
        m_pBtnAddContact->SetEnabled(false);
    if (m_pBtnVideoCall)
        m_pBtnVideoCall->SetEnabled(true);
}

void CV4CallMeetingDlg::OnDelContact()
{
    if (m_pSelectedList)
    {
        // A copy of the selection, so removing rows cannot disturb the loop.
        const std::set<int> sel = m_pSelectedList->GetSelectItems();
        bool bOwnKept = false;
        // Goes from the highest row down, because removing a row moves up those below it. With
        // rows 1, 3 and 5 selected, 5 goes first and 1 and 3 keep their numbers; upwards, removing
        // 1 would turn 3 into 2.
        for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        {
            // Spares one row of the own account. Once bOwnKept is set, a further row with the same
            // key is removed like any other.
            if (!bOwnKept && IsOwnMember(*it))
            {
                bOwnKept = true;
                continue;
            }
            if (Node* pNode = V4lNodeOfRow(m_pSelectedList->GetItemAt(*it)))
                m_pSelectedList->RemoveNode(pNode);
        }
    }
    RefreshButtons();
}

// Handles an activated row as a toggle: a key that is already a member is removed, unless it is
// the own account; otherwise contacts are added. Returns false when the row has no node, so the
// notification counts as not handled.
bool CV4CallMeetingDlg::OnItemActivate(CControlUI* pRow)
{
    CContainerUI* pBox = dynamic_cast<CContainerUI*>(pRow);
    CControlUI* pName = pBox ? pBox->FindSubControl(L"ContactName") : nullptr;
    CControlUI* pIcon = pBox ? pBox->FindSubControl(L"ContactIcon") : nullptr;
    // The node pointer is taken from the icon's tag when the row has an icon, else from the row's
    // own tag.
    Node* pNode = pIcon ? reinterpret_cast<Node*>(pIcon->GetTag()) : V4lNodeOfRow(pRow);
    if (!pNode || !m_pSelectedList)
        return false;
    const CUIString strKey = pNode->data().text.GetData();
    // The tag of the name label is a mark set in the other branch. A row that carries it goes to
    // adding even when its key is already a member.
    if ((!pName || pName->GetTag() == 0) && m_pSelectedList->FindItemNode(strKey))
    {
        if (!V4lIsOwnKey(strKey))
            m_pSelectedList->RemoveContactItem(strKey);
    }
    else
    {
        // This adds the whole selection of the contact list, not just the activated row.
        AddSelectedContacts();
        if (pName)
            pName->SetTag(1);
    }
    RefreshButtons();
    return true;
}

// ---- search and typed address ----------------------------------------------------------------

void CV4CallMeetingDlg::SetPlaceholder(CEditUI* pEdit, const wchar_t* pszKey, bool bTooltip)
{
    if (!pEdit)
        return;
    pEdit->SetText(LangText(pszKey));
    if (bTooltip)
        pEdit->SetToolTip(LangText(pszKey));
    pEdit->SetTextColor(kV4lHintColour);
}

// Searches the book for the trimmed text, or leaves search mode when the box is empty or shows its
// hint. A hit shows the list and hides the tip; a miss shows the no-match tip and leaves the
// list's visibility alone.
void CV4CallMeetingDlg::SearchContacts()
{
    CCallMeetingLogic& logic = CCallMeetingLogic::Instance();
    const CUIString strKey = V4lTrim(V4lText(m_pEditSearch));
    if (!strKey.IsEmpty() && strKey != CUIString(LangText(L"STRING_PLEASE_ENTER_NUM_CHARS")))
    {
        // Search mode is switched on before the search runs, and off again on the path for an
        // empty key.
        logic.SetV4SearchMode(true);
        if (logic.SearchV4Contacts(strKey))
        {
            if (m_pContactList)
                m_pContactList->SetVisible(true);
            if (m_pContactTip)
                m_pContactTip->SetVisible(false);
        }
        else if (m_pContactTip)
        {
            m_pContactTip->SetText(LangText(L"STRING_NO_MATCH_RESULT"));
            m_pContactTip->SetVisible(true);
        }
        // The search and clear buttons take turns: after a search the clear button shows, until
        // the text changes or one of the two is pressed.
        if (m_pBtnSearch)
            m_pBtnSearch->SetVisible(false);
        if (m_pBtnSearchDel)
            m_pBtnSearchDel->SetVisible(true);
        return;
    }
    logic.SetV4SearchMode(false);
    if (m_pContactList)
        m_pContactList->SetVisible(true);
    if (m_pContactTip)
        m_pContactTip->SetVisible(false);
}

void CV4CallMeetingDlg::OnTypedChanged()
{
    if (!m_pEditAddMember)
        return;
    const CUIString strText = V4lText(m_pEditAddMember);
    // The hint texts are left alone, since in some languages they may hold characters outside the
    // allowed set and would be eaten away.
    if (strText.IsEmpty() || strText == CUIString(LangText(L"STRING_INPUT_IP_ALIAS_E164")) ||
        strText == CUIString(LangText(L"STRING_ENTER_NUM_EMAIL")))
        return;
    std::wstring s = static_cast<const wchar_t*>(V4lTrim(strText));
    // The length of the leading run of allowed characters, which is also the index of the first
    // forbidden one. For "ab!c" it is 2, so the "!" is erased, the text becomes "abc" and the
    // caret goes to 2. A run as long as the text means there is nothing to remove.
    const size_t nRun = wcsspn(s.c_str(), kV4lTypedChars);
    if (nRun >= s.size())
        return;
    // One character goes per change, the caret where it was.
    s.erase(nRun, 1);
    m_pEditAddMember->SetText(s.c_str());
    m_pEditAddMember->SetSel(static_cast<long>(nRun), static_cast<long>(nRun));
}

void CV4CallMeetingDlg::OnAddMemberClick()
{
    const CUIString strText = V4lTrim(V4lText(m_pEditAddMember));
    // An untouched hint counts as no input: the box gets the focus and the hint text is repeated
    // as the error tip.
    if (strText.IsEmpty() || strText == CUIString(LangText(L"STRING_INPUT_IP_ALIAS_E164")))
    {
        if (m_pEditAddMember)
            m_pEditAddMember->SetFocus();
        ShowErrorTip(LangText(L"STRING_INPUT_IP_ALIAS_E164"), kV4lTipPeriod);
        return;
    }
    AddTypedMember(strText);
    if (m_pBtnVideoCall)
        m_pBtnVideoCall->SetEnabled(true);
}

bool CV4CallMeetingDlg::OnSearchBlur(TNotifyUI&)
{
    if (m_pEditSearch && m_pEditSearch->GetText().IsEmpty())
        SetPlaceholder(m_pEditSearch, L"STRING_PLEASE_ENTER_NUM_CHARS", false);
    return true;
}

bool CV4CallMeetingDlg::OnSearchFocus(TNotifyUI&)
{
    if (m_pEditSearch && V4lText(m_pEditSearch) == CUIString(LangText(L"STRING_PLEASE_ENTER_NUM_CHARS")))
    {
        m_pEditSearch->SetText(L"");
        m_pEditSearch->SetTextColor(0);
    }
    return true;
}

bool CV4CallMeetingDlg::OnSearchChanged(TNotifyUI&)
{
    // The hint arriving in the box is not a search by the user, so the buttons stay as they are.
    if (V4lText(m_pEditSearch) == CUIString(LangText(L"STRING_PLEASE_ENTER_NUM_CHARS")))
        return false;
    // Edited text no longer matches the search that was run, so the clear button gives way to the
    // search button.
    if (m_pBtnSearchDel && m_pBtnSearchDel->IsVisible())
    {
        m_pBtnSearchDel->SetVisible(false);
        if (m_pBtnSearch)
            m_pBtnSearch->SetVisible(true);
    }
    return true;
}

bool CV4CallMeetingDlg::OnBtnSearch(TNotifyUI&)
{
    // Puts the buttons back to their state before a search. SearchContacts swaps them again when
    // there is a key, but does not touch them for an empty one.
    if (m_pBtnSearchDel)
        m_pBtnSearchDel->SetVisible(false);
    if (m_pBtnSearch)
        m_pBtnSearch->SetVisible(true);
    SearchContacts();
    return true;
}

bool CV4CallMeetingDlg::OnBtnSearchDel(TNotifyUI&)
{
    // The hint must be in the box before SearchContacts runs: it reads the hint as an empty key,
    // and that is what ends search mode.
    SetPlaceholder(m_pEditSearch, L"STRING_PLEASE_ENTER_NUM_CHARS", false);
    if (m_pBtnSearch)
        m_pBtnSearch->SetVisible(true);
    if (m_pBtnSearchDel)
        m_pBtnSearchDel->SetVisible(false);
    SearchContacts();
    return true;
}

bool CV4CallMeetingDlg::OnBtnAddContact(TNotifyUI&)
{
    OnAddContact();
    return true;
}

bool CV4CallMeetingDlg::OnBtnDelContact(TNotifyUI&)
{
    OnDelContact();
    return true;
}

bool CV4CallMeetingDlg::OnTypedBlur(TNotifyUI&)
{
    // Spaces alone count as empty here, so the hint comes back over them.
    if (m_pEditAddMember && V4lTrim(V4lText(m_pEditAddMember)).IsEmpty())
        SetPlaceholder(m_pEditAddMember, L"STRING_INPUT_IP_ALIAS_E164", true);
    return true;
}

bool CV4CallMeetingDlg::OnTypedFocus(TNotifyUI&)
{
    if (m_pEditAddMember && V4lText(m_pEditAddMember) == CUIString(LangText(L"STRING_INPUT_IP_ALIAS_E164")))
    {
        m_pEditAddMember->SetText(L"");
        // SetPlaceholder put the hint in the tooltip too for this box, so both are cleared.
        m_pEditAddMember->SetToolTip(L"");
        m_pEditAddMember->SetTextColor(0);
    }
    return true;
}

bool CV4CallMeetingDlg::OnTypedChangedNotify(TNotifyUI&)
{
    OnTypedChanged();
    return true;
}

bool CV4CallMeetingDlg::OnBtnAddMember(TNotifyUI&)
{
    OnAddMemberClick();
    return true;
}

// ---- dragging ----------------------------------------------------------------------------------

bool CV4CallMeetingDlg::InMemberList(POINT ptClient) const { return V4lInRect(m_pSelectedList, ptClient); }

bool CV4CallMeetingDlg::InContactList(POINT ptClient) const { return V4lInRect(m_pContactList, ptClient); }

// Remembers where the press began. DragSourceAt measures from this point and needs the flag to be
// set.
void CV4CallMeetingDlg::OnButtonDown(POINT ptClient)
{
    m_ptDown = ptClient;
    m_bButtonDown = true;
}

// Returns the visible list under the pointer now, not the one under the press. It gives null
// without a press, or outside both lists.
CV4ContactList* CV4CallMeetingDlg::DragSourceAt(POINT ptClient)
{
    if (!m_bButtonDown)
        return nullptr;
    // Both axes must be under the limit for the press to remain a click: a move of 9 by 9 is not
    // yet a drag, 10 by 0 is.
    if (abs(ptClient.x - m_ptDown.x) < kV4lDragDistance && abs(ptClient.y - m_ptDown.y) < kV4lDragDistance)
        return nullptr;
    if (InContactList(ptClient))
        return m_pContactList;
    if (InMemberList(ptClient))
        return m_pSelectedList;
    return nullptr;
}

// Collects the keys to drag as UTF-8. The pointer must be over a selected row, and then all
// selected rows without children go along. With rows 2 and 4 selected and the pointer on row 3,
// the result is empty and no drag starts.
std::vector<std::string> CV4CallMeetingDlg::DragKeys(CV4ContactList* pList, POINT pt) const
{
    std::vector<std::string> keys;
    if (!pList)
        return keys;
    const std::set<int> sel = pList->GetSelectItems();
    bool bOnSelected = false;
    for (int i : sel)
        bOnSelected = bOnSelected || V4lInRect(pList->GetItemAt(i), pt);
    if (!bOnSelected)
        return keys;
    for (int i : sel)
    {
        Node* pNode = V4lNodeOfRow(pList->GetItemAt(i));
        if (pNode && !pNode->has_children())
            keys.push_back(ToUtf8(pNode->data().text.GetData()));
    }
    return keys;
}

// The caller sets m_pDragSource first, because AcceptsDropAt and DropAt read it to tell adding
// from removing.
void CV4CallMeetingDlg::StartDrag(CV4ContactList* pList)
{
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    const std::vector<std::string> keys = DragKeys(pList, pt);
    // The press is used up even when there is nothing to drag, so later mouse moves cannot start
    // another drag until the button goes down again.
    m_bButtonDown = false;
    if (keys.empty())
        return;
    const std::vector<char> bytes = CConfAddMember::PackDragKeys(keys);
    DoDragDropProc(V4DragFormat(), bytes.data(), bytes.size(), m_hWnd);
}

// Contacts may be dropped inside the member list, members anywhere outside it. The null checks
// matter because a missing list would otherwise equal an unset drag source. DropAt tests the same
// pairs, so keep the two in step.
bool CV4CallMeetingDlg::AcceptsDropAt(POINT ptClient) const
{
    const bool bInside = InMemberList(ptClient);
    return (m_pDragSource == m_pContactList && m_pContactList && bInside) ||
           (m_pDragSource == m_pSelectedList && m_pSelectedList && !bInside);
}

// Carries out a drop: contacts dropped on the member list are added, members dropped outside it
// are removed. Returns true if at least one row changed; data without keys is logged and ignored.
bool CV4CallMeetingDlg::DropAt(POINT ptClient, const void* pData, size_t nSize)
{
    m_bButtonDown = false;
    const std::vector<std::string> keys = CConfAddMember::UnpackDragKeys(pData, nSize);
    if (keys.empty())
    {
        wchar_t szLine[96];
        swprintf(szLine, 96, L"[CV4CallMeetingDlg::DropAt] a drop without member keys is ignored (%u bytes)",
                 static_cast<unsigned>(nSize));
        WriteConfLog(szLine);
        return false;
    }
    const bool bInside = InMemberList(ptClient);
    bool bChanged = false;
    if (m_pDragSource == m_pContactList && bInside && m_pSelectedList)
    {
        for (const std::string& key : keys)
        {
            // Keys of at most one byte are skipped, here and when removing.
            if (key.size() <= 1)
                continue;
            const CUIString strKey = FromUtf8(key).c_str();
            if (m_pSelectedList->FindItemNode(strKey))
                continue;
            if (MemberListFull())
                break;
            // Cleared first because an alias that is not in the book leaves t untouched; the row
            // then gets an empty IP text.
            TV4ContactInfo t;
            memset(&t, 0, sizeof(t));
            FindV4Contact(2, strKey, t);
            // The call stands before bChanged in the condition on purpose: the other way round,
            // the short circuit would stop adding after the first success. The removal below has
            // the same order.
            bChanged = m_pSelectedList->AddContactNode(strKey, strKey, FieldText(t.achIp).c_str(), CUIString(),
                                                       nullptr) != nullptr ||
                       bChanged;
        }
    }
    else if (m_pDragSource == m_pSelectedList && !bInside && m_pSelectedList)
    {
        for (const std::string& key : keys)
        {
            const CUIString strKey = FromUtf8(key).c_str();
            // The own account stays in the list when dragged out, as it does with the remove
            // button.
            if (key.size() <= 1 || V4lIsOwnKey(strKey))
                continue;
            if (Node* pNode = m_pSelectedList->FindItemNode(strKey))
                bChanged = m_pSelectedList->RemoveNode(pNode) || bChanged;
        }
    }
    else
        return false;
    RefreshButtons();
    return bChanged;
}

LRESULT CV4CallMeetingDlg::OnDragEnter(WPARAM, LPARAM, bool& bHandled)
{
    // The drop target has set the effect by the data's format: a foreign drag stays refused.
    bHandled = true;
    return 0;
}

LRESULT CV4CallMeetingDlg::OnDragOver(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    // The answer depends on the place as well as the format, so AcceptsDropAt is asked again for
    // each move.
    AnswerDragOver(m_hWnd, wParam, lParam, [this](POINT pt) { return AcceptsDropAt(pt); });
    return 0;
}

LRESULT CV4CallMeetingDlg::OnDragLeave(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    return 0;
}

LRESULT CV4CallMeetingDlg::OnDrop(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    // The message brings the data pointer in wParam and its size in lParam, but no position, so
    // the drop point is taken from the cursor.
    DropAt(CursorInClient(m_hWnd), reinterpret_cast<const void*>(wParam), static_cast<size_t>(lParam));
    return 0;
}

// ---- notification pre-dispatch ---------------------------------------------------------------

bool CV4CallMeetingDlg::Notify(TNotifyUI& msg)
{
    CControlUI* pSender = SenderOf(msg);
    // Entering a control with the left button held is what moves a drag along; the high bit of
    // GetKeyState means the key is down. The notification ends here whether or not a drag starts.
    if (msg.sType == L"mouseenter" && (GetKeyState(VK_LBUTTON) & 0x8000) != 0)
    {
        if (CV4ContactList* pSource = DragSourceAt(msg.ptMouse))
        {
            m_pDragSource = pSource;
            StartDrag(pSource);
        }
        return true;
    }
    // Press and release just update the drag state and are then passed on, so the controls' normal
    // handling still runs.
    if (msg.sType == L"buttondown")
        OnButtonDown(msg.ptMouse);
    else if (msg.sType == L"buttonup")
    {
        m_bButtonDown = false;
        m_ptDown = POINT{0, 0};
    }
    const bool bCtrlShift = (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_SHIFT) & 0x8000);
    CControlUI* pFocus = GetPaintManagerPtr()->GetFocus();
    // Clicks with Ctrl or Shift, which extend a selection, are not taken here.
    if (msg.sType == L"itemclick" && !bCtrlShift)
    {
        if (pFocus && (pFocus == m_pEditSearch || pFocus == m_pEditAddMember))
            return false;
        if (m_pBtnAddContact)
            m_pBtnAddContact->SetEnabled(CanAddSelected());
        return true;
    }
    // The class name is compared before the cast, since other controls send itemselect too. wParam
    // is the selected row; a number without a row falls through to the base window.
    if (msg.sType == L"itemselect" && pSender && wcscmp(pSender->GetClass(), L"CV4ContactList") == 0)
    {
        CV4ContactList* pList = static_cast<CV4ContactList*>(pSender);
        if (pList == m_pSelectedList && pList->GetItemAt(static_cast<int>(msg.wParam)))
        {
            RefreshButtons();
            return true;
        }
        if (pList == m_pContactList && pList->GetItemAt(static_cast<int>(msg.wParam)))
        {
            if (m_pBtnAddContact)
                m_pBtnAddContact->SetEnabled(CanAddSelected());
            return true;
        }
    }
    if (msg.sType == L"itemactivate" && pSender && wcscmp(pSender->GetClass(), L"ListContainerElementUI") == 0)
        return OnItemActivate(pSender);
    if (msg.sType == L"return")
    {
        if (pFocus && pFocus == m_pEditAddMember)
        {
            OnAddMemberClick();
            return true;
        }
        if (pFocus && pFocus == m_pEditSearch)
        {
            SearchContacts();
            return true;
        }
    }
    return CAppWindow::Notify(msg);
}
