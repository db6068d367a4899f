#pragma once
#include "chatdlg/ChatConfState.h"

// What the chat panes' call buttons read of the running call: the conference module's state and the call
// logic's own state and peer. The conference receiver puts it in place while it lives.
class CConfChatQuery : public IChatConfQuery
{
public:
    static CConfChatQuery& Instance();
    TChatConfState GetChatConfState() override;
};
