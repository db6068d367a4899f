// Module initialisation of the terminal SDK's instant-messaging library.
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"

QUENTA_API u32 ZqvMt_IMInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}

QUENTA_API u32 ZqvMt_IMUnInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}
