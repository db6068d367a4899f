// A pane of the player: one ffplayer instance drawing into the pane's window,
// whose events reach the player window as the player's own codes. The main
// pane makes its own window; the picture-in-picture window lends it its own.
#pragma once

#include <windows.h>

#include <string>

class CPlayerPane
{
public:
    // The main pane's window, filling the player window.
    bool Create(HWND hParent, HWND hPlayer);
    // The picture-in-picture pane draws into a window that is not its own.
    void Attach(HWND hWnd, HWND hPlayer);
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

    // The library's events and the pane's size; false for any other message.
    bool OnMediaMessage(UINT uMsg, WPARAM wParam);

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void FitVideo();

    HWND m_hWnd = nullptr;
    HWND m_hPlayerWnd = nullptr;
    bool m_bPip = false;
    void* m_hPlayer = nullptr;
    bool m_bStreamPlaying = false;
};
