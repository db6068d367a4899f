/*
 * Writes two in-memory trace queues to timestamped log files. One queue holds sent notifications
 * and belongs to the paint manager class; the other holds destroyed controls and belongs to the
 * control class. Each dump names its own file, then takes records off the shared static queue,
 * formats each one, appends it and frees it. A dump therefore uses up what it reports, and a
 * second call finds nothing until new records arrive.
 */
#include "CrachTracer.h"
#include "ControlUI.h"
#include "LumoraLogPrint.h"
#include "PaintManagerUI.h"
#include <stdio.h>
#include <time.h>
#include <wchar.h>

namespace LumoraCore {

namespace {
// The folder, stamp and suffix are joined with nothing between them, so the folder text must bring
// its own trailing separator. A stamp looks like 2031-04-09_08-05-30_, which makes names sort by
// time.
CStdString TraceFileName(LPCWSTR pstrSuffix) {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    WCHAR szName[64];
    _snwprintf(szName, 63, L"%4d-%02d-%02d_%02d-%02d-%02d_", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
               st.wSecond);
    // _snwprintf adds no terminator when the text fills the given count, so the spare last element
    // is set by hand.
    szName[63] = L'\0';
    return CLumoraLogPrint::GetLogFolder() + szName + pstrSuffix;
}

// Gives local time, or an empty string when localtime cannot convert the value, so a bad timestamp
// costs only that column.
CStdString TimeText(__int64 t) {
    time_t tt = static_cast<time_t>(t);
    struct tm* ptm = localtime(&tt);
    CStdString s;
    if (ptm)
        s.SmallFormat(L"%04d/%02d/%02d %02d:%02d:%02d", ptm->tm_year + 1900, ptm->tm_mon + 1, ptm->tm_mday,
                      ptm->tm_hour, ptm->tm_min, ptm->tm_sec);
    return s;
}

void WriteEntry(const CStdString& sPath, const WCHAR* szEntry) {
    CStdString s(szEntry);
    s += L"\r\n\r\n";
    CLumoraLogPrint::AppendUtf16(sPath, s);
}
}  // namespace

void CCrachTracer::PrintNotifyMessage() {
    std::deque<TNotifyUITracer*>& deq = CPaintManagerUI::m_deqNotify;
    if (deq.empty()) return;
    CStdString sPath = TraceFileName(L"CrashNotifyTracer.log");
    int n = 0;
    while (!deq.empty()) {
        // Records leave from the back, so entry 001 is the last element of the queue.
        TNotifyUITracer* p = deq.back();
        deq.pop_back();
        WCHAR szEntry[2048];
        // The temporary strings from TimeText live until the whole call ends, which keeps their
        // GetData pointers valid while formatting. Text past 2047 characters is cut off.
        _snwprintf(szEntry, 2047,
                   L"%03d: %s [pSender:]%08p [pOrigSender:]%08p [MsgType:]%12s [wParam:]%Iu [lParam:]%Iu "
                   L"[ptMouse:]%3u,%3u [dwTimestamp:]%10u [bAsyc:]%d [SendName:]%12s [ProcWnd:]%08IX "
                   L"[ProcWndClass:]%12s [ProcWndText:]%12s",
                   ++n, TimeText(p->tmSend).GetData(), static_cast<void*>(p->pSender),
                   static_cast<void*>(p->pOrigSender), p->sType.GetData(), p->wParam,
                   static_cast<UINT_PTR>(p->lParam), static_cast<unsigned>(p->ptMouse.x),
                   static_cast<unsigned>(p->ptMouse.y), static_cast<unsigned>(p->dwTimestamp), p->bAsync ? 1 : 0,
                   p->sSenderName.GetData(), reinterpret_cast<UINT_PTR>(p->hWndPaint),
                   p->sWndClass.GetData(), p->sWndText.GetData());
        szEntry[2047] = L'\0';
        WriteEntry(sPath, szEntry);
        delete p;
    }
}

void CCrachTracer::PrintControlDestructMap() {
    std::deque<TCtrlCrashTracer*>& deq = CControlUI::m_deqTracer;
    if (deq.empty()) return;
    CStdString sPath = TraceFileName(L"ControlDestructMap.log");
    int n = 0;
    while (!deq.empty()) {
        // The queue holds raw pointers and this function takes over each one: it is popped first,
        // then written, then deleted, so the queue never keeps a freed record.
        TCtrlCrashTracer* p = deq.back();
        deq.pop_back();
        WCHAR szEntry[2048];
        _snwprintf(szEntry, 2047, L"%03d: %s [Pointer:]%08p [Name:]%16s [OwnWnd:]%08IX [WndClass:]%16s [WndCaption:]%s\t ",
                   ++n, TimeText(p->tmDestroy).GetData(), p->pControl, p->sName.GetData(),
                   reinterpret_cast<UINT_PTR>(p->hWndOwner), p->sWndClass.GetData(),
                   p->sWndText.GetData());
        szEntry[2047] = L'\0';
        WriteEntry(sPath, szEntry);
        delete p;
    }
}

}  // namespace LumoraCore
