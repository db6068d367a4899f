/*
 * Delivers chat-record notices to registered receivers in one of two ways, chosen by the notice's
 * type. NotifyChatRecordEvent packs its arguments and hands them to the single instance; Notify
 * then either walks a copy of the receiver list or lets the base class stop at the first taker.
 * The lock guards the list.
 */
#include "chatrecord/ChatRecordNotifier.h"

#include <new>

CChatRecordNotifier* CChatRecordNotifier::s_pInstance = nullptr;

CChatRecordNotifier* CChatRecordNotifier::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CChatRecordNotifier();
    return s_pInstance;
}

void CChatRecordNotifier::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CChatRecordNotifier::AddReceiver(::ReceiverImpl<int, tagTChatRecordParam>* pReceiver)
{
    m_lock.Lock();
    ObserverImpl::AddReceiver(pReceiver);
    m_lock.Unlock();
}

void CChatRecordNotifier::RemoveReceiver(::ReceiverImpl<int, tagTChatRecordParam>* pReceiver)
{
    m_lock.Lock();
    ObserverImpl::RemoveReceiver(pReceiver);
    m_lock.Unlock();
}

int CChatRecordNotifier::GetReceiverCount()
{
    m_lock.Lock();
    const int n = static_cast<int>(m_vecReceivers.size());
    m_lock.Unlock();
    return n;
}

int CChatRecordNotifier::Notify(tagTChatRecordParam param)
{
    // A stored system message reaches every store too: each channel takes only its own kind.
    if ((param.nType >= CHAT_RECORD_DELETED_SEARCH && param.nType <= CHAT_RECORD_INSERTED) ||
        param.nType == CHAT_RECORD_SYSMSG0_STORED || param.nType == CHAT_RECORD_SYSMSG1_STORED)
    {
        m_lock.Lock();
        // The copy keeps this loop valid when a receiver adds or removes one during Receive. A
        // receiver added meanwhile is first called for the next notice.
        const std::vector< ::ReceiverImpl<int, tagTChatRecordParam>*> receivers = m_vecReceivers;
        m_lock.Unlock();
        int handled = 0;
        for (::ReceiverImpl<int, tagTChatRecordParam>* p : receivers)
        {
            // A receiver may leave while another one runs.
            m_lock.Lock();
            const bool bStill = std::find(m_vecReceivers.begin(), m_vecReceivers.end(), p) != m_vecReceivers.end();
            m_lock.Unlock();
            // Receive stands before !handled on purpose: the other way round, receivers after the
            // first success would be skipped. Results 0, 5 and 7 give 1.
            if (bStill && p->Receive(param) && !handled)
                handled = 1;
        }
        return handled;
    }
    m_lock.Lock();
    const int r = NotifyUntilHandled(param);
    m_lock.Unlock();
    return r;
}

void NotifyChatRecordEvent(void* pSender, int nType, const char* pszTarget, int nCount)
{
    CChatRecordNotifier* pNotifier = CChatRecordNotifier::Instance();
    if (!pNotifier)
        return;
    // pszTarget travels as a bare pointer, so the text must stay valid until Notify returns.
    tagTChatRecordParam param = {pSender, nType, nCount, pszTarget};
    pNotifier->Notify(param);
}
