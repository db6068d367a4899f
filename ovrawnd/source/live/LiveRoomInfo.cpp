#include "live/LiveRoomInfo.h"

#include "popup/LangText.h"
#include "receiver/NoticeText.h"

CLiveRoomInfo::CLiveRoomInfo(const TLiveRoomInfo& tRecord, const CUIString& strVrsAddr)
    : m_tRecord(tRecord),
      m_dwRoomId(tRecord.dwRoomId),
      m_dwStreamPort(tRecord.dwStreamPort),
      m_strVrsAddr(strVrsAddr),
      m_strTitle(ShownTitle(Utf8Field(tRecord.achName, sizeof(tRecord.achName)))),
      m_strNumber(Utf8Field(tRecord.achE164, sizeof(tRecord.achE164)))
{
}

CLiveRoomInfo::~CLiveRoomInfo()
{
    m_strTitle.Empty();
    m_strNumber.Empty();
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
    if (nLen > 2 && strTitle.ReverseFind(L'-') == nLen - 2)
        return strTitle.Left(nLen - 2);
    return strTitle;
}
