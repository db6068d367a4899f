#pragma once
#include "AppWindow.h"

// The warning that the user's folders hold more than the configured limit
// (layout 1947). It deletes itself when its window ends; nobody keeps it.
class CSelfFolderOverFlowTipDlg : public LumoraCore::CAppWindow
{
public:
    CSelfFolderOverFlowTipDlg();
    ~CSelfFolderOverFlowTipDlg() override;
    bool Notify(LumoraCore::TNotifyUI& msg) override;

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
};
