#include "popup/MessageBoxDlg.h"

#include "ControlUI.h"
#include "ITranslator.h"

using namespace LumoraCore;

namespace {
const UINT kMessageBoxSkin = 1436;

const wchar_t* Text(const wchar_t* pszKey)
{
    ITranslator* pTranslator = GetLanPtr();
    return pTranslator ? pTranslator->GetText(pszKey) : pszKey;
}
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CMessageBoxDlg, CAppWindow)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"OK", OnOk)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"OK_Center", OnOk)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"Cancel", OnCancel)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"Close", OnClose)
LUMORA_END_MESSAGE_MAP()

CMessageBoxDlg::CMessageBoxDlg(bool bDeleteOnFinalMessage)
    : CAppWindow(kMessageBoxSkin, 255, bDeleteOnFinalMessage)
{
}

CMessageBoxDlg::~CMessageBoxDlg() {}

LPCWSTR CMessageBoxDlg::GetWindowClassName() const { return L"CMessageBoxDlg"; }

void CMessageBoxDlg::SetMessage(LPCWSTR pszText, LPCWSTR pszTitle, HWND hOwner, int nButtonType)
{
    m_strText = pszText ? pszText : L"";
    m_strTitle = pszTitle ? pszTitle : L"";
    m_hOwner = hOwner;
    m_nButtonType = nButtonType;
}

void CMessageBoxDlg::ShowButton(LPCWSTR pszName, LPCWSTR pszTextKey)
{
    CControlUI* pButton = m_PaintManager.FindControl(pszName);
    if (!pButton)
        return;
    pButton->SetVisible(pszTextKey != nullptr);
    if (pszTextKey)
        pButton->SetTextKey(pszTextKey);
}

void CMessageBoxDlg::Init()
{
    if (CControlUI* pTitle = m_PaintManager.FindControl(L"title"))
        pTitle->SetText(m_strTitle);
    if (CControlUI* pNote = m_PaintManager.FindControl(L"note"))
        pNote->SetText(m_strText);

    switch (m_nButtonType)
    {
    case 0:
        ShowButton(L"OK", nullptr);
        ShowButton(L"OK_Center", L"STRING_OK_WITH_SPACE");
        ShowButton(L"Cancel", nullptr);
        break;
    case 1:
        ShowButton(L"OK", L"STRING_OK_WITH_SPACE");
        ShowButton(L"OK_Center", nullptr);
        ShowButton(L"Cancel", L"STRING_CANCEL_WITH_SPACE");
        break;
    case 2:
        ShowButton(L"OK", L"STRING_YES");
        ShowButton(L"OK_Center", nullptr);
        ShowButton(L"Cancel", L"STRING_NO");
        break;
    default:
        break;
    }
}

bool CMessageBoxDlg::OnOk(TNotifyUI&)
{
    Close(MSGBOX_RESULT_OK);
    return true;
}

bool CMessageBoxDlg::OnCancel(TNotifyUI&)
{
    Close(MSGBOX_RESULT_CANCEL);
    return true;
}

bool CMessageBoxDlg::OnClose(TNotifyUI&)
{
    Close(MSGBOX_RESULT_CANCEL);
    return true;
}

UINT ShowStartupBox(LPCWSTR pszTextKey)
{
    CMessageBoxDlg dlg;
    const wchar_t* pszTitle = Text(L"STRING_TIP");
    dlg.SetMessage(Text(pszTextKey), pszTitle, nullptr, 0);
    if (!dlg.Create(nullptr, pszTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW))
        return MSGBOX_RESULT_NONE;
    dlg.CenterWindow();
    SetWindowPos(dlg.GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    return dlg.ShowModal();
}
