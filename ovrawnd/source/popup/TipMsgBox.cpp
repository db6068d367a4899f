#include "popup/TipMsgBox.h"

#include <new>

#include "ITranslator.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "popup/MessageBoxDlg.h"

HWND ShowTipMsgBox(const wchar_t* pszText, HWND hOwner)
{
    if (!hOwner && g_pMainLogic)
        hOwner = g_pMainLogic->GetMainWnd();
    ITranslator* pTranslator = GetLanPtr();
    const wchar_t* pszTitle = pTranslator ? pTranslator->GetText(L"STRING_TIP") : L"STRING_TIP";
    CMessageBoxDlg* pBox = new (std::nothrow) CMessageBoxDlg(true);
    if (!pBox)
        return nullptr;
    pBox->SetMessage(pszText, pszTitle, hOwner, 0);
    HWND hWnd = pBox->Create(hOwner, pszTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW);
    if (!hWnd)
    {
        delete pBox;
        return nullptr;
    }
    pBox->CenterWindow();
    pBox->ShowWindow(true);
    return hWnd;
}
