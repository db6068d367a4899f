/*
 * Makes a small popup toolbar that starts hidden and turns clicks on its buttons into command
 * codes. CreateFor() builds the window, Init() hides the view button, and Notify() looks up the
 * clicked button's name and passes its code to the sink. The sink has to be set with
 * SetEventSink() before a click can have an effect.
 */
#include "chat/FaceToolbarDlg.h"

#include <new>

#include "ControlUI.h"

using namespace LumoraCore;

namespace {

const DWORD kToolbarStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
const DWORD kToolbarExStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;

}  // namespace

CFaceToolbarDlg::CFaceToolbarDlg() : CAppWindow(STRINGorID(static_cast<UINT>(kLayout)), 255, true), m_pSink(nullptr)
{
}

CFaceToolbarDlg* CFaceToolbarDlg::CreateFor(HWND hOwner)
{
    CFaceToolbarDlg* pBar = new (std::nothrow) CFaceToolbarDlg();
    if (!pBar)
        return nullptr;
    if (!pBar->Create(hOwner, L"Toolbardlg", kToolbarStyle, kToolbarExStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT))
    {
        // Without a window nothing else would free the object, so it is deleted here.
        delete pBar;
        return nullptr;
    }
    ::ShowWindow(pBar->GetHWND(), SW_HIDE);
    return pBar;
}

void CFaceToolbarDlg::Init()
{
    // Only save as and add to faces are offered: the picture opens with a double click.
    if (CControlUI* pView = m_PaintManager.FindControl(L"ViewPic"))
        pView->SetVisible(false);
}

bool CFaceToolbarDlg::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"click" && msg.pSender)
    {
        static const struct
        {
            const wchar_t* pszButton;
            int nCode;
        } kButtons[] = {
            {L"AddFace", IFaceToolBarEvent::FACE_TOOLBAR_ADD_FACE},
            {L"SaveAs", IFaceToolBarEvent::FACE_TOOLBAR_SAVE_AS},
            {L"ViewPic", IFaceToolBarEvent::FACE_TOOLBAR_VIEW},
        };
        const CStdString strName = msg.pSender->GetName();
        for (const auto& b : kButtons)
            if (strName == b.pszButton)
            {
                // A click on a known button counts as handled even when no sink is set.
                if (m_pSink)
                    m_pSink->OnFaceToolBarEvent(b.nCode);
                return true;
            }
    }
    return CAppWindow::Notify(msg);
}
