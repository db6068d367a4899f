// ffplayer: the media library of the player's panes. An instance reads one
// stream and draws it into the window it was opened for; it posts its events
// to that window as WM_MEDIA_EVENT with a four-character code in wParam.
#pragma once

#include <windows.h>
#include <stdint.h>

#if defined(FFPLAYER_EXPORTS)
#define FFPLAYER_API extern "C" __declspec(dllexport)
#else
#define FFPLAYER_API extern "C" __declspec(dllimport)
#endif

#define WM_MEDIA_EVENT (WM_APP + 1)
#define FFPLAYER_EVENT_OPEN 0x4F50454Eu   // "OPEN"
#define FFPLAYER_EVENT_END 0x454E4420u    // "END "
#define FFPLAYER_EVENT_FAIL 0x4641494Cu   // "FAIL"
#define FFPLAYER_EVENT_SEEK 0x5345454Bu   // "SEEK"

#define FFPLAYER_PARAM_POSITION 4097      // int64_t, milliseconds
#define FFPLAYER_PARAM_VOLUME 4101        // int32_t, -255 (silent) to 255

// The opening's settings: 21 words; the main pane sets the open time-out at
// byte 76 (milliseconds), the picture-in-picture pane the small-pane flag at 80.
#pragma pack(push, 4)
struct TFfPlayerInit
{
    int32_t anReserved[19];
    int32_t nOpenTimeoutMs;   // 76
    int32_t bSmallPane;       // 80
};
#pragma pack(pop)
static_assert(sizeof(TFfPlayerInit) == 84, "player settings");

// Null when the address is no http address or nothing could start. The URL
// and the header lines ("Name: value" lines joined by CR LF) are UTF-8.
FFPLAYER_API void* player_open(const char* pszUrl, const char* pszHeaders, HWND hWnd, const TFfPlayerInit* pInit);
FFPLAYER_API void player_close(void* hPlayer);
FFPLAYER_API void player_play(void* hPlayer);
FFPLAYER_API void player_pause(void* hPlayer);
FFPLAYER_API void player_seek(void* hPlayer, int64_t llMs, int nMode);
// Kind 0 the picture, 1 the drawing area; both follow the pane.
FFPLAYER_API void player_setrect(void* hPlayer, int nKind, int x, int y, int w, int h);
FFPLAYER_API void player_setparam(void* hPlayer, int nId, void* pValue);
FFPLAYER_API void player_getparam(void* hPlayer, int nId, void* pValue);
