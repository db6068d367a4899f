// The observer templates and the one observer through which every open menu
// (and whatever must vanish with the menus) is told to close.
#pragma once
#include "LumoraDefs.h"
#include <vector>

namespace LumoraCore {

template <typename ReturnT, typename ParamT>
class ReceiverImplBase {
public:
    virtual ReturnT Receive(ParamT param) = 0;
    virtual ~ReceiverImplBase() {}
};

template <typename ReturnT, typename ParamT>
class ReceiverImpl : public ReceiverImplBase<ReturnT, ParamT> {
public:
    ReturnT Receive(ParamT) override { return 0; }
};

template <typename ReturnT, typename ParamT>
class ObserverImplBase {
public:
    virtual void AddReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual ReturnT NotifyUntilHandled(ParamT param) = 0;
    virtual ReturnT NotifyAll(ParamT param) = 0;
    virtual ~ObserverImplBase() {}
};

template <typename ReturnT, typename ParamT>
class ObserverImpl : public ObserverImplBase<ReturnT, ParamT> {
public:
    typedef ReceiverImplBase<ReturnT, ParamT> Receiver;

    void AddReceiver(Receiver* receiver) override {
        if (receiver != NULL) m_receivers.push_back(receiver);
    }
    void RemoveReceiver(Receiver* receiver) override {
        if (receiver == NULL) return;
        for (size_t i = 0; i < m_receivers.size(); i++) {
            if (m_receivers[i] == receiver) {
                m_receivers.erase(m_receivers.begin() + static_cast<ptrdiff_t>(i));
                return;
            }
        }
    }
    // A receiver may leave the list while it is being told; the walk rechecks the bounds.
    ReturnT NotifyUntilHandled(ParamT param) override {
        for (size_t i = 0; i < m_receivers.size(); i++) {
            ReturnT r = m_receivers[i]->Receive(param);
            if (r != 0) return r;
        }
        return 0;
    }
    ReturnT NotifyAll(ParamT param) override {
        for (size_t i = m_receivers.size(); i > 0; i--) {
            if (i > m_receivers.size()) continue;
            m_receivers[i - 1]->Receive(param);
        }
        return 0;
    }
    size_t GetCount() const { return m_receivers.size(); }
    Receiver* GetAt(size_t i) const { return i < m_receivers.size() ? m_receivers[i] : NULL; }
    bool Contains(const Receiver* receiver) const {
        for (Receiver* p : m_receivers)
            if (p == receiver) return true;
        return false;
    }

private:
    std::vector<Receiver*> m_receivers;
};

// nType 1: every menu closes; 2: every menu whose owner chain holds hWnd closes.
struct ContextMenuParam {
    int nType;
    HWND hWnd;
};

typedef ObserverImpl<int, ContextMenuParam> ContextMenuObserverImpl;
// The library's single observer, alive from load to unload, never locked.
extern LUMORA_API ContextMenuObserverImpl ContextMenuObserver;

}  // namespace LumoraCore
