// Audio and camera device lists of the terminal SDK.
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"

// Each device query passes the core just its function name and returns the core's result, so no
// device data comes back through the return value or the arguments.
PELMAR_API u32 ZqvMt_AudGetCurWaveInDevCmd(u32)
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}

PELMAR_API u32 ZqvMt_AudGetWaveInDevListCmd(u32)
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}

PELMAR_API u32 ZqvMt_AudGetCurWaveOutDevCmd(u32)
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}

PELMAR_API u32 ZqvMt_AudGetWaveOutDevListCmd(u32)
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}

PELMAR_API u32 ZqvMt_GetVidCapDevListCmd(u32)
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}
