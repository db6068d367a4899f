#pragma once
// CCatchScreenTipsDlg: the capture's tips in a corner of the screen, moving
// to the other top corner whenever the pointer comes over it.
#include "AppWindow.h"

class CCatchScreenTipsDlg : public LumoraCore::CAppWindow
{
public:
    CCatchScreenTipsDlg() : CAppWindow(2213, 255, true) {}

    void SetTipText(const wchar_t* pszText);
    bool IsAtLeft() const { return m_bAtLeft; }

protected:
    LPCWSTR GetWindowClassName() const override { return L"CCatchScreenTipsDlg"; }
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceAt(bool bLeft);

    int m_nScreenW = 0;
    bool m_bAtLeft = true;
};
