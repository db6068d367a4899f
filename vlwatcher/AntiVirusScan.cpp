/*
 * Collects the running processes, looks each executable name up in an ini file's
 * [AntiVirusSoftware] section, and shows one notice built from the names found there.
 * ScanAntiVirus passes the list from ListRunningPrograms to AntiVirusNotice and opens the dialog
 * only when the resulting text is not empty. AntiVirusNotice takes the list as a parameter and so
 * does not depend on the live system.
 */
#include "AntiVirusScan.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

#include "LogOutDlg.h"
#include "WatchText.h"

std::vector<TRunningProgram> ListRunningPrograms()
{
    std::vector<TRunningProgram> programs;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return programs;
    // Process32FirstW fails unless dwSize holds the structure's size beforehand.
    PROCESSENTRY32W pe = {sizeof pe};
    for (BOOL b = Process32FirstW(hSnap, &pe); b; b = Process32NextW(hSnap, &pe))
    {
        TRunningProgram p;
        p.strExeName = pe.szExeFile;
        if (HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pe.th32ProcessID))
        {
            wchar_t sz[MAX_PATH] = {};
            DWORD cch = MAX_PATH;
            // cch goes in as the buffer size and comes back as the length without the terminator.
            // On failure strPath stays empty, and AntiVirusNotice then skips the program.
            if (QueryFullProcessImageNameW(h, 0, sz, &cch))
                p.strPath.assign(sz, cch);
            CloseHandle(h);
        }
        programs.push_back(p);
    }
    CloseHandle(hSnap);
    return programs;
}

std::wstring AntiVirusNotice(const std::vector<TRunningProgram>& programs, const std::wstring& strDetectIni)
{
    std::vector<std::wstring> others;
    std::wstring strEset, strAvira;
    for (const TRunningProgram& p : programs)
    {
        if (p.strExeName.empty() || p.strPath.empty())
            continue;
        wchar_t sz[260] = {};
        GetPrivateProfileStringW(L"AntiVirusSoftware", p.strExeName.c_str(), L"", sz, 260, strDetectIni.c_str());
        const std::wstring strName = sz;
        if (strName.empty())
            continue;
        if (strName.find(L"ESET") != std::wstring::npos)
            strEset = strName;
        else if (strName.find(L"小红伞") != std::wstring::npos)
            strAvira = strName;
        else
            others.push_back(strName);
    }
    std::wstring strNotice;
    if (!others.empty())
    {
        // std::unique drops only neighbouring duplicates, so the sort must come first; several
        // processes can map to one product name.
        std::sort(others.begin(), others.end());
        others.erase(std::unique(others.begin(), others.end()), others.end());
        std::wstring strJoined;
        for (const std::wstring& str : others)
        {
            if (!strJoined.empty())
                strJoined += L"、";
            strJoined += str;
            // The length is tested after adding, so the name that crosses the limit stays whole:
            // three different 10-character names give 10, 21 and then 32, which ends the list.
            if (strJoined.size() > 24)
            {
                strJoined += L"等";
                break;
            }
        }
        strNotice = FillText(WatchText(L"STRING_ADD_VL_TRUST"), {L"Velmora"}) + strJoined +
                    WatchText(L"STRING_ADD_VL_TRUST_END");
    }
    // Only one notice survives: ESET's replaces the joined list, and the strAvira one below
    // replaces both.
    if (!strEset.empty())
        strNotice = FillText(WatchText(L"STRING_ESET_NOD32_SET_TIP"), {L"Velmora"});
    if (!strAvira.empty())
    {
        strNotice = FillText(WatchText(L"STRING_ADD_VL_ANTIVIR_TRUST"), {WatchText(L"STRING_VELMORA"), strAvira});
        if (strNotice.size() > 1023)
            strNotice.resize(1023);
    }
    return strNotice;
}

int ScanAntiVirus(const std::wstring& strDetectIni)
{
    const std::wstring strNotice = AntiVirusNotice(ListRunningPrograms(), strDetectIni);
    if (strNotice.empty())
        return 0;
    CLogOutDlg dlg(LOGOUT_KIND_ANTIVIRUS, strNotice.c_str());
    RunLogOutDlg(dlg);
    return 1;
}
