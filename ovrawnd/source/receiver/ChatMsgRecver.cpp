#include "receiver/ChatMsgRecver.h"

#include "receiver/RecverInstance.h"

CChatMsgRecver* CChatMsgRecver::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CChatMsgRecver, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CChatMsgRecver::CChatMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CChatMsgRecver::~CChatMsgRecver()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CChatMsgRecver* CChatMsgRecver::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CChatMsgRecver();
    return s_pInstance;
}

void CChatMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }
