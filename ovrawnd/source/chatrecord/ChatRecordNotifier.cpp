#include "chatrecord/ChatRecordNotifier.h"

#include <new>

CChatRecordNotifier* CChatRecordNotifier::s_pInstance = nullptr;

CChatRecordNotifier* CChatRecordNotifier::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CChatRecordNotifier();
    return s_pInstance;
}

void CChatRecordNotifier::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}
