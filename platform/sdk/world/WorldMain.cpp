// zqvsim_world.exe [WORLD.json]: the simulated platform's servers of a world
// (platform.json beside it by default) in a process of their own, so that the
// clients on this machine meet one IM router, one conference server and one
// recording and meeting site, whichever of them starts or ends first. It
// serves until it is ended; a second one finds the ports taken and says so.
#include <windows.h>
#include <cstdio>
#include <string>
#include "ZqvSim.h"
#include "ZqvSimWorld.h"

namespace
{
struct TServerName
{
    uint32_t dwBit;
    const char* pszName;
};

const TServerName kNames[] = {
    {ZQVSIM_WORLD_ROUTER, "IM router (presence, chat, chat rooms, file offers)"},
    {ZQVSIM_WORLD_CONFERENCE, "conference server (calls, conferences, data conference)"},
    {ZQVSIM_WORLD_RECORDING, "recording server's web service"},
    {ZQVSIM_WORLD_MEETING, "meeting-management site"},
};

HANDLE g_hEnd = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD)
{
    SetEvent(g_hEnd);
    return TRUE;
}
}  // namespace

int main()
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const bool bNamed = argv && argc > 1;
    const int nLoaded = bNamed ? ZqvSim_LoadWorld(argv[1]) : ZqvSim_LoadDefaultWorld();
    if (argv)
        LocalFree(argv);
    if (nLoaded != 1)
    {
        fprintf(stderr, "world: the world file could not be read\n");
        return 2;
    }
    const uint32_t dwDeclared = ZqvSimWorld_Declared();
    if (!dwDeclared)
    {
        fprintf(stderr, "world: the world declares no server\n");
        return 2;
    }
    const uint32_t dwServing = ZqvSimWorld_Serve();
    for (const TServerName& t : kNames)
        if (dwDeclared & t.dwBit)
            printf("world: %s %s\n", t.pszName, (dwServing & t.dwBit) ? "serving" : "NOT serving: its address is taken");
    if (dwServing != dwDeclared)
    {
        // Another world holds the ports: the clients use that one.
        fprintf(stderr, "world: another process serves this world already\n");
        return 1;
    }
    printf("world: ready\n");
    g_hEnd = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
    WaitForSingleObject(g_hEnd, INFINITE);
    return 0;
}
