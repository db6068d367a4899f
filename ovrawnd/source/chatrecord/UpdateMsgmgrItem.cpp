#include "chatrecord/UpdateMsgmgrItem.h"

#include "log/StandInLog.h"

#include <new>

CUpdateMsgmgrItem* CUpdateMsgmgrItem::s_pInstance = nullptr;

CUpdateMsgmgrItem* CUpdateMsgmgrItem::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CUpdateMsgmgrItem();
    return s_pInstance;
}

void CUpdateMsgmgrItem::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CUpdateMsgmgrItem::AddSystemMsg(const CUIString& strText)
{
    // A bound on what waits for a window that may never open.
    if (m_vecSystemMsgs.size() < 1000)
        m_vecSystemMsgs.push_back(strText);
}

void CUpdateMsgmgrItem::AddContactGroup(const char*, const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::AddContactGroup");
}

void CUpdateMsgmgrItem::RenameContactGroup(const char*, const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::RenameContactGroup");
}

void CUpdateMsgmgrItem::DeleteContactGroup(const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::DeleteContactGroup");
}

void CUpdateMsgmgrItem::AddContactItem(const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::AddContactItem");
}

void CUpdateMsgmgrItem::AddNewContact(const char*, const char*, const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::AddNewContact");
}

void CUpdateMsgmgrItem::OnContactDeleted(const char*, const char*, const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::OnContactDeleted");
}

void CUpdateMsgmgrItem::UpdatePortrait(const char*)
{
    NoteStandInCall("CUpdateMsgmgrItem::UpdatePortrait");
}

void CUpdateMsgmgrItem::BuildIndexFromContacts()
{
    NoteStandInCall("CUpdateMsgmgrItem::BuildIndexFromContacts");
}

void CUpdateMsgmgrItem::FlushIndex()
{
    NoteStandInCall("CUpdateMsgmgrItem::FlushIndex");
}
