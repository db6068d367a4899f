/*
 * Turns a VOD record into display texts once, in the constructor; duration and label are worked
 * out on each call.
 */
#include "live/VodRoomItem.h"

#include <ctime>

#include "UITime.h"
#include "live/LiveRoomInfo.h"
#include "receiver/NoticeText.h"

CVodRoomItem::CVodRoomItem(const TVodRoomInfo& tRecord, const CUIString& strVrsAddr)
    : m_nRoomNo(tRecord.nVodNo),
      m_strVrsAddr(strVrsAddr),
      m_strName(CLiveRoomInfo::ShownTitle(Utf8Field(tRecord.achName, sizeof(tRecord.achName)))),
      m_strSecondText(Utf8Field(tRecord.achSecondText, sizeof(tRecord.achSecondText))),
      m_strDescription(Utf8Field(tRecord.achDescription, sizeof(tRecord.achDescription))),
      m_strPath(Utf8Field(tRecord.achPath, sizeof(tRecord.achPath))),
      m_tRecord(tRecord)
{
    m_strNumber.Format(L"%d", m_nRoomNo);
    struct tm t = {};
    CUITime(static_cast<__int64>(tRecord.qwStartTime)).GetLocalTm(&t);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024-01.
    m_strCreateDate.Format(L"%4d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    m_strCreateTime.Format(L"%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}

CUIString CVodRoomItem::GetDurationText() const
{
    const unsigned n = m_tRecord.dwDuration;
    CUIString str;
    // 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2 and 5, so "01:02:05". Hours do not wrap at
    // 24.
    str.Format(L"%02u:%02u:%02u", n / 3600, n / 60 % 60, n % 60);
    return str;
}

CUIString CVodRoomItem::GetLabel() const
{
    if (m_vecPrograms.empty())
        return CUIString();
    return Utf8Field(m_tFirstProgram.achLabel, sizeof(m_tFirstProgram.achLabel));
}

void CVodRoomItem::AddProgram(const TVodProgramInfo& tProgram)
{
    // Tested before the push, so only the first programme is copied for GetLabel.
    if (m_vecPrograms.empty())
        m_tFirstProgram = tProgram;
    m_vecPrograms.push_back(tProgram);
}
