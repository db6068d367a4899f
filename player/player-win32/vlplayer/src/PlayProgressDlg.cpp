/*
 * Shows the position and length of a programme, and turns clicks and slider changes into commands
 * for the owner window. The owner feeds it through SetDuration and Update; the length must be
 * known before the slider can follow the position. Play and pause are sent and so are finished on
 * return, while a seek is posted. The least time remaining is kept between updates, and the owner
 * reads it to tell a real end of the programme from an early stop. A timer that runs while the
 * pointer is on the slider drives the time tip.
 */
#include "PlayProgressDlg.h"

#include <cwchar>

#include "ButtonUI.h"
#include "ITranslator.h"
#include "LabelUI.h"
#include "PlayerProtocol.h"
#include "SliderUI.h"

using namespace LumoraCore;

namespace {
const UINT kProgressSkin = 2452;
const UINT kHoverSkin = 2453;
const UINT kHoverMs = 1000;
// The slider's rail starts this far in from either end.
const int kZeroStart = 14;
const int kHoverWidth = 80, kHoverHeight = 20, kHoverAbove = 21;

// Gives an empty string when there is no translator or no text, so callers can use the result
// unchecked.
std::wstring Translated(const wchar_t* pszId)
{
    ITranslator* pLang = GetLanPtr();
    const wchar_t* psz = pLang ? pLang->GetText(pszId) : nullptr;
    return psz && *psz ? psz : L"";
}
}  // namespace

std::wstring PlayerTimeText(unsigned int uSeconds)
{
    wchar_t sz[32] = {};
    // Hours are not wrapped into days: 3725 gives 01:02:05 and 360000 gives 100:00:00.
    swprintf(sz, 32, L"%02u:%02u:%02u", uSeconds / 3600, uSeconds / 60 % 60, uSeconds % 60);
    return sz;
}

unsigned int PlayerHoverSeconds(int x, int nLeft, int nRight, unsigned int uDuration)
{
    // Maps the distance along the rail to seconds. With a rail from 100 to 500 and a length of
    // 3600, x = 200 gives 100 * 3600 / 400 = 900. Left of the rail the result is 0, right of it
    // the full length.
    const int d = x - nLeft;
    if (d <= 0 || nRight <= nLeft)
        return 0;
    const unsigned long long t = static_cast<unsigned long long>(d) * uDuration / static_cast<unsigned>(nRight - nLeft);
    return t < uDuration ? static_cast<unsigned int>(t) : uDuration;
}

unsigned int PlayerSeekTargetMs(int nValue, int nMax, unsigned int uDuration)
{
    // Value 50 of 100 in a programme of 7200 seconds gives 3600000 ms. The product is taken in 64
    // bits, because value times seconds times 1000 soon passes 32 bits.
    if (nMax <= 0 || nValue <= 0)
        return 0;
    return static_cast<unsigned int>(static_cast<unsigned long long>(nValue) * uDuration * 1000ULL /
                                     static_cast<unsigned>(nMax));
}

CProgressTimeShowDlg::CProgressTimeShowDlg() : CAppWindow(STRINGorID(kHoverSkin)) {}

LPCWSTR CProgressTimeShowDlg::GetWindowClassName() const { return L"CProgressTimeShowDlg"; }

void CProgressTimeShowDlg::Init()
{
    m_pTime = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"ProgressHoverTime"));
}

void CProgressTimeShowDlg::SetTime(unsigned int uSeconds)
{
    if (m_pTime)
        m_pTime->SetText(PlayerTimeText(uSeconds).c_str());
}

LUMORA_BEGIN_MESSAGE_MAP(CPlayProgressDlg, CAppWindow)
LUMORA_ON_NOTIFY(CPlayProgressDlg, L"click", L"PlayStart", OnPlay)
LUMORA_ON_NOTIFY(CPlayProgressDlg, L"click", L"PlayPause", OnPause)
LUMORA_ON_NOTIFY(CPlayProgressDlg, L"valuechanged", L"PrgPlayProgress", OnSliderChanged)
LUMORA_ON_NOTIFY(CPlayProgressDlg, L"mouseenter", L"PrgPlayProgress", OnSliderEnter)
LUMORA_ON_NOTIFY(CPlayProgressDlg, L"mouseleave", L"PrgPlayProgress", OnSliderLeave)
LUMORA_ON_NOTIFY(CPlayProgressDlg, L"timer", L"PlayProgressDlg", OnBarTimer)
LUMORA_END_MESSAGE_MAP()

CPlayProgressDlg::CPlayProgressDlg() : CAppWindow(STRINGorID(kProgressSkin)) {}

LPCWSTR CPlayProgressDlg::GetWindowClassName() const { return L"CPlayProgressDlg"; }

void CPlayProgressDlg::Init()
{
    m_pBar = m_PaintManager.FindControl(L"PlayProgressDlg");
    m_pPlay = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"PlayStart"));
    m_pPause = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl(L"PlayPause"));
    m_pCurTime = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"PrgCurTime"));
    m_pTotalTime = dynamic_cast<CLabelUI*>(m_PaintManager.FindControl(L"PrgTotalTime"));
    m_pSlider = dynamic_cast<CSliderUI*>(m_PaintManager.FindControl(L"PrgPlayProgress"));
    if (m_pSlider)
        m_pSlider->SetValue(0);
    if (m_pPause)
        m_pPause->SetToolTip(Translated(L"STRING_PLAY_PAUSE_PLAY").c_str());
    if (m_pPlay)
        m_pPlay->SetToolTip(Translated(L"STRING_PLAY_CONTINUE_PLAY").c_str());
    // The tip is a popup, so it can stand above the bar's own area; it stays hidden until
    // HoverTick places it.
    m_hover.Create(m_hWnd, L"", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, kHoverWidth, kHoverHeight);
}

bool CPlayProgressDlg::IsShown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }

void CPlayProgressDlg::Show(int nMode, const RECT& rcBand)
{
    m_nShowMode = nMode;
    // A running screen saver hides the bar even in mode 1; any mode other than 1 hides it too.
    BOOL bSaver = FALSE;
    ::SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &bSaver, 0);
    if (nMode == 1 && !bSaver)
        ::SetWindowPos(m_hWnd, HWND_TOP, rcBand.left, rcBand.top, rcBand.right - rcBand.left,
                       rcBand.bottom - rcBand.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    else
        ::ShowWindow(m_hWnd, SW_HIDE);
}

void CPlayProgressDlg::SetDuration(unsigned int uSeconds)
{
    // Zero means no length is known yet and must not wipe out one already set.
    if (uSeconds == 0)
        return;
    m_uDuration = uSeconds;
    if (m_pTotalTime)
        m_pTotalTime->SetText(PlayerTimeText(uSeconds).c_str());
}

// Changes only what is displayed: the stored position and the least remaining time stay as they
// were. While the length is 0 the slider is left alone, which also avoids a division by zero.
void CPlayProgressDlg::ShowPosition(unsigned int uSeconds)
{
    if (m_pCurTime)
        m_pCurTime->SetText(PlayerTimeText(uSeconds).c_str());
    if (m_pSlider && m_uDuration > 0)
        m_pSlider->SetValue(static_cast<int>(static_cast<unsigned long long>(m_pSlider->GetMaxValue()) * uSeconds /
                                             m_uDuration));
}

void CPlayProgressDlg::Update(unsigned int uSeconds)
{
    // The position is held to the length so that the unsigned subtraction below cannot wrap. At 98
    // of 100 seconds the remaining time is 2, and it stays the least until a seek or a reset.
    m_uPosition = uSeconds < m_uDuration ? uSeconds : m_uDuration;
    const unsigned int uRemaining = m_uDuration - m_uPosition;
    if (uRemaining < m_uLeastRemaining)
        m_uLeastRemaining = uRemaining;
    ShowPosition(m_uPosition);
}

bool CPlayProgressDlg::IsPlayShown() const { return m_pPlay && m_pPlay->IsVisible(); }

void CPlayProgressDlg::ClickPause()
{
    // Takes the same path as a real click, so the buttons change over and the owner has handled
    // the pause before this returns.
    TNotifyUI msg = {};
    OnPause(msg);
}

bool CPlayProgressDlg::OnPlay(TNotifyUI&)
{
    if (m_pPause)
        m_pPause->SetVisible(true);
    if (m_pPlay)
        m_pPlay->SetVisible(false);
    ::SendMessageW(m_hOwner, WM_PLAYER_COMMAND, PLAYER_CMD_PLAY, 0);
    return true;
}

bool CPlayProgressDlg::OnPause(TNotifyUI&)
{
    if (m_pPause)
        m_pPause->SetVisible(false);
    if (m_pPlay)
        m_pPlay->SetVisible(true);
    ::SendMessageW(m_hOwner, WM_PLAYER_COMMAND, PLAYER_CMD_PAUSE, 0);
    return true;
}

bool CPlayProgressDlg::OnSliderChanged(TNotifyUI&)
{
    if (!m_pSlider)
        return true;
    const unsigned int uTarget = PlayerSeekTargetMs(m_pSlider->GetValue(), m_pSlider->GetMaxValue(), m_uDuration);
    // A seek back from near the end would otherwise leave a small remainder behind, and a later
    // stop would pass for the end.
    m_uLeastRemaining = kNoRemaining;
    ::PostMessageW(m_hOwner, WM_PLAYER_COMMAND, PLAYER_CMD_SEEK, static_cast<LPARAM>(uTarget));
    return true;
}

bool CPlayProgressDlg::OnSliderEnter(TNotifyUI&)
{
    // The timer belongs to the bar's root control, whose name routes its ticks to OnBarTimer.
    if (m_pBar)
        m_PaintManager.SetTimer(m_pBar, kHoverTimer, kHoverMs);
    return true;
}

bool CPlayProgressDlg::OnSliderLeave(TNotifyUI&)
{
    if (m_pBar)
        m_PaintManager.KillTimer(m_pBar, kHoverTimer);
    // No tick comes after the timer is killed, so the tip has to be hidden here.
    if (m_hover.GetHWND() && ::IsWindowVisible(m_hover.GetHWND()))
        ::ShowWindow(m_hover.GetHWND(), SW_HIDE);
    return true;
}

bool CPlayProgressDlg::OnBarTimer(TNotifyUI& msg)
{
    if (msg.wParam != kHoverTimer)
        return false;
    HoverTick();
    return true;
}

void CPlayProgressDlg::HoverTick()
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    // The tip needs the same x on two ticks, a pointer at rest for about a second. The height is
    // ignored because the time depends on x alone.
    const bool bStill = pt.x == m_ptLast.x;
    m_ptLast = pt;
    if (!bStill)
    {
        if (m_hover.GetHWND() && ::IsWindowVisible(m_hover.GetHWND()))
            ::ShowWindow(m_hover.GetHWND(), SW_HIDE);
        return;
    }
    if (!m_pSlider || !m_hover.GetHWND())
        return;
    // The slider's place is in client coordinates and the cursor's in screen ones, so the rail is
    // converted before the two are compared. A slider from 50 to 650 has its rail from 64 to 636.
    RECT rc = m_pSlider->GetPos();
    rc.left += kZeroStart;
    rc.right -= kZeroStart;
    ::MapWindowPoints(m_hWnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);
    // A tip already up is left as it is: the pointer has not moved sideways since it was placed.
    if (!::IsWindowVisible(m_hover.GetHWND()))
    {
        m_hover.SetTime(PlayerHoverSeconds(pt.x, rc.left, rc.right, m_uDuration));
        ::SetWindowPos(m_hover.GetHWND(), HWND_TOPMOST, pt.x - kHoverWidth / 2, rc.top - kHoverAbove, kHoverWidth,
                       kHoverHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
}
