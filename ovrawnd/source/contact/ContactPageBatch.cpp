// The contact page's changes of many contacts at once: moves and deletions
// sent 64 a step every two seconds, contacts dragged onto another group, and
// the answer to watching an account.
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ContainerUI.h"
#include "ControlUI.h"
#include "CorvaneString.h"
#include "LumoraDropSource.h"
#include "PaintManagerUI.h"
#include "ZqvMtImTypes.h"
#include "app/OvrawndApp.h"
#include "chatdlg/ChatMsgFields.h"
#include "contact/ContactPage.h"
#include "contact/ContactRowKeys.h"
#include "log/AppLog.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "organization/BaseContact.h"
#include "organization/ContactList.h"
#include "organization/ContactLogic.h"
#include "organization/dialogs/DelContactDlg.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

// Changes many contacts without flooding the server: the selection becomes a queue of UTF-8 Sn
// strings in m_vtBatchSn, whose first step goes out at once and whose rest follows on timer ticks.
// Moves and deletions share that queue, so a second batch is refused while one runs, and the timer
// id alone tells a step which of the two it is. A drag takes another path: the picked rows are
// packed as pairs of jid and group, unpacked at the drop, looked up again in the contact model and
// moved one by one. Contacts of the recent group never enter the queue, since they are added to or
// deleted from the seam directly. The answer to watching an account ends in deleting a contact, a
// tip, or an offer to add one.
const UINT kMoveTimer = 316;
const UINT kDeleteTimer = 317;
const UINT kBatchPeriodMs = 2000;
const int kDragThreshold = 10;
const int kRosterLimit = 256;
const DWORD kBatchDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

bool IsBatchRecentSn(const CUIString& s) { return s.CompareNoCase(RECENT_GROUP_SN) == 0; }

std::string BatchUtf8(const CUIString& s, size_t nField)
{
    // The buffer has the full width of a fixed record field, so the helper can fill it as it would
    // the record itself. Returning through c_str() ends the result at the first zero, which drops
    // the unused tail; returning field itself would keep the padding and break comparisons.
    std::string field(nField, '\0');
    PutUtf8Field(&field[0], nField, static_cast<const wchar_t*>(s));
    return field.c_str();
}

// Dialogs hang on the main window when there is one, and on the page's own owner otherwise.
HWND BatchOwnerWnd(HWND hOwner)
{
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    return hMain ? hMain : hOwner;
}

Node* DragNodeOfControl(CControlUI* p)
{
    // A row's parts carry no node: the nearest ancestor with a tag does.
    for (; p; p = p->GetParent())
        if (p->GetTag())
            return reinterpret_cast<Node*>(p->GetTag());
    // Null means that neither the control nor any ancestor has a tag, as with a point on the
    // list's empty area.
    return nullptr;
}

}  // namespace

// Gives an empty string when the model no longer holds the row's contact, so callers must test for
// that before they queue the result.
CUIString CContactPage::ContactRowSn(Node* pNode) const
{
    CBaseContact* p = CContactLogic::Instance().FindContact(ContactRowGroupKey(pNode), ContactRowKey(pNode));
    return p ? p->GetSn() : CUIString();
}

// Queues the selected contacts for a move to strGroupSn and sends the first step. The result is
// true even when nothing was moved, so it can't be read as success.
bool CContactPage::MoveSelectContact(const CUIString& strGroupSn)
{
    if (!m_pList)
        return true;
    // This test must come before the target is written: m_szBatchGroupSn is shared with the
    // running batch, and changing it would send that batch's remaining contacts to the new group.
    if (IsBatchRunning())
    {
        ShowTip(LangText(L"STRING_CONTACT_BATCH_RUNNING"));
        return true;
    }
    // The target is kept in a member because later steps run from the timer, long after strGroupSn
    // is gone.
    memset(m_szBatchGroupSn, 0, sizeof(m_szBatchGroupSn));
    PutUtf8Field(m_szBatchGroupSn, static_cast<const wchar_t*>(strGroupSn));
    IMtcSeam& seam = GetMtcSeam();
    for (int i : m_pList->GetSelectItems())
    {
        CControlUI* pRow = m_pList->GetItemAt(i);
        Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
        // Group rows can be part of the selection; only leaves stand for contacts.
        if (!pNode || pNode->has_children() || pNode->folder())
            continue;
        const CUIString strGroup = ContactRowGroupKey(pNode);
        CBaseContact* p = CContactLogic::Instance().FindContact(strGroup, ContactRowKey(pNode));
        if (!p)
            continue;
        if (!IsBatchRecentSn(strGroup))
        {
            m_vtBatchSn.push_back(BatchUtf8(p->GetSn(), 21));
            continue;
        }
        // A recent contact is not in the roster yet: it is added to the group.
        tagTImMemberInfo_Api tContact;
        memset(&tContact, 0, sizeof(tContact));
        // The seam fills the record by jid, and the group it brings is then replaced by the
        // target.
        seam.GetContactInfo(BatchUtf8(ContactRowKey(pNode), 128).c_str(), &tContact);
        memset(tContact.achGroupSn, 0, sizeof(tContact.achGroupSn));
        // The whole array is copied, terminator included, so achGroupSn must be no smaller than
        // m_szBatchGroupSn.
        memcpy(tContact.achGroupSn, m_szBatchGroupSn, sizeof(m_szBatchGroupSn));
        seam.AddContact(&tContact);
    }
    // With only recent contacts selected the queue is empty here, and no step or timer starts.
    StartBatchStep(kMoveTimer);
    return true;
}

// Asks once for the whole selection and then deletes it. True means the user agreed, not that the
// server has finished: queued contacts may still be waiting for their step.
bool CContactPage::DelSelectContact()
{
    if (!m_pList)
        return false;
    // Refused before the question: a confirmed deletion is never dropped.
    if (IsBatchRunning())
    {
        ShowTip(LangText(L"STRING_CONTACT_BATCH_RUNNING"));
        return false;
    }
    // The rows are gathered before the dialog because its question shows their number. Recent
    // contacts count too, although they are deleted by another call.
    std::vector<Node*> rows;
    for (int i : m_pList->GetSelectItems())
    {
        CControlUI* pRow = m_pList->GetItemAt(i);
        Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
        if (pNode && !pNode->folder() && !pNode->has_children())
            rows.push_back(pNode);
    }
    IMtcSeam& seam = GetMtcSeam();
    CUIString strText;
    strText.Format(LangText(L"STRING_CONFIRM_DEL_CONTACT_MORE"), static_cast<int>(rows.size()));
    // The dialog lives on the stack, so its entry in the dialog list must be removed as soon as
    // ShowModal returns and before any return below.
    CDelContactDlg dlg;
    dlg.SetDeleteText(true, strText);
    if (!dlg.Create(BatchOwnerWnd(m_hOwner), LangText(L"STRING_DEL_CONTACT_TIP"), kBatchDialogStyle, WS_EX_WINDOWEDGE))
        return false;
    dlg.CenterWindow();
    CDialogList* pDialogs = GetDialogList();
    if (pDialogs)
        pDialogs->AddDialog(&dlg);
    const UINT nResult = dlg.ShowModal();
    if (pDialogs)
        pDialogs->RemoveDialog(&dlg);
    // Only the result 1 is consent; closing the window in another way deletes nothing.
    if (nResult != 1)
        return false;
    bool bRecent = false;
    for (Node* pNode : rows)
    {
        // A recent entry is removed by its jid at once and needs no place in the queue.
        if (IsBatchRecentSn(ContactRowGroupKey(pNode)))
        {
            seam.DelRecentContact(ContactRowKey(pNode));
            bRecent = true;
            continue;
        }
        // A contact that has left the model gives an empty Sn and is passed over.
        const CUIString strSn = ContactRowSn(pNode);
        if (!strSn.IsEmpty())
            m_vtBatchSn.push_back(BatchUtf8(strSn, 21));
    }
    // The recent group is refreshed once after the loop, not for each entry removed.
    if (bRecent)
        UpdateGroupFlash(RECENT_GROUP_SN);
    StartBatchStep(kDeleteTimer);
    return true;
}

// Sends the first step without waiting and sets the timer only for what is left. With steps of 64,
// 130 contacts go out as 64 now, 64 after two seconds and 2 after four; the tick at six seconds
// finds the queue empty and stops the timer. Exactly 64 contacts need no timer.
bool CContactPage::StartBatchStep(UINT nTimer)
{
    if (m_vtBatchSn.empty())
        return false;
    OnBatchTimer(nTimer);
    if (!m_vtBatchSn.empty() && m_pManager && m_pList)
        m_pManager->SetTimer(m_pList, nTimer, kBatchPeriodMs);
    return true;
}

// Sends one step, or ends the batch. It is called directly for the first step and from OnTimer for
// the others.
void CContactPage::OnBatchTimer(UINT nTimer)
{
    // A move without a target can't go on, so its queue is dropped as well. Both timers are killed
    // because this exit serves moves and deletions alike.
    if (m_vtBatchSn.empty() || (nTimer == kMoveTimer && !m_szBatchGroupSn[0]))
    {
        m_vtBatchSn.clear();
        if (m_pManager && m_pList)
        {
            m_pManager->KillTimer(m_pList, kMoveTimer);
            m_pManager->KillTimer(m_pList, kDeleteTimer);
        }
        return;
    }
    const size_t nStep = std::min<size_t>(m_vtBatchSn.size(), kBatchStepSize);
    std::vector<CUIString> vecStep;
    for (size_t i = 0; i < nStep; ++i)
        vecStep.push_back(FromUtf8(m_vtBatchSn[i]).c_str());
    // The step leaves the queue before the seam is called, so no contact is sent twice. The seam's
    // answer is not looked at, and a failed step is not repeated.
    m_vtBatchSn.erase(m_vtBatchSn.begin(), m_vtBatchSn.begin() + static_cast<std::ptrdiff_t>(nStep));
    if (nTimer == kMoveTimer)
        GetMtcSeam().MoveBatchContact(vecStep, m_szBatchGroupSn);
    else
        GetMtcSeam().DelBatchContact(vecStep);
}

// ---- dragging -----------------------------------------------------------------------

Node* CContactPage::DragItemAt(POINT pt) const
{
    if (!m_pManager || !m_pList)
        return nullptr;
    // The hit control may be a picture or text inside the row, hence the walk up to the tagged
    // ancestor.
    Node* pNode = DragNodeOfControl(m_pManager->FindSubControlByPoint(m_pList, pt));
    // Draggable is only a leaf that has a parent group and a key; without the key the drop could
    // not find the contact again.
    if (!pNode || pNode->folder() || pNode->has_children() || !pNode->parent() || ContactRowKey(pNode).IsEmpty())
        return nullptr;
    return pNode;
}

// Decides whether a drag takes the whole selection or a single row. The press point and the row
// rectangles are both in client coordinates.
bool CContactPage::IsPressOnSelection() const
{
    if (!m_pList)
        return false;
    for (int i : m_pList->GetSelectItems())
        if (CControlUI* pRow = m_pList->GetItemAt(i))
        {
            const RECT rc = pRow->GetPos();
            if (PtInRect(&rc, m_ptPress))
                return true;
        }
    return false;
}

// A nonzero bFold folds and zero unfolds, in spite of the name. Only the root's direct children
// are touched, and only those not yet in the wanted state: with bFold 1 a group whose children
// show is folded, and a folded one is left alone.
void CContactPage::ExpandAllGroups(int bFold)
{
    if (!m_pList)
        return;
    Node* pRoot = m_pList->GetRootNode();
    for (int i = 0; pRoot && i < pRoot->num_children(); ++i)
        if (Node* pGroup = pRoot->child(i))
            if (pGroup->folder() && pGroup->data().child_visible == (bFold != 0))
                m_pList->SetChildVisible(pGroup, bFold == 0);
}

void CContactPage::BeginDragContacts()
{
    if (!m_bPressed || !m_pList || !m_hOwner || !DragItemAt(m_ptPress))
        return;
    POINT pt = {};
    GetCursorPos(&pt);
    ScreenToClient(m_hOwner, &pt);
    // Moving 10 pixels along either axis starts the drag. From a press at (100,100), the pointer
    // at (109,109) does nothing, while (100,110) does.
    if (abs(pt.x - m_ptPress.x) < kDragThreshold && abs(pt.y - m_ptPress.y) < kDragThreshold)
        return;
    std::vector<std::pair<std::string, std::string>> items;
    // Each item is copied into strings cut to the sizes of the packed entry, so the data no longer
    // depends on the row nodes once the groups are folded.
    auto take = [&](Node* pNode) {
        items.emplace_back(BatchUtf8(ContactRowKey(pNode), sizeof(TContactDragEntry::achJid)),
                           BatchUtf8(ContactRowGroupKey(pNode), sizeof(TContactDragEntry::achGroupSn)));
    };
    if (IsPressOnSelection())
    {
        for (int i : m_pList->GetSelectItems())
        {
            // A larger selection is cut here, and the rows beyond the limit stay where they are.
            if (items.size() >= kMaxDragItems)
                break;
            CControlUI* pRow = m_pList->GetItemAt(i);
            Node* pNode = pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
            if (pNode && !pNode->folder() && !pNode->has_children() && pNode->parent())
                take(pNode);
        }
    }
    else if (Node* pNode = DragItemAt(pt))
        take(pNode);
    if (items.empty())
        return;
    ExpandAllGroups(1);
    const std::vector<char> data = PackDragItems(items);
    DoDragDropProc(static_cast<CLIPFORMAT>(ContactDragFormat()), data.data(), data.size(), m_hOwner);
    // Without this reset the next call would pass the m_bPressed test and start the same drag
    // again.
    m_ptPress = {0, 0};
    m_bPressed = false;
}

LRESULT CContactPage::OnDragEnter(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    return 0;
}

LRESULT CContactPage::OnDragOver(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // The message carries pointers: wParam to the screen position, lParam to the effect that is
    // handed back to the drag source.
    DWORD* pEffect = reinterpret_cast<DWORD*>(lParam);
    const POINTL* pScreen = reinterpret_cast<const POINTL*>(wParam);
    if (!pEffect || !pScreen || !m_pManager || !m_pList || !m_pList->IsVisible())
        return 0;
    POINT pt = {pScreen->x, pScreen->y};
    ScreenToClient(m_hOwner, &pt);
    // The message is marked handled only over a place that takes the drop; elsewhere the effect is
    // zero and bHandled stays as it came.
    if (m_pManager->IsDropAvailable(pt, m_pList))
    {
        *pEffect = 1;
        bHandled = true;
    }
    else
        *pEffect = 0;
    return 0;
}

LRESULT CContactPage::OnDragLeave(WPARAM, LPARAM, bool&) { return 0; }

LRESULT CContactPage::OnDropContacts(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    std::vector<std::pair<std::string, std::string>> items;
    // Another window's drop of another format never gets here whole.
    if (!m_pList || !UnpackDragItems(reinterpret_cast<const void*>(wParam), static_cast<size_t>(lParam), items))
        return 0;
    // Set only after unpacking succeeds, so data of a foreign format leaves the message open to
    // others.
    bHandled = true;
    DropContacts(items);
    return 0;
}

// Moves the dropped contacts into the group under the pointer. The target comes from the cursor's
// position at this moment, since the message carries only the items.
void CContactPage::DropContacts(const std::vector<std::pair<std::string, std::string>>& vecItems)
{
    if (!m_pManager || !m_pList || !m_hOwner)
        return;
    POINT pt = {};
    GetCursorPos(&pt);
    ScreenToClient(m_hOwner, &pt);
    Node* pNode = DragNodeOfControl(m_pManager->FindSubControlByPoint(m_pList, pt));
    if (!pNode)
        return;
    // A drop on a contact means that contact's group. A top-level row that is no folder has the
    // root as its parent and is refused below.
    Node* pTarget = pNode->folder() ? pNode : pNode->parent();
    if (!pTarget || pTarget == m_pList->GetRootNode())
        return;
    const CUIString strTarget = ContactRowKey(pTarget);
    // The recent group can be the source of a drag but not its target.
    if (strTarget.IsEmpty() || IsBatchRecentSn(strTarget))
        return;
    const std::string target = BatchUtf8(strTarget, 21);
    IMtcSeam& seam = GetMtcSeam();
    CContactLogic& model = CContactLogic::Instance();
    // Only real moves use up this budget; skipped entries and added recent contacts don't.
    int nBudget = kMaxDropMoves;
    for (size_t i = 0; i < vecItems.size(); ++i)
    {
        const CUIString strJid = FromUtf8(vecItems[i].first).c_str();
        const CUIString strSource = FromUtf8(vecItems[i].second).c_str();
        if (strJid.IsEmpty() || strSource.IsEmpty())
            continue;
        // Only what the list holds: the drop's bytes came from outside the page.
        CBaseContact* p = model.FindContact(strSource, strJid);
        if (!p)
            continue;
        if (IsBatchRecentSn(strSource))
        {
            tagTImMemberInfo_Api tContact;
            memset(&tContact, 0, sizeof(tContact));
            seam.GetContactInfo(vecItems[i].first.c_str(), &tContact);
            memset(tContact.achGroupSn, 0, sizeof(tContact.achGroupSn));
            // The copy stops one byte short of the field, and the memset before it supplies the
            // terminator.
            memcpy(tContact.achGroupSn, target.data(), std::min(target.size(), sizeof(tContact.achGroupSn) - 1));
            seam.AddContact(&tContact);
            continue;
        }
        seam.MoveContact(BatchUtf8(p->GetSn(), 21).c_str(), vecItems[i].second.c_str(), target.c_str());
        // The notice appears only when entries remain. With a limit of 3, three moves end quietly,
        // while five entries send three, show the notice and drop the last two.
        if (--nBudget == 0 && i + 1 < vecItems.size())
        {
            if (g_pMainLogic)
                g_pMainLogic->ShowPopNotify(LangText(L"STRING_DROP_CONTACT_MAX_ONCE"), LangText(L"STRING_SYS_MSG"), 2,
                                            3000);
            m_strLastTip = LangText(L"STRING_DROP_CONTACT_MAX_ONCE");
            break;
        }
    }
}

// ---- watching an account -------------------------------------------------------------

LRESULT CContactPage::OnAddWatchResult(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // The watched account comes as a UTF-8 jid in lParam; without one there is nothing to act on.
    const char* pszJid = reinterpret_cast<const char*>(lParam);
    // The length is bounded, so an unterminated field is not read past the size of a jid.
    const std::string jid = pszJid ? std::string(pszJid, strnlen(pszJid, ZQVMT_IM_JID_LEN - 1)) : std::string();
    bHandled = true;
    // A string without '@' is no jid; the message still counts as handled.
    if (jid.empty() || jid.find('@') == std::string::npos)
        return 0;
    IMtcSeam& seam = GetMtcSeam();
    // A nonzero wParam takes the contact out again and never reaches the question below. Lookup
    // results 0 and 1 lead to no deletion.
    if (wParam)
    {
        tagTImMemberInfo_Api tContact;
        memset(&tContact, 0, sizeof(tContact));
        const int nFound = seam.GetContactInfo(jid.c_str(), &tContact);
        if (nFound != 0 && nFound != 1)
            seam.DelContact(FieldUtf8(tContact.achMemberSn, sizeof(tContact.achMemberSn)).c_str());
        return 0;
    }
    // At the roster limit there is no point in offering to add the contact, so only the tip is
    // shown and the message is passed on as unhandled.
    if (seam.GetRosterSize() >= kRosterLimit)
    {
        ShowTip(LangText(L"STRING_ADD_WATCH_SUCC"));
        bHandled = false;
        return 0;
    }
    CMessageBoxDlg box;
    box.SetMessage(LangText(L"STRING_CONFIRM_ADD_CONTACT_AFTER_WATCH"), LangText(L"STRING_TIP"), m_hOwner, 1);
    box.SetAutoClose(false);
    if (!box.Create(m_hOwner, LangText(L"STRING_TIP"), kBatchDialogStyle, WS_EX_WINDOWEDGE))
        return 0;
    box.CenterWindow();
    // Anything but 1 leaves the account watched without adding it to the contacts.
    if (box.ShowModal() != 1)
        return 0;
    tagTImMemberInfo_Api tContact;
    memset(&tContact, 0, sizeof(tContact));
    strcpy(tContact.achGroupSn, "1");
    // The zeroed record and the copy that is one byte short together keep achJid terminated.
    memcpy(tContact.achJid, jid.data(), std::min(jid.size(), sizeof(tContact.achJid) - 1));
    tContact.dwContactType = 1;
    tContact.wValue = 256;
    seam.AddContact(&tContact);
    return 0;
}
