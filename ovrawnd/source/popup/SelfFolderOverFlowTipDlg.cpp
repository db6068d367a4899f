/*
 * Puts the configured folder limit into a warning's text and answers its buttons by name. Init
 * edits the text that the layout already holds; Notify handles the clicks and passes what it does
 * not know to the base class. Closing and clearing end the window, while the check box only writes
 * the reminder setting and leaves the window open.
 */
#include "popup/SelfFolderOverFlowTipDlg.h"

#include <string>

#include "CheckBoxUI.h"
#include "IMtcConfig.h"
#include "mainframe/ToolLibrary.h"
#include "VerAde.h"

using namespace LumoraCore;

CSelfFolderOverFlowTipDlg::CSelfFolderOverFlowTipDlg() : CAppWindow(1947, 255, true) {}

CSelfFolderOverFlowTipDlg::~CSelfFolderOverFlowTipDlg() {}

LPCWSTR CSelfFolderOverFlowTipDlg::GetWindowClassName() const { return L"CSelfFolderOverFlowTipDlg"; }

void CSelfFolderOverFlowTipDlg::Init()
{
    CControlUI* pTip = m_PaintManager.FindControl(L"IDC_TEXT_TIP");
    IMtcConfig* pConfig = GetConfigPtr();
    if (!pTip || !pConfig)
        return;
    // The text's "%d" is the limit in megabytes; the language file's text is
    // never used as a format.
    std::wstring strText = static_cast<LPCWSTR>(pTip->GetText());
    // Only the first "%d" is replaced: with a limit of 500, "over %d MB" becomes "over 500 MB". A
    // text without it is shown unchanged.
    const size_t nAt = strText.find(L"%d");
    if (nAt != std::wstring::npos)
        strText.replace(nAt, 2, std::to_wstring(pConfig->GetFolderSize()));
    pTip->SetText(strText.c_str());
}

bool CSelfFolderOverFlowTipDlg::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"click" && msg.pSender)
    {
        const CStdString& strName = msg.pSender->GetName();
        if (strName == L"IDC_BTN_CLOSE" || strName == L"IDC_BTN_CANCEL")
        {
            Close(1);
            return true;
        }
        if (strName == L"IDC_BTN_CLEAR_NOW")
        {
            CToolLibrary::Settings().Call<void>(MIRVO_SHOW_CLEAR_FOLDER_DLG);
            Close(1);
            return true;
        }
        if (strName == L"IDC_CHECKBOX_NOTIP")
        {
            // The notification carries a snapshot of its sender: the box itself holds the state.
            CCheckBoxUI* pCheck = dynamic_cast<CCheckBoxUI*>(m_PaintManager.FindControl(L"IDC_CHECKBOX_NOTIP"));
            // A ticked box stores 0, an unticked or missing one stores 1.
            if (IMtcConfig* pConfig = GetConfigPtr())
                pConfig->SetClearFolderNotify(pCheck && pCheck->GetCheck() ? 0 : 1);
            return true;
        }
    }
    return CAppWindow::Notify(msg);
}
