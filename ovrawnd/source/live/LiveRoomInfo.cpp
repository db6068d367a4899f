/*
 * Turns a live-room record's fixed-size text fields into the strings a list row shows.
 */
#include "live/LiveRoomInfo.h"

#include "popup/LangText.h"
#include "receiver/NoticeText.h"

CLiveRoomInfo::CLiveRoomInfo(const TLiveRoomInfo& tRecord, const CUIString& strVrsAddr)
    : m_tRecord(tRecord),
      m_nState(tRecord.nState),
      m_nRoomNo(tRecord.nRoomNo),
      m_strVrsAddr(strVrsAddr),
      m_strTitle(ShownTitle(Utf8Field(tRecord.achName, sizeof(tRecord.achName)))),
      m_strPath(Utf8Field(tRecord.achPath, sizeof(tRecord.achPath)))
{
    m_strKey.Format(L"%d", m_nRoomNo);
}

CUIString CLiveRoomInfo::GetStateText() const
{
    CUIString str = L"<f 2>";
    str += LangText(L"STRING_LIVING");
    str += L"</f>";
    return str;
}

CUIString CLiveRoomInfo::ShownTitle(const CUIString& strTitle)
{
    const int nLen = strTitle.GetLength();
    // "Hall-2" has 6 characters and its last hyphen at 4, so "Hall" is left; "Hall-12" stays
    // whole. The length test keeps a title such as "-2" from becoming empty.
    if (nLen > 2 && strTitle.ReverseFind(L'-') == nLen - 2)
        return strTitle.Left(nLen - 2);
    return strTitle;
}
