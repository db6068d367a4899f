// IMediaHost: what the media modules need of the middleware around them: the
// UI notification road, the hub's device detection and the language texts.
// The running middleware hands its own; tests hand a fake.
#pragma once

#include <windows.h>
#include "UIString.h"

class IMediaHost
{
public:
    virtual ~IMediaHost() {}
    virtual int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) = 0;
    // A device list of the detection arrived; the hub tells the UI once all have.
    virtual void MarkWaveInArrived() {}
    virtual void MarkWaveOutArrived() {}
    // The text of a language key (the key itself when it has none).
    virtual CUIString Text(const wchar_t* pszKey) { return CUIString(pszKey); }
};

// The host the media modules use; null: the running middleware's.
void SetMediaHost(IMediaHost* pHost);
IMediaHost* GetMediaHost();
