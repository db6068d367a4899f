#pragma once
// The antivirus scan of "-detectantivir": running programs named in
// DetectProcess.ini's [AntiVirusSoftware] make a notice asking the user to
// trust Velmora.
#include <string>
#include <vector>

struct TRunningProgram
{
    std::wstring strExeName;  // the process entry's file name
    std::wstring strPath;     // its first module's full path; empty when unreadable
};

// Every running process.
std::vector<TRunningProgram> ListRunningPrograms();

// The notice for these programs, in the current language; empty when none
// of them counts.
std::wstring AntiVirusNotice(const std::vector<TRunningProgram>& programs, const std::wstring& strDetectIni);

// The scan over the running processes: 1 when a notice was shown.
int ScanAntiVirus(const std::wstring& strDetectIni);
