#pragma once
#include "AppWindow.h"

// The forgotten-password dialog. One instance, created on first use; it
// deletes itself when its window ends.
class CFindPwdDlg : public LumoraCore::CAppWindow
{
public:
    static CFindPwdDlg* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    ~CFindPwdDlg() override;
    // The program's own controls by their layout names.
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;

private:
    CFindPwdDlg();
    static CFindPwdDlg* s_pInstance;
};
