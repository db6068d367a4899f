#include "receiver/LiveMsgRecver.h"

#include "receiver/RecverInstance.h"

CLiveMsgRecver* CLiveMsgRecver::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CLiveMsgRecver, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CLiveMsgRecver::CLiveMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CLiveMsgRecver::~CLiveMsgRecver()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CLiveMsgRecver* CLiveMsgRecver::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CLiveMsgRecver();
    return s_pInstance;
}

void CLiveMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }
