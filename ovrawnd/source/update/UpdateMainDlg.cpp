/*
 * Leads the user through checking for, downloading and installing an update. StartCheckVersion
 * resets the window for a new round; from there the MTC_UI_SUS_ messages and clicks on BtnOk move
 * it on. m_nPage decides what BtnOk does: 0 starts the download and 2 the installation. ShowPage
 * switches the panels, while ShowStep draws the step pictures and replaces the busy animation.
 * Closing only hides the window and resets the upgrade state in CUpdateMainLogic, so the same
 * window can serve the next check.
 */
#include "update/UpdateMainDlg.h"

#include <new>

#include "ButtonUI.h"
#include "ControlUI.h"
#include "ITranslator.h"
#include "IMtcSus.h"
#include "ProgressUI.h"
#include "RichEditUI.h"
#include "Tarsk.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "app/VersionText.h"
#include "chat/AnimatedImage.h"
#include "log/AppLog.h"
#include "popup/MessageBoxDlg.h"
#include "popup/TipMsgBox.h"
#include "popup/TipMsgBox.h"
#include "system/SysHelpers.h"
#include "update/ProductSite.h"
#include "update/UpdateMainLogic.h"

using namespace LumoraCore;

namespace {

const UINT kUpdateSkin = 1569;
const UINT kBusyGifResource = 1886;
const wchar_t kUpdateProductName[] = L"Velmora";

// Frames of a step picture strip.
enum { kFrameWaiting = 0, kFrameBusy = 1, kFrameFailed = 2, kFrameDone = 3 };

// Without a translator the key itself becomes the visible text, so callers need no check of their
// own.
const wchar_t* T(const wchar_t* pszKey)
{
    ITranslator* p = GetLanPtr();
    return p ? p->GetText(pszKey) : pszKey;
}

CUIString FromUtf8(const char* psz)
{
    // Length -1 makes the count include the terminating zero: "abc" gives n = 4 and a final length
    // of 3. An empty string gives 1 and a failed conversion 0, and both return an empty result.
    int n = MultiByteToWideChar(CP_UTF8, 0, psz, -1, nullptr, 0);
    CUIString s;
    if (n > 1)
    {
        wchar_t* p = s.GetBuffer(n);
        MultiByteToWideChar(CP_UTF8, 0, psz, -1, p, n);
        s.ReleaseBuffer(n - 1);
    }
    return s;
}

}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CUpdateMainDlg, CAppWindow)
LUMORA_ON_NOTIFY(CUpdateMainDlg, L"click", L"BtnMin", OnBtnMin)
LUMORA_ON_NOTIFY(CUpdateMainDlg, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CUpdateMainDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CUpdateMainDlg, L"click", L"BtnCancel", OnBtnCancel)
LUMORA_ON_NOTIFY(CUpdateMainDlg, L"click", L"BtnDetails", OpenWebSite)
LUMORA_ON_NOTIFY(CUpdateMainDlg, L"link", L"TxtOpenWebSite", OpenWebSite)
LUMORA_ON_MESSAGE(CUpdateMainDlg, MTC_UI_SUS_ADDR_FAIL, OnSusAddrFail)
LUMORA_ON_MESSAGE(CUpdateMainDlg, MTC_UI_SUS_CONNECT_FAIL, OnSusConnectFail)
LUMORA_ON_MESSAGE(CUpdateMainDlg, MTC_UI_SUS_DISCONNECTED, OnSusDisconnected)
LUMORA_ON_MESSAGE(CUpdateMainDlg, MTC_UI_SUS_NEW_VERSION, OnSusNewVersion)
LUMORA_ON_MESSAGE(CUpdateMainDlg, MTC_UI_SUS_NO_NEW_VERSION, OnSusNoNewVersion)
LUMORA_ON_MESSAGE(CUpdateMainDlg, MTC_UI_SUS_DOWNLOAD_PROGRESS, OnUpdLoadFileScheduleNtf)
LUMORA_ON_MESSAGE(CUpdateMainDlg, MTC_UI_SUS_DOWNLOAD_DONE, OnUpdLoadFileAck)
LUMORA_ON_MESSAGE(CUpdateMainDlg, MTC_UI_SUS_DOWNLOAD_FAIL, OnSusDownloadFail)
LUMORA_ON_MESSAGE(CUpdateMainDlg, WM_TIMER, OnTimer)
LUMORA_ON_MESSAGE(CUpdateMainDlg, WM_UPDATE_SCROLL_TOP, OnScrollTop)
LUMORA_END_MESSAGE_MAP()

CUpdateMainDlg::CUpdateMainDlg()
    : CAppWindow(kUpdateSkin), m_pAlreadyLatestVer(nullptr), m_pPicFlags(nullptr), m_pVersionCheckFlag(nullptr),
      m_pVersionCheckGifCtrl(nullptr), m_pDownLoadFlag(nullptr), m_pDownLoadGifCtrl(nullptr), m_pInstallFlag(nullptr),
      m_pGifAnimator(nullptr), m_pCheckVersion(nullptr), m_pREditVerDesc(nullptr), m_pDownLoad(nullptr),
      m_pPrgDownLoad(nullptr), m_pLbDownNote(nullptr), m_pLoadComplete(nullptr), m_pBtnOk(nullptr),
      m_pBtnCancel(nullptr), m_nPage(0), m_nStep(-1), m_bInstallStarted(false)
{
}

CUpdateMainDlg::~CUpdateMainDlg()
{
    delete m_pGifAnimator;
}

LPCWSTR CUpdateMainDlg::GetWindowClassName() const { return L"CUpdateMainDlg"; }

HWND CUpdateMainDlg::CreateHidden()
{
    // Created without an owner and kept hidden; StartCheckVersion or OnSusNewVersion decides when
    // the user gets to see it.
    HWND hWnd = Create(nullptr, T(L"STRING_CHECK_UPDATE"), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                       WS_MINIMIZEBOX, WS_EX_WINDOWEDGE);
    if (hWnd)
        ::ShowWindow(hWnd, SW_HIDE);
    return hWnd;
}

void CUpdateMainDlg::Init()
{
    SetIcon(VELMORA_ICON_APP);
    // A control that the layout lacks leaves a null pointer here, which is why the later code
    // tests these pointers before using them. A new use has to do the same.
    m_pAlreadyLatestVer = m_PaintManager.FindControl(L"AlreadyLatestVer");
    m_pPicFlags = m_PaintManager.FindControl(L"PicFlags");
    m_pVersionCheckFlag = m_PaintManager.FindControl(L"VersionCheckFlag");
    m_pVersionCheckGifCtrl = m_PaintManager.FindControl(L"VersionCheckGifCtrl");
    m_pDownLoadFlag = m_PaintManager.FindControl(L"DownLoadFlag");
    m_pDownLoadGifCtrl = m_PaintManager.FindControl(L"DownLoadGifCtrl");
    m_pInstallFlag = m_PaintManager.FindControl(L"InstallFlag");
    m_pCheckVersion = m_PaintManager.FindControl(L"CheckVersion");
    CControlUI* p = m_PaintManager.FindControl(L"REditVerDesc");
    m_pREditVerDesc = p ? static_cast<CRichEditUI*>(p->GetInterface(L"RichEdit")) : nullptr;
    m_pDownLoad = m_PaintManager.FindControl(L"DownLoad");
    p = m_PaintManager.FindControl(L"PrgDownLoad");
    m_pPrgDownLoad = p ? static_cast<CProgressUI*>(p->GetInterface(L"Progress")) : nullptr;
    m_pLbDownNote = m_PaintManager.FindControl(L"LbDownNote");
    m_pLoadComplete = m_PaintManager.FindControl(L"LoadComplete");
    p = m_PaintManager.FindControl(L"BtnOk");
    m_pBtnOk = p ? static_cast<CButtonUI*>(p->GetInterface(L"Button")) : nullptr;
    p = m_PaintManager.FindControl(L"BtnCancel");
    m_pBtnCancel = p ? static_cast<CButtonUI*>(p->GetInterface(L"Button")) : nullptr;

    if (CControlUI* pDesc = m_PaintManager.FindControl(L"AlreadyLatestVerDesc"))
        pDesc->SetText(FillText(T(L"STRING_ALREADY_NEW_VER"), kUpdateProductName));
    if (CControlUI* pSite = m_PaintManager.FindControl(L"TxtOpenWebSite"))
    {
        CUIString strText = CUIString(T(L"STRING_VIEW_MORE_UPDATE_INFO")) + L" <c #1C83BB><a x>" +
                            GetProductSiteHost() + L"</a></c>";
        pSite->SetText(strText);
    }
    if (m_pREditVerDesc)
        m_pREditVerDesc->SetFont(0);
    if (CControlUI* pTip = m_PaintManager.FindControl(L"LbInstallTipNote"))
        pTip->SetText(FillText(T(L"STRING_CLICK_OK_INSTALL_UPDATE"), kUpdateProductName));
    // There is nothing to confirm yet; OnSusNewVersion enables the button once a version is on
    // offer.
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(false);
    // Registered last, when the control pointers that the message handlers rely on have been set.
    SetNotifyWnd(VERADE_WND_UPDATE, m_hWnd);
}

void CUpdateMainDlg::StartCheckVersion()
{
    RECT rcWork = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    RECT rcWnd = {};
    ::GetWindowRect(m_hWnd, &rcWnd);
    int cx = rcWnd.right - rcWnd.left, cy = rcWnd.bottom - rcWnd.top;
    ::SetWindowPos(m_hWnd, nullptr, (rcWork.right - rcWork.left - cx) / 2, (rcWork.bottom - rcWork.top - cy) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowPage(0);
    // Clears the latch of an earlier round; left set, it would make OnBtnOk ignore the click that
    // starts the installation.
    m_bInstallStarted = false;
    SetButtonText(m_pBtnOk, L"STRING_NEXT_STEP");
    if (m_pBtnOk)
    {
        // Disabled and visible are separate states: an earlier failure or an "already latest"
        // answer hides the button, so it has to be made visible again here, while it stays
        // disabled until a new version is reported.
        m_pBtnOk->SetEnabled(false);
        m_pBtnOk->SetVisible(true);
    }
    SetButtonText(m_pBtnCancel, L"STRING_CANCEL_WITH_SPACE");
    SetCheckText(T(L"STRING_DETECTING_NEW_VER"));
    IMtcSus* pSus = GetSusPtr();
    // An automatic check stays out of sight, and the window then appears only if OnSusNewVersion
    // shows it. A check that is not automatic, or a missing service object, shows it at once.
    if (!pSus || !pSus->IsAutoVerChecking())
    {
        ::ShowWindow(m_hWnd, SW_SHOW);
        ::PostMessageW(m_hWnd, WM_UPDATE_SCROLL_TOP, 0, 0);
    }
    // Comes after the window is shown, because ShowStep paints the window and then starts the
    // animation on top.
    ShowStep(0);
}

LRESULT CUpdateMainDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Windows uses the low four bits of a WM_SYSCOMMAND wParam internally, so they are masked off
    // before the comparison: 0xF063 still counts as SC_CLOSE (0xF060). Closing through the system
    // menu or Alt+F4 thus hides the window as BtnClose does, instead of reaching the base class.
    if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
    {
        TNotifyUI msg = {};
        OnClose(msg);
        return 0;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

bool CUpdateMainDlg::OnClose(TNotifyUI&)
{
    ::ShowWindow(m_hWnd, SW_HIDE);
    // Besides hiding the window, closing gives up the running round in the logic object; BtnCancel
    // takes this same path.
    CUpdateMainLogic::Instance().ResetUpgradeState();
    return true;
}

bool CUpdateMainDlg::OnBtnMin(TNotifyUI&)
{
    ::ShowWindow(m_hWnd, SW_MINIMIZE);
    return true;
}

bool CUpdateMainDlg::OnBtnCancel(TNotifyUI& msg)
{
    return OnClose(msg);
}

bool CUpdateMainDlg::OpenWebSite(TNotifyUI&)
{
    // The returned host is not needed; the call refreshes the address that OpenProductSite reads,
    // so it must precede the thread. The thread keeps this handler from waiting for the browser,
    // and closing its handle does not end it.
    GetProductSiteHost();
    HANDLE h = CreateThread(nullptr, 0, OpenProductSite, nullptr, 0, nullptr);
    if (h)
        CloseHandle(h);
    return true;
}

bool CUpdateMainDlg::OnBtnOk(TNotifyUI& msg)
{
    CUpdateMainLogic& logic = CUpdateMainLogic::Instance();
    if (m_nPage == 0)
    {
        // A conference is tested before a call, so its message wins when both are true. Either one
        // refuses the download, disables BtnOk and leaves closing as the way out.
        const wchar_t* pszBlock = logic.IsInConf() ? L"STRING_CONF_NO_UPGRADE"
                                  : logic.IsCalling() ? L"STRING_CALLING_NO_UPGRADE" : nullptr;
        if (pszBlock)
        {
            ShowTipMsgBox(T(pszBlock), m_hWnd);
            if (m_pBtnOk)
                m_pBtnOk->SetEnabled(false);
            ShowCloseButton();
            return true;
        }
        // The page and the step are set before StartDownload, so that a progress or failure
        // message already finds the download page, and its step picture is not painted over by
        // step 3 afterwards.
        ShowStep(3);
        ShowPage(1);
        SetDownText(T(L"STRING_LOADING_UPDATE"));
        SetButtonText(m_pBtnOk, L"STRING_OK_WITH_SPACE");
        if (m_pBtnOk)
            m_pBtnOk->SetEnabled(false);
        logic.StartDownload();
        return true;
    }
    // A click queued before the window hid (a double click) must not start a
    // second unpacker.
    if (m_nPage == 2 && !m_bInstallStarted)
    {
        // Installing during a conference needs the user's consent; any answer but OK ends the
        // round as a close would. The question is asked before the window hides, since the window
        // is the message box's owner.
        if (logic.IsInConf() &&
            ShowModalMsgBox(T(L"STRING_UPDATE_TIP_WHEN_IN_CONF"), T(L"STRING_TIP"), 1, m_hWnd) != MSGBOX_RESULT_OK)
            return OnClose(msg);
        ::ShowWindow(m_hWnd, SW_HIDE);
        // The latch keeps StartInstall's result: success blocks further clicks until the next
        // StartCheckVersion, while failure leaves it false and brings the window back with an
        // error text.
        m_bInstallStarted = logic.StartInstall(m_strNewVersion);
        if (!m_bInstallStarted)
        {
            // Never a silent end: the package was not handed on.
            ShowDownloadFailure(T(L"STRING_DOWNLOAD_UPGRADE_FILE_FAIL"));
            ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
        }
    }
    return true;
}

LRESULT CUpdateMainDlg::OnSusAddrFail(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    const wchar_t* pszKey = nullptr;
    // Codes 1 and 2 share one text. A code outside 1 to 4 keeps the text already shown and the
    // cancel button's caption, but the check is still marked as failed below.
    switch (wParam)
    {
    case 1:
    case 2: pszKey = L"STRING_DETECT_NO_DNS_CANNOT_UPGRADE"; break;
    case 3: pszKey = L"STRING_SUS_DOMAIN_RESOLVE_FAIL"; break;
    case 4: pszKey = L"STRING_ILLEGAL_SUS_IP"; break;
    default: break;
    }
    if (pszKey)
    {
        SetCheckText(T(pszKey));
        ShowCloseButton();
    }
    ShowStep(1);
    return 0;
}

LRESULT CUpdateMainDlg::OnSusConnectFail(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    SetCheckText(T(L"STRING_UNABLE_CONNECT_SUS_RETRY"));
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(false);
    ShowCloseButton();
    ShowStep(1);
    CUpdateMainLogic::Instance().ResetUpgradeState();
    return 0;
}

LRESULT CUpdateMainDlg::OnSusDisconnected(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The message goes to the panel in view: the check text on page 0, the download note on page
    // 1. On the other pages no text changes.
    if (m_nPage == 0)
        SetCheckText(T(L"STRING_SUS_DISCONNENCT_RETRY"));
    else if (m_nPage == 1)
        SetDownText(T(L"STRING_SUS_DISCONNENCT_FILE_DOWNLOAD_FAIL"));
    if (m_pBtnOk)
        m_pBtnOk->SetVisible(false);
    ShowCloseButton();
    ShowStep(1);
    return 0;
}

LRESULT CUpdateMainDlg::OnSusNewVersion(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    TUpgradeInfo* pInfo = new (std::nothrow) TUpgradeInfo();
    IMtcSus* pSus = GetSusPtr();
    // Either part may be missing; delete accepts null, so one exit covers both cases and the
    // window stays as it was.
    if (!pInfo || !pSus)
    {
        delete pInfo;
        return 0;
    }
    pSus->GetUpgradeInfo(pInfo);
    // FromUtf8 reads up to a terminating zero, so both buffers get one in their last place
    // whatever the service wrote. A text that fills its buffer loses its last byte.
    pInfo->achVersion[sizeof(pInfo->achVersion) - 1] = 0;
    pInfo->achDetail[sizeof(pInfo->achDetail) - 1] = 0;
    // Kept beyond this message because OnBtnOk later passes it to StartInstall.
    m_strNewVersion = FromUtf8(pInfo->achVersion);
    CUIString strText = CUIString(T(L"STRING_CUR_VER")) + GetVersionTextW() + L"\r\n" + T(L"STRING_NEW_VER") +
                        m_strNewVersion + L"\r\n" + FromUtf8(pInfo->achDetail);
    delete pInfo;
    SetCheckText(strText);
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(true);
    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
    ::PostMessageW(m_hWnd, WM_UPDATE_SCROLL_TOP, 0, 0);
    ShowStep(2);
    return 0;
}

LRESULT CUpdateMainDlg::OnSusNoNewVersion(WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    CUIString strText;
    // A nonzero wParam means that the product is up to date. With zero the check failed, and the
    // low 16 bits of lParam carry the error code: 0x00012345 looks up 0x2345. A general text
    // stands in when the service has none for it.
    if (wParam)
        strText = FillText(T(L"STRING_ALREADY_NEW_VER"), kUpdateProductName);
    else
    {
        IMtcSus* pSus = GetSusPtr();
        if (!pSus || !pSus->GetUpgradeErrorText(static_cast<uint16_t>(lParam & 0xFFFF), &strText))
            strText = T(L"STRING_GET_NEW_VER_FAIL_RETRY");
    }
    SetCheckText(strText);
    if (m_pBtnOk)
    {
        m_pBtnOk->SetEnabled(false);
        m_pBtnOk->SetVisible(false);
    }
    ShowCloseButton();
    // Only the up-to-date answer moves to page 3; a failed check stays on page 0, where its text
    // is shown. ShowStep(1) also ends the busy animation in both cases.
    if (wParam)
        ShowPage(3);
    ShowStep(1);
    CUpdateMainLogic::Instance().ResetUpgradeState();
    return 0;
}

LRESULT CUpdateMainDlg::OnUpdLoadFileScheduleNtf(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The wParam goes to the bar unchanged as its new position; no scaling or range check happens
    // here.
    if (m_pPrgDownLoad)
        m_pPrgDownLoad->SetValue(static_cast<int>(wParam));
    TarskPrintf(TRUE, FALSE, "\n[CUpdateMainDlg::OnUpdLoadFileScheduleNtf]nPos: %d\n", static_cast<int>(wParam));
    return 0;
}

LRESULT CUpdateMainDlg::OnUpdLoadFileAck(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    TarskPrintf(TRUE, FALSE, "\n[CUpdateMainDlg::OnUpdLoadFileAck]enter");
    // Page 2 is what turns the next click on BtnOk into the start of the installation, so the
    // button is enabled only after the switch.
    ShowPage(2);
    if (m_pBtnOk)
        m_pBtnOk->SetEnabled(true);
    ShowStep(5);
    CUpdateMainLogic::Instance().ResetUpgradeState();
    return 0;
}

LRESULT CUpdateMainDlg::OnSusDownloadFail(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    CUIString strText;
    IMtcSus* pSus = GetSusPtr();
    // Only the low 16 bits of wParam are the error code; the general failure text serves when no
    // service or no specific text is at hand.
    if (!pSus || !pSus->GetUpgradeErrorText(static_cast<uint16_t>(wParam & 0xFFFF), &strText))
        strText = T(L"STRING_DOWNLOAD_UPGRADE_FILE_FAIL");
    ShowDownloadFailure(strText);
    CUpdateMainLogic::Instance().ResetUpgradeState();
    return 0;
}

// Used both for a failed download and for a package that could not be started. It hides BtnOk, so
// the user can only close, and the next StartCheckVersion makes the button visible again. A null
// text is logged as empty.
void CUpdateMainDlg::ShowDownloadFailure(LPCWSTR pszText)
{
    // The window's own words, so that a failed update can be told from the log.
    WriteUpdateLog(CUIString(L"[CUpdateMainDlg::ShowDownloadFailure]") + (pszText ? pszText : L""));
    SetDownText(pszText);
    if (m_pBtnOk)
    {
        m_pBtnOk->SetEnabled(false);
        m_pBtnOk->SetVisible(false);
    }
    if (m_pPrgDownLoad)
        m_pPrgDownLoad->SetValue(0);
    ShowCloseButton();
    ShowStep(4);
}

LRESULT CUpdateMainDlg::OnTimer(WPARAM wParam, LPARAM, bool& bHandled)
{
    // Timers other than the animation's leave bHandled untouched, so their messages are not
    // claimed here. The null test covers a tick that was already queued when ShowStep deleted the
    // animation.
    if (wParam != CAnimatedImage::kTimerId || !m_pGifAnimator)
        return 0;
    bHandled = true;
    m_pGifAnimator->DrawNextFrame();
    return 0;
}

LRESULT CUpdateMainDlg::OnScrollTop(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (!m_pREditVerDesc)
        return 0;
    LRESULT lr = 0;
    // Reached through a posted message, so the scrolling happens after the handler that filled in
    // the text has returned.
    m_pREditVerDesc->TxSendMessage(WM_VSCROLL, SB_LINEUP, 0, &lr);
    m_pREditVerDesc->TxSendMessage(WM_VSCROLL, SB_TOP, 0, &lr);
    m_pREditVerDesc->Invalidate();
    return 0;
}

void CUpdateMainDlg::SetCheckText(LPCWSTR pszText)
{
    if (!m_pREditVerDesc)
        return;
    m_pREditVerDesc->SetText(L"");
    m_pREditVerDesc->SetText(pszText);
}

void CUpdateMainDlg::SetDownText(LPCWSTR pszText)
{
    if (m_pLbDownNote)
        m_pLbDownNote->SetText(pszText);
}

void CUpdateMainDlg::SetButtonText(CButtonUI* pButton, LPCWSTR pszKey)
{
    if (!pButton)
        return;
    pButton->SetText(T(pszKey));
    // The tooltip repeats the caption, so both have to change together.
    pButton->SetToolTip(T(pszKey));
}

void CUpdateMainDlg::ShowCloseButton()
{
    SetButtonText(m_pBtnCancel, L"STRING_CLOSE_WITH_SPACE");
}

void CUpdateMainDlg::SetStepPicture(LPCWSTR pszControl, LPCWSTR pszImage, int nFrame)
{
    CControlUI* p = m_PaintManager.FindControl(pszControl);
    if (!p)
        return;
    wchar_t sz[160];
    // Each frame is 144 wide and 75 high, side by side in one strip: frame 2 (failed) gives
    // source='288,0,432,75'. At most 159 characters are written and the last place is set to zero,
    // because _snwprintf does not terminate a text that fills its limit.
    _snwprintf(sz, 159, L"res='%ls' restype='png' source='%d,0,%d,75'", pszImage, nFrame * 144, nFrame * 144 + 144);
    sz[159] = 0;
    p->SetBkImage(sz);
    p->Invalidate();
}

void CUpdateMainDlg::PlayBusy(CControlUI* pPlace)
{
    // Steps without a busy place pass null and end here with no animation. The caller must have
    // deleted the previous animation, since the pointer is overwritten below.
    if (!pPlace)
        return;
    m_pGifAnimator = new (std::nothrow) CAnimatedImage(m_hWnd);
    if (!m_pGifAnimator)
        return;
    // A picture that fails to load is dropped and the pointer cleared, so that OnTimer and the
    // next ShowStep do not touch a deleted object. The step then simply shows its still picture.
    if (!m_pGifAnimator->LoadFromResource(MAKEINTRESOURCEW(kBusyGifResource), L"GIF", GetResourceModule()))
    {
        delete m_pGifAnimator;
        m_pGifAnimator = nullptr;
        return;
    }
    const RECT& rc = pPlace->GetPos();
    m_pGifAnimator->Play(rc.left, rc.top);
}

void CUpdateMainDlg::ShowStep(int nStep)
{
    // An unknown step changes nothing, not even a running animation.
    if (nStep < 0 || nStep > 5)
        return;
    // The old animation goes first, whatever the new step is, so at most one exists; only steps 0
    // and 3 start another.
    delete m_pGifAnimator;
    m_pGifAnimator = nullptr;
    m_nStep = nStep;
    CControlUI* pBusyPlace = nullptr;
    switch (nStep)
    {
    // A new round resets all three pictures, wiping the marks of the last one. The later steps
    // change just the picture they concern and leave the others standing.
    case 0:
        SetStepPicture(L"VersionCheckPic", L"IDB_VERSION_CHECK_FLAG", kFrameBusy);
        SetStepPicture(L"DownLoadPic", L"IDB_DOWNLOAD_FLAG", kFrameWaiting);
        SetStepPicture(L"InstallPic", L"IDB_INSTALL_FLAG", kFrameWaiting);
        pBusyPlace = m_pVersionCheckGifCtrl;
        break;
    case 1: SetStepPicture(L"VersionCheckPic", L"IDB_VERSION_CHECK_FLAG", kFrameFailed); break;
    case 2: SetStepPicture(L"VersionCheckPic", L"IDB_VERSION_CHECK_FLAG", kFrameDone); break;
    case 3:
        SetStepPicture(L"DownLoadPic", L"IDB_DOWNLOAD_FLAG", kFrameBusy);
        pBusyPlace = m_pDownLoadGifCtrl;
        break;
    case 4: SetStepPicture(L"DownLoadPic", L"IDB_DOWNLOAD_FLAG", kFrameFailed); break;
    case 5: SetStepPicture(L"DownLoadPic", L"IDB_DOWNLOAD_FLAG", kFrameDone); break;
    }
    ::UpdateWindow(m_hWnd);
    // Drawn over the freshly painted pictures.
    PlayBusy(pBusyPlace);
}

void CUpdateMainDlg::ShowPage(int nPage)
{
    m_nPage = nPage;
    bool bFlags = nPage != 3, bLatest = nPage == 3;
    // A number outside 0 to 3 shows the check and download panels together: -1 makes bFlags,
    // bCheck and bDown true and the other two false. Page 3 hides the step pictures and shows the
    // "already latest" panel alone.
    bool bCheck = nPage == 0 || nPage < 0 || nPage > 3;
    bool bDown = nPage == 1 || nPage < 0 || nPage > 3;
    bool bDone = nPage == 2;
    if (m_pPicFlags)
        m_pPicFlags->SetVisible(bFlags);
    if (m_pAlreadyLatestVer)
        m_pAlreadyLatestVer->SetVisible(bLatest);
    if (m_pCheckVersion)
        m_pCheckVersion->SetVisible(bCheck);
    if (m_pDownLoad)
        m_pDownLoad->SetVisible(bDown);
    if (m_pLoadComplete)
        m_pLoadComplete->SetVisible(bDone);
}
