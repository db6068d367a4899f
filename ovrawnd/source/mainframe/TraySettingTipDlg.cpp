/*
 * Shows a tip dialog whose pictures change by timer. ShowNew creates the dialog and enters its
 * window in the dialog list; Init fills the controls, builds the picture list and starts the
 * timer. Both buttons end in OnClose, which undoes the timer and the list entry, but only the OK
 * button stores the check box first.
 */
#include "mainframe/TraySettingTipDlg.h"

#include <new>

#include "OptionUI.h"
#include "mainframe/DialogList.h"
#include "popup/LangText.h"
#include "setting/IniSettings.h"

using namespace LumoraCore;

namespace {
const UINT kTraySettingTipSkin = 1475;
const int kTrayTipPictures = 8;
const DWORD kTrayTipStyle = 0x80CC0000;
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CTraySettingTipDlg, CAppWindow)
LUMORA_ON_NOTIFY(CTraySettingTipDlg, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CTraySettingTipDlg, L"timer", L"LbPicture", OnPictureTimer)
LUMORA_ON_NOTIFY(CTraySettingTipDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_END_MESSAGE_MAP()

CTraySettingTipDlg::CTraySettingTipDlg()
    : CAppWindow(kTraySettingTipSkin, 255, true), m_pTxtDescription(nullptr), m_pLbPicture(nullptr),
      m_pCkNoTip(nullptr), m_nPicture(0)
{
}

HWND CTraySettingTipDlg::ShowNew()
{
    CTraySettingTipDlg* pDlg = new (std::nothrow) CTraySettingTipDlg();
    if (!pDlg)
        return nullptr;
    HWND hWnd = pDlg->Create(nullptr, LangText(L"STRING_TASK_SETTING_TIP"), kTrayTipStyle, WS_EX_TOOLWINDOW);
    // The object frees itself along with its window, so without one it has to be deleted here.
    if (!hWnd)
    {
        delete pDlg;
        return nullptr;
    }
    pDlg->CenterWindow();
    pDlg->ShowWindow(SW_SHOW);
    if (CDialogList* pList = GetDialogList())
        pList->AddHwnd(hWnd);
    return hWnd;
}

LPCWSTR CTraySettingTipDlg::GetWindowClassName() const { return L"CTraySettingTipDlg"; }

void CTraySettingTipDlg::Init()
{
    m_pTxtDescription = m_PaintManager.FindControl(L"TxtDescription");
    m_pLbPicture = m_PaintManager.FindControl(L"LbPicture");
    m_pCkNoTip = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(L"CkNoTip"));
    if (m_pTxtDescription)
    {
        CStdString strText;
        // The language text serves as the format string and must take exactly these three strings.
        strText.Format(LangText(L"STRING_WIN7_ABOVE_TRAY_ICON_TIP"), L"Velmora", L"Velmora", L"Velmora");
        m_pTxtDescription->SetText(strText);
    }
    // The first and the last picture are the same in every language; the
    // language file names the middle ones.
    m_vecPictures.clear();
    for (int i = 1; i <= kTrayTipPictures; ++i)
    {
        CStdString strPicture;
        // Pictures 1 and 8 use the fixed name; 2 to 7 use the language text as a format that takes
        // the number.
        if (i == 1 || i == kTrayTipPictures)
            strPicture.Format(L"res='IDB_TRAY_SETTING_PIC_%d' restype='png'", i);
        else
            strPicture.Format(LangText(L"STRING_IDB_TRAY_SETTING_PIC"), i);
        m_vecPictures.push_back(strPicture);
    }
    m_nPicture = 0;
    // Shown directly, as the first tick comes only after 1500 ms.
    ShowPicture();
    if (m_pLbPicture)
        m_PaintManager.SetTimer(m_pLbPicture, PICTURE_TIMER_ID, PICTURE_TIMER_MS);
}

void CTraySettingTipDlg::ShowPicture()
{
    if (m_pLbPicture && m_nPicture >= 0 && m_nPicture < static_cast<int>(m_vecPictures.size()))
        m_pLbPicture->SetBkImage(m_vecPictures[m_nPicture]);
}

bool CTraySettingTipDlg::OnPictureTimer(TNotifyUI& msg)
{
    if (msg.wParam != PICTURE_TIMER_ID)
        return false;
    const int nCount = static_cast<int>(m_vecPictures.size());
    // Wraps from the last picture to the first: index 7 of 8 gives 8 % 8 = 0. The test for an
    // empty list avoids a division by zero.
    m_nPicture = nCount ? (m_nPicture + 1) % nCount : 0;
    ShowPicture();
    return true;
}

bool CTraySettingTipDlg::OnBtnOk(TNotifyUI& msg)
{
    // The box means "no more tips", so its state is stored inverted. A missing box counts as not
    // ticked and keeps the tip on.
    CIniSettings::Instance().SetShowTraySettingTip(!(m_pCkNoTip && m_pCkNoTip->IsSelected()));
    return OnClose(msg);
}

// The close button leaves the check box unstored.
bool CTraySettingTipDlg::OnClose(TNotifyUI&)
{
    if (m_pLbPicture)
        m_PaintManager.KillTimer(m_pLbPicture, PICTURE_TIMER_ID);
    // The list entry is removed while m_hWnd is still valid; after Close the window and this
    // object may be gone.
    if (CDialogList* pList = GetDialogList())
        pList->RemoveHwnd(m_hWnd);
    Close();
    return true;
}
