/*
 * Answers the adapter code's questions from the live configuration module and the hub, keeping no
 * state of its own. Methods that need configuration fetch the module again through Config() and
 * treat a missing hub or module as "no answer": empty text, 0, or nothing done. Addresses pass
 * through in network byte order.
 */
#include "NetAdapter.h"

#include <stdio.h>
#include <string.h>

#include "IMtcConfig.h"
#include "core/StateMachine.h"
#include "login/LoginLog.h"
#include "modules/ModuleHost.h"
#include "modules/MtcNMS.h"
#include "net/AdapterHost.h"

namespace {

IMtcConfig* Config()
{
    StateMachine* hub = StateMachine::Get();
    CDispEvent* module = hub ? hub->PeekModule(emModuleConfig) : nullptr;
    // Single inheritance: the module's event base is the interface.
    return reinterpret_cast<IMtcConfig*>(module);
}

} // namespace

CAdapterHost* CAdapterHost::Instance()
{
    static CAdapterHost host;
    return &host;
}

void CAdapterHost::GetGkAddrText(char out[33])
{
    // Emptied first, so each early return below leaves valid empty text for the caller.
    out[0] = 0;
    IMtcConfig* config = Config();
    if (!config)
        return;
    TMtCsuAddrCfg cfg;
    memset(&cfg, 0, sizeof(cfg));
    config->GetCSUAdrCfg(&cfg);
    if (!cfg.dwDestIp)
        return;
    const unsigned char* b = (const unsigned char*)&cfg.dwDestIp;
    _snprintf(out, 32, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    out[32] = 0;
}

DWORD CAdapterHost::ResolveApsAddr()
{
    IMtcConfig* config = Config();
    if (!config)
        return 0;
    CUIString server = config->GetServerAddrList(0);
    char host[256] = {0};
    // The size passed is one less than the buffer, so the last byte stays zero and the name is
    // terminated.
    WideCharToMultiByte(CP_UTF8, 0, (const wchar_t*)server, -1, host, sizeof(host) - 1, NULL, NULL);
    return host[0] ? GetIPByName(host) : 0;
}

DWORD CAdapterHost::GetUsedLocalIp()
{
    IMtcConfig* config = Config();
    TMtUsedNetInfo* info = config ? config->GetUsedNetInfo() : nullptr;
    return info ? info->dwIp : 0;
}

void CAdapterHost::UpdateUsedNetInfo(DWORD record[6])
{
    IMtcConfig* config = Config();
    if (!config)
        return;
    TMtUsedNetInfo info;
    static_assert(sizeof(info) == 6 * sizeof(DWORD), "used-network record");
    memcpy(&info, record, sizeof(info));
    config->UpdateUsedNetInfo(&info);
}

bool CAdapterHost::IsNmsLoggedIn()
{
    StateMachine* hub = StateMachine::Get();
    return hub && strcmp(hub->GetNmsStateName(), "NMSLoginSuccess") == 0;
}

void CAdapterHost::StartBandwidthDetection()
{
    if (CMtcNMS* pNms = ModuleHost()->GetNms())
        pNms->AsynDetectBandwidth();
}
