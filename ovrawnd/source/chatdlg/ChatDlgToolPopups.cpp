// The small pop-ups of the pane's pictures and tool buttons: the picture
// toolbar that floats over a custom picture in the display or the input, and
// the hover rules that close the recent faces when the pointer heads away.
#include "chatdlg/ChatDlg.h"

#include "chat/ChatDlgWnd.h"
#include "chat/FaceToolbarDlg.h"
#include "chat/RecentFaceDlg.h"
#include "chathistory/ChatRecordRenderer.h"
#include "chathistory/RecordPanePictures.h"

#include "ControlUI.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"

using namespace LumoraCore;

CFaceToolbarDlg* CChatDlg::PicToolbar() const
{
    CChatDlgWnd* pWnd = dynamic_cast<CChatDlgWnd*>(m_pHostWindow);
    CFaceToolbarDlg* pBar = pWnd ? pWnd->GetFaceToolbarDlg() : nullptr;
    return pBar && ::IsWindow(pBar->GetHWND()) ? pBar : nullptr;
}

void CChatDlg::HidePicToolbar()
{
    if (CFaceToolbarDlg* pBar = PicToolbar())
        ::ShowWindow(pBar->GetHWND(), SW_HIDE);
    KillPaneTimer(CHAT_TIMER_PIC_TOOLBAR);
    ::SetRectEmpty(&m_rcPicToolbar);
}

void CChatDlg::ShowPicToolbar()
{
    // A parked pane shows nothing; without its host's toolbar there is nothing to show.
    if (!m_bActive || !m_pCurEdit || !m_pManager)
        return;
    CFaceToolbarDlg* pBar = PicToolbar();
    const HWND hWnd = m_pManager->GetPaintWindow();
    CUIString strPath;
    long nId = -1;
    RECT rcPic = {};
    if (!ReadPictureUnderMouse(m_pCurEdit, hWnd, &strPath, &nId, &rcPic))
        return;
    m_strPicPath = static_cast<const wchar_t*>(strPath);
    // Built-in faces are not saved or added: no toolbar over them.
    if (nId < CHAT_BUILTIN_FACE_COUNT || !pBar)
    {
        HidePicToolbar();
        return;
    }
    m_rcPicToolbar = PictureToolbarRect(rcPic, RecordPaneScreenRect(m_pCurEdit, hWnd));
    pBar->SetEventSink(this);
    ::MoveWindow(pBar->GetHWND(), m_rcPicToolbar.left, m_rcPicToolbar.top, m_rcPicToolbar.right - m_rcPicToolbar.left,
                 m_rcPicToolbar.bottom - m_rcPicToolbar.top, TRUE);
    pBar->ShowWindow(SW_SHOWNOACTIVATE);
    SetTimerFlagged(CHAT_TIMER_PIC_TOOLBAR, 50);
}

void CChatDlg::OnPicToolbarTick()
{
    CFaceToolbarDlg* pBar = PicToolbar();
    if (!m_pCurEdit || !pBar || !m_pManager)
        return;
    const HWND hWnd = m_pManager->GetPaintWindow();
    CUIString strPath;
    long nId = -1;
    RECT rcPic = {};
    const bool bPicture = ReadPictureUnderMouse(m_pCurEdit, hWnd, &strPath, &nId, &rcPic);
    if (PictureToolbarLeft(m_pCurEdit, hWnd, pBar->GetHWND(), bPicture, rcPic))
        HidePicToolbar();
}

void CChatDlg::OnFaceToolBarEvent(int nCommand)
{
    if (!m_bActive)
        return;
    HidePicToolbar();
    RunPictureToolbarCommand(m_pInputNotify, nCommand, CUIString(m_strPicPath.c_str()));
}

bool CChatDlg::OnToolButtonHover(TNotifyUI& msg)
{
    CRecentFaceDlg* pRecent = CRecentFaceDlg::Existing();
    if (!pRecent || !::IsWindow(pRecent->GetHWND()) || !::IsWindowVisible(pRecent->GetHWND()))
        return true;
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    if (!pSender)
        return true;
    const RECT rc = pSender->GetPos();
    const POINT pt = msg.ptMouse;
    bool bClose = false;
    if (msg.sType == L"mouseleave")
    {
        // A leave without a pointer position closes nothing; the bottom edge
        // is narrowed so that a move down onto the input closes the panel.
        const RECT rcKeep = {rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom - 2};
        bClose = pt.x != -1 && !::PtInRect(&rcKeep, pt);
    }
    else if (pSender->GetName() == L"BtnFontSet")
        bClose = IsPointInTriangle(pt, POINT{rc.left, rc.top}, POINT{rc.left, rc.bottom}, POINT{rc.right, rc.bottom});
    else
        bClose = IsPointInTriangle(pt, POINT{rc.right, rc.top}, POINT{rc.left, rc.bottom}, POINT{rc.right, rc.bottom});
    if (bClose)
        ::PostMessageW(pRecent->GetHWND(), WM_CLOSE, 0, 0);
    return true;
}

bool CChatDlg::OnClickSendPic(TNotifyUI&)
{
    OnBtnSendPic();
    return true;
}

bool CChatDlg::OnClickCutScreen(TNotifyUI&)
{
    OnBtnCutScreen();
    return true;
}

void CChatDlg::ShowPicToolbarUnlessOnIt()
{
    // The pointer on its way into the toolbar keeps it where it is.
    POINT pt = {};
    ::GetCursorPos(&pt);
    if (!::PtInRect(&m_rcPicToolbar, pt))
        ShowPicToolbar();
}
