// Module initialisation of the terminal SDK's video-conference library.
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"

PELMAR_API u32 ZqvMt_VCInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}

PELMAR_API u32 ZqvMt_VCUnInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}
