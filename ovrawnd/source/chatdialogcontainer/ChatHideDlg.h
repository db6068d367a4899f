#pragma once
// The invisible host of one parked chat pane (layout 2011): the pane keeps
// receiving messages while nothing of it is on screen.
#include "AppWindow.h"

namespace LumoraCore {
class CContainerUI;
}
class CChatDlg;

class CChatHideDlg : public LumoraCore::CAppWindow
{
public:
    CChatHideDlg();
    ~CChatHideDlg() override;
    // Creates the hidden window (never shown).
    static CChatHideDlg* CreateHost(bool bNoActivate = true);

    void AttachChatDlg(CChatDlg* pDlg);
    // Takes the pane's root out of the layout without destroying it.
    void DetachChatDlg();
    CChatDlg* GetChatDlg() const { return m_pChatDlg; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override { return L"CChatHideDlg"; }
    void Init() override;

private:
    LumoraCore::CContainerUI* m_pContainer;
    CChatDlg* m_pChatDlg;
};
