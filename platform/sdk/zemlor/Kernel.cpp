// Kernel of the terminal SDK: working folder, start and stop.
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"

ZEMLOR_API u32 ZqvMt_SetSysWorkPathPrefix(const char* pszUtf8Path)
{
    return ZqvSimCore_OnCall(__func__, pszUtf8Path ? pszUtf8Path : "", nullptr, 0);
}

ZEMLOR_API u32 ZqvMt_MtStart(TZqvMtStartInfo tInfo)
{
    return ZqvSimCore_OnCall(__func__, nullptr, &tInfo, sizeof(tInfo));
}

ZEMLOR_API u32 ZqvMt_MtStop()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}
