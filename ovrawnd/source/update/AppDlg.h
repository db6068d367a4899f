#pragma once
// The app dialog (layout 2517): the QR codes of the two mobile clients, run
// modally by its opener.
#include "AppWindow.h"

class CAppDlg : public LumoraCore::CAppWindow
{
public:
    CAppDlg();
    ~CAppDlg() override;

    LUMORA_DECLARE_MESSAGE_MAP()

    // Creates the dialog without owner, centred and top-most; the caller runs ShowModal.
    HWND CreateCentred();
    // The menu's and the login dialog's app entry: created and run modally.
    static UINT Run();

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override {}
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    using CAppWindow::OnClose;

private:
    bool OnOk(LumoraCore::TNotifyUI& msg);
};
