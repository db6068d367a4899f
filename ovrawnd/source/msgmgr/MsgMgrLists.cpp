/*
 * Turns contact groups and stored group, chat and system entries into list rows, and gives the
 * lookups from a row to its node and from an id to its row. Each fill method but the system one
 * empties its list, adds any headers it needs, then hangs the rows under the header node chosen by
 * type. Row order here is what CMsgMgrListUpdates later inserts into, and the header nodes
 * returned for the group list are what it adds and moves groups under.
 */
#include "msgmgr/MsgMgrLists.h"

#include <string.h>

#include <algorithm>

#include "StrConv.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactLogic.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

TMsgMgrListItem ListsItem(const CStdString& strId, const CStdString& strText, uint32_t dwType)
{
    return CMsgMgrLists::Item(strId, strText, dwType);
}

Node* ListsHeader(CUIMsgMgrList& list, const wchar_t* pszKey)
{
    const CStdString strText = LangText(pszKey);
    // The translated text serves as id and label alike, so InsertTempChatRow can find a header by
    // looking the same text up again.
    return list.AddHeaderRow(ListsItem(strText, strText, 0), nullptr, -1);
}

CStdString ListsUtf8(const char* pszText, size_t nWidth)
{
    // The field may fill its whole width with no terminator, so the length is bounded. A UTF-8
    // byte yields at most one wide character, so nLen + 1 is enough room: a name of 4 bytes with
    // one two-byte letter needs 3 characters and the end mark, in a buffer of 5.
    const int nLen = static_cast<int>(strnlen(pszText, nWidth));
    std::vector<wchar_t> buf(static_cast<size_t>(nLen) + 1, 0);
    CopyUtf8ToTChar(pszText, buf.data(), nLen + 1, nLen);
    buf[static_cast<size_t>(nLen)] = 0;
    return CStdString(buf.data());
}

CStdString ListsField(const wchar_t* pszText, size_t nWidth)
{
    // Reads no further than nWidth, then goes through a wstring to gain the terminator a full
    // field lacks.
    return CStdString(std::wstring(pszText, wcsnlen(pszText, nWidth)).c_str());
}

void ListsClear(CUIMsgMgrList& list)
{
    if (list.GetCount() > 0)
        list.RemoveAll();
}

}  // namespace

void CMsgMgrLists::FillContactRows(CUIMsgMgrList& list, const std::vector<TMsgMgrContactGroup>& vecGroups)
{
    ListsClear(list);
    const CStdString strRecent = LangText(L"STRING_RECENT_CONTACT_GROUP");
    for (const TMsgMgrContactGroup& group : vecGroups)
    {
        // The recent group is recognised by its translated name, not by its id.
        if (group.strName == strRecent)
            continue;
        Node* pHeader = list.AddHeaderRow(ListsItem(group.strId, group.strName, 0), nullptr, -1);
        if (!pHeader)
            continue;
        // Sorts a copy, since the caller's groups are const. The sort is stable, so people of the
        // same name keep the model's order.
        std::vector<TMsgMgrContactRow> contacts = group.vecContacts;
        std::stable_sort(contacts.begin(), contacts.end(), [](const TMsgMgrContactRow& a, const TMsgMgrContactRow& b) {
            return lstrcmpW(a.strName, b.strName) < 0;
        });
        for (const TMsgMgrContactRow& c : contacts)
            if (c.nType != 2)
                list.AddPersonRow(ListsItem(c.strJid, c.strName, static_cast<uint32_t>(c.nType)), pHeader, -1);
    }
}

std::vector<TMsgMgrContactGroup> CMsgMgrLists::ReadContactGroups()
{
    std::vector<TMsgMgrContactGroup> out;
    // Nothing is filtered here: recent and phone contacts are passed on, and FillContactRows
    // leaves them out.
    for (const CContactGroup* pGroup : CContactLogic::Instance().GetGroupList())
    {
        TMsgMgrContactGroup g;
        g.strId = static_cast<const wchar_t*>(pGroup->GetId());
        g.strName = static_cast<const wchar_t*>(pGroup->GetName());
        for (const CBaseContact* p : pGroup->GetContactList())
            g.vecContacts.push_back(TMsgMgrContactRow{static_cast<const wchar_t*>(p->GetJid()),
                                                      static_cast<const wchar_t*>(p->GetShowName()),
                                                      p->GetContactType()});
        out.push_back(g);
    }
    return out;
}

TMsgMgrGroupHeaders CMsgMgrLists::FillGroupRows(CUIMsgMgrList& list, const std::vector<TMsgMgrGroupRow>& vecRows)
{
    ListsClear(list);
    TMsgMgrGroupHeaders h;
    // The headers are made even with no rows to hold, because InsertChatGroupRow does nothing
    // unless it has all three. A refill builds new ones, so whoever keeps the returned nodes must
    // replace them.
    h.pPersistent = ListsHeader(list, L"STRING_PERSIST_GROUP");
    h.pTemporary = ListsHeader(list, L"STRING_TEMP_GROUP");
    h.pExited = ListsHeader(list, L"STRING_EXITED_GROUP");
    for (const TMsgMgrGroupRow& row : vecRows)
    {
        // Types 1 and 16 share the persistent header, 2 and 32 the temporary one. A type matched
        // by none of the tests is still added, with a null parent.
        Node* pParent = nullptr;
        if (row.dwType == 1 || row.dwType == 16)
            pParent = h.pPersistent;
        else if (row.dwType == 2 || row.dwType == 32)
            pParent = h.pTemporary;
        else if (row.dwType == 4)
            pParent = h.pExited;
        list.AddChatGroupRow(ListsItem(ListsField(row.szRoomId, 128), ListsField(row.szName, 64), row.dwType), pParent);
    }
    return h;
}

void CMsgMgrLists::FillConferenceGroupRows(CUIMsgMgrList& list, const std::vector<TMsgMgrGroupRow>& vecRows)
{
    ListsClear(list);
    for (const TMsgMgrGroupRow& row : vecRows)
        if (row.dwType == 8)
            list.AddChatGroupRow(ListsItem(ListsField(row.szRoomId, 128), ListsField(row.szName, 64), 8), nullptr);
}

void CMsgMgrLists::FillTempChatRows(CUIMsgMgrList& list, const std::vector<_CHATS_INFO_LIST>& vecRows)
{
    ListsClear(list);
    // The inside header must come first: InsertTempChatRow takes row 0 for it.
    Node* pInside = ListsHeader(list, L"STRING_TEMP_CHAT_EMPLOYEE");
    Node* pOutside = ListsHeader(list, L"STRING_TEMP_CHAT_USER");
    for (const _CHATS_INFO_LIST& row : vecRows)
    {
        const CStdString strId = ListsUtf8(row.achId, sizeof(row.achId));
        CStdString strName = ListsUtf8(row.achName, sizeof(row.achName));
        if (strName.IsEmpty())
            strName = strId;
        list.AddPersonRow(ListsItem(strId, strName, 1), row.uType == 2 ? pInside : pOutside, -1);
    }
}

void CMsgMgrLists::FillSystemRows(CUIMsgMgrList& list)
{
    // The four rows are fixed, so a second call must not add them again.
    if (list.GetCount() > 0)
        return;
    static const wchar_t* const kRows[4][2] = {
        {L"meeting_push_msg", L"STRING_MEETING_PUSH_MSG"},
        {L"nms_push_msg", L"STRING_NMS_PUSH_MSG"},
        {L"system_msg_bulletin", L"STRING_BULLETIN_MSG"},
        {L"system_msg_notice", L"STRING_VOTE_NOTICE_MSG"},
    };
    for (const auto& row : kRows)
        list.AddChatGroupRow(ListsItem(row[0], LangText(row[1]), 0x80000000u), nullptr);
}

TMsgMgrListItem CMsgMgrLists::Item(const CStdString& strId, const CStdString& strText, uint32_t dwType)
{
    TMsgMgrListItem item;
    item.dwFlags = 0;
    item.strId = strId;
    item.strText = strText;
    item.dwType = dwType;
    return item;
}

Node* CMsgMgrLists::RowNode(CUIMsgMgrList& list, int nIndex)
{
    CControlUI* pRow = nIndex >= 0 ? list.GetItemAt(nIndex) : nullptr;
    // The row's tag holds its tree node. A negative index gives null, so the result of a failed
    // search can be passed straight in.
    return pRow ? reinterpret_cast<Node*>(pRow->GetTag()) : nullptr;
}

int CMsgMgrLists::FindRow(CUIMsgMgrList& list, const CStdString& strId)
{
    // Exact ids only: a prefix would open another person's records.
    for (int i = 0; i < list.GetCount(); ++i)
        if (Node* pNode = RowNode(list, i))
            if (!pNode->data().folder && pNode->data().text == strId)
                return i;
    return -1;
}
