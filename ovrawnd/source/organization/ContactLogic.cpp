#include "organization/ContactLogic.h"

#include "log/StandInLog.h"

CContactLogic& CContactLogic::Instance()
{
    static CContactLogic s_instance;
    return s_instance;
}

void CContactLogic::Reset()
{
    NoteStandInCall("CContactLogic::Reset");
}

void CContactLogic::SetAllOffline()
{
    NoteStandInCall("CContactLogic::SetAllOffline");
}

void CContactLogic::AddGroup(const TContactGroupInfo&, int)
{
    NoteStandInCall("CContactLogic::AddGroup");
}

void CContactLogic::ModifyGroup(const char*, const char*)
{
    NoteStandInCall("CContactLogic::ModifyGroup");
}

void CContactLogic::DeleteGroup(const char*)
{
    NoteStandInCall("CContactLogic::DeleteGroup");
}

void CContactLogic::RefreshGroups()
{
    NoteStandInCall("CContactLogic::RefreshGroups");
}

void CContactLogic::ClearGroupMembers(const char*)
{
    NoteStandInCall("CContactLogic::ClearGroupMembers");
}

void CContactLogic::AddContact(const tagTImMemberInfo_Api&, const char*, int)
{
    NoteStandInCall("CContactLogic::AddContact");
}

void CContactLogic::AddRecentContact(const tagTImMemberInfo_Api&)
{
    NoteStandInCall("CContactLogic::AddRecentContact");
}

void CContactLogic::DeleteRecentContact(const tagTImMemberInfo_Api&)
{
    NoteStandInCall("CContactLogic::DeleteRecentContact");
}

void CContactLogic::UpdateContact(const tagTImMemberInfo_Api&)
{
    NoteStandInCall("CContactLogic::UpdateContact");
}

void CContactLogic::UpdateContactState(const TContactState&)
{
    NoteStandInCall("CContactLogic::UpdateContactState");
}

void CContactLogic::UpdateContactInfo(const TAccountInfo&, int)
{
    NoteStandInCall("CContactLogic::UpdateContactInfo");
}

void CContactLogic::RemoveRecentContactGroup()
{
    NoteStandInCall("CContactLogic::RemoveRecentContactGroup");
}

void CContactLogic::UpdateContactSn(const tagTImMemberInfo_Api&)
{
    NoteStandInCall("CContactLogic::UpdateContactSn");
}

bool CContactLogic::FindContactInAllGroups(const char*, tagTImMemberInfo_Api*)
{
    NoteStandInCall("CContactLogic::FindContactInAllGroups");
    return false;
}

void CContactLogic::DeleteContact(const char*)
{
    NoteStandInCall("CContactLogic::DeleteContact");
}
