#include "receiver/ConfMsgRecver.h"

#include "receiver/RecverInstance.h"

CConfMsgRecver* CConfMsgRecver::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CConfMsgRecver, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CConfMsgRecver::CConfMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CConfMsgRecver::~CConfMsgRecver()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CConfMsgRecver* CConfMsgRecver::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CConfMsgRecver();
    return s_pInstance;
}

void CConfMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }
