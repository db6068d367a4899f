// The simulated platform's media of this process: device lists (from the
// world, then plugged and removed), the current device of each kind, volumes,
// local mute and quiet, and the power tests' level thread.
#pragma once

#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include <json/json.h>
#include "SimLock.h"
#include "ZqvMtMedia.h"

class CSimMedia
{
public:
    static CSimMedia& Instance();
    void SetWorld(const Json::Value& root);
    void Reset();
    void SetCallLoss(bool bSet, u32 dwRecv, u32 dwSend);

    // The list of a kind and its current device (the first when none was chosen).
    TMtDevList List(const std::string& kind);
    TMtDevInfo Current(const std::string& kind);
    void OnCommand(const std::string& func, u32 dwArg, const void* pRecord, u32 dwLen);
    u32 Volume(bool bIn);
    bool Plug(const std::string& kind, const std::string& name, const std::string& id, bool bIn);
    void SetVolume(bool bIn, u32 dwVolume);
    bool IsTestRunning(bool bIn);
    // The camera the SDK's configuration names: the world's "configuredCamera"
    // id, then the last one selected.
    TMtDevInfo ConfiguredCamera();
    void SetRecord(const std::string& name, const void* p, u32 n);
    bool GetRecord(const std::string& name, void* p, u32 n);

private:
    CSimMedia() = default;
    struct TDev
    {
        std::string name, id;
    };
    void Load();
    static unsigned __stdcall ThreadProc(void* p);
    void RunTests();
    void StopThread();

    struct TCamParam
    {
        u32 dwValue = 50, bAuto = 0, dwMin = 0, dwMax = 100, dwDefault = 50;
    };
    void OnCameraCommand(const std::string& func, u32 dwArg, const void* pRecord, u32 dwLen);
    void OnVrsCommand(const std::string& func, const void* pRecord, u32 dwLen);
    bool m_bVrsOn = false;

    CSimLock m_lock;
    // The call statistics' loss as a test set it, in place of the world's.
    bool m_bLossSet = false;
    u32 m_dwLossRecv = 0, m_dwLossSend = 0;
    std::string m_configuredCam;
    std::map<std::string, std::vector<u8>> m_records;
    std::map<u32, TCamParam> m_camParams;
    Json::Value m_world;
    bool m_bLoaded = false;
    std::map<std::string, std::vector<TDev>> m_devs;
    std::map<std::string, std::string> m_current;   // kind -> id
    u32 m_dwVolIn = 16, m_dwVolOut = 16;
    bool m_bTestIn = false, m_bTestOut = false;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStop = nullptr;
};
