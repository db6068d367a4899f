// Module initialisation of the terminal SDK's meeting-management library.
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"

TUSQUEL_API u32 ZqvMt_MGInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}

TUSQUEL_API u32 ZqvMt_MGUnInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}
