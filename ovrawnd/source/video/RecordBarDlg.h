#pragma once
#include "AppWindow.h"

namespace LumoraCore {
class CAnimCtrlUI;
class CButtonUI;
class CContainerUI;
class CLabelUI;
}  // namespace LumoraCore

// The recording bar: a 32-pixel strip under the conference status bar (at the top left of the screen in full
// screen) with the running time and pause, resume and stop; the low-disk question; the saved-file message.
// It shrinks to a small animated mark while the pointer is away from it.
class CRecordBarDlg : public LumoraCore::CAppWindow
{
public:
    CRecordBarDlg();
    ~CRecordBarDlg() override;

    enum : UINT
    {
        kShrinkTimerId = 267,   // shrink to the mark
        kHideTimerId = 268,     // hide after a finished message
        kClockTimerId = 269,
        kHoverTimerId = 270,    // pointer watch
    };
    static const UINT kShrinkMs = 5000;
    static const UINT kHideMs = 10000;
    static const UINT kClockMs = 1000;
    static const UINT kHoverMs = 50;

    void UpdateTexts();
    void ShowRecording(bool bRunning);
    void ShowDiskTip();
    void ShowFinished(bool bNormal);
    void MinimizeToIcon();
    void EnableHoverWatch(bool bOn);
    void OnMouseEnterBar();
    void OnMouseLeaveBar();
    // The bar's place in the parent's client coordinates.
    void MoveBar(const RECT& rc);
    RECT GetBarRect() const { return m_rcBar; }
    void SetFullScreenLayout(bool bFullScreen);
    // Re-applies the look of the state the bar is in, when it is shown.
    void Refresh();
    // One timer event, as the bar's paint manager delivers it.
    void OnTimer(UINT uId);

    int GetElapsedSeconds() const { return m_nElapsed; }
    bool IsRunning() const { return m_bRunning; }
    bool IsPaused() const { return m_bPaused; }
    bool IsDiskTip() const { return m_bDiskTip; }
    bool IsFinishedNormally() const { return m_bFinNormal; }
    bool IsFinishedForDisk() const { return m_bFinNoDisk; }
    bool IsMinimized() const { return m_bMinimized; }
    bool IsTimerRunning(UINT uId) const;
    SIZE GetIconSize() const { return {m_nIconWidth, m_nIconHeight}; }
    // "%02d:%02d:%02d"; the hours are not limited to two digits.
    static CUIString ClockText(int nSeconds);

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnTimerNotify(LumoraCore::TNotifyUI& msg);
    bool OnPause(LumoraCore::TNotifyUI& msg);
    bool OnResume(LumoraCore::TNotifyUI& msg);
    bool OnStop(LumoraCore::TNotifyUI& msg);
    bool OnTipStop(LumoraCore::TNotifyUI& msg);
    bool OnRecordFile(LumoraCore::TNotifyUI& msg);
    LRESULT OnStarted(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCloudRunning(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnStopped(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDiskLow(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnCloudEnded(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnHide(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void StartTimer(UINT uId, UINT uMs);
    void StopTimer(UINT uId);
    void LeaveIcon();
    void ShowOnly(LumoraCore::CContainerUI* pShown);
    void ShowFileButtons(bool bShow);
    void StopLocalOrCloud(bool bLog);
    bool IsShown() const;
    void ShowBar();
    static void Show(LumoraCore::CControlUI* p, bool bShow);

    LumoraCore::CContainerUI* m_pRecordingContainer;
    LumoraCore::CContainerUI* m_pTipContainer;
    LumoraCore::CContainerUI* m_pFinContainer;
    LumoraCore::CAnimCtrlUI* m_pAnim;
    LumoraCore::CLabelUI* m_pLabTime;
    LumoraCore::CLabelUI* m_pLabRecording;
    LumoraCore::CLabelUI* m_pLabTip;
    LumoraCore::CLabelUI* m_pLabFin;
    LumoraCore::CButtonUI* m_pBtnPause;
    LumoraCore::CButtonUI* m_pBtnResume;
    LumoraCore::CButtonUI* m_pBtnStop;
    LumoraCore::CButtonUI* m_pBtnIngFile;
    LumoraCore::CButtonUI* m_pBtnTipStop;
    LumoraCore::CButtonUI* m_pBtnTipResume;
    LumoraCore::CButtonUI* m_pBtnTipFile;
    LumoraCore::CButtonUI* m_pBtnFinFile;
    LumoraCore::CControlUI* m_pIngUnFull;
    LumoraCore::CControlUI* m_pIngFull;
    LumoraCore::CControlUI* m_pTipUnFull;
    LumoraCore::CControlUI* m_pTipFull;
    RECT m_rcBar;
    int m_nElapsed;
    bool m_bRunning;
    bool m_bPaused;
    bool m_bDiskTip;
    bool m_bFinNormal;
    bool m_bFinNoDisk;
    bool m_bMinimized;
    bool m_bPointerInside;
    bool m_bPointerOutside;
    int m_nIconWidth;
    int m_nIconHeight;
    // The bar's timers that run, one bit each from 267.
    unsigned m_uTimers;
};
