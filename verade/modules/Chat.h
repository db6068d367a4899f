// CChat: the chat module. Its feature operations and SDK event handlers join
// its handler table as the features are built.
#pragma once

#include <stdint.h>
#include "IMtcChat.h"

class CChat : public IMtcChat
{
public:
    CChat();
    ~CChat() override;

    // 1 once the main window has been shown after login.
    int IsSwitchtoMainUISuccess() const { return m_bSwitchtoMainUISuccess; }
    void SetSwitchtoMainUISuccess(int bSuccess) { m_bSwitchtoMainUISuccess = bSuccess; }

    // The XMPP session the contact module's login opened (0: none); chat
    // events of any other session are dropped.
    void SetXmppHandle(uint32_t dwHandle) { m_dwXmppHandle = dwHandle; }
    uint32_t GetXmppHandle() const { return m_dwXmppHandle; }

private:
    int m_bSwitchtoMainUISuccess;
    uint32_t m_dwXmppHandle;
};
