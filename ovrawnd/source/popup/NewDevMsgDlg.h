#pragma once
#include "AppWindow.h"

namespace LumoraCore {
class CComboUI;
}

enum EmNewDevKind
{
    NEWDEV_KIND_MIC = 0,
    NEWDEV_KIND_SPEAKER = 1,
    NEWDEV_KIND_CAMERA = 2,
};

// The notice of a device plugged in or removed (layout 1441): the devices of
// its kind now known, the configured one selected, and OK to use another. It
// only hides itself when answered; the next notice of its kind closes it, and
// it frees itself when its window goes.
class CNewDevMsgDlg : public LumoraCore::CAppWindow
{
public:
    CNewDevMsgDlg();
    ~CNewDevMsgDlg() override;
    // Before Create.
    void SetDevice(bool bInserted, int nKind);
    int GetKind() const { return m_nKind; }
    bool IsInserted() const { return m_bInserted; }
    int GetDeviceCount() const { return m_nDevCount; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void OnFinalMessage(HWND hWnd) override;

private:
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    void FillDevices();
    void Apply(bool bOk);

    LumoraCore::CControlUI* m_pBackGround;
    LumoraCore::CControlUI* m_pTitle;
    LumoraCore::CControlUI* m_pIcon;
    LumoraCore::CControlUI* m_pNote;
    LumoraCore::CComboUI* m_pDeviceList;
    int m_nKind;
    bool m_bInserted;
    int m_nDevCount;
};
