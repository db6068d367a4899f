/*
 * Lets the user pick the desktop or one window and starts sharing it. Open allows one chooser at a
 * time through SLOT_SHARE_SET; Init fills the dialog with a desktop miniature and a row for each
 * window offered, whose handle is the row's tag. Notify keeps desktop and rows exclusive,
 * ChosenWnd turns the choice into a handle, and OnConfirm either calls StartShare or posts
 * WM_SHARE_CONFIRM to ask a question first. The questions run as nested modal boxes, and
 * CloseChooser frees the slot when the dialog ends.
 */
#include "confdlg/ConfShareSetDlg.h"

#include <cwchar>

#include "HorizontalLayoutUI.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcMonitor.h"
#include "LabelUI.h"
#include "ListContainerElementUI.h"
#include "ListUI.h"
#include "app/OvrawndApp.h"
#include "conference/ConfCtrlLogic.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "controls/MaskOptionUI.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"
#include "popup/TipMsgBox.h"
#include "video/VideoCtrlLogic.h"

using namespace LumoraCore;

namespace {
const UINT kShareSetSkin = 2471;
const int kMiniatureW = 303;
const int kMiniatureH = 229;
const int kCallProtocolSip = 2;
const DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Narrows the handle to the 32 bits that the log's %x reads; on 64-bit Windows those bits still
// identify the window.
unsigned HandleText(HWND h) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)); }
}  // namespace

void CIconControlUI::PaintStatusImage(HDC hDC)
{
    if (m_hIcon)
        ::DrawIcon(hDC, m_rcItem.left + 10, m_rcItem.top + 10, m_hIcon);
}

LUMORA_BEGIN_MESSAGE_MAP(CConfShareSetDlg, CAppWindow)
LUMORA_ON_NOTIFY(CConfShareSetDlg, L"click", L"BtnOk", OnConfirm)
LUMORA_ON_NOTIFY(CConfShareSetDlg, L"click", L"BtnCancel", OnCloseClick)
LUMORA_ON_NOTIFY(CConfShareSetDlg, L"click", L"BtnClose", OnCloseClick)
LUMORA_ON_MESSAGE(CConfShareSetDlg, WM_SHARE_CONFIRM, OnShareConfirmMsg)
LUMORA_ON_MESSAGE(CConfShareSetDlg, WM_CONFCTRL_NOTIFY, OnMemberModelMsg)
LUMORA_END_MESSAGE_MAP()

CConfShareSetDlg::CConfShareSetDlg()
    : CAppWindow(kShareSetSkin, 255, false), m_pOptDesk(nullptr), m_pListApp(nullptr), m_hMemDC(nullptr),
      m_hMiniature(nullptr), m_hOldBitmap(nullptr), m_pLastRow(nullptr)
{
}

CConfShareSetDlg::~CConfShareSetDlg() { FreeMiniature(); }

// Brings an open chooser to the front instead of making a second one. Otherwise it returns when
// the modal loop is over, so the dialog can live on the stack.
void CConfShareSetDlg::Open(HWND hOwner)
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    HWND hOpen = pCtrl ? pCtrl->GetSlot(SLOT_SHARE_SET) : nullptr;
    if (hOpen && ::IsWindow(hOpen))
    {
        ::SetWindowPos(hOpen, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        ::SetForegroundWindow(hOpen);
        return;
    }
    if (!hOwner && g_pMainLogic)
        hOwner = g_pMainLogic->GetMainWnd();
    CConfShareSetDlg dlg;
    if (!dlg.Create(hOwner, LangText(L"STRING_SHARE"), kBoxStyle, WS_EX_WINDOWEDGE))
        return;
    dlg.CenterWindow();
    dlg.ShowModal();
}

LPCWSTR CConfShareSetDlg::GetWindowClassName() const { return L"CConfShareSetDlg"; }

// The skin's MaskOption element is made here as a CMaskOptionUI; for other class names no control
// is made and null goes back.
CControlUI* CConfShareSetDlg::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && _wcsicmp(pstrClass, L"MaskOption") == 0)
        return new CMaskOptionUI;
    return nullptr;
}

void CConfShareSetDlg::Init()
{
    m_pOptDesk = dynamic_cast<CMaskOptionUI*>(m_PaintManager.FindControl(L"optDesk"));
    m_pListApp = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"ListApp"));
    if (m_pOptDesk)
    {
        m_pOptDesk->SetHotImage(L"res='IDB_BK_SHARE_DESK_HOVE' restype='png'");
        m_pOptDesk->SetSelectedImage(L"res='IDB_BK_SHARE_DESK_MASK' restype='png'");
    }
    if (CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance())
        pCtrl->SetSlot(SLOT_SHARE_SET, m_hWnd);
    // The desktop option has to be found by now, because CaptureDesktop hands it the miniature.
    // Selecting it afterwards gives OnConfirm a target even if the user picks nothing.
    Refresh();
    if (m_pOptDesk)
        m_pOptDesk->SetSelected(true);
}

void CConfShareSetDlg::Refresh()
{
    CaptureDesktop();
    FillAppList();
}

// Puts the old bitmap back first, as GDI does not delete a bitmap that is selected into a context.
// The handles are set to null, so that CaptureDesktop and the destructor can both call this.
void CConfShareSetDlg::FreeMiniature()
{
    if (m_hMemDC)
    {
        ::SelectObject(m_hMemDC, m_hOldBitmap);
        ::DeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
    }
    if (m_hMiniature)
    {
        ::DeleteObject(m_hMiniature);
        m_hMiniature = nullptr;
    }
}

// Shrinks a picture of the desktop to 303 by 229 without keeping its proportions: 1920 by 1080 is
// reduced about 6.3 times across and 4.7 times down. The option is only given the bitmap to draw;
// FreeMiniature still deletes it.
void CConfShareSetDlg::CaptureDesktop()
{
    FreeMiniature();
    HWND hDesk = ::GetDesktopWindow();
    HDC hScreen = ::GetDC(hDesk);
    if (!hScreen)
        return;
    RECT rc = {};
    ::GetWindowRect(hDesk, &rc);
    m_hMemDC = ::CreateCompatibleDC(hScreen);
    m_hMiniature = ::CreateCompatibleBitmap(hScreen, kMiniatureW, kMiniatureH);
    if (m_hMemDC && m_hMiniature)
    {
        m_hOldBitmap = ::SelectObject(m_hMemDC, m_hMiniature);
        ::SetStretchBltMode(m_hMemDC, HALFTONE);
        ::SetBrushOrgEx(m_hMemDC, 0, 0, nullptr);
        ::StretchBlt(m_hMemDC, 0, 0, kMiniatureW, kMiniatureH, hScreen, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                     SRCCOPY);
        // The option draws the bitmap itself: it must not stay selected into our context.
        ::SelectObject(m_hMemDC, m_hOldBitmap);
        if (m_pOptDesk)
            m_pOptDesk->SetMaskBitmap(m_hMiniature);
    }
    ::ReleaseDC(hDesk, hScreen);
}

void CConfShareSetDlg::FillAppList()
{
    if (!m_pListApp)
        return;
    // Cleared first, since it may point to a row that RemoveAll takes out.
    m_pLastRow = nullptr;
    m_pListApp->RemoveAll();
    for (const TShareWnd& t : CVideoCtrlLogic::Instance().GetShareWndList())
    {
        CListContainerElementUI* pRow = new CListContainerElementUI;
        pRow->SetFixedHeight(52);
        RECT rcPad = {0, 0, 3, 0};
        pRow->SetPadding(rcPad);
        pRow->SetTag(reinterpret_cast<UINT_PTR>(t.hWnd));
        CHorizontalLayoutUI* pLine = new CHorizontalLayoutUI;
        pLine->SetFixedWidth(286);
        pLine->SetFixedHeight(52);
        CIconControlUI* pIcon = new CIconControlUI;
        pIcon->SetFixedWidth(32);
        pIcon->SetFixedHeight(32);
        pIcon->SetAttribute(L"padding", L"10,0,0,0");
        pIcon->SetIcon(t.hIcon);
        // Neither the icon nor the caption takes mouse input, so a click over them counts for the
        // row.
        pIcon->SetMouseEnabled(false);
        CLabelUI* pCaption = new CLabelUI;
        pCaption->SetName(L"LabAppCaption");
        pCaption->SetFixedWidth(242);
        pCaption->SetFixedHeight(40);
        pCaption->SetAttribute(L"padding", L"10,0,0,0");
        pCaption->SetAttribute(L"textpadding", L"25,11,0,0");
        pCaption->SetAttribute(L"endellipsis", L"true");
        pCaption->SetText(t.szTitle);
        pCaption->SetToolTip(t.szTitle);
        pCaption->SetMouseEnabled(false);
        pLine->Add(pIcon);
        pLine->Add(pCaption);
        pRow->Add(pLine);
        m_pListApp->Add(pRow);
    }
}

bool CConfShareSetDlg::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit")
        return true;
    if (msg.sType == L"buttonup" && msg.pSender && msg.pSender->GetName() == L"optDesk" && m_pListApp &&
        m_pListApp->GetCurSel() >= 0)
    {
        // Clearing the row comes first: if that raises an itemselect, the branch below unselects
        // the desktop, and the last call here selects it again.
        m_pListApp->SelectItem(-1);
        m_pLastRow = nullptr;
        // A press on the chosen desktop would take it away again: it stays the choice.
        if (m_pOptDesk)
            m_pOptDesk->SetSelected(true);
    }
    else if (msg.sType == L"itemselect" && m_pListApp && msg.pSender && msg.pSender->GetName() == L"ListApp")
    {
        if (m_pOptDesk)
            m_pOptDesk->SetSelected(false);
        m_pLastRow = m_pListApp->GetItemAt(m_pListApp->GetCurSel());
    }
    return CAppWindow::Notify(msg);
}

// The desktop wins over a row, and null means that neither is chosen. A row's handle is the one
// FillAppList stored in its tag.
HWND CConfShareSetDlg::ChosenWnd() const
{
    if (m_pOptDesk && m_pOptDesk->IsSelected())
        return ::GetDesktopWindow();
    if (m_pListApp && m_pListApp->GetCurSel() >= 0)
        if (CControlUI* pRow = m_pListApp->GetItemAt(m_pListApp->GetCurSel()))
            return reinterpret_cast<HWND>(pRow->GetTag());
    return nullptr;
}

bool CConfShareSetDlg::OnConfirm(TNotifyUI&)
{
    HWND hTarget = ChosenWnd();
    if (!hTarget)
    {
        ShowTipMsgBox(LangText(L"STRING_SEL_SHARED_PROGRAME"), m_hWnd);
        return true;
    }
    if (hTarget == ::GetDesktopWindow())
        ConfLogF(L"[CConfShareSetDlg::OnConfirm]共享的程序为：桌面, 窗口句柄为：0x%x", HandleText(hTarget));
    else
    {
        // A target other than the desktop can only have come from a selected row, so m_pListApp is
        // set here.
        CControlUI* pRow = m_pListApp->GetItemAt(m_pListApp->GetCurSel());
        CContainerUI* pBox = dynamic_cast<CContainerUI*>(pRow);
        CControlUI* pCaption = pBox ? pBox->FindSubControl(L"LabAppCaption") : nullptr;
        ConfLogF(L"[CConfShareSetDlg::OnConfirm]共享的程序为：%s, 窗口句柄为：0x%x",
                 pCaption ? pCaption->GetText().GetData() : L"", HandleText(hTarget));
    }
    IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
    IMtcConf* pConf = ConfLogicConf();
    // A received stream is asked about first, and then the share mode question is not put. Both
    // questions are posted, so this click handler returns before a modal box opens.
    if (pMonitor && pMonitor->IsRecvDual())
    {
        ::PostMessageW(m_hWnd, WM_SHARE_CONFIRM, SHARE_CONFIRM_OVER_RECEIVED, reinterpret_cast<LPARAM>(hTarget));
        return true;
    }
    if (pConf && pConf->IsInP2PConf() && pConf->IsVideoCall() && !pConf->IsConfShareMode() &&
        pConf->IsBandwidthEnough(0, 1, 0))
    {
        ::PostMessageW(m_hWnd, WM_SHARE_CONFIRM, SHARE_CONFIRM_ASK_MODE, reinterpret_cast<LPARAM>(hTarget));
        return true;
    }
    StartShare(hTarget);
    return true;
}

void CConfShareSetDlg::StartShare(HWND hTarget)
{
    // The target is set before the stream starts, and the chooser closes without looking at a
    // result.
    CVideoCtrlLogic::Instance().SetShareWnd(hTarget);
    CVideoCtrlLogic::Instance().StartDualStream();
    CloseChooser();
}

void CConfShareSetDlg::CloseChooser()
{
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    // Cleared only while it still holds this window, so that another window's entry is not wiped
    // out.
    if (pCtrl && pCtrl->GetSlot(SLOT_SHARE_SET) == m_hWnd)
        pCtrl->SetSlot(SLOT_SHARE_SET, nullptr);
    Close(1);
}

bool CConfShareSetDlg::OnCloseClick(TNotifyUI&)
{
    CloseChooser();
    return true;
}

LRESULT CConfShareSetDlg::OnShareConfirmMsg(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    HWND hTarget = reinterpret_cast<HWND>(lParam);
    if (wParam == SHARE_CONFIRM_OVER_RECEIVED)
        ConfirmOverReceivedDual(hTarget);
    else if (wParam == SHARE_CONFIRM_ASK_MODE)
        AskShareMode(hTarget);
    return 0;
}

LRESULT CConfShareSetDlg::OnMemberModelMsg(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (wParam == CONFCTRL_CLOSE)
        CloseChooser();
    return 0;
}

// True only for the box's OK result; a box that can't be made counts as a no.
bool CConfShareSetDlg::AskYesNo(const wchar_t* pszText, const wchar_t* pszTitleKey)
{
    const CUIString strTitle = LangText(pszTitleKey);
    CMessageBoxDlg box;
    box.SetAutoClose(false);
    box.SetMessage(pszText, strTitle, m_hWnd, 2);
    if (!box.Create(m_hWnd, strTitle, kBoxStyle, WS_EX_TOOLWINDOW))
        return false;
    box.CenterWindow();
    // Read now, since the box's window may be gone when the second SetPopupOpen needs the handle.
    HWND hBox = box.GetHWND();
    CConfCtrlLogic* pCtrl = CConfCtrlLogic::Instance();
    if (pCtrl)
        pCtrl->SetPopupOpen(hBox, false);
    const UINT nRet = box.ShowModal();
    // The logic object may have gone away while the modal loop ran, so it is looked up again
    // instead of using pCtrl.
    if (CConfCtrlLogic::HasInstance())
        CConfCtrlLogic::Instance()->SetPopupOpen(hBox, true);
    return nRet == MSGBOX_RESULT_OK;
}

void CConfShareSetDlg::ConfirmOverReceivedDual(HWND hTarget)
{
    IMtcMonitor* pMonitor = CVideoCtrlLogic::Monitor();
    // The question was posted, so the received stream may have ended by now; then nothing is asked
    // or started and the chooser stays open.
    if (!pMonitor || !pMonitor->IsRecvDual())
        return;
    const TConfMtInfo& tSender = CVideoCtrlLogic::Instance().GetDualSender();
    const CUIString strText = tSender.m_strAlias.IsEmpty()
                                  ? CUIString(LangText(L"STRING_CONFIRM_SWITCH_TO_SELF_DUAL"))
                                  : LangFormat(L"STRING_CONFIRM_SWITCH_TO_SELF_DUAL_NAME",
                                               static_cast<const wchar_t*>(tSender.m_strAlias));
    if (AskYesNo(strText, L"STRING_TIP"))
        StartShare(hTarget);
}

// With the SIP call protocol the share mode is switched on without asking. Otherwise the answer
// decides only the mode: sharing starts after a no as well.
void CConfShareSetDlg::AskShareMode(HWND hTarget)
{
    IMtcConf* pConf = ConfLogicConf();
    IMtcConfig* pConfig = ConfLogicConfig();
    if (pConfig && pConfig->GetConfCallProtocol() == kCallProtocolSip)
    {
        if (pConf)
            pConf->SetConfShareMode(1);
    }
    else if (AskYesNo(LangText(L"STRING_IF_START_SHARE_MODE_FOR_NETWORK"), L"STRING_CONF_TIP") && pConf)
        pConf->SetConfShareMode(1);
    StartShare(hTarget);
}
