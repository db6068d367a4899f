#include "chatrecord/UpdateMsgmgrItem.h"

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
