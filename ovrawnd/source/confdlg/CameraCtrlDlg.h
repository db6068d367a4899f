#pragma once
#include "AppWindow.h"

class IMtcCam;

namespace LumoraCore {
class CControlUI;
}

// The far-end camera panel: a held button repeats its start command every 250 ms and its stop goes out
// on any release, lost capture, deactivation or close, so the far camera never keeps moving.
class CCameraCtrlDlg : public LumoraCore::CAppWindow
{
public:
    CCameraCtrlDlg();

    // Tests count the commands on a camera of their own; null goes back to the middleware's.
    static void SetCamForTest(IMtcCam* pCam) { s_pTestCam = pCam; }
    // The camera module the far-end camera windows steer.
    static IMtcCam* Cam();
    // Numbers of the buttons, as their tags carry them.
    enum { kCmdNone = 0, kTurnLeft = 1, kTurnRight, kTurnUp, kTurnDown, kNoCommand, kLightPlus, kLightMinus,
           kFocusPlus, kFocusMinus, kZoomPlus, kZoomMinus };
    int GetCurCmd() const { return m_nCurCmd; }
    bool IsRepeating() const { return m_bRepeating; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnButtonDown(LumoraCore::TNotifyUI& msg);
    bool OnButtonClick(LumoraCore::TNotifyUI& msg);
    bool OnAutoFocus(LumoraCore::TNotifyUI& msg);
    bool OnRepeatTimer(LumoraCore::TNotifyUI& msg);
    bool IsCommandButton(LumoraCore::CControlUI* p) const;
    void SendCommand(int nCmd, bool bStart);
    // Ends a held command: the timer and the stop.
    void StopHeld();
    void ClosePanel();

    LumoraCore::CControlUI* m_pRoot;
    int m_nCurCmd;
    bool m_bRepeating;

    static IMtcCam* s_pTestCam;
};
