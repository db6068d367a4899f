// CPlayerDlg: the player window. It becomes a child of its host window, says
// hello, takes the host's records and commands and drives its two panes.
#pragma once

#include <windows.h>

#include "AppWindow.h"

#include "LivePipWnd.h"
#include "PlayProgressDlg.h"
#include "PlayerPane.h"
#include "PlayerState.h"

class CPlayerDlg : public LumoraCore::CAppWindow
{
public:
    static constexpr UINT kProgressTimer = 999;
    static constexpr UINT kBandTimer = 1000;

    static CPlayerDlg& Instance();
    // Creates the window for the host; false when the host is no window (the player then ends).
    bool Create(HWND hHost);
    const TPlayerState& State() const { return m_state; }

    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    CPlayerDlg();
    LRESULT OnCopyData(HWND hFrom, const COPYDATASTRUCT* pData);
    void OnCommand(WPARAM wCode, LPARAM lParam);
    // A sender is the host only while the host window is the one this player was started for, in its process.
    bool IsFromHost(HWND hFrom) const;
    void OpenPlay();
    void ReopenMain();
    void ShowPip();
    void PlacePanes();
    void ApplyVolume();
    void ToggleFullScreen(bool bFromPip);
    void EnterFullScreen();
    void LeaveFullScreen();
    // Before the main pane opens again: where a programme stood.
    void SavePosition();
    void OpenMain(const std::wstring& url);
    void Swap();
    void SendHost(WPARAM wCode, LPARAM lParam);
    void PostHost(WPARAM wCode, LPARAM lParam);
    void Trace(const wchar_t* pszKind, unsigned long long uCode, const std::wstring& value);
    void SetPaused(bool bPaused);
    void OnMainOpened();
    void OnMainEnded();
    // The progress timers of a programme.
    void SampleProgress();
    void FollowCursorBand();

    HWND m_hHostWnd = nullptr;
    DWORD m_dwHostPid = 0;
    TPlayerState m_state;
    CLiveBigVideoWndUI* m_pMain = nullptr;
    LumoraCore::CControlUI* m_pVideoContainer = nullptr;
    CLivePipWnd m_pip;
    CPlayProgressDlg m_progress;
    bool m_bPipShown = false;
    bool m_bFirstOpen = true;
    bool m_bSeeking = false;
    bool m_bSeekDone = false;
    int m_nSeekTargetMs = 0;
    int m_nSavedPosMs = 0;
    bool m_bReopenPending = false;
    CRITICAL_SECTION m_lockState;
};
