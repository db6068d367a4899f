/*
 * Fills one confirmation layout with the title, question and button text that belong to the tip
 * type, then turns a click into the dialog's result. SetTipType has to be called before Init runs,
 * because the type is read there once and a later change is not shown. BtnClose and BtnCancel
 * share a handler that closes with 2, while BtnOK closes with 1.
 */
#include "popup/QuitConfOrLiveTipDlg.h"

#include "ControlUI.h"
#include "popup/LangText.h"

using namespace LumoraCore;

LUMORA_BEGIN_MESSAGE_MAP(CQuitConfOrLiveTipDlg, CAppWindow)
LUMORA_ON_NOTIFY(CQuitConfOrLiveTipDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CQuitConfOrLiveTipDlg, L"click", L"BtnOK", OnBtnOk)
LUMORA_ON_NOTIFY(CQuitConfOrLiveTipDlg, L"click", L"BtnCancel", OnBtnClose)
LUMORA_END_MESSAGE_MAP()

CQuitConfOrLiveTipDlg::CQuitConfOrLiveTipDlg()
    : CAppWindow(2022, 255, false), m_pLbTitle(nullptr), m_pLabTip(nullptr), m_pBtnOK(nullptr), m_nTipType(0)
{
}

LPCWSTR CQuitConfOrLiveTipDlg::GetWindowClassName() const { return L"CQuitConfDlg"; }

void CQuitConfOrLiveTipDlg::Init()
{
    m_pLbTitle = m_PaintManager.FindControl(L"LbTitle");
    m_pLabTip = m_PaintManager.FindControl(L"LabTip");
    m_pBtnOK = m_PaintManager.FindControl(L"BtnOK");
    struct TTipTexts
    {
        const wchar_t* pszTitle;
        const wchar_t* pszTip;
        const wchar_t* pszButton;
    };
    static const TTipTexts s_texts[] = {
        {L"STRING_QUIT_CONF", L"STRING_CONFIRM_QUIT_CONF", L"STRING_QUIT_WITH_SPACE"},
        {L"STRING_END_CONF", L"STRING_CONFIRM_END_CONF", L"STRING_END_WITH_SPACE"},
        {L"STRING_QUIT_LIVE", L"STRING_CONFIRM_QUIT_LIVE", L"STRING_QUIT_WITH_SPACE"},
        {L"STRING_QUIT_PLAY_PRG", L"STRING_QUIT_VOD_PLAY", L"STRING_QUIT_WITH_SPACE"},
    };
    // Type 0, the constructor's value, also stops here, so the layout's own texts stay.
    if (m_nTipType < 1 || m_nTipType > 4)
        return;
    // Types count from 1 and rows from 0: type 3 reads row 2, the live texts.
    const TTipTexts& t = s_texts[m_nTipType - 1];
    if (m_pLbTitle)
        m_pLbTitle->SetText(LangText(t.pszTitle));
    if (m_pLabTip)
        m_pLabTip->SetText(LangText(t.pszTip));
    if (m_pBtnOK)
    {
        m_pBtnOK->SetText(LangText(t.pszButton));
        m_pBtnOK->SetToolTip(LangText(t.pszButton));
    }
}

bool CQuitConfOrLiveTipDlg::OnBtnClose(TNotifyUI&)
{
    Close(2);
    return true;
}

bool CQuitConfOrLiveTipDlg::OnBtnOk(TNotifyUI&)
{
    Close(1);
    return true;
}
