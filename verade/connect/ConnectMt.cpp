/*
 * Registers the connect module with the factory during static initialisation. Its constructor
 * enters the data folder, starts the framework if needed, and opens the dated log there; the
 * destructor closes only the log.
 */
#include "Tarsk.h"
#include "TarskReg.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "connect/ConnectMt.h"
#include "core/VeradeFactory.h"
#include "core/VeradeSettings.h"
#include "system/DataDir.h"

namespace {

CDispEvent* NewConnectMt()
{
    return new (std::nothrow) CConnectMt();
}

const bool s_bRegistered = CVeradeFactory::RegisterModule(emModuleConnect, &NewConnectMt);

} // namespace

CConnectMt::CConnectMt()
{
    InitializeTarsk();
}

CConnectMt::~CConnectMt()
{
    TarskCloseLogFile();
}

int CConnectMt::InitializeTarsk()
{
    // The framework log file is opened by a relative name, in this folder.
    wchar_t dataDir[MAX_PATH] = {0};
    if (GetMtcDataDir(dataDir, MAX_PATH) && dataDir[0]) {
        CreateDirectoryW(dataDir, NULL);
        SetCurrentDirectoryW(dataDir);
    }

    // A framework left running by an earlier module is kept, so only the prompt, commands and log
    // are set again.
    if (!IsTarskInitd() && !TarskInit(0, 2500, 0, 512, 1024)) {
        TarskPrintf(TRUE, TRUE, "%s", "[CConnectMt::InitializeTarsk] TARSK初始化失败!\n");
        return 0;
    }

    TarskSetPrompt(CVeradeSettings::IsWbHostMode() ? "WbConsole" : "Velmora");
    TarskStatusMsgOutSet(FALSE);
    ModuleRegToTarsk(NULL);

    char name[260] = {0};
    time_t now = time(NULL);
    struct tm local;
    // The 32 bytes held back leave room for the suffix, which takes 16 with its final zero.
    if (localtime_s(&local, &now) == 0 && strftime(name, sizeof(name) - 32, "%Y-%m-%d", &local))
        strcat(name, "_verade_log.txt");
    else
        strcpy(name, "_verade_log.txt");
    TarskOpenLogFile(name, 10240, 20);
    return 0;
}
