/*
 * Keeps a launcher count in one object shared by the process and notes the requests made to it.
 * The count alone decides what FindAndShowMsgUnreadDlg answers.
 */
#include "chatrecord/MsgBoxLogic.h"

#include "log/StandInLog.h"

CMsgBoxLogic& CMsgBoxLogic::Instance()
{
    static CMsgBoxLogic s_instance;
    return s_instance;
}

void CMsgBoxLogic::ClearLaunchers(bool)
{
    m_nLaunchers = 0;
    NoteStandInCall("CMsgBoxLogic::ClearLaunchers");
}

void CMsgBoxLogic::UpdateLauncherContactInfo(const TAccountInfo&)
{
    NoteStandInCall("CMsgBoxLogic::UpdateLauncherContactInfo");
}

bool CMsgBoxLogic::FindAndShowMsgUnreadDlg()
{
    // At zero the request isn't noted either; one AddLauncher makes the answer true until
    // ClearLaunchers.
    if (m_nLaunchers == 0)
        return false;
    NoteStandInCall("CMsgBoxLogic::FindAndShowMsgUnreadDlg");
    return true;
}

void CMsgBoxLogic::CheckInMsgLauncherList(const CUIString&, int)
{
    NoteStandInCall("CMsgBoxLogic::CheckInMsgLauncherList");
}

void CMsgBoxLogic::UpdateLauncherChatGroup(const TChatGroupInfo&)
{
    NoteStandInCall("CMsgBoxLogic::UpdateLauncherChatGroup");
}
