#include "receiver/PivraMsgRecver.h"

#include "receiver/RecverInstance.h"

CPivraMsgRecver* CPivraMsgRecver::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CPivraMsgRecver, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CPivraMsgRecver::CPivraMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CPivraMsgRecver::~CPivraMsgRecver()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CPivraMsgRecver* CPivraMsgRecver::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CPivraMsgRecver();
    return s_pInstance;
}

void CPivraMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }
