// What the host's records and commands write in the player: the settings they
// carry, read back by the panes' playback.
#pragma once

#include <windows.h>

#include <string>

// A record's text: at most 1,023 characters of cbData / 2, up to the first zero.
std::wstring PlayerRecordText(const COPYDATASTRUCT& cds);
// Read like _wtol: leading blanks, a sign, digits; anything else 0.
long PlayerNumber(const std::wstring& text);
// 0..100 onto the library's -255..255.
int PlayerVolumeOf(long nPercent);
// The host window handle after "-h" (any case), from the first to the last but one argument; null without one.
HWND PlayerHostFromCommandLine(int argc, wchar_t** argv);

struct TPlayerState
{
    int nVolume = 0;
    int nLayoutCount = 1;
    bool bMute = false;
    bool bSwapped = false;
    bool bSecondEnlarged = false;
    bool bFullScreen = false;
    bool bPaused = false;
    bool bEnded = false;
    bool bOpened = false;
    std::wstring headers, mainUrl, pipUrl;
    bool bLive = true;
    int nTotalSeconds = 0;
    int nShowMode = 0;

    // Stores a record; false for a code the player does not take.
    bool TakeRecord(ULONG_PTR uCode, const std::wstring& text);
    // The URL each pane shows now: the first source in the picture-in-picture pane unless swapped.
    const std::wstring& MainPaneUrl() const { return bSwapped ? pipUrl : mainUrl; }
    const std::wstring& PipPaneUrl() const { return bSwapped ? mainUrl : pipUrl; }
    bool HasPip() const { return nLayoutCount >= 2; }
};
