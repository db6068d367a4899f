#pragma once
// Tells the chat-record stores (and their readers) that records changed.
// One instance, created on first use and released by the shut-down.
#include "UICriticalSection.h"
#include "chatrecord/ChatRecordTypes.h"
#include "chatrecord/Observer.h"

class CChatRecordNotifier : public ::ObserverImpl<int, tagTChatRecordParam>
{
public:
    static CChatRecordNotifier* Instance();
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }

    void AddReceiver(::ReceiverImpl<int, tagTChatRecordParam>* pReceiver) override;
    void RemoveReceiver(::ReceiverImpl<int, tagTChatRecordParam>* pReceiver) override;
    // Deletions, inserts (1 to 4) and stored system messages (11, 12) reach
    // every receiver, so that each store
    // of a chat follows; they are raised and received on the UI thread, with
    // the lock left free so that receivers may reach the load queue. Other
    // notices go to the first receiver that handles them, under the lock, so
    // that no receiver is freed while it runs.
    int Notify(tagTChatRecordParam param);
    int GetReceiverCount();

private:
    CChatRecordNotifier() = default;
    ~CChatRecordNotifier() override = default;
    CChatRecordNotifier(const CChatRecordNotifier&) = delete;
    CChatRecordNotifier& operator=(const CChatRecordNotifier&) = delete;

    CUICriticalSection m_lock;
    static CChatRecordNotifier* s_pInstance;
};

void NotifyChatRecordEvent(void* pSender, int nType, const char* pszTarget, int nCount);
