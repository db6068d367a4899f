// IModuleHost: what the access-server, NMS, portrait and crash-log parts need
// of the core, so that they never reach up into it: the one road of UI
// notifications, the dispatch window, the hub's modules and states, and the
// configuration settings they touch. The running middleware's host is used
// unless a test installs its own.
#pragma once

#include <windows.h>
#include <string>
#include <utility>
#include <vector>

#include "UIString.h"

class CMtcNMS;
class CMtcPivra;
class CPicManager;
class CUpdCtrl;
class IMtcWhiteBoard;
class IMtcLive;

// Internal events and timers of these modules: ids of the dispatch window.
enum
{
    VERADE_EVT_LOG_PACKED = 12910,        // param 1: log.zip built, 0: state 2
    VERADE_EVT_PORTRAITS_QUEUED = 12911,  // a department job left (id, address) pairs
    VERADE_TIMER_MEETING_RETRY = 12912,
    VERADE_TIMER_REGULAR_RETRY = 12913,
};

class IModuleHost
{
public:
    virtual ~IModuleHost() {}

    // CMainManager::SendMsg: the login manager first, then the feature managers.
    virtual int SendMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) = 0;
    virtual HWND GetDispatchWnd() = 0;
    virtual std::string GetNmsStateName() = 0;

    virtual CMtcNMS* GetNms() = 0;
    virtual CMtcPivra* GetPivra() = 0;
    virtual CPicManager* GetPicManager() = 0;
    virtual CUpdCtrl* GetUpdCtrl() { return nullptr; }
    // The data-conference module, through which the login manager logs in to the DCS.
    virtual IMtcWhiteBoard* GetWhiteBoard() { return nullptr; }
    // The live module, through which the login manager logs in to the recording server.
    virtual IMtcLive* GetLive() { return nullptr; }
    // The user id of the login user's own account record; "" when unknown.
    virtual std::string GetSelfUserId() = 0;
    // The members of an organisation department as (user id, portrait
    // address); false when the department is unknown. Called from the thread
    // pool: it only reads the organisation store.
    virtual bool GetDepartmentMembers(int nDepartmentId, std::vector<std::pair<CUIString, CUIString>>& vtMembers)
    {
        (void)nDepartmentId;
        (void)vtMembers;
        return false;
    }
    virtual int IsCallbackMode() = 0;
    virtual int IsWbHostMode() = 0;

    virtual int GetAutoDetectBandWidth() = 0;
    virtual void SetBandWidth(int nBandWidth) = 0;
    virtual void SetCallRateLevel(int nLevel) = 0;
};

IModuleHost* ModuleHost();
// Null puts the running middleware's host back.
void SetModuleHost(IModuleHost* pHost);
