// CChat: the chat module. Its feature operations and SDK event handlers join
// its handler table as the features are built.
#pragma once

#include "IMtcChat.h"

class CChat : public IMtcChat
{
public:
    CChat();
    ~CChat() override;

    // 1 once the main window has been shown after login.
    int IsSwitchtoMainUISuccess() const { return m_bSwitchtoMainUISuccess; }
    void SetSwitchtoMainUISuccess(int bSuccess) { m_bSwitchtoMainUISuccess = bSuccess; }

private:
    int m_bSwitchtoMainUISuccess;
};
