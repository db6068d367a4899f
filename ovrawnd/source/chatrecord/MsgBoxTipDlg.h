#pragma once
#include "AppWindow.h"

// The unread-message box above the tray. One instance, created on first use; it
// deletes itself when its window ends.
class CMsgBoxTipDlg : public LumoraCore::CAppWindow
{
public:
    static CMsgBoxTipDlg* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    ~CMsgBoxTipDlg() override;
    // The program's own controls by their layout names.
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    // Puts the box at the corner of the work area next to the notification area.
    void MoveAboveTray();

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;

private:
    CMsgBoxTipDlg();
    static CMsgBoxTipDlg* s_pInstance;
};
