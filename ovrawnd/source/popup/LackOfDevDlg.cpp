/*
 * Turns a lack kind into an icon, a note and a diagnosis target, and blocks the owner window while
 * the tip is shown. The kind must be set before Init, which looks up the table row once and keeps
 * its target for the link. OK stores the reminder choice, the caption button just closes, and the
 * link closes and then asks the main window to open the diagnosis. All these ways end in
 * OnDestroy, which enables the owner again.
 */
#include "popup/LackOfDevDlg.h"

#include "CheckBoxUI.h"
#include "mainframe/MainFrameMsg.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
const UINT kLackDevSkin = 1440;
const wchar_t kIconMore[] = L"res='IDB_NO_MORE_TIP_ICON' restype='png'";

struct TLack
{
    const wchar_t* pszNote;
    const wchar_t* pszIcon;
    int nTarget;
};
// By lack kind 1 to 7; the diagnosis opens for the first missing device.
const TLack kLacks[] = {
    {L"STRING_LACK_MIC", L"res='IDB_NO_MIC_TIP_ICON' restype='png'", 1},
    {L"STRING_LACK_CAM", L"res='IDB_NO_CAM_TIP_ICON' restype='png'", 2},
    {L"STRING_LACK_SPEAKER_DEV", L"res='IDB_NO_SPEAKER_TIP_ICON' restype='png'", 3},
    {L"STRING_LACK_MIC_SPEAKER", kIconMore, 1},
    {L"STRING_LACK_MIC_CAM", kIconMore, 1},
    {L"STRING_LACK_SPEAKER_CAM", kIconMore, 3},
    {L"STRING_LACK_AUDIO_VIDEO", kIconMore, 1},
};
// Used for a kind outside 1 to 7; target 0 names no device.
const TLack kNoLack = {L"STRING_SYS_DETECT_NORMAL", kIconMore, 0};
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CLackOfDevDlg, CAppWindow)
LUMORA_ON_NOTIFY(CLackOfDevDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CLackOfDevDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CLackOfDevDlg, L"link", L"TxtNote2", OnLink)
LUMORA_END_MESSAGE_MAP()

CLackOfDevDlg::CLackOfDevDlg()
    : CAppWindow(kLackDevSkin, 255, true), m_nDiagnoseTarget(0), m_pTxtNote1(nullptr), m_pTxtNote2(nullptr),
      m_pCkNoTip(nullptr), m_pTipIcon(nullptr), m_nLackKind(0), m_hDisabledParent(nullptr)
{
}

CLackOfDevDlg::~CLackOfDevDlg() {}

LPCWSTR CLackOfDevDlg::GetWindowClassName() const { return L"CLackOfDevDlg"; }

void CLackOfDevDlg::Init()
{
    HWND hParent = ::GetWindow(m_hWnd, GW_OWNER);
    // Only an owner that was enabled is disabled and remembered. One that something else had
    // already disabled is left alone, so closing this tip does not enable it too early.
    if (hParent && ::IsWindowEnabled(hParent))
    {
        ::EnableWindow(hParent, FALSE);
        m_hDisabledParent = hParent;
    }
    m_pTipIcon = m_PaintManager.FindControl(L"TipIcon");
    m_pTxtNote1 = m_PaintManager.FindControl(L"TxtNote1");
    m_pTxtNote2 = m_PaintManager.FindControl(L"TxtNote2");
    if (m_pTxtNote2)
    {
        CStdString strLink = L"<f 0><c #286CA4><a x>";
        strLink += LangText(L"STRING_START_DIAGNOSE");
        strLink += L"</a></c></f>";
        m_pTxtNote2->SetText(strLink);
    }
    m_pCkNoTip = dynamic_cast<CCheckBoxUI*>(m_PaintManager.FindControl(L"CkNoTip"));
    // Kinds start at 1 and the array at 0: kind 6 reads kLacks[5], speaker and camera, whose
    // target is 3. The range test keeps the index inside the array.
    const TLack& lack = m_nLackKind >= 1 && m_nLackKind <= 7 ? kLacks[m_nLackKind - 1] : kNoLack;
    if (m_pTipIcon)
        m_pTipIcon->SetBkImage(lack.pszIcon);
    if (m_pTxtNote1)
        m_pTxtNote1->SetText(LangText(lack.pszNote));
    m_nDiagnoseTarget = lack.nTarget;
}

void CLackOfDevDlg::EnableParent()
{
    // The owner may have been destroyed in the meantime, so the handle is tested before use;
    // clearing it makes a second call harmless.
    if (m_hDisabledParent && ::IsWindow(m_hDisabledParent))
        ::EnableWindow(m_hDisabledParent, TRUE);
    m_hDisabledParent = nullptr;
}

bool CLackOfDevDlg::OnBtnOk(TNotifyUI&)
{
    // Ticked stores 0, unticked or missing stores 1. Only OK does this; the other two ways out
    // leave the setting alone.
    GetMtcSeam().SetDiagnoseTip(m_pCkNoTip && m_pCkNoTip->GetCheck() ? 0 : 1);
    Close(1);
    return true;
}

bool CLackOfDevDlg::OnBtnClose(TNotifyUI&)
{
    Close(1);
    return true;
}

bool CLackOfDevDlg::OnLink(TNotifyUI&)
{
    // Copied before Close because the object deletes itself once its window is gone.
    const int nTarget = m_nDiagnoseTarget;
    Close(1);
    if (g_pMainLogic && ::IsWindow(g_pMainLogic->GetMainWnd()))
        ::PostMessageW(g_pMainLogic->GetMainWnd(), WM_OPEN_DIAGNOSE, static_cast<WPARAM>(nTarget), 0);
    return true;
}

// However the window goes, its parent is usable again.
LRESULT CLackOfDevDlg::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    EnableParent();
    return CAppWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}
