#pragma once
// CCatchToolbarDlg: the small bar beside the selection with the drawing tools,
// undo, save, quit and complete; it hands every command to the capture window.
#include "AppWindow.h"
#include "IDrawEvent.h"

namespace LumoraCore {
class COptionUI;
}

class CCatchToolbarDlg : public LumoraCore::CAppWindow, public LumoraCore::IDrawEvent
{
public:
    explicit CCatchToolbarDlg(HWND hCatchWnd);

    // Unselects the five drawing tools.
    void UnselectTools();
    void DoDrawEvent(LPCWSTR, HDC) override {}

protected:
    LPCWSTR GetWindowClassName() const override { return L"CCatchToolbarDlg"; }
    void Init() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    bool OnToolClick(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    HWND m_hCatchWnd;
    LumoraCore::COptionUI* m_pTools[5] = {};
};
