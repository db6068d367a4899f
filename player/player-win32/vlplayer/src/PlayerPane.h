// A pane of the player: one ffplayer instance drawing into the pane's window,
// whose events reach the player window as the player's own codes; and the main
// pane, the window control of the player's layout that lends it its window.
#pragma once

#include <windows.h>

#include <string>

#include "ControlWndUI.h"

class CPlayerPane
{
public:
    // The window the stream draws into and the player window its events go to.
    void Attach(HWND hWnd, HWND hPlayer, bool bPip);
    HWND GetHWND() const { return m_hWnd; }
    bool IsPip() const { return m_bPip; }
    bool IsStreamPlaying() const { return m_bStreamPlaying; }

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
    void FitVideo();

    HWND m_hWnd = nullptr;
    HWND m_hPlayerWnd = nullptr;
    bool m_bPip = false;
    void* m_hPlayer = nullptr;
    bool m_bStreamPlaying = false;
};

// The main pane: it fills the player window and the first stream draws into its window.
class CLiveBigVideoWndUI : public LumoraCore::CControlWndUI
{
public:
    CLiveBigVideoWndUI();
    // The pane's stream reports to the player window from now on.
    void SetPlayerWnd(HWND hPlayer);
    CPlayerPane& Pane() { return m_pane; }

    LPCWSTR GetWindowClassName() const override;

protected:
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    CPlayerPane m_pane;
    HWND m_hPlayerWnd = nullptr;
};
