// The base library's dynamic password and strong authentication of a secured
// call, answered by the simulated conference server. The code is never logged.
#include <windows.h>
#include <cstring>
#include "ZqvMtConfLists.h"
#include "ZqvSimConf.h"
#include "ZqvSimCore.h"

ORVASH_API u32 ZqvMt_EnterDynamicPassword_Cmd(const char* pszUtf8Pwd, u32)
{
    char szPwd[33] = "";
    if (pszUtf8Pwd)
        strncpy(szPwd, pszUtf8Pwd, sizeof(szPwd) - 1);
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, szPwd, sizeof(szPwd));
    SecureZeroMemory(szPwd, sizeof(szPwd));
    return dwResult;
}

ORVASH_API u32 ZqvMt_CancelStrongAuth_Cmd(u32)
{
    u32 dwResult = ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
    if (dwResult == ZQVMT_OK)
        ZqvSimConf_OnCommand(__func__, 0, nullptr, 0);
    return dwResult;
}
