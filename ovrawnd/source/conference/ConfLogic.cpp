#include "conference/ConfLogic.h"

#include <new>

CConfLogic* CConfLogic::s_pInstance = nullptr;

CConfLogic* CConfLogic::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CConfLogic();
    return s_pInstance;
}

void CConfLogic::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}
