/*
 * Turns the monitor's raw statistics record into figures for each stream and shows them in a
 * window as a grid of texts. ReadStatistic picks the words out of the record by the offsets in
 * kStreams, and Show writes each one, formatted by RowText, into the control whose name is built
 * from the stream's row and the column. Refresh and Reset both end in Show, with the monitor's
 * figures or with an empty set. The order of kStreams, of the stream enumeration and of the
 * columns has to agree, because plain indexes tie them together.
 */
#include "StatisticWnd.h"

#include <cstring>
#include <ctime>
#include <string>

#include "ControlUI.h"
#include "IMtcMonitor.h"
#include "ToolTexts.h"
#include "VerAde.h"
#include "ZqvMtMediaTypes.h"

using namespace LumoraCore;

namespace {
const UINT kStatisticSkin = 2605;
const DWORD kStatisticStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// Copies the four bytes, so the offset need not be aligned for a 32-bit read. The caller must have
// checked that they lie within the record.
uint32_t Word(const uint8_t* p, size_t nOffset)
{
    uint32_t dw = 0;
    memcpy(&dw, p + nOffset, sizeof dw);
    return dw;
}

// A loss percentage; the monitor has no more than all packets lost.
std::wstring Percent(uint32_t dw) { return std::to_wstring(dw > 100 ? 100 : dw) + L" %"; }

// Where each stream's figures lie in the record, and the names of its row's values.
const struct
{
    // The entries must stand in the order of EmStatStream, since one index selects both the entry
    // here and the figures in atStream.
    size_t nRecord;
    const wchar_t* pszRow;
    bool bVideo;
} kStreams[STAT_STREAM_COUNT] = {
    {ZQVMT_STAT_AUDIO_SEND, L"AudioSend", false}, {ZQVMT_STAT_AUDIO_RECV, L"AudioRecv", false},
    {ZQVMT_STAT_VIDEO_SEND1, L"VideoSend", true}, {ZQVMT_STAT_VIDEO_RECV, L"VideoRecv", true},
    {ZQVMT_STAT_VIDEO_SEND2, L"VideoSecond", true},
};

// The positions are the column numbers of RowText, and Show counts five of them: a new column
// needs all three places changed.
const wchar_t* const kColumns[] = {L"Kbps", L"Fps", L"Size", L"Loss", L"Jitter"};

// The texts of a row: bit rate, frame rate, picture size, loss, jitter. A
// stream that carries nothing shows only its loss.
std::wstring RowText(const TStreamFigures& f, bool bVideo, int nColumn)
{
    const bool bFlows = f.dwKbps != 0;
    switch (nColumn)
    {
    case 0:
        return bFlows ? std::to_wstring(f.dwKbps) + L" kbit/s" : L"-";
    case 1:
        return bFlows && bVideo ? std::to_wstring(f.dwFps) + L" fps" : L"-";
    case 2:
        // A flowing video stream whose width or height is still 0 gets a dash rather than half a
        // size.
        return bFlows && bVideo && f.dwWidth && f.dwHeight
                   ? std::to_wstring(f.dwWidth) + L"\x00D7" + std::to_wstring(f.dwHeight)
                   : L"-";
    case 3:
        return Percent(f.dwLoss);
    default:
        return bFlows ? std::to_wstring(f.dwJitter) + L" ms" : L"-";
    }
}
}  // namespace

TStatisticFigures ReadStatistic(const void* pRecord, size_t nSize)
{
    TStatisticFigures t;
    // A null or short record leaves bValid false and all figures 0; past this check each offset is
    // read without another test.
    if (!pRecord || nSize < ZQVMT_STAT_SIZE)
        return t;
    const uint8_t* p = static_cast<const uint8_t*>(pRecord);
    t.bValid = true;
    for (int i = 0; i < STAT_STREAM_COUNT; ++i)
    {
        const size_t n = kStreams[i].nRecord;
        TStreamFigures& f = t.atStream[i];
        f.dwKbps = Word(p, n + ZQVMT_STAT_FIELD_KBPS);
        f.dwFps = Word(p, n + ZQVMT_STAT_FIELD_FPS);
        f.dwJitter = Word(p, n + ZQVMT_STAT_FIELD_JITTER);
        f.dwLoss = Word(p, n + ZQVMT_STAT_FIELD_LOSS);
        f.dwWidth = Word(p, n + ZQVMT_STAT_FIELD_WIDTH);
        f.dwHeight = Word(p, n + ZQVMT_STAT_FIELD_HEIGHT);
    }
    return t;
}

LUMORA_BEGIN_MESSAGE_MAP(CStatisticWnd, CAppWindow)
LUMORA_ON_NOTIFY(CStatisticWnd, L"click", L"BtnClose", OnHide)
LUMORA_ON_NOTIFY(CStatisticWnd, L"click", L"BtnHide", OnHide)
LUMORA_END_MESSAGE_MAP()

CStatisticWnd::CStatisticWnd() : CAppWindow(kStatisticSkin, 255, true), m_nRefreshes(0), m_bLive(false) {}

LPCWSTR CStatisticWnd::GetWindowClassName() const { return L"TalluxStatistic"; }

HWND CStatisticWnd::Open(HWND hOwner, bool bLive)
{
    // Init chooses between Refresh and Reset by this flag, so it is set before the window is
    // created.
    m_bLive = bLive;
    if (!Create(hOwner, Tr(L"STRING_STAT_TITLE").c_str(), kStatisticStyle, WS_EX_TOOLWINDOW))
        return nullptr;
    CenterWindow();
    return GetHWND();
}

void CStatisticWnd::Init()
{
    if (m_bLive)
        Refresh();
    else
        Reset();
}

void CStatisticWnd::Refresh()
{
    ++m_nRefreshes;
    m_bLive = true;
    IMtcMonitor* pMonitor = GetMonitorPtr();
    // Without a monitor the null record gives invalid figures, so the window shows dashes although
    // m_bLive is set.
    Show(ReadStatistic(pMonitor ? pMonitor->GetStatisticInfo() : nullptr, ZQVMT_STAT_SIZE));
}

void CStatisticWnd::Reset()
{
    m_bLive = false;
    Show(TStatisticFigures());
}

void CStatisticWnd::Show(const TStatisticFigures& t)
{
    m_tShown = t;
    for (int i = 0; i < STAT_STREAM_COUNT; ++i)
        for (int c = 0; c < 5; ++c)
        {
            // Row "VideoRecv" and column "Loss" give "ValueVideoRecvLoss". A control the skin
            // lacks is skipped.
            const std::wstring strName = std::wstring(L"Value") + kStreams[i].pszRow + kColumns[c];
            if (CControlUI* p = m_PaintManager.FindControl(strName.c_str()))
                p->SetText(t.bValid ? RowText(t.atStream[i], kStreams[i].bVideo, c).c_str() : L"-");
        }
    wchar_t szTime[16] = L"-";
    if (t.bValid)
    {
        SYSTEMTIME st;
        GetLocalTime(&st);
        swprintf(szTime, 16, L"%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
    }
    if (CControlUI* p = m_PaintManager.FindControl(L"ValueUpdated"))
        p->SetText(szTime);
    if (CControlUI* p = m_PaintManager.FindControl(L"TextNote"))
        p->SetText(t.bValid ? L"" : Tr(L"STRING_STAT_NONE").c_str());
}

bool CStatisticWnd::OnHide(TNotifyUI&)
{
    // Only hides the window, so the object and its figures stay for the next time it is shown.
    ShowWindow(SW_HIDE);
    return true;
}
