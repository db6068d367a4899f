#include "RemoverDlg.h"

#include "ControlUI.h"
#include "MessageBoxDlg.h"
#include "ProcessLogic.h"
#include "RemoverText.h"
#include "SetupText.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CRemoverDlg, CAppWindow)
LUMORA_ON_NOTIFY(CRemoverDlg, L"click", L"BtnYes", OnYes)
LUMORA_ON_NOTIFY(CRemoverDlg, L"click", L"BtnNo", OnNo)
LUMORA_END_MESSAGE_MAP()

CRemoverDlg::CRemoverDlg(CUnInstallProc& proc) : CAppWindow(IDR_REMOVER_XML), m_proc(proc), m_bAnswered(false) {}

CRemoverDlg::~CRemoverDlg() {}

// The program is this one window: its end ends the message loop.
void CRemoverDlg::OnFinalMessage(HWND hWnd)
{
    CAppWindow::OnFinalMessage(hWnd);
    ::PostQuitMessage(0);
}

LRESULT CRemoverDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        return 0;  // Alt+F4 and the system menu do nothing
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

void CRemoverDlg::Init()
{
    const struct
    {
        const wchar_t* pszName;
        ERemoverText id;
    } texts[] = {{L"TitleText", RM_TITLE_FMT}, {L"Note", RM_NOTE_FMT}, {L"BtnYes", RM_YES}, {L"BtnNo", RM_NO}};
    for (const auto& t : texts)
        if (CControlUI* p = m_PaintManager.FindControl(t.pszName))
            p->SetText(RemoverTextFilled(t.id).c_str());
}

bool CRemoverDlg::OnYes(TNotifyUI&)
{
    // A second click queued before the window hid (a double click) would
    // run the whole removal again from inside its own boxes.
    if (m_bAnswered)
        return true;
    m_bAnswered = true;
    ::ShowWindow(GetHWND(), SW_HIDE);
    const bool bDone = m_proc.Uninstall(GetHWND());
    ::PostMessageW(GetHWND(), WM_CLOSE, bDone ? 1 : 2, 0);
    return true;
}

bool CRemoverDlg::OnNo(TNotifyUI&)
{
    if (m_bAnswered)
        return true;
    m_bAnswered = true;
    ::PostMessageW(GetHWND(), WM_CLOSE, 2, 0);
    return true;
}

int RemoverMessageBox(HWND hOwner, int nKind, const std::wstring& strTitle, const std::wstring& strText)
{
    // The box's buttons speak the uninstaller's language.
    static const int kBoxLang[3] = {emLangIDCHN, emLangIDENG, emLangIDJAP};
    g_emLangID = g_nRemoverLang >= 0 && g_nRemoverLang <= 2 ? kBoxLang[g_nRemoverLang] : emLangIDENG;
    CMessageBoxDlg box(IDR_REMOVER_XML_MSGBOX);
    box.SetOwner(hOwner && IsWindow(hOwner) ? hOwner : nullptr);
    box.SetKind(nKind == REMOVER_BOX_RETRY_CANCEL ? SETUP_BOX_RETRY_CANCEL : SETUP_BOX_OK);
    box.SetTitle(strTitle.c_str());
    box.SetText(strText.c_str());
    return box.DoModal();
}
