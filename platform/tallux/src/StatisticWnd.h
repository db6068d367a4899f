#pragma once
// The call-statistics window: the figures the middleware's monitor reports
// for each stream of the call (bit rate, frame rate, picture size, loss and
// jitter), read again at every report, cleared at the end of a conference.
// The monitor's record is all zeros outside a call: it is shown only once a
// report came.
#include <cstdint>

#include "AppWindow.h"

// The streams in the order the window lists them.
enum EmStatStream
{
    STAT_AUDIO_SEND,
    STAT_AUDIO_RECV,
    STAT_VIDEO_SEND,
    STAT_VIDEO_RECV,
    STAT_VIDEO_SECOND,
    STAT_STREAM_COUNT
};

struct TStreamFigures
{
    uint32_t dwKbps = 0, dwFps = 0, dwJitter = 0, dwLoss = 0, dwWidth = 0, dwHeight = 0;
};

struct TStatisticFigures
{
    bool bValid = false;
    TStreamFigures atStream[STAT_STREAM_COUNT];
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
