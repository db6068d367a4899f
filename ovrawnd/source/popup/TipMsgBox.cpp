/*
 * Builds message boxes, shows them and tidies up after them. ShowTipMsgBox returns while its
 * heap-allocated box is still open, whereas the two modal functions keep the dialog on the stack
 * and return only after ShowModal ends. These two also register the dialog while it is up, one as
 * the active pop-up and the other in the dialog list, so that entry must not outlive the call.
 */
#include "popup/TipMsgBox.h"

#include <new>

#include "app/OvrawndApp.h"
#include "conference/ConfLogic.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainLogic.h"
#include "popup/InfoTipDlg.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"

namespace {
const DWORD kBoxStyle = 0x80CC0000;

HWND OwnerOrMain(HWND hOwner)
{
    if (!hOwner && g_pMainLogic)
        hOwner = g_pMainLogic->GetMainWnd();
    return hOwner;
}
}  // namespace

HWND ShowTipMsgBox(const wchar_t* pszText, HWND hOwner)
{
    hOwner = OwnerOrMain(hOwner);
    const wchar_t* pszTitle = LangText(L"STRING_TIP");
    CMessageBoxDlg* pBox = new (std::nothrow) CMessageBoxDlg(true);
    if (!pBox)
        return nullptr;
    pBox->SetNotInDialogList(1);
    pBox->SetMessage(pszText, pszTitle, hOwner, 0);
    HWND hWnd = pBox->Create(hOwner, pszTitle, kBoxStyle, WS_EX_TOOLWINDOW);
    // Without a window nothing would ever close the box and free it, so it is deleted here.
    if (!hWnd)
    {
        delete pBox;
        return nullptr;
    }
    pBox->CenterWindow();
    pBox->ShowWindow(SW_SHOW);
    return hWnd;
}

UINT ShowModalMsgBox(const wchar_t* pszText, const wchar_t* pszTitle, int nButtonType, HWND hOwner)
{
    hOwner = OwnerOrMain(hOwner);
    CMessageBoxDlg box;
    box.SetAutoClose(false);
    box.SetMessage(pszText, pszTitle, hOwner, nButtonType);
    if (!box.Create(hOwner, pszTitle, kBoxStyle, WS_EX_TOOLWINDOW))
        return MSGBOX_RESULT_NONE;
    box.CenterWindow();
    CConfLogic::SetActivePopup(box.GetHWND());
    const UINT nRet = box.ShowModal();
    // Cleared only if the entry is still this box or a dead window, so a newer box keeps its own.
    if (CConfLogic::GetActivePopup() == box.GetHWND() || !::IsWindow(CConfLogic::GetActivePopup()))
        CConfLogic::SetActivePopup(nullptr);
    return nRet;
}

UINT ShowInfoTipDlg(const wchar_t* pszText, const wchar_t* pszTitle, bool bShowCheck, bool& bNoTip, HWND hOwner)
{
    // Set first, so that a failed Create also leaves false.
    bNoTip = false;
    CInfoTipDlg dlg;
    dlg.SetInfo(pszText, pszTitle, bShowCheck);
    if (!dlg.Create(hOwner, pszTitle, kBoxStyle, WS_EX_WINDOWEDGE))
        return 0;
    dlg.CenterWindow();
    CDialogList* pList = GetDialogList();
    if (pList)
        pList->AddDialog(&dlg);
    const UINT nRet = dlg.ShowModal();
    if (bShowCheck)
        bNoTip = dlg.IsNoTipChecked();
    if (pList)
        pList->RemoveDialog(&dlg);
    return nRet;
}
