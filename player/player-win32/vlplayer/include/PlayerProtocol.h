// What the player program and its host window say to each other: one private
// window message whose command code travels in wParam, and WM_COPYDATA records
// of UTF-16 text whose code is dwData.
#pragma once

#include <windows.h>

#define WM_PLAYER_COMMAND 8888

enum EPlayerCode : WPARAM
{
    PLAYER_CMD_FOREGROUND = 19,
    PLAYER_NTF_HELLO = 30,
    PLAYER_CMD_OPEN_PLAY = 31,
    PLAYER_CMD_PIP_CLOSED = 33,
    PLAYER_CMD_IDLE = 35,
    PLAYER_NTF_ACTIVATE = 36,
    PLAYER_CMD_REOPEN_MAIN = 37,
    PLAYER_CMD_SHOW_PIP = 38,
    PLAYER_CMD_PIP_BY_LAYOUT = 39,
    PLAYER_CMD_SET_VOLUME = 40,
    PLAYER_CMD_SET_MUTE = 41,
    PLAYER_CMD_SWAP = 42,
    PLAYER_CMD_LAYOUT_MODE2 = 43,
    PLAYER_CMD_LAYOUT_MODE3 = 44,
    PLAYER_NTF_PLAYING = 46,
    PLAYER_CMD_TOGGLE_FULLSCREEN = 47,
    PLAYER_NTF_STOPPED = 48,
    PLAYER_NTF_PIP_CLOSED = 49,
    PLAYER_NTF_SWAPPED = 50,
    PLAYER_EVT_MAIN_END = 51,
    PLAYER_EVT_PIP_END = 52,
    PLAYER_CMD_REOPEN_BOTH = 53,
    PLAYER_CMD_FULLSCREEN = 54,
    PLAYER_NTF_LEFT_FULLSCREEN = 55,
    PLAYER_CMD_PAUSE = 57,
    PLAYER_CMD_PLAY = 58,
    PLAYER_CMD_SEEK = 59,
    PLAYER_CMD_NOP = 61,
    PLAYER_CMD_PROGRESS_OPTION = 63,
    PLAYER_CMD_SET_OPTION = 65,
    PLAYER_EVT_OPEN_FAILED = 66,
    PLAYER_EVT_OPENED = 67,
    PLAYER_EVT_SEEK_DONE = 68,
};

enum EPlayerData : ULONG_PTR
{
    PLAYER_DATA_MAIN_URL = 37,
    PLAYER_DATA_PIP_URL = 38,
    PLAYER_DATA_LAYOUT = 39,
    PLAYER_DATA_VOLUME = 40,
    PLAYER_DATA_MUTE = 41,
    PLAYER_DATA_HEADERS = 56,
};

// The longest text a record may carry, in characters without the terminating zero.
#define PLAYER_DATA_MAX_CHARS 1023

// The window class of the player's main pane; in full screen it stands alone as a top-level window.
#define PLAYER_MAIN_PANE_CLASS L"BigLiveVideoWnd"
