// A pane of the player: a child window one ffplayer instance draws into, which
// reports the library's events to the player window as the player's own codes.
#pragma once

#include <windows.h>

#include <string>

class CPlayerPane
{
public:
    // The main pane fills the player window; the picture-in-picture pane lies in the main pane's corner.
    bool Create(HWND hParent, HWND hPlayer, bool bPip);
    void Destroy();
    HWND GetHWND() const { return m_hWnd; }
    bool IsPip() const { return m_bPip; }

    void Open(const std::wstring& url, const std::wstring& headers);
    void Close();
    void Play();
    void Pause();
    void Seek(int nMs);
    void SetVolume(int nVolume);
    int Position() const;
    bool IsOpen() const { return m_hPlayer != nullptr; }
    void SetStreamPlaying(bool b) { m_bStreamPlaying = b; }

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void FitVideo();

    HWND m_hWnd = nullptr;
    HWND m_hPlayerWnd = nullptr;
    bool m_bPip = false;
    void* m_hPlayer = nullptr;
    bool m_bStreamPlaying = false;
    POINT m_ptDrag = {};
    bool m_bDragging = false;
};
