/*
 * Moves a leftover crash.log into the CrashLog folder, cuts a long one down to a short copy, and
 * sends the path, program version and current time to the NMS. ReportCrashLog does all of this
 * once the NMS login is complete; before that it only sets m_bReportPending, and OnNmsRegistered
 * runs it again after a successful registration. The file is moved before the report is built, so
 * a failure after the move leaves it filed and it is not reported later.
 */
#include <winsock2.h>
#include <windows.h>

#include "crashlog/CrashLogReporter.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "VerAde.h"
#include "log/LogWriter.h"
#include "modules/ModuleHost.h"
#include "modules/MtcNMS.h"
#include "system/DataDir.h"

namespace
{
void LogF(const wchar_t* pszFormat, const wchar_t* pszArg)
{
    wchar_t sz[640];
    _snwprintf(sz, 639, pszFormat, pszArg);
    // _snwprintf writes no terminator when the text fills the buffer, so the last element is set
    // by hand.
    sz[639] = 0;
    WriteLoginLog(sz);
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The filed name of a crash log from its last-write time; a name taken by an
// earlier crash of the same second gets the first free suffix.
std::wstring FiledName(const std::wstring& folder, const FILETIME& ftWrite)
{
    FILETIME local;
    SYSTEMTIME st = {};
    FileTimeToLocalFileTime(&ftWrite, &local);
    FileTimeToSystemTime(&local, &st);
    wchar_t stamp[32];
    _snwprintf(stamp, 31, L"%4d%02d%02d%02d%02d%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
               st.wSecond);
    stamp[31] = 0;
    std::wstring base = folder + L"\\CrashLog" + stamp;
    std::wstring name = base + L".txt";
    // A second crash with the same stamp gets _1, the next _2. The search stops at _999, which is
    // returned even when taken; the move in ReportCrashLog then replaces that file.
    for (int n = 1; Exists(name) && n < 1000; ++n)
        name = base + L"_" + std::to_wstring(n) + L".txt";
    return name;
}
}

CCrashLogReporter& CCrashLogReporter::Instance()
{
    static CCrashLogReporter s_reporter;
    return s_reporter;
}

CCrashLogReporter::CCrashLogReporter() : m_bReportPending(0), m_bPrint(0)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
}

void CCrashLogReporter::OnNmsRegistered(int bRegistered)
{
    // A log-out passes 0 and leaves a pending report waiting for the next registration.
    if (!bRegistered || !m_bReportPending)
        return;
    // Cleared before the call, because ReportCrashLog sets it again when the state name is not yet
    // NMSLoginSuccess.
    m_bReportPending = 0;
    ReportCrashLog();
}

void CCrashLogReporter::ReportCrashLog()
{
    IModuleHost* pHost = ModuleHost();
    if (pHost->GetNmsStateName() != "NMSLoginSuccess")
    {
        m_bReportPending = 1;
        return;
    }
    wchar_t dir[260] = {0};
    if (!GetMtcDataDir(dir, 260))
        return;
    std::wstring crash = std::wstring(dir) + L"crash.log";
    WIN32_FILE_ATTRIBUTE_DATA fa;
    if (!GetFileAttributesExW(crash.c_str(), GetFileExInfoStandard, &fa))
        return;
    std::wstring folder = std::wstring(dir) + L"CrashLog";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring filed = FiledName(folder, fa.ftLastWriteTime);
    // Once crash.log is moved away, a later call stops at the attribute check above, so the same
    // crash is not sent twice. The copy flag lets the move cross volumes.
    if (!MoveFileExW(crash.c_str(), filed.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        return;

    std::wstring report = filed;
    if (FILE* in = _wfopen(filed.c_str(), L"rt"))
    {
        std::vector<char> head(kMicroBytes);
        size_t got = fread(head.data(), 1, head.size(), in);
        fclose(in);
        // Only a full read makes a copy. A log that yields fewer than 4864 characters, or cannot
        // be opened, is reported under its filed name.
        if (got == kMicroBytes)
        {
            // The last four characters are the .txt extension, so name.txt becomes name_micro.txt.
            std::wstring micro = filed.substr(0, filed.size() - 4) + L"_micro" + filed.substr(filed.size() - 4);
            FILE* out = _wfopen(micro.c_str(), L"wt");
            if (!out)
                return;
            fwrite(head.data(), 1, got, out);
            fclose(out);
            report = micro;
        }
    }

    // The server reads the path with every separator doubled.
    std::wstring doubled;
    for (wchar_t c : report)
    {
        doubled += c;
        if (c == L'\\')
            doubled += L'\\';
    }
    TZqvCrashLogReport rec;
    memset(&rec, 0, sizeof(rec));
    // With length -1 the count includes the terminator, so a path whose n equals the size of
    // achPath still fits.
    int n = WideCharToMultiByte(CP_UTF8, 0, doubled.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0 || n > static_cast<int>(sizeof(rec.achPath)))
    {
        LogF(L"[error][CCrashLogReporter::ReportCrashLog] 路径过长, 不上报 : %ls", report.c_str());
        return;
    }
    WideCharToMultiByte(CP_UTF8, 0, doubled.c_str(), -1, rec.achPath, sizeof(rec.achPath), nullptr, nullptr);
    const char* pszVersion = GetVerAdeVersion();
    // Copies one byte less than the field holds; the memset above left the last byte zero as
    // terminator.
    if (pszVersion)
        strncpy(rec.achVersion, pszVersion, sizeof(rec.achVersion) - 1);
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_s(&local, &now);
    strftime(rec.achTime, sizeof(rec.achTime), "%Y-%m-%d/%H:%M:%S", &local);
    if (CMtcNMS* pNms = pHost->GetNms())
        pNms->AgentCrashLogReportCmd(&rec);
}
