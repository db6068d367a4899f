#pragma once
// The conference's screen layout for older-platform logins (skin 2266): sixteen styles on three pages, the
// members named and keyed by their names, and the conference's stored layout brought back when the section
// is switched on again. Everything else is the newer platform's editor.
#include "confctrl/ConfCtrlVMPDlg.h"

class CV4ConfCtrlVMPDlg : public CConfCtrlVMPDlg
{
public:
    enum
    {
        SKIN_V4 = 2266,
        V4_PAGES = 3,
    };
    CV4ConfCtrlVMPDlg();

    // Raises the open editor, or clears the own-layout flag and opens this one over the owner (the main
    // window when null).
    static CConfCtrlVMPDlg* Open(HWND hOwner);

protected:
    LPCWSTR GetWindowClassName() const override { return L"CV4ConfCtrlVMPDlg"; }
    void Init() override;
    int LastPage() const override { return V4_PAGES - 1; }
    bool KeepsPositions(int nOld, int nNew) const override;
    CUIString MemberKey(const TConfMemberInfo& t) const override;
    int PlaceStoredMembers(const TVmpParam& p) override;
    void OnSectionOn() override;
};
