#include "receiver/ContactMsgRecver.h"

#include "receiver/RecverInstance.h"

CContactMsgRecver* CContactMsgRecver::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CContactMsgRecver, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CContactMsgRecver::CContactMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CContactMsgRecver::~CContactMsgRecver()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CContactMsgRecver* CContactMsgRecver::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CContactMsgRecver();
    return s_pInstance;
}

void CContactMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }
