/*
 * Shows a modal question whose buttons depend on a type number and returns the answer as a result
 * code. Run stores the type, creates the window, fills in the texts and waits; SetType picks the
 * button labels from a table, and a click goes through ResultOf to Close, whose value comes back
 * out of ShowModal. Every way out without a valid result counts as cancel.
 */
#include "notice/WbMessageBoxDlg.h"

#include "ControlUI.h"
#include "OptionUI.h"
#include "RichEditUI.h"
#include "WbLanguage.h"

using namespace LumoraCore;

namespace
{
struct TBoxType
{
    bool bQuitChoice;
    const wchar_t* pszLeft;   // null: hidden
    const wchar_t* pszMid;
    const wchar_t* pszRight;
};

// Indexed by the box type, so the rows must keep the order of the WB_BOX_ values. A new row also
// needs a case in ResultOf, or its left button returns the plain OK result.
const TBoxType kTypes[] = {
    {false, nullptr, nullptr, L"STRING_OK"},
    {false, L"STRING_OK", nullptr, L"STRING_CANCEL"},
    {false, L"STRING_YES", nullptr, L"STRING_NO"},
    {false, L"STRING_WB_SAVE", L"STRING_WB_NOT_SAVE", L"STRING_CANCEL"},
    {false, L"STRING_WB_SAVE_ALL", L"STRING_WB_NOT_SAVE", L"STRING_CANCEL"},
    {false, L"STRING_QUIT", nullptr, L"STRING_CANCEL"},
    {true, L"STRING_OK", nullptr, L"STRING_CANCEL"},
    {false, L"STRING_END", nullptr, L"STRING_CANCEL"},
};
const int kTypeCount = static_cast<int>(sizeof(kTypes) / sizeof(kTypes[0]));
const int kQuitChoiceTipHeight = 26;

// A null key hides the button, and a name the layout does not contain is ignored.
void ShowButton(CPaintManagerUI& pm, const wchar_t* pszName, const wchar_t* pszKey)
{
    CControlUI* p = pm.FindControl(pszName);
    if (!p)
        return;
    p->SetVisible(pszKey != nullptr);
    if (pszKey)
        p->SetText(WbText(pszKey).c_str());
}
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CWbMessageBoxDlg, CAppWindow)
LUMORA_ON_NOTIFY(CWbMessageBoxDlg, L"click", L"BtnLeft", OnButton)
LUMORA_ON_NOTIFY(CWbMessageBoxDlg, L"click", L"BtnMid", OnButton)
LUMORA_ON_NOTIFY(CWbMessageBoxDlg, L"click", L"BtnRight", OnButton)
LUMORA_ON_NOTIFY(CWbMessageBoxDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_END_MESSAGE_MAP()

CWbMessageBoxDlg::CWbMessageBoxDlg() : CAppWindow(2418, 255, false) {}

CWbMessageBoxDlg::~CWbMessageBoxDlg() = default;

LPCWSTR CWbMessageBoxDlg::GetWindowClassName() const { return L"CWbMessageBoxDlg"; }

void CWbMessageBoxDlg::Init()
{
    // Long questions wrap inside the box.
    if (auto* p = dynamic_cast<CRichEditUI*>(m_PaintManager.FindControl(L"TipTxt")))
        p->SetWordWrap(true);
    // Run stores the type before it creates the window, so the right one is already there to be
    // applied.
    SetType(m_nType);
}

void CWbMessageBoxDlg::SetType(int nType)
{
    m_nType = nType;
    // A number outside the table falls back to the row of WB_BOX_OK instead of reading past the
    // end.
    const TBoxType& t = kTypes[nType >= 0 && nType < kTypeCount ? nType : WB_BOX_OK];
    if (CControlUI* p = m_PaintManager.FindControl(L"WbQuitBtnLayout"))
        p->SetVisible(t.bQuitChoice);
    if (t.bQuitChoice)
        if (CControlUI* p = m_PaintManager.FindControl(L"WbTipLayout"))
            p->SetFixedHeight(kQuitChoiceTipHeight);
    ShowButton(m_PaintManager, L"BtnLeft", t.pszLeft);
    ShowButton(m_PaintManager, L"BtnMid", t.pszMid);
    ShowButton(m_PaintManager, L"BtnRight", t.pszRight);
}

int CWbMessageBoxDlg::ResultOf(const wchar_t* pszButton) const
{
    const std::wstring name = pszButton ? pszButton : L"";
    if (name == L"BtnMid")
        return WB_BOX_RESULT_NOT_SAVE;
    // The right button gives cancel for every type, even where it is the only one and reads OK;
    // such a box only informs, and its result says nothing.
    if (name != L"BtnLeft")
        return WB_BOX_RESULT_CANCEL;
    switch (m_nType)
    {
    case WB_BOX_SAVE: return WB_BOX_RESULT_SAVE;
    case WB_BOX_SAVE_ALL: return WB_BOX_RESULT_SAVE_ALL;
    case WB_BOX_QUIT: return WB_BOX_RESULT_QUIT;
    case WB_BOX_QUIT_OR_END:
    {
        // The cast is unchecked, so "ckEnd" must be an option control in the layout. If it is
        // absent the answer is quit, the choice that does not end the conference.
        COptionUI* pEnd =
            static_cast<COptionUI*>(const_cast<CPaintManagerUI&>(m_PaintManager).FindControl(L"ckEnd"));
        return pEnd && pEnd->IsSelected() ? WB_BOX_RESULT_END : WB_BOX_RESULT_QUIT;
    }
    case WB_BOX_END: return WB_BOX_RESULT_END;
    default: return WB_BOX_RESULT_OK;
    }
}

bool CWbMessageBoxDlg::OnButton(TNotifyUI& msg)
{
    // A message without a sender has no button name, and ResultOf turns that into cancel.
    Close(static_cast<UINT>(ResultOf(msg.pSender ? static_cast<LPCWSTR>(msg.pSender->GetName()) : L"")));
    return true;
}

bool CWbMessageBoxDlg::OnBtnClose(TNotifyUI&)
{
    Close(WB_BOX_RESULT_CANCEL);
    return true;
}

bool CWbMessageBoxDlg::OnClose(TNotifyUI&)
{
    Close(WB_BOX_RESULT_CANCEL);
    return true;
}

int CWbMessageBoxDlg::Run(const std::wstring& strTitle, const std::wstring& strText, int nType, HWND hOwner)
{
    CWbMessageBoxDlg dlg;
    dlg.m_nType = nType;
    if (!dlg.Create(hOwner, L"", WS_POPUP | WS_CAPTION, WS_EX_WINDOWEDGE))
        return WB_BOX_RESULT_CANCEL;
    // The controls can be found only after Create has built the window, so the texts are set here
    // and not earlier.
    if (CControlUI* p = dlg.m_PaintManager.FindControl(L"LbTitle"))
        p->SetText(strTitle.c_str());
    if (CControlUI* p = dlg.m_PaintManager.FindControl(L"TipTxt"))
        p->SetText(strText.c_str());
    dlg.CenterWindow();
    // The range test below relies on OK being the lowest and NOT_SAVE the highest result; a new
    // code outside them would be returned as cancel.
    const UINT nResult = dlg.ShowModal();
    // Closed some other way than by its buttons (WM_CLOSE without a result): cancelled.
    return nResult >= WB_BOX_RESULT_OK && nResult <= WB_BOX_RESULT_NOT_SAVE ? static_cast<int>(nResult)
                                                                            : WB_BOX_RESULT_CANCEL;
}
