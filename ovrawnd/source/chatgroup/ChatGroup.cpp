/*
 * Fills a group record with defaults and keeps the wide name and room id matching the record
 * stored.
 */
#include "chatgroup/ChatGroup.h"

#include <string.h>

#include "chatdlg/ChatMsgFields.h"

void ClearChatGroupInfo(TChatGroupInfo& tInfo)
{
    memset(&tInfo, 0, sizeof(tInfo));
    tInfo.nRoomType = 1;
}

void CChatGroup::SetInfo(const TChatGroupInfo& tInfo)
{
    m_tInfo = tInfo;
    m_strName = FieldText(m_tInfo.achName).c_str();
    m_strRoomId = FieldText(m_tInfo.achRoomId).c_str();
}
