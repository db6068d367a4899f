// The mention table of a group pane: which members the user mentioned in
// the room, written when the server took the own message, read back for the
// mention picker's recent entries.
#include "chatdlg/ChatDlg.h"

#include <string.h>
#include <time.h>

#include "ChatRecordRows.h"
#include "DBTReferManager.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatrecord/ChatRecordFiles.h"

void CChatDlg::InsertReferRecord(const CUIString& strIdentity)
{
    if (strIdentity.IsEmpty() || !m_bMultiChat)
        return;
    std::string path;
    std::string table;
    if (!GetChatDbPath(emReferInfo, &path, &table))
        return;
    CDBTReferManager refers(path.c_str(), table.c_str());
    _REFER_INFO row;
    memset(&row, 0, sizeof(row));
    PutUtf8Field(row.achRoomId, static_cast<const wchar_t*>(GetRoomId()));
    PutUtf8Field(row.achIdentity, static_cast<const wchar_t*>(strIdentity));
    _REFER_INFO stored = row;
    const int nCount = refers.Lookup(stored) ? stored.nCount + 1 : 1;
    int64_t llTime = static_cast<int64_t>(time(nullptr));
    // The pane's rows get strictly increasing times, so the order of mentions survives.
    if (m_llLastReferTime >= llTime)
        llTime = m_llLastReferTime + 1;
    m_llLastReferTime = llTime;
    row.llTime = llTime;
    row.nCount = nCount;
    refers.Insert(row);
}

std::vector<CUIString> CChatDlg::GetRecentRefers() const
{
    std::vector<CUIString> vec;
    std::string path;
    std::string table;
    if (!m_bMultiChat || !GetChatDbPath(emReferInfo, &path, &table))
        return vec;
    std::vector<_REFER_INFO> rows;
    const std::string room = FieldUtf8(m_tGroupInfo.achRoomId, sizeof(m_tGroupInfo.achRoomId));
    if (CDBTReferManager(path.c_str(), table.c_str()).LookupByTime(room.c_str(), rows) != 0)
        return vec;
    for (const _REFER_INFO& r : rows)
        vec.push_back(FieldText(r.achIdentity).c_str());
    return vec;
}
