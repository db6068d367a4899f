/*
 * Turns button clicks and shortcut keys on the drawing bar into messages for the capture window,
 * which does the actual work. One table ties a button's name to its command and to the way it is
 * delivered; Init uses the first five rows to look up the tool buttons, and OnToolClick searches
 * all of it. Keys bypass the table and go out as messages of their own.
 */
#include "CatchToolbarDlg.h"

#include "CatchMessages.h"
#include "OptionUI.h"

using namespace LumoraCore;

namespace {

struct TToolButton
{
    const wchar_t* pszName;
    int nCommand;
    bool bPost;
};

// Quit and Complete end the capture, so they are posted: the click returns
// before the window that sent it goes away.
const TToolButton kButtons[] = {
    {L"Btn_Rectangle", 0, false}, {L"Btn_Ellipse", 1, false},
    {L"Btn_Arrow", 2, false},     {L"Btn_Curve", 3, false},
    {L"Btn_Text", 4, false},      {L"Btn_Undo", CATCH_CMD_UNDO, false},
    {L"Btn_Save", CATCH_CMD_SAVE, false}, {L"Btn_Quit", CATCH_CMD_QUIT, true},
    {L"Btn_Complete", CATCH_CMD_COMPLETE, true},
};

} // namespace

// A new button needs a line here and a row in kButtons: without the first its click never arrives,
// without the second OnToolClick finds no match and sends nothing.
LUMORA_BEGIN_MESSAGE_MAP(CCatchToolbarDlg, CAppWindow)
LUMORA_ON_NOTIFY(CCatchToolbarDlg, L"click", L"Btn_Rectangle", OnToolClick)
LUMORA_ON_NOTIFY(CCatchToolbarDlg, L"click", L"Btn_Ellipse", OnToolClick)
LUMORA_ON_NOTIFY(CCatchToolbarDlg, L"click", L"Btn_Arrow", OnToolClick)
LUMORA_ON_NOTIFY(CCatchToolbarDlg, L"click", L"Btn_Curve", OnToolClick)
LUMORA_ON_NOTIFY(CCatchToolbarDlg, L"click", L"Btn_Text", OnToolClick)
LUMORA_ON_NOTIFY(CCatchToolbarDlg, L"click", L"Btn_Undo", OnToolClick)
LUMORA_ON_NOTIFY(CCatchToolbarDlg, L"click", L"Btn_Save", OnToolClick)
LUMORA_ON_NOTIFY(CCatchToolbarDlg, L"click", L"Btn_Quit", OnToolClick)
LUMORA_ON_NOTIFY(CCatchToolbarDlg, L"click", L"Btn_Complete", OnToolClick)
LUMORA_END_MESSAGE_MAP()

CCatchToolbarDlg::CCatchToolbarDlg(HWND hCatchWnd) : CAppWindow(2198, 255, true), m_hCatchWnd(hCatchWnd) {}

void CCatchToolbarDlg::Init()
{
    // Rows 0 to 4 of kButtons must stay the five tools. A control that is missing or no COptionUI
    // leaves a null entry, which UnselectTools skips.
    for (int i = 0; i < 5; ++i)
        m_pTools[i] = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(kButtons[i].pszName));
}

void CCatchToolbarDlg::UnselectTools()
{
    for (COptionUI* p : m_pTools)
        if (p)
            p->Selected(false);
}

bool CCatchToolbarDlg::OnToolClick(TNotifyUI& msg)
{
    const CStdString strName = msg.pSender ? msg.pSender->GetName() : CStdString();
    for (const TToolButton& b : kButtons)
        if (strName == b.pszName)
        {
            if (b.bPost)
                ::PostMessageW(m_hCatchWnd, WM_CATCH_TOOLBAR_CMD, b.nCommand, 0);
            else
                ::SendMessageW(m_hCatchWnd, WM_CATCH_TOOLBAR_CMD, b.nCommand, 0);
            break;
        }
    return true;
}

LRESULT CCatchToolbarDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // A key not listed here ends with 0 and does not reach the base class. The arrow codes run
    // from VK_LEFT to VK_DOWN without a gap, and the code itself travels in wParam to give the
    // direction.
    if (uMsg == WM_KEYDOWN)
    {
        const bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        if (wParam == VK_ESCAPE)
            ::SendMessageW(m_hCatchWnd, WM_CATCH_QUIT, 0, 0);
        else if (bCtrl && wParam == 'Z')
            ::SendMessageW(m_hCatchWnd, WM_CATCH_UNDO, 0, 0);
        else if (bCtrl && wParam == 'S')
            ::SendMessageW(m_hCatchWnd, WM_CATCH_SAVE, 0, 0);
        else if (wParam >= VK_LEFT && wParam <= VK_DOWN)
            ::SendMessageW(m_hCatchWnd, WM_CATCH_MOVE_CUT_RECT, wParam, 0);
        else
            return 0;
        return 1;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}
