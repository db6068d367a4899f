// Module initialisation of the terminal SDK's desktop-sharing library.
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"

HALLUM_API u32 ZqvMt_VNCInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}
