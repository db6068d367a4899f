#pragma once
#include "AppWindow.h"

// The older platform's add-contact dialog (layout 2164). Least form: the
// window and its title; the address-book entry form comes with the older
// platform's contact page. One instance, freed with its window.
class CV4AddContactDlg : public LumoraCore::CAppWindow
{
public:
    static CV4AddContactDlg* Instance();
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    ~CV4AddContactDlg() override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;

private:
    CV4AddContactDlg();
    static CV4AddContactDlg* s_pInstance;
};
