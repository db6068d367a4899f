// The display resolution the video logic switches for the time of a sharing, and puts back after it.
#include "video/VideoCtrlLogic.h"

#include <algorithm>

#include "IMtcMonitor.h"
#include "conference/ConfLogicText.h"
#include "log/StandInLog.h"

namespace {

BOOL SystemEnumSettings(DWORD iModeNum, DEVMODEW* pMode) { return ::EnumDisplaySettingsW(nullptr, iModeNum, pMode); }
LONG SystemChangeSettings(DEVMODEW* pMode, DWORD dwFlags) { return ::ChangeDisplaySettingsW(pMode, dwFlags); }

// SetDisplayApiForTest swaps a null argument for this table, so s_pDisplay is never null and the
// calls below use it unchecked.
const CVideoCtrlLogic::TDisplayApi kSystemDisplay = {&SystemEnumSettings, &SystemChangeSettings};
const CVideoCtrlLogic::TDisplayApi* s_pDisplay = &kSystemDisplay;
const int kChangeTries = 3;

bool CurrentMode(DEVMODEW& t)
{
    // The structure is cleared and given its size before each query, as EnumDisplaySettingsW
    // requires. The mode read is the one active now, not the one stored in the registry.
    t = DEVMODEW();
    t.dmSize = sizeof(t);
    return s_pDisplay->pfnEnumSettings(ENUM_CURRENT_SETTINGS, &t) != FALSE;
}

bool IsSmallMode(DWORD w, DWORD h) { return (w == 640 && h == 480) || (w == 800 && h == 600) || (w == 1024 && h == 768); }

// The largest width and height any mode of the display offers.
SIZE LargestMode()
{
    // Width and height are maximised separately, so the pair may belong to no single mode: 1920 x
    // 1080 and 1600 x 1200 give 1920 x 1200. A display that lists nothing gives 0 x 0, and
    // ChangeDisplayRes then refuses every size.
    SIZE sz = {0, 0};
    DEVMODEW t = {};
    t.dmSize = sizeof(t);
    // The bound ends the loop even if the enumeration never answers FALSE.
    for (DWORD i = 0; i < 4096 && s_pDisplay->pfnEnumSettings(i, &t); ++i)
    {
        sz.cx = std::max<LONG>(sz.cx, static_cast<LONG>(t.dmPelsWidth));
        sz.cy = std::max<LONG>(sz.cy, static_cast<LONG>(t.dmPelsHeight));
    }
    return sz;
}

}  // namespace

void CVideoCtrlLogic::SetDisplayApiForTest(const TDisplayApi* p) { s_pDisplay = p ? p : &kSystemDisplay; }

LONG CVideoCtrlLogic::ChangeDisplay(int nWidth, int nHeight)
{
    // Starting from the current mode keeps colour depth and refresh rate; only the size is
    // replaced.
    DEVMODEW t = {};
    if (!CurrentMode(t))
    {
        const LONG lErr = static_cast<LONG>(::GetLastError());
        ConfLogF(L"[ChangeDisplayRes] Fail to call EnumDisplaySettings:error code：%d", static_cast<int>(lErr));
        return lErr;
    }
    t.dmPelsWidth = static_cast<DWORD>(nWidth);
    t.dmPelsHeight = static_cast<DWORD>(nHeight);
    ConfLogF(L"[ChangeDisplay] 分辨率更改指令为:%d * %d\n", nWidth, nHeight);
    LONG lRet = DISP_CHANGE_FAILED;
    for (int i = 0; i < kChangeTries; ++i)
    {
        // Flags of 0 switch the mode without storing it in the registry, which is why the null
        // mode below can bring the registry's one back.
        lRet = s_pDisplay->pfnChangeSettings(&t, 0);
        if (lRet == DISP_CHANGE_SUCCESSFUL)
            return 0;
    }
    ConfLogF(L"[ChangeDisplay] 分辨率更改失败，尝试恢复默认的状态，错误码%d", static_cast<int>(lRet));
    // The size asked was not reached, however the reset went.
    const LONG lReset = s_pDisplay->pfnChangeSettings(nullptr, 0);
    ConfLogF(L"[ChangeDisplay] the display's registry mode back: %d", static_cast<int>(lReset));
    return lRet;
}

bool CVideoCtrlLogic::ChangeDisplayRes(int nWidth, int nHeight)
{
    NoteStandInCall("CVideoCtrlLogic::ChangeDisplayRes");
    ConfLogF(L"[CVideoCtrlLogic::ChangeDisplayRes]");
    DEVMODEW tCur = {};
    if (!CurrentMode(tCur))
    {
        ConfLogF(L"[CVideoCtrlLogic::ChangeDisplayRes] the display mode cannot be read (%lu)", ::GetLastError());
        return false;
    }
    // RestoreDisplayRes falls back on this mode when the monitor module reports none.
    m_tSavedMode = tCur;
    // A small display counts as success before the request is even checked, and m_bDisplayChanged
    // is left alone.
    if (IsSmallMode(tCur.dmPelsWidth, tCur.dmPelsHeight))
        return true;
    // The request comes from the middleware: a size no mode of this display has is not tried.
    const SIZE szMax = LargestMode();
    if (nWidth <= 0 || nHeight <= 0 || nWidth > szMax.cx || nHeight > szMax.cy)
    {
        ConfLogF(L"[CVideoCtrlLogic::ChangeDisplayRes] %d * %d refused: the display offers at most %ld * %ld",
                 nWidth, nHeight, szMax.cx, szMax.cy);
        return false;
    }
    ConfLogF(L"[CVideoCtrlLogic::ChangeDisplayRes] 修改分辨率为：%d * %d.", nWidth, nHeight);
    // Already at the asked size: no switch is made and m_bDisplayChanged stays as it was.
    if (tCur.dmPelsWidth == static_cast<DWORD>(nWidth) && tCur.dmPelsHeight == static_cast<DWORD>(nHeight))
    {
        ConfLogF(L"[ChangeDisplayRes] 当前分辨率已是最佳的分辨率！");
        return true;
    }
    // Set before the switch, so that code running during it, such as a WM_DISPLAYCHANGE handler,
    // already sees IsDisplayChanged as true.
    m_bDisplayChanged = true;
    const LONG lErr = ChangeDisplay(nWidth, nHeight);
    if (lErr != 0)
    {
        m_bDisplayChanged = false;
        ConfLogF(L"[CVideoCtrlLogic::ChangeDisplayRes] 修改分辨率失败, 错误码：%d.", static_cast<int>(lErr));
    }
    return m_bDisplayChanged;
}

void CVideoCtrlLogic::DisplayChangeMsg(WPARAM wParam, LPARAM lParam)
{
    ChangeDisplayRes(static_cast<int>(wParam), static_cast<int>(lParam));
}

bool CVideoCtrlLogic::RestoreDisplayRes(int)
{
    NoteStandInCall("CVideoCtrlLogic::RestoreDisplayRes");
    ConfLogF(L"[CVideoCtrlLogic::RestoreDisplayRes]");
    // With nothing to undo the display is not touched, so calling this without a preceding switch
    // is harmless.
    if (!m_bDisplayChanged)
        return true;
    if (IMtcMonitor* pMonitor = Monitor())
    {
        // The mode starts zeroed, so a module that fills in nothing leaves both sizes 0 and the
        // mode saved here is used instead.
        DEVMODEW t = {};
        t.dmSize = sizeof(t);
        pMonitor->GetSavedDisplayMode(&t);
        if (t.dmPelsWidth && t.dmPelsHeight)
            m_tSavedMode = t;
    }
    // Only the size is taken from the saved mode; ChangeDisplay fills in the rest from the mode
    // active now.
    const int nWidth = static_cast<int>(m_tSavedMode.dmPelsWidth);
    const int nHeight = static_cast<int>(m_tSavedMode.dmPelsHeight);
    ConfLogF(L" [CVideoCtrlLogic::RestoreDisplayRes] 恢复分辨率为：%d * %d.", nWidth, nHeight);
    m_bDisplayChanged = false;
    const LONG lErr = ChangeDisplay(nWidth, nHeight);
    if (lErr != 0)
    {
        // Left changed, so the next end of a conference or log-out tries again.
        m_bDisplayChanged = true;
        ConfLogF(L"[CVideoCtrlLogic::RestoreDisplayRes] 修改分辨率失败, 错误码：%d.", static_cast<int>(lErr));
    }
    return !m_bDisplayChanged;
}
