/*
 * Shows the progress of an update and plays an animated picture while the work runs. Init fills
 * the controls, starts the operator and then the picture; the operator's messages come back
 * through the message map and switch the window to the failure page, a new progress value or an
 * end page. The picture is driven by WM_TIMER, which HandleMessage passes on, and it is destroyed
 * as soon as the work fails or ends. The end page also sets the restart flag that the caller reads
 * after the message loop.
 */
#include "RefitterDlg.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>

#include "ControlUI.h"
#include "ProgressUI.h"
#include "RefitterText.h"
#include "UpdateChain.h"

using namespace LumoraCore;

namespace {

// The picture sets and kills this timer on the window, and HandleMessage recognises it by the same
// id, so another timer of this window must not use it.
const UINT_PTR kGifTimer = 1111;

// Init looks up each of these names once and logs those the layout lacks; the list has no other
// use.
const wchar_t* const kControls[] = {
    L"CheckUpdate",   L"BtnClose",      L"PicFlags",        L"VersionCheckFlag", L"VersionCheckGifCtrl",
    L"DownLoadFlag",  L"DownLoadGifCtrl", L"InstallFlag",   L"InstallGifCtrl",   L"Installing",
    L"PrgInstalling", L"LbInstallingNote", L"InstallFin",   L"LbInstallFinNote", L"BtnRestartSys",
    L"BtnDonotRestart", L"BtnRetry",    L"BtnComplete",
};

}  // namespace

// ---- the animated picture -------------------------------------------------------

CRefitterGif::CRefitterGif(HWND hOwner, CControlUI* pTarget, COLORREF crFill)
    : m_hOwner(hOwner), m_pTarget(pTarget), m_crFill(crFill)
{
}

CRefitterGif::~CRefitterGif() { Stop(); }

// A resource that is not found ends as a null pointer and size 0, which LoadBytes refuses, so no
// separate checks are needed here.
bool CRefitterGif::Load(HMODULE hModule, int nId)
{
    HRSRC hRes = FindResourceW(hModule, MAKEINTRESOURCEW(nId), L"gif");
    HGLOBAL hData = hRes ? LoadResource(hModule, hRes) : nullptr;
    const DWORD cb = hRes ? SizeofResource(hModule, hRes) : 0;
    const void* p = hData ? LockResource(hData) : nullptr;
    return LoadBytes(p, cb);
}

// Works once per object until Stop is called: a second load is refused while an image is held. On
// failure after the stream exists, Stop or the destructor releases it.
bool CRefitterGif::LoadBytes(const void* p, DWORD cb)
{
    if (!p || !cb || m_pImage)
        return false;
    // The stream needs a movable global block, so the bytes are copied into one. TRUE hands the
    // block to the stream, which is why it is freed by hand only when creating the stream fails.
    HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE, cb);
    if (!hCopy)
        return false;
    memcpy(GlobalLock(hCopy), p, cb);
    GlobalUnlock(hCopy);
    if (FAILED(CreateStreamOnHGlobal(hCopy, TRUE, &m_pStream)))
    {
        GlobalFree(hCopy);
        return false;
    }
    // GDI+ keeps reading from the stream while the image lives, so m_pStream is held until Stop.
    Gdiplus::Image* pImage = Gdiplus::Image::FromStream(m_pStream);
    if (!pImage || pImage->GetLastStatus() != Gdiplus::Ok)
    {
        delete pImage;
        return false;
    }
    m_pImage = pImage;
    GUID dim = {};
    if (pImage->GetFrameDimensionsCount() > 0)
    {
        pImage->GetFrameDimensionsList(&dim, 1);
        m_nFrames = pImage->GetFrameCount(&dim);
    }
    // The delays follow the PropertyItem header in the same block, so m_pDelays points into
    // m_pProperty and must not be freed separately. It is set only if there is at least one entry
    // per frame; otherwise OnTimer uses the minimum delay.
    const UINT nSize = pImage->GetPropertyItemSize(PropertyTagFrameDelay);
    if (nSize > sizeof(Gdiplus::PropertyItem))
    {
        m_pProperty = malloc(nSize);
        Gdiplus::PropertyItem* pItem = static_cast<Gdiplus::PropertyItem*>(m_pProperty);
        if (pImage->GetPropertyItem(PropertyTagFrameDelay, nSize, pItem) == Gdiplus::Ok &&
            pItem->length / sizeof(UINT) >= m_nFrames)
            m_pDelays = static_cast<UINT*>(pItem->value);
    }
    m_nWidth = pImage->GetWidth();
    m_nHeight = pImage->GetHeight();
    // The bitmap is made compatible with the window's DC, not the new memory DC, which would give
    // a monochrome bitmap.
    HDC hdc = GetDC(m_hOwner);
    m_hMemDC = CreateCompatibleDC(hdc);
    m_hBitmap = CreateCompatibleBitmap(hdc, static_cast<int>(m_nWidth), static_cast<int>(m_nHeight));
    ReleaseDC(m_hOwner, hdc);
    m_hOldBitmap = static_cast<HBITMAP>(SelectObject(m_hMemDC, m_hBitmap));
    return true;
}

// A picture with a single frame is drawn once and gets no timer. An animated one is first drawn at
// the first tick, after 100 ms unless a delay is already set.
void CRefitterGif::Start()
{
    if (!m_pImage)
        return;
    m_bRunning = true;
    if (m_nFrames < 2)
    {
        OnTimer();
        return;
    }
    m_nDelay = m_nDelay ? m_nDelay : 100;
    m_nPrevDelay = m_nDelay;
    ::SetTimer(m_hOwner, kGifTimer, m_nDelay, nullptr);
}

// Draws the current frame through the memory DC, then selects the next one and adjusts the timer
// to that frame's delay.
void CRefitterGif::OnTimer()
{
    if (!m_pImage || !m_hMemDC)
        return;
    Gdiplus::Image* pImage = static_cast<Gdiplus::Image*>(m_pImage);
    RECT rc = m_pTarget ? m_pTarget->GetPos() : RECT{0, 0, 0, 0};
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HBRUSH hBrush = CreateSolidBrush(m_crFill);
    RECT all = {0, 0, static_cast<LONG>(m_nWidth), static_cast<LONG>(m_nHeight)};
    // The fill wipes the previous frame, so transparent parts of the new one show m_crFill and not
    // old pixels.
    FillRect(m_hMemDC, &all, hBrush);
    DeleteObject(hBrush);
    {
        Gdiplus::Graphics g(m_hMemDC);
        g.DrawImage(pImage, 0, 0, static_cast<INT>(m_nWidth), static_cast<INT>(m_nHeight));
    }
    HDC hdc = GetDC(m_hOwner);
    // The picture keeps its own size, centred, if the control is larger both ways or has no area.
    // Otherwise it is scaled: 200x100 in a 100x100 control gives scale 0.5, so 100x50 drawn 25
    // pixels below the top.
    if ((w <= 0 || h <= 0) || (static_cast<UINT>(w) > m_nWidth && static_cast<UINT>(h) > m_nHeight))
        BitBlt(hdc, rc.left + (w - static_cast<int>(m_nWidth)) / 2, rc.top + (h - static_cast<int>(m_nHeight)) / 2,
               static_cast<int>(m_nWidth), static_cast<int>(m_nHeight), m_hMemDC, 0, 0, SRCCOPY);
    else
    {
        // Scaled into the rectangle, keeping the aspect ratio.
        const double scale = std::min(static_cast<double>(w) / m_nWidth, static_cast<double>(h) / m_nHeight);
        const int dw = static_cast<int>(m_nWidth * scale), dh = static_cast<int>(m_nHeight * scale);
        SetStretchBltMode(hdc, HALFTONE);
        StretchBlt(hdc, rc.left + (w - dw) / 2, rc.top + (h - dh) / 2, dw, dh, m_hMemDC, 0, 0,
                   static_cast<int>(m_nWidth), static_cast<int>(m_nHeight), SRCCOPY);
    }
    ReleaseDC(m_hOwner, hdc);
    if (m_nFrames < 2)
        return;
    // With three frames the index runs 0, 1, 2, 0, so the animation loops without end.
    m_nFrame = (m_nFrame + 1) % m_nFrames;
    GUID dim = Gdiplus::FrameDimensionTime;
    pImage->SelectActiveFrame(&dim, m_nFrame);
    // Hundredths become milliseconds with a floor of 100: 5 gives 100, 20 gives 200, and a missing
    // delay gives 100.
    m_nDelay = FrameDelayMs(m_pDelays ? m_pDelays[m_nFrame] : 0);
    // Setting a timer with the same id replaces the running one, so this is done just when the
    // delay changes.
    if (m_bRunning && m_nDelay != m_nPrevDelay)
    {
        ::SetTimer(m_hOwner, kGifTimer, m_nDelay, nullptr);
        m_nPrevDelay = m_nDelay;
    }
}

// Can be called repeatedly, since each handle is cleared after release. A new Load is needed
// before the picture can run again.
void CRefitterGif::Stop()
{
    if (m_bRunning)
        ::KillTimer(m_hOwner, kGifTimer);
    m_bRunning = false;
    if (m_hMemDC)
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(m_hMemDC, m_hOldBitmap);
        DeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
    }
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    free(m_pProperty);
    m_pProperty = nullptr;
    m_pDelays = nullptr;
    // The image goes before the stream it reads from.
    delete static_cast<Gdiplus::Image*>(m_pImage);
    m_pImage = nullptr;
    if (m_pStream)
        m_pStream->Release();
    m_pStream = nullptr;
}

// ---- the window -------------------------------------------------------------------

LUMORA_BEGIN_MESSAGE_MAP(CRefitterDlg, CAppWindow)
LUMORA_ON_NOTIFY(CRefitterDlg, L"click", L"BtnClose", OnCloseClick)
LUMORA_ON_NOTIFY(CRefitterDlg, L"click", L"BtnRestartSys", OnRestartSys)
LUMORA_ON_NOTIFY(CRefitterDlg, L"click", L"BtnDonotRestart", OnCloseClick)
LUMORA_ON_NOTIFY(CRefitterDlg, L"click", L"BtnRetry", OnRetry)
LUMORA_ON_NOTIFY(CRefitterDlg, L"click", L"BtnComplete", OnCloseClick)
LUMORA_ON_MESSAGE(CRefitterDlg, WM_UPDATE_FAILED, OnFailed)
LUMORA_ON_MESSAGE(CRefitterDlg, WM_UPDATE_PROGRESS, OnProgress)
LUMORA_ON_MESSAGE(CRefitterDlg, WM_UPDATE_DONE, OnDone)
LUMORA_ON_MESSAGE(CRefitterDlg, WM_UPDATE_FINISHED, OnFinished)
LUMORA_END_MESSAGE_MAP()

CRefitterDlg::CRefitterDlg(const std::wstring& strInstallDir, const std::wstring& strUpdateDir,
                           const std::wstring& strLatestVer, const TUpdateWork& work, bool* pRestartFlag)
    : CAppWindow(IDR_REFITTER_XML, 255, true), m_strInstallDir(strInstallDir), m_strUpdateDir(strUpdateDir),
      m_strLatestVer(strLatestVer), m_pRestartFlag(pRestartFlag)
{
    // The work must be set before the window is created, because Init already starts the operator.
    m_operator.SetWork(work);
}

// The picture is released before GDI+ is shut down by the caller, and the quit message ends the
// message loop.
CRefitterDlg::~CRefitterDlg()
{
    StopGif();
    m_operator.Stop();
    PostQuitMessage(0);
}

// Windows uses the low four bits of a system command itself, hence the mask. CloseWindow posts
// WM_CLOSE directly, so its request does not meet this filter.
LRESULT CRefitterDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Neither Alt+F4 nor the system menu closes the window while it works.
    if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        return 0;
    // A tick already queued can arrive after the timer is killed, so it is swallowed even when the
    // picture is gone.
    if (uMsg == WM_TIMER && wParam == kGifTimer)
    {
        if (m_pGif)
            m_pGif->OnTimer();
        return 0;
    }
    // Stopping here kills the timer while the window handle is still valid.
    if (uMsg == WM_DESTROY)
        StopGif();
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// The image is a strip of cells 144 wide and 75 high, and the state picks the cell: state 1 gives
// source 144,0,288,75 and state 3 gives 432,0,576,75.
void CRefitterDlg::SetFlag(const wchar_t* pszName, int nImage, int nState)
{
    if (CControlUI* p = m_PaintManager.FindControl(pszName))
    {
        wchar_t sz[96];
        swprintf(sz, 96, L"res='%d' restype='png' source='%d,0,%d,75'", nImage, nState * 144, nState * 144 + 144);
        p->SetBkImage(sz);
        p->Invalidate();
    }
}

namespace {

void Text(CPaintManagerUI& pm, const wchar_t* pszName, const wchar_t* pszText)
{
    if (CControlUI* p = pm.FindControl(pszName))
        p->SetText(pszText);
}

void Show(CPaintManagerUI& pm, const wchar_t* pszName, bool bShow)
{
    if (CControlUI* p = pm.FindControl(pszName))
        p->SetVisible(bShow);
}

void Enable(CPaintManagerUI& pm, const wchar_t* pszName, bool bEnable)
{
    if (CControlUI* p = pm.FindControl(pszName))
        p->SetEnabled(bEnable);
}

}  // namespace

void CRefitterDlg::Init()
{
    for (const wchar_t* pszName : kControls)
        if (!m_PaintManager.FindControl(pszName))
            UpdateChain::Logf(L"[CRefitterDlg::Init]控件%ls没有找到", pszName);
    // Stays null if the layout lacks the bar, so each use checks it first.
    m_pProgress = static_cast<CProgressUI*>(m_PaintManager.FindControl(L"PrgInstalling"));
    CPaintManagerUI& pm = m_PaintManager;
    Text(pm, L"CheckUpdate", RefitterText(RT_TITLE));
    Text(pm, L"VersionCheckFlag", RefitterText(RT_VERSION_CHECK));
    Text(pm, L"DownLoadFlag", RefitterText(RT_DOWNLOAD));
    Text(pm, L"InstallFlag", RefitterText(RT_INSTALL));
    Text(pm, L"LbInstallingNote", RefitterText(RT_UPDATING_FIRST));
    Text(pm, L"LbInstallingNote", RefitterText(RT_INSTALLING));
    Text(pm, L"LbInstallFinNote", RefitterText(RT_FINISHED));
    if (CControlUI* p = pm.FindControl(L"BtnClose"))
        p->SetToolTip(RefitterText(RT_CLOSE));
    Text(pm, L"BtnRestartSys", RefitterText(RT_REBOOT_NOW));
    Text(pm, L"BtnDonotRestart", RefitterText(RT_REBOOT_LATER));
    Text(pm, L"BtnRetry", RefitterText(RT_RETRY));
    for (const wchar_t* p : {L"BtnRestartSys", L"BtnDonotRestart", L"BtnRetry"})
        Show(pm, p, false);
    Text(pm, L"BtnComplete", RefitterText(RT_CANCEL));
    if (m_pProgress)
        m_pProgress->SetValue(0);
    // Needs the window handle, as the operator reports to it.
    m_operator.Start(m_strInstallDir, m_strUpdateDir, m_strLatestVer, GetHWND());
    Show(pm, L"BtnClose", false);
    Enable(pm, L"BtnComplete", false);
    m_nState = 0;
    Show(pm, L"PicFlags", true);
    Show(pm, L"Installing", true);
    Show(pm, L"InstallFin", false);
    // The install flag shows state 1 during the work, 2 after a failure and 3 on the end page; the
    // two earlier steps start at 3.
    SetFlag(L"VersionCheckFlag", 130, 3);
    SetFlag(L"DownLoadFlag", 129, 3);
    SetFlag(L"InstallFlag", 131, 1);
    // If the load fails the object stays, without image or timer, and StopGif deletes it later.
    m_pGif = new CRefitterGif(GetHWND(), pm.FindControl(L"InstallGifCtrl"), RGB(24, 141, 51));
    if (m_pGif->Load(CPaintManagerUI::GetInstance(), IDR_REFITTER_GIF))
        m_pGif->Start();
    ::UpdateWindow(GetHWND());
    HICON hIcon = LoadIconW(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(1));
    if (hIcon)
    {
        ::SendMessageW(GetHWND(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
        ::SendMessageW(GetHWND(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
    }
}

// Reached from the failure page, the end page, WM_DESTROY and the destructor, so finding no
// picture is normal.
void CRefitterDlg::StopGif()
{
    if (!m_pGif)
        return;
    m_pGif->Stop();
    delete m_pGif;
    m_pGif = nullptr;
}

// Unlocks both closing buttons, which Init and OnRetry lock for the time of the work, and explains
// the failure by its code.
LRESULT CRefitterDlg::OnFailed(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    StopGif();
    SetFlag(L"InstallFlag", 131, 2);
    ::UpdateWindow(GetHWND());
    CPaintManagerUI& pm = m_PaintManager;
    Show(pm, L"BtnClose", true);
    Enable(pm, L"BtnComplete", true);
    Text(pm, L"BtnComplete", RefitterText(RT_CLOSE));
    if (m_pProgress)
        m_pProgress->SetValue(0);
    wchar_t sz[1024];
    switch (wParam)
    {
    case UPDATE_FAIL_PROCESSES:
        swprintf(sz, 1024, RefitterText(RT_FAIL_PROCESSES_FMT), m_operator.FailedProcesses().c_str());
        break;
    case UPDATE_FAIL_UNPACK:
        swprintf(sz, 1024, L"%ls", RefitterText(RT_FAIL_UNPACK));
        break;
    case UPDATE_FAIL_NO_FILES:
        swprintf(sz, 1024, L"%ls", RefitterText(RT_FAIL_NO_FILES));
        break;
    default:
        swprintf(sz, 1024, RefitterText(RT_FAIL_OTHER_FMT), L"Velmora");
        break;
    }
    Text(pm, L"LbInstallingNote", sz);
    // This failure alone offers another run; the others leave just closing.
    if (wParam == UPDATE_FAIL_PROCESSES)
        Show(pm, L"BtnRetry", true);
    return 0;
}

LRESULT CRefitterDlg::OnProgress(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    if (m_pProgress)
    {
        // WPARAM is unsigned, so an upper limit is enough: 250 is shown as 100.
        m_pProgress->SetValue(static_cast<int>(wParam > 100 ? 100 : wParam));
        m_pProgress->Invalidate();
    }
    return 0;
}

// Both outcomes share the finished page. Without a reboot the single closing button remains and
// the restart flag is set; with one, the two reboot buttons replace it and the flag is cleared.
void CRefitterDlg::ShowEndPage(bool bReboot)
{
    StopGif();
    SetFlag(L"InstallFlag", 131, 3);
    ::UpdateWindow(GetHWND());
    CPaintManagerUI& pm = m_PaintManager;
    m_nState = 1;
    Show(pm, L"PicFlags", true);
    Show(pm, L"Installing", false);
    Show(pm, L"InstallFin", true);
    Show(pm, L"BtnClose", true);
    if (!bReboot)
    {
        Enable(pm, L"BtnComplete", true);
        Text(pm, L"BtnComplete", RefitterText(RT_FINISH));
        Text(pm, L"LbInstallFinNote", RefitterText(RT_FINISHED));
        Show(pm, L"BtnComplete", true);
        m_bRestart = true;
        // The caller's flag is set as well, because it can still be read once the window is gone.
        if (m_pRestartFlag)
            *m_pRestartFlag = true;
        return;
    }
    Text(pm, L"LbInstallFinNote", RefitterText(RT_REBOOT_NEEDED));
    Show(pm, L"BtnRetry", false);
    Show(pm, L"BtnComplete", false);
    Show(pm, L"BtnRestartSys", true);
    Show(pm, L"BtnDonotRestart", true);
    m_bRestart = false;
    if (m_pRestartFlag)
        *m_pRestartFlag = false;
}

// A non-zero WPARAM means the reboot page.
LRESULT CRefitterDlg::OnDone(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    ShowEndPage(wParam != 0);
    return 0;
}

LRESULT CRefitterDlg::OnFinished(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    ShowEndPage(false);
    return 0;
}

// Starts the operator again with the same paths and version, then locks the closing buttons as
// Init does.
bool CRefitterDlg::OnRetry(TNotifyUI&)
{
    CPaintManagerUI& pm = m_PaintManager;
    Show(pm, L"BtnRetry", false);
    if (m_pProgress)
        m_pProgress->SetValue(0);
    Text(pm, L"LbInstallingNote", RefitterText(RT_INSTALLING));
    m_operator.Start(m_strInstallDir, m_strUpdateDir, m_strLatestVer, GetHWND());
    Show(pm, L"BtnClose", false);
    Text(pm, L"BtnComplete", RefitterText(RT_CANCEL));
    Enable(pm, L"BtnComplete", false);
    return true;
}

bool CRefitterDlg::OnRestartSys(TNotifyUI&)
{
    CUpdateFileOperator::Reboot();
    return true;
}

// The window is hidden before the operator is stopped, so no wait in Stop is visible. WM_CLOSE is
// posted, not sent, so the click handler returns before the window is torn down.
void CRefitterDlg::CloseWindow()
{
    ::ShowWindow(GetHWND(), SW_HIDE);
    m_operator.Stop();
    ::PostMessageW(GetHWND(), WM_CLOSE, 1, 0);
}

bool CRefitterDlg::OnCloseClick(TNotifyUI&)
{
    CloseWindow();
    return true;
}
