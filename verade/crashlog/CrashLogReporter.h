// CCrashLogReporter: after a login, files away the crash.log an earlier run
// left in the data folder and reports it to the NMS, waiting for the NMS
// login when it is not there yet. One per process.
#pragma once

#include <string>

class CCrashLogReporter
{
public:
    static CCrashLogReporter& Instance();

    void ReportCrashLog();
    // Every NMS registration result (non-zero: registered), 0 at the NMS log-out.
    void OnNmsRegistered(int bRegistered);

    int IsReportPending() const { return m_bReportPending; }
    // The console's print switch; returns the new value.
    int TogglePrint() { return m_bPrint = !m_bPrint; }

    // Bytes of the crash log kept in the reported copy.
    static constexpr size_t kMicroBytes = 4864;

private:
    CCrashLogReporter();

    int m_bReportPending;
    int m_bPrint;
};
