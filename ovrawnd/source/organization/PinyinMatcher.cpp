#include "organization/PinyinMatcher.h"

#include <new>

CPinyinMatcher* CPinyinMatcher::s_pInstance = nullptr;

CPinyinMatcher* CPinyinMatcher::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CPinyinMatcher();
    return s_pInstance;
}

void CPinyinMatcher::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}
