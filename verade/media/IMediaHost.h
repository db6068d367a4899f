// IMediaHost: what the media modules need of the middleware around them: the
// UI notification road, the hub's device detection and the language texts.
// The running middleware hands its own; tests hand a fake.
#pragma once

#include <windows.h>
#include <string>
#include "UIString.h"

class IMediaHost
{
public:
    virtual ~IMediaHost() {}
    virtual int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) = 0;
    // A device list of the detection arrived; the hub tells the UI once all have.
    virtual void MarkWaveInArrived() {}
    virtual void MarkWaveOutArrived() {}
    virtual void MarkVideoArrived() {}
    // The text of a language key (the key itself when it has none).
    virtual CUIString Text(const wchar_t* pszKey) { return CUIString(pszKey); }

    // What the video-window module asks of the configuration and the
    // conference modules: the best local address, the one towards the
    // gatekeeper (false when none), the extended call capability, the call
    // peer's product id and the conference's terminal count.
    virtual CUIString GetBestIP() { return CUIString(); }
    virtual bool GetBestLocalIpToGk(std::string& /*ip*/, std::string& /*gk*/) { return false; }
    virtual bool HasExtendedCallCap() { return true; }
    virtual std::string GetP2PPeerId() { return std::string(); }
    virtual size_t GetConfMtCount() { return 0; }
    // What the recording module asks: the running conference's E.164, the
    // per-user folder (ending in a backslash, empty before a login), and the
    // message-driver window's timers.
    virtual std::string GetConfE164() { return std::string(); }
    virtual CUIString GetUserFolder() { return CUIString(); }
    virtual void SetTimer(unsigned /*uId*/, unsigned /*uMs*/) {}
    virtual void KillTimer(unsigned /*uId*/) {}
    // Display modes of the primary display: iMode as EnumDisplaySettingsW
    // takes it (ENUM_CURRENT_SETTINGS the current one); false past the last.
    virtual bool GetDisplayMode(DWORD iMode, DEVMODEW* pMode)
    {
        pMode->dmSize = sizeof(*pMode);
        return EnumDisplaySettingsW(nullptr, iMode, pMode) != FALSE;
    }
};

// The host the media modules use; null: the running middleware's.
void SetMediaHost(IMediaHost* pHost);
IMediaHost* GetMediaHost();
