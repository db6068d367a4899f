/*
 * Loads two stored choices into the dialog's controls and writes them back only when OK is
 * clicked. The clearing mode lives in the ini settings and the ask-again mode in the middleware's
 * configuration. Each way out passes its own code to Close, by which the caller can tell them
 * apart.
 */
#include "login/ClearAccountDlg.h"

#include "IMtcConfig.h"
#include "OptionUI.h"
#include "VerAde.h"
#include "setting/IniSettings.h"

using namespace LumoraCore;

namespace {
const UINT kClearAccountDlgSkin = 1478;
}

LUMORA_BEGIN_MESSAGE_MAP(CClearAccountDlg, CAppWindow)
LUMORA_ON_NOTIFY(CClearAccountDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CClearAccountDlg, L"click", L"BtnOk", OnOk)
LUMORA_ON_NOTIFY(CClearAccountDlg, L"click", L"BtnCancel", OnCancel)
LUMORA_END_MESSAGE_MAP()

CClearAccountDlg::CClearAccountDlg()
    : CAppWindow(kClearAccountDlgSkin, 255, false), m_pTextClearTip(nullptr), m_pRadioClearAccountFile(nullptr),
      m_pRadioClearFromList(nullptr), m_pCheckNoTip(nullptr)
{
}

LPCWSTR CClearAccountDlg::GetWindowClassName() const { return L"CClearAccountDlg"; }

void CClearAccountDlg::Init()
{
    m_pRadioClearFromList = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"RadioClearFromList"));
    m_pRadioClearAccountFile = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"RadioClearAccountFile"));
    m_pCheckNoTip = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"CheckNoTip"));
    m_pTextClearTip = m_PaintManager.FindControl(L"TextClearTip");
    // The list choice is the default; a stored mode other than 0 then selects the other radio
    // button.
    if (m_pRadioClearFromList)
        m_pRadioClearFromList->Selected(true);
    if (CIniSettings::Instance().GetClearSelectMode() != 0 && m_pRadioClearAccountFile)
        m_pRadioClearAccountFile->Selected(true);
    IMtcConfig* pConfig = GetConfigPtr();
    // The sense is reversed: mode 0 means no more asking and ticks the box. Without a
    // configuration the box stays clear.
    if (m_pCheckNoTip)
        m_pCheckNoTip->Selected(pConfig && pConfig->GetClearTipMode() == 0);
}

bool CClearAccountDlg::OnBtnClose(TNotifyUI&)
{
    Close(8);
    return true;
}

bool CClearAccountDlg::OnOk(TNotifyUI&)
{
    // With neither button selected, the stored mode stays as it was.
    if (m_pRadioClearFromList && m_pRadioClearFromList->IsSelected())
        CIniSettings::Instance().SetClearSelectMode(0);
    else if (m_pRadioClearAccountFile && m_pRadioClearAccountFile->IsSelected())
        CIniSettings::Instance().SetClearSelectMode(1);
    // The reverse of Init: a ticked box stores 0, a clear or absent one 1.
    if (IMtcConfig* pConfig = GetConfigPtr())
        pConfig->SetClearTipMode(m_pCheckNoTip && m_pCheckNoTip->IsSelected() ? 0 : 1);
    Close(1);
    return true;
}

bool CClearAccountDlg::OnCancel(TNotifyUI&)
{
    Close(2);
    return true;
}
