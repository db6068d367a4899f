// Shared pieces of the module tests: a host that records what the modules
// send and owns a dispatch window, SDK events of the simulated platform
// handed to the modules on this thread, and a message pump.
#pragma once

#include <windows.h>
#include <functional>
#include <string>
#include <vector>

#include "DispEvent.h"
#include "modules/ModuleHost.h"

struct TSent
{
    unsigned short wId;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;   // the NUL-terminated text wParam points to, for the ids that carry one
};

class CTestModuleHost : public IModuleHost
{
public:
    CTestModuleHost();
    ~CTestModuleHost() override;

    std::vector<TSent> sent;
    std::vector<unsigned short> textIds;   // ids whose wParam is a text
    std::function<int(unsigned short, WPARAM, LPARAM)> onSend;
    std::string nmsState = "NMSLoginSuccess";
    std::string selfId;
    CMtcNMS* nms = nullptr;
    CMtcPivra* pivra = nullptr;
    CPicManager* pics = nullptr;
    CUpdCtrl* upd = nullptr;
    int autoBandwidth = 0;
    int bandwidth = 0;
    int callRate = 0;

    int SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override;
    HWND GetDispatchWnd() override { return m_hWnd; }
    std::string GetNmsStateName() override { return nmsState; }
    CMtcNMS* GetNms() override { return nms; }
    CMtcPivra* GetPivra() override { return pivra; }
    CPicManager* GetPicManager() override { return pics; }
    CUpdCtrl* GetUpdCtrl() override { return upd; }
    std::string GetSelfUserId() override { return selfId; }
    int IsCallbackMode() override { return 0; }
    int IsWbHostMode() override { return 0; }
    int GetAutoDetectBandWidth() override { return autoBandwidth; }
    void SetBandWidth(int n) override { bandwidth = n; }
    void SetCallRateLevel(int n) override { callRate = n; }

    int Count(unsigned short wId) const;
    std::vector<unsigned short> Ids() const;
    std::vector<std::string> Texts(unsigned short wId) const;

private:
    HWND m_hWnd;
};

// Modules that hear the SDK's events and the dispatch window's timers and internal events.
void AttachModule(CDispEvent* p);
void DetachModules();
// Starts handing the simulated platform's events to the attached modules.
void ListenToSdk();
void StopListening();

bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs);
void PumpFor(DWORD dwMs);
// Waits until the platform raised everything and the modules heard it.
bool Settle(const std::function<bool()>& done, DWORD dwTimeoutMs = 3000);

std::vector<std::string> SimCalls();
int CountCalls(const std::string& prefix);

std::wstring MakeTempFolder(const wchar_t* pszTag);
void RemoveFolder(const std::wstring& dir);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
