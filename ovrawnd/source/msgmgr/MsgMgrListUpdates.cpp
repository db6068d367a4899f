/*
 * Applies single contact and group changes to rows already in the lists: it finds a row by the id
 * in its tree node, then adds, moves, renames or removes it without a refill. Positions are flat
 * row indexes, and a header's children are taken to fill the rows right after it, so an index
 * holds only until the next insertion or removal. Ordering compares the labels on display, so a
 * row must bear its new name before it is moved. Adding temporary chat, group or conference rows
 * first checks the fill flag; adding a contact depends on finding its group's row instead.
 */
#include "msgmgr/MsgMgrListUpdates.h"

#include <windows.h>

#include "ListContainerElementUI.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

// Label names used to read and write a row's text. Contacts, temporary chats and contact group
// headers go by the first, chat and conference groups by the second. SortsAfter treats a row
// without the named label as not sorting after, so the wrong name would send new rows to the
// section's end.
const wchar_t kPersonLabel[] = L"GroupName";
const wchar_t kGroupLabel[] = L"chatgroupname";

// These index the array given to the constructor, through List(), so the array must keep this
// order.
enum { TAB_CONTACT = 0, TAB_GROUP = 1, TAB_CONF_GROUP = 2, TAB_TEMP_CHAT = 3 };

// The first row from nFrom on whose id is the one asked; headers only, items only, or either.
enum ERowFilter { ANY_ROW, HEADER_ROW, ITEM_ROW };
// Gives a flat row index, or -1 when nothing matches or nFrom is past the end. Passing the last
// hit plus one continues the search.
int FirstRow(CUIMsgMgrList& list, const CStdString& strId, ERowFilter eFilter = ANY_ROW, int nFrom = 0)
{
    for (int i = nFrom; i < list.GetCount(); ++i)
    {
        Node* pNode = CMsgMgrLists::RowNode(list, i);
        if (!pNode || pNode->data().text != strId)
            continue;
        if ((eFilter == HEADER_ROW && !pNode->data().folder) || (eFilter == ITEM_ROW && pNode->data().folder))
            continue;
        return i;
    }
    return -1;
}

// A null node, or one with no row control, gives -1. SectionOf takes that to mean the parent is no
// visible header, so the row is top-level.
int RowIndexOf(Node* pNode)
{
    return pNode && pNode->data().list_elment ? pNode->data().list_elment->GetIndex() : -1;
}

// Rows [first, end) of the row's section: its header's children, or for a top-level row every row but the last.
void SectionOf(CUIMsgMgrList& list, Node* pNode, int& nFirst, int& nEnd)
{
    Node* pParent = pNode ? pNode->parent() : nullptr;
    const int nHeader = RowIndexOf(pParent);
    if (nHeader < 0)
    {
        nFirst = 0;
        nEnd = list.GetCount() - 1;
        return;
    }
    // With the header at row 4 and three children, the section is [5, 8).
    nFirst = nHeader + 1;
    nEnd = nHeader + pParent->num_children() + 1;
}

bool SortsAfter(CUIMsgMgrList& list, int nRow, LPCWSTR pszLabel, const CStdString& strName)
{
    bool bFound = false;
    const CStdString strText = list.RowLabel(nRow, pszLabel, &bFound);
    // lstrcmpW compares by the user's locale, as the sort in FillContactRows does, so rows added
    // later agree with the filled order. An equal name does not count as after, which puts a new
    // row behind its namesakes.
    return bFound && lstrcmpW(strText, strName) > 0;
}

// Keeps the renamed row at nRow in name order within its section; answers where the walk goes on.
int KeepInOrder(CUIMsgMgrList& list, int nRow, LPCWSTR pszLabel, const CStdString& strName)
{
    int nFirst = 0;
    int nEnd = 0;
    SectionOf(list, CMsgMgrLists::RowNode(list, nRow), nFirst, nEnd);
    // Unless a row sorts after the new name, the target is the section's end. The renamed row
    // already shows the new name and compares equal to it, so it cannot be picked as its own
    // target; with the old label still on it, it could be.
    int nTarget = nEnd;
    for (int i = nFirst; i < nEnd; ++i)
        if (SortsAfter(list, i, pszLabel, strName))
        {
            nTarget = i;
            break;
        }
    // The control is held across the move because nRow may no longer be its index; the new index
    // is read back from the control.
    CControlUI* pRow = list.GetItemAt(nRow);
    list.MoveRow(nRow, nTarget);
    const int nAfter = list.GetItemIndex(pRow) + 1;
    // Never less than the section's end, so a caller searching on from here does not meet the same
    // row again. For section [1, 4) with the row now at 2, the answer is 4, where the next header
    // stands.
    return nAfter > nEnd ? nAfter : nEnd;
}

void RenameRow(CUIMsgMgrList& list, int nRow, LPCWSTR pszLabel, const CStdString& strName)
{
    CUIMsgMgrList::SetRowLabel(list.GetItemAt(nRow), pszLabel, strName);
}

}  // namespace

int CMsgMgrListUpdates::SortedPosition(CUIMsgMgrList& list, Node* pHeader, LPCWSTR pszLabel, const CStdString& strName)
{
    // A null header gives -1 and no children, so the result is 0, the top of the list. A header at
    // row 4 with three children has rows 5 to 7 compared, and 8 is the answer if none sorts after.
    const int nHeader = RowIndexOf(pHeader);
    const int nChildren = pHeader ? pHeader->num_children() : 0;
    for (int i = nHeader + 1; i <= nHeader + nChildren; ++i)
        if (SortsAfter(list, i, pszLabel, strName))
            return i;
    return nHeader + nChildren + 1;
}

void CMsgMgrListUpdates::InsertContactRow(const CStdString& strJid, const CStdString& strGroupId, const CStdString& strName)
{
    CUIMsgMgrList* pList = List(TAB_CONTACT);
    const int nHeader = pList ? FirstRow(*pList, strGroupId) : -1;
    if (nHeader < 0)
        return;
    Node* pHeader = CMsgMgrLists::RowNode(*pList, nHeader);
    pList->AddPersonRow(CMsgMgrLists::Item(strJid, strName, 1), pHeader, SortedPosition(*pList, pHeader, kPersonLabel, strName));
}

bool CMsgMgrListUpdates::RemoveContactRow(const CStdString& strJid, const CStdString& strGroupId)
{
    CUIMsgMgrList* pList = List(TAB_CONTACT);
    if (!pList)
        return false;
    // The same person can stand under several groups, so the search goes on until the hit whose
    // parent is the asked group; the other rows stay.
    for (int i = FirstRow(*pList, strJid, ITEM_ROW); i >= 0; i = FirstRow(*pList, strJid, ITEM_ROW, i + 1))
    {
        Node* pParent = CMsgMgrLists::RowNode(*pList, i)->parent();
        if (pParent && pParent->data().list_elment && pParent->data().text == strGroupId)
            return pList->RemoveAt(i);
    }
    return false;
}

void CMsgMgrListUpdates::InsertTempChatRow(const CStdString& strId, const CStdString& strName, bool bOutside)
{
    CUIMsgMgrList* pList = List(TAB_TEMP_CHAT);
    if (!pList || !Filled(CMsgMgrRecordSource::LIST_TEMP_CHAT) || FirstRow(*pList, strId) >= 0)
        return;
    // The inside header is row 0 because FillTempChatRows adds it first. The outside one is looked
    // up by its translated text, which ListsHeader also uses as its id; the header filter keeps a
    // person with that id from matching.
    const int nHeader = bOutside ? FirstRow(*pList, LangText(L"STRING_TEMP_CHAT_USER"), HEADER_ROW) : 0;
    Node* pHeader = CMsgMgrLists::RowNode(*pList, nHeader);
    if (!pHeader)
        return;
    pList->AddPersonRow(CMsgMgrLists::Item(strId, strName, 1), pHeader, SortedPosition(*pList, pHeader, kPersonLabel, strName));
}

bool CMsgMgrListUpdates::RemoveTempChatRow(const CStdString& strId)
{
    CUIMsgMgrList* pList = List(TAB_TEMP_CHAT);
    if (!Filled(CMsgMgrRecordSource::LIST_TEMP_CHAT))
        return true;
    const int nRow = pList ? FirstRow(*pList, strId) : -1;
    return nRow >= 0 && pList->RemoveAt(nRow);
}

void CMsgMgrListUpdates::RenameContactRow(const CStdString& strJid, const CStdString& strName)
{
    // An empty name falls back to the id, so the row does not go blank.
    const CStdString strShown = strName.IsEmpty() ? strJid : strName;
    bool bRenamed = false;
    if (CUIMsgMgrList* pList = List(TAB_CONTACT))
        for (int i = FirstRow(*pList, strJid); i >= 0; i = FirstRow(*pList, strJid, ANY_ROW, i))
        {
            RenameRow(*pList, i, kPersonLabel, strShown);
            bRenamed = true;
            // A contact in several groups is renamed in each.
            i = KeepInOrder(*pList, i, kPersonLabel, strShown);
        }
    // The temporary chat list is tried only when no contact row was renamed. Its row gets the new
    // text but keeps its place.
    if (bRenamed || !Filled(CMsgMgrRecordSource::LIST_TEMP_CHAT))
        return;
    if (CUIMsgMgrList* pTemp = List(TAB_TEMP_CHAT))
    {
        const int nRow = FirstRow(*pTemp, strJid);
        if (nRow >= 0)
            RenameRow(*pTemp, nRow, kPersonLabel, strShown);
    }
}

void CMsgMgrListUpdates::InsertContactGroupHeader(const CStdString& strGroupId, const CStdString& strName)
{
    CUIMsgMgrList* pList = List(TAB_CONTACT);
    if (!pList)
        return;
    // Stays -1 until a header to stand before is found; the loop ends at the first one.
    int nAt = -1;
    Node* pRoot = pList->GetRootNode();
    for (int i = 0; i < pRoot->num_children() && nAt < 0; ++i)
    {
        Node* pHeader = pRoot->child(i);
        const int nRow = RowIndexOf(pHeader);
        // The header with id 1 ends the walk whatever its name, so a new group goes no further
        // down than just above it. nAt is a flat row, not a child number: with B at row 0 holding
        // three people and D at row 4, C goes in at 4.
        if (pHeader->data().folder &&
            (pHeader->data().text == L"1" || SortsAfter(*pList, nRow, kPersonLabel, strName)))
            nAt = nRow;
    }
    // With no header to stand before, the new group goes last.
    pList->AddHeaderRow(CMsgMgrLists::Item(strGroupId, strName, 0), nullptr, nAt);
}

void CMsgMgrListUpdates::RemoveContactGroupHeader(const CStdString& strGroupId)
{
    CUIMsgMgrList* pList = List(TAB_CONTACT);
    const int nRow = pList ? FirstRow(*pList, strGroupId, HEADER_ROW) : -1;
    if (nRow >= 0)
        pList->Remove(pList->GetItemAt(nRow));
}

void CMsgMgrListUpdates::RenameContactGroupHeader(const CStdString& strGroupId, const CStdString& strName)
{
    CUIMsgMgrList* pList = List(TAB_CONTACT);
    const int nRow = pList ? FirstRow(*pList, strGroupId, HEADER_ROW) : -1;
    if (nRow >= 0)
        RenameRow(*pList, nRow, kPersonLabel, strName);
}

void CMsgMgrListUpdates::RedrawTempChatIcon(const CStdString& strJid)
{
    CUIMsgMgrList* pList = List(TAB_TEMP_CHAT);
    const int nRow = pList ? FirstRow(*pList, strJid) : -1;
    // A missing list, row or icon each ends in a null pointer, and nothing is redrawn.
    CContainerUI* pRow = nRow >= 0 ? dynamic_cast<CContainerUI*>(pList->GetItemAt(nRow)) : nullptr;
    if (CControlUI* pIcon = pRow ? pRow->FindSubControl(L"GroupIcon") : nullptr)
        pIcon->Invalidate();
}

void CMsgMgrListUpdates::InsertChatGroupRow(const CStdString& strRoomId, const CStdString& strName, bool bPersistent)
{
    CUIMsgMgrList* pList = List(TAB_GROUP);
    if (!pList || !Filled(CMsgMgrRecordSource::LIST_GROUP) || !m_headers.pPersistent || !m_headers.pTemporary ||
        !m_headers.pExited)
        return;
    Node* pHeader = bPersistent ? m_headers.pPersistent : m_headers.pTemporary;
    pList->AddChatGroupRow(CMsgMgrLists::Item(strRoomId, strName, bPersistent ? 1 : 2), pHeader,
                           SortedPosition(*pList, pHeader, kGroupLabel, strName));
    // A room that comes back may still have a row among the exited groups, which would show it
    // twice. The loop stops after the removal because the child list it walks has just changed.
    Node* pExited = m_headers.pExited;
    for (int i = 0; i < pExited->num_children(); ++i)
        if (pExited->child(i)->data().text == strRoomId)
        {
            pList->Remove(pExited->child(i)->data().list_elment);
            break;
        }
}

void CMsgMgrListUpdates::SetConfGroupRow(const CStdString& strRoomId, const CStdString& strName)
{
    CUIMsgMgrList* pList = List(TAB_CONF_GROUP);
    if (!pList || !Filled(CMsgMgrRecordSource::LIST_CONF_GROUP))
        return;
    const int nRow = FirstRow(*pList, strRoomId);
    if (nRow >= 0)
        RenameRow(*pList, nRow, kGroupLabel, strName);
    else
        pList->AddChatGroupRow(CMsgMgrLists::Item(strRoomId, strName, 8), nullptr, 0);
}

void CMsgMgrListUpdates::MoveGroupRowToExited(const CStdString& strRoomId, const CStdString& strName)
{
    CUIMsgMgrList* pList = List(TAB_GROUP);
    if (!pList || !Filled(CMsgMgrRecordSource::LIST_GROUP) || !m_headers.pExited)
        return;
    const int nRow = FirstRow(*pList, strRoomId);
    // A failed search hands -1 to RowNode, which answers null. A row already under the exited
    // header, or under neither of the other two, is left as it is.
    Node* pNode = CMsgMgrLists::RowNode(*pList, nRow);
    if (!pNode || (pNode->parent() != m_headers.pPersistent && pNode->parent() != m_headers.pTemporary))
        return;
    // The old row must go before SortedPosition runs, since its removal shifts the rows below: an
    // exited header at row 9 is then at row 8, and a position worked out earlier would be one too
    // far.
    pList->RemoveNode(pNode);
    pList->AddChatGroupRow(CMsgMgrLists::Item(strRoomId, strName, 4), m_headers.pExited,
                           SortedPosition(*pList, m_headers.pExited, kGroupLabel, strName));
}

bool CMsgMgrListUpdates::RenameGroupRowInList(CUIMsgMgrList& list, const CStdString& strRoomId, const CStdString& strName)
{
    const int nRow = FirstRow(list, strRoomId);
    if (nRow < 0)
        return false;
    // The new label is set first because KeepInOrder compares the labels on display.
    RenameRow(list, nRow, kGroupLabel, strName);
    KeepInOrder(list, nRow, kGroupLabel, strName);
    return true;
}

void CMsgMgrListUpdates::RenameChatGroupRow(const CStdString& strRoomId, const CStdString& strName)
{
    if (CUIMsgMgrList* pList = List(TAB_GROUP))
        if (Filled(CMsgMgrRecordSource::LIST_GROUP) && RenameGroupRowInList(*pList, strRoomId, strName))
            return;
    // Reached when the group list had no such row or was not filled. Conference rows are not kept
    // by name, so this one is renamed without moving.
    CUIMsgMgrList* pConf = List(TAB_CONF_GROUP);
    if (!pConf || !Filled(CMsgMgrRecordSource::LIST_CONF_GROUP))
        return;
    const int nRow = FirstRow(*pConf, strRoomId);
    if (nRow >= 0)
        RenameRow(*pConf, nRow, kGroupLabel, strName);
}
