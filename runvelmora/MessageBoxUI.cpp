/*
 * Fills a modal box from layout controls and turns the clicked button into a dialog result.
 * ShowMessageBox creates the window, whose Init puts in the texts and shows the buttons of its
 * kind; a click reaches OnButton, which closes with the result that ShowModal returns. OnButton
 * tells Yes from OK and No from Cancel by the button's caption, so Init and OnButton must use the
 * same language and text ids.
 */
#include "MessageBoxUI.h"

#include "ControlUI.h"
#include "LauncherText.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CMessageBoxUI, CAppWindow)
LUMORA_ON_NOTIFY(CMessageBoxUI, L"click", L"OK", OnButton)
LUMORA_ON_NOTIFY(CMessageBoxUI, L"click", L"Cancel", OnButton)
LUMORA_ON_NOTIFY(CMessageBoxUI, L"click", L"Close", OnButton)
LUMORA_END_MESSAGE_MAP()

CMessageBoxUI::CMessageBoxUI(const wchar_t* pszTitle, const wchar_t* pszText, int nKind, int nLang)
    : CAppWindow(1436), m_strTitle(pszTitle ? pszTitle : L""), m_strText(pszText ? pszText : L""), m_nKind(nKind),
      m_nLang(nLang)
{
}

void CMessageBoxUI::Init()
{
    CControlUI* pTitle = m_PaintManager.FindControl(L"title");
    CControlUI* pNote = m_PaintManager.FindControl(L"note");
    CControlUI* pOkCenter = m_PaintManager.FindControl(L"OK_Center");
    m_pOk = m_PaintManager.FindControl(L"OK");
    m_pCancel = m_PaintManager.FindControl(L"Cancel");
    // Start with the three buttons hidden, whatever the layout shows; OK_Center stays so for every
    // kind.
    for (CControlUI* p : {m_pOk, pOkCenter, m_pCancel})
        if (p)
            p->SetVisible(false);
    if (pTitle)
        pTitle->SetText(m_strTitle);
    if (pNote)
        pNote->SetText(m_strText);
    const bool bYesNo = m_nKind == LAUNCHER_BOX_YES_NO;
    if (m_pOk)
    {
        m_pOk->SetText(LauncherText(m_nLang, bYesNo ? LT_YES : LT_OK));
        m_pOk->SetVisible(true);
    }
    if (m_pCancel && (bYesNo || m_nKind == LAUNCHER_BOX_OK_CANCEL))
    {
        m_pCancel->SetText(LauncherText(m_nLang, bYesNo ? LT_NO : LT_CANCEL));
        m_pCancel->SetVisible(true);
    }
}

bool CMessageBoxUI::OnButton(TNotifyUI& msg)
{
    const CStdString strName = msg.pSender->GetName();
    // A click on Close keeps IDOK, even for kind 4 with its Yes and No.
    UINT nResult = IDOK;
    // In English, kind 4 captions this button No, which differs from Cancel, so the result is
    // IDNO.
    if (strName == L"Cancel")
        nResult = wcscmp(msg.pSender->GetText(), LauncherText(m_nLang, LT_CANCEL)) == 0 ? IDCANCEL : IDNO;
    else if (strName == L"OK")
        nResult = wcscmp(msg.pSender->GetText(), LauncherText(m_nLang, LT_OK)) == 0 ? IDOK : IDYES;
    Close(nResult);
    return true;
}

int ShowMessageBox(const wchar_t* pszTitle, const wchar_t* pszText, int nKind, int nLang)
{
    CMessageBoxUI box(pszTitle, pszText, nKind, nLang);
    if (!box.Create(nullptr, pszTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW, 0, 0, 400,
                    250))
        return 0;
    box.CenterWindow();
    return static_cast<int>(box.ShowModal());
}
