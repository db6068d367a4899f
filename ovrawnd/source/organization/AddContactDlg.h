#pragma once
#include "AppWindow.h"

// The add-contact chooser. One instance, created on first use; it
// deletes itself when its window ends.
class CAddContactDlg : public LumoraCore::CAppWindow
{
public:
    static CAddContactDlg* Instance();
    // Destroys the window (which frees the object) or frees a window-less object.
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    ~CAddContactDlg() override;
    // The program's own controls by their layout names.
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;

private:
    CAddContactDlg();
    static CAddContactDlg* s_pInstance;
};
