// Module initialisation of the terminal SDK's data-conference library.
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"

SOBREK_API u32 ZqvMt_DCSInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}

SOBREK_API u32 ZqvMt_DCSUnInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}
