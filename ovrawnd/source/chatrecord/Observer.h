#pragma once
// A plain observer: receivers in the order added.
#include <algorithm>
#include <vector>

template <class R, class P>
class ReceiverImpl
{
public:
    virtual R Receive(P) { return R(); }
    virtual ~ReceiverImpl() {}
};

template <class R, class P>
class ObserverImpl
{
public:
    virtual void AddReceiver(::ReceiverImpl<R, P>* pReceiver)
    {
        if (pReceiver)
            m_vecReceivers.push_back(pReceiver);
    }
    virtual void RemoveReceiver(::ReceiverImpl<R, P>* pReceiver)
    {
        auto it = std::find(m_vecReceivers.begin(), m_vecReceivers.end(), pReceiver);
        if (it != m_vecReceivers.end())
            m_vecReceivers.erase(it);
    }
    // From the first added on; the first non-zero answer ends the round.
    virtual R NotifyUntilHandled(P param)
    {
        for (::ReceiverImpl<R, P>* p : m_vecReceivers)
        {
            const R r = p->Receive(param);
            if (r)
                return r;
        }
        return R();
    }
    // Every receiver, the last added first.
    virtual R NotifyAll(P param)
    {
        for (auto it = m_vecReceivers.rbegin(); it != m_vecReceivers.rend(); ++it)
            (*it)->Receive(param);
        return R();
    }
    virtual ~ObserverImpl() {}

protected:
    std::vector< ::ReceiverImpl<R, P>*> m_vecReceivers;
};
