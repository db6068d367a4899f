// Service binding and start, and the agent's server report list.
#include <cstdio>
#include <cstring>
#include <string>
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"

// Reports service binding, service start and the agent's server list to the core and returns its
// result unchanged; nothing is kept here and the session number is not used.
ORVASH_API u32 ZqvMt_SYSBindService(const TZqvServiceTable* ptTable, u32 dwSession)
{
    char args[32];
    snprintf(args, sizeof(args), "%u", ptTable ? ptTable->wCount : 0u);
    (void)dwSession;
    return ZqvSimCore_OnCall(__func__, args, ptTable, ptTable ? sizeof(*ptTable) : 0);
}

ORVASH_API u32 ZqvMt_SYSStartService(const char* pszService, u32 dwSession)
{
    std::string name;
    // Reads at most 71 bytes, so a longer name is cut; the string then supplies the terminator
    // that c_str needs.
    if (pszService)
        name.assign(pszService, strnlen(pszService, 71));
    (void)dwSession;
    return ZqvSimCore_OnCall(__func__, name.c_str(), nullptr, 0);
}

ORVASH_API u32 ZqvMt_AgentShoudConnectServersReportCmd(const TZqvServerKindList* ptKinds, u32 dwCount,
                                                       u32 dwSession)
{
    char args[32];
    snprintf(args, sizeof(args), "%u", dwCount);
    (void)dwSession;
    return ZqvSimCore_OnCall(__func__, args, ptKinds, ptKinds ? sizeof(*ptKinds) : 0);
}
