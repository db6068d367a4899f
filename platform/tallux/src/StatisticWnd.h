#pragma once
// The call-statistics window: the loss figures the middleware's monitor
// reports for the call, read again at every report, cleared at the end of a
// conference. The monitor's record is all zeros outside a call: it is shown
// only once a report came.
#include <cstdint>

#include "AppWindow.h"

struct TStatisticFigures
{
    bool bValid = false;
    uint32_t dwLossRecv = 0, dwLossSend = 0, dwLossSecond = 0;
};

// The figures of the monitor's record; none when there is no record.
TStatisticFigures ReadStatistic(const void* pRecord, size_t nSize);

class CStatisticWnd : public LumoraCore::CAppWindow
{
public:
    CStatisticWnd();

    // bLive: the middleware has reported figures since the last conference ended.
    HWND Open(HWND hOwner, bool bLive);
    // The monitor's figures read again and shown: they are live from now on.
    void Refresh();
    // The figures of the call that ended go, until the next report.
    void Reset();
    const TStatisticFigures& Shown() const { return m_tShown; }
    int RefreshCount() const { return m_nRefreshes; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;

private:
    bool OnHide(LumoraCore::TNotifyUI& msg);
    void Show(const TStatisticFigures& t);

    TStatisticFigures m_tShown;
    int m_nRefreshes;
    bool m_bLive;
};
