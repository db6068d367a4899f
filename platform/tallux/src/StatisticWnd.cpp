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

uint32_t Word(const uint8_t* p, size_t nOffset)
{
    uint32_t dw = 0;
    memcpy(&dw, p + nOffset, sizeof dw);
    return dw;
}

// A loss percentage; the monitor has no more than all packets lost.
std::wstring Percent(uint32_t dw) { return std::to_wstring(dw > 100 ? 100 : dw) + L" %"; }
}  // namespace

TStatisticFigures ReadStatistic(const void* pRecord, size_t nSize)
{
    TStatisticFigures t;
    if (!pRecord || nSize < ZQVMT_STAT_SIZE)
        return t;
    const uint8_t* p = static_cast<const uint8_t*>(pRecord);
    t.bValid = true;
    t.dwLossRecv = Word(p, ZQVMT_STAT_VIDEO_LOSS_RECV);
    t.dwLossSend = Word(p, ZQVMT_STAT_VIDEO_LOSS_SEND1);
    t.dwLossSecond = Word(p, ZQVMT_STAT_VIDEO_LOSS_SEND2);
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
    const struct
    {
        const wchar_t* pszName;
        uint32_t dw;
    } values[] = {{L"ValueLossRecv", t.dwLossRecv}, {L"ValueLossSend", t.dwLossSend}, {L"ValueLossSecond", t.dwLossSecond}};
    for (const auto& v : values)
        if (CControlUI* p = m_PaintManager.FindControl(v.pszName))
            p->SetText(t.bValid ? Percent(v.dw).c_str() : L"-");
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
    ShowWindow(SW_HIDE);
    return true;
}
