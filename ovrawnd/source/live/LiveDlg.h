#pragma once
// The main program's side of the player: a control owning the window the player program makes its own a child
// of, the process it starts and watches, and every setting it hands the player.
#include <windows.h>

#include "ControlWndUI.h"
#include "IDrawEvent.h"
#include "UIString.h"

enum : UINT
{
    WM_LIVE_PLAYER_PLAYING = 5284,
    WM_LIVE_PLAYER_STOPPED = 5285,
    WM_LIVE_PIP_CLOSED = 5286,
    WM_LIVE_PANES_SWAPPED = 5287,
};

class CLiveDlg : public LumoraCore::CControlWndUI, public LumoraCore::IDrawEvent
{
public:
    static CLiveDlg& Instance();

    // Starts vlplayer.exe beside the program with this control's window as its host; false when it could not.
    bool CreatePlayerProcess();
    void TerminatePlayer();
    bool IsPlaying() const { return m_bPlaying; }
    // The player's own full screen: its main pane stands as a top-level window of the player's process.
    bool IsPlayerFullScreen() const;
    HWND GetPlayerWnd() const { return m_hPlayerWnd; }
    DWORD GetPlayerProcessId() const { return m_dwPlayerPid; }
    void SetNotifyWnd(HWND hWnd) { m_hNotifyWnd = hWnd; }
    // The player program; the folder of the running module's vlplayer.exe unless a test names another.
    void SetPlayerPath(const CUIString& strPath) { m_strPlayerPath = strPath; }

    void SetHeaders(const CUIString& str) { m_strHeaders = str; }
    void SetMainUrl(const CUIString& str) { m_strMainUrl = str; }
    void SetPipUrl(const CUIString& str) { m_strPipUrl = str; }
    void SetSourceCount(int n) { m_nSourceCount = n; }
    void SetVolumeValue(int n);
    void SetMuteFlag(bool b) { m_bMuted = b; }
    void SetLiveFlag(bool b) { m_bLive = b; }
    void SetTotalTime(int n) { m_nTotalTime = n; }
    int GetVolume() const { return m_nVolume; }
    bool IsMuted() const { return m_bMuted; }

    void SendMainUrl();
    void SendPipUrl();
    void SendHeaders();
    void SendVolume();
    void SendMute();
    void SetLiveSource();
    void SendLiveFlag();
    void SendTotalTime();
    void PostVolume(int n);
    void PostMute(bool b);
    void PostReopenMain();
    void PostShowPip();
    void PostPipByLayout();
    void PostFullScreen();
    void PostMultiPic();
    void PostSourceTwoShown(bool b);
    void PostSourceOneShown(bool b);

    LPCWSTR GetClass() const override;
    LPCWSTR GetWindowClassName() const override;
    void SetPos(RECT rc) override;
    void DoDrawEvent(LPCWSTR, HDC) override {}

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    CLiveDlg() = default;
    void SendRecord(ULONG_PTR uCode, const CUIString& strText);
    void PostCommand(WPARAM wCode, LPARAM lParam);
    LRESULT OnPlayerCommand(WPARAM wCode, LPARAM lParam);
    void HandSettingsOver();
    void SizePlayer();
    void TakeForeground(bool bFocusPlayer);
    // The player's hello: only a window of the process this host started, made a child of this window.
    bool IsOwnPlayerWindow(HWND hWnd) const;
    void OnPlayerExited(DWORD dwPid);
    static unsigned __stdcall WaitThread(void* p);

    HWND m_hPlayerWnd = nullptr;
    int m_nVolume = 0;
    int m_nSourceCount = 1;
    bool m_bMuted = false;
    bool m_bPlaying = false;
    CUIString m_strHeaders;
    CUIString m_strMainUrl;
    CUIString m_strPipUrl;
    HANDLE m_hProcess = nullptr;
    DWORD m_dwPlayerPid = 0;
    HWND m_hNotifyWnd = nullptr;
    bool m_bLive = true;
    int m_nTotalTime = 0;
    CUIString m_strPlayerPath;
};
