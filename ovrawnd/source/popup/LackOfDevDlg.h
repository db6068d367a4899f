#pragma once
#include "AppWindow.h"

namespace LumoraCore {
class CCheckBoxUI;
}

// The tip that a microphone, speaker or camera is missing (layout 1440), with
// a link to the diagnosis of the first missing one. Non-modal; it keeps its
// parent disabled while it is up and frees itself when its window goes.
class CLackOfDevDlg : public LumoraCore::CAppWindow
{
public:
    CLackOfDevDlg();
    ~CLackOfDevDlg() override;
    // Before Create: 1 to 7 as the frame computes it, anything else none.
    void SetLackKind(int nKind) { m_nLackKind = nKind; }
    int GetLackKind() const { return m_nLackKind; }
    // 1 microphone, 2 camera, 3 speaker; 0 none.
    int GetDiagnoseTarget() const { return m_nDiagnoseTarget; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnLink(LumoraCore::TNotifyUI& msg);
    void EnableParent();

    int m_nDiagnoseTarget;
    LumoraCore::CControlUI* m_pTxtNote1;
    LumoraCore::CControlUI* m_pTxtNote2;
    LumoraCore::CCheckBoxUI* m_pCkNoTip;
    LumoraCore::CControlUI* m_pTipIcon;
    int m_nLackKind;
    HWND m_hDisabledParent;
};
