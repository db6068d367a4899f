/*
 * Carries out the two commands on a file check list. RunVlTools picks the command and hands the
 * list to GenerateMd5 or CheckMd5, which both walk the sections File0, File1 and so on up to
 * FileCount and go on after a failed item. The generation stores digests and outcome in the list
 * itself, while the check only reads the list and writes its outcome to a separate result file.
 * Both return 1 for success, which RunVlTools turns into exit code 0, with -1 for failure.
 */
#include "FileCheckList.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "HelperDataDir.h"
#include "Md5.h"
#include "ToolLog.h"

namespace {

const wchar_t kSummary[] = L"Summary";
const wchar_t kErrFiles[] = L"ErrFiles";

struct TFailedItem
{
    // Section name in the list, such as File3; written out as ErrIndex.
    std::wstring strSection;
    // The joined path that was tried, or the section name again when the list gave no path.
    std::wstring strPath;
    std::wstring strDesc;
};

bool Exists(const std::wstring& strPath) { return GetFileAttributesW(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFile(const std::wstring& strPath)
{
    const DWORD dw = GetFileAttributesW(strPath.c_str());
    return dw != INVALID_FILE_ATTRIBUTES && !(dw & FILE_ATTRIBUTE_DIRECTORY);
}

// A missing key comes back as the text NULL, so callers cannot tell it from a key that holds NULL
// and test both with IsUnset. Values longer than cch - 1 characters are cut to that length.
std::wstring ReadText(const std::wstring& strIni, const wchar_t* pszSection, const wchar_t* pszKey, DWORD cch)
{
    std::vector<wchar_t> buf(cch + 1, 0);
    GetPrivateProfileStringW(pszSection, pszKey, L"NULL", buf.data(), cch, strIni.c_str());
    return buf.data();
}

bool IsUnset(const std::wstring& str) { return str.empty() || str == L"NULL"; }

void Write(const std::wstring& strIni, const wchar_t* pszSection, const wchar_t* pszKey, const std::wstring& str)
{
    WritePrivateProfileStringW(pszSection, pszKey, str.c_str(), strIni.c_str());
}

std::wstring Decimal(int n) { return std::to_wstring(n); }

// Logs are appended to from run to run, so blank lines and a dated header set each launch apart.
// The line goes through %s, which keeps a percent sign in it from being read as a format.
void LogLaunch(const std::wstring& strLog, const wchar_t* pszWhat, const wchar_t* pszLine)
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    ToolLogOnly(strLog, L"\r\n\r\n\r\n**********%s Launched Time: %04d/%02d/%02d %02d:%02d:%02d**********\r\n", pszWhat,
                st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    ToolLogOnly(strLog, L"%s", pszLine);
}

}  // namespace

TToolPaths DefaultToolPaths()
{
    TToolPaths paths;
    paths.strProgramDir = HelperPaths::ProgramFolder();
    wchar_t szSystem[MAX_PATH] = {};
    GetSystemDirectoryW(szSystem, MAX_PATH);
    paths.strSystemDir = szSystem;

    // The result file's folder: Common Documents on NT 6 and later, else the
    // user's Application Data.
    const std::wstring strResultDir =
        HelperPaths::ShellFolder(HelperPaths::IsNt6OrLater() ? CSIDL_COMMON_DOCUMENTS : CSIDL_APPDATA, true) +
        L"\\Velmora\\";
    // This makes the last folder level only; the shell folder above it was already requested with
    // the create flag. When the folder exists the call fails and changes nothing, so its result is
    // not needed.
    CreateDirectoryW(strResultDir.c_str(), nullptr);
    paths.strResultFile = strResultDir + L"md5checkresult.ini";
    // The log lies in a log folder below the data folder. RunVlTools creates both levels before a
    // check, because opening a log file does not create folders.
    paths.strCheckLog = HelperPaths::DataDir() + L".\\log\\checkmd5.log";
    paths.strGenLog = paths.strProgramDir + L"..\\ovraIM_generatemd5.log";
    return paths;
}

int GenerateMd5(const TToolPaths& paths, const std::wstring& strList)
{
    const std::wstring& log = paths.strGenLog;
    ToolLog(log, L"[GenerateMd5]configPath: %s\r\n", strList.c_str());
    if (!IsFile(strList))
    {
        ToolLog(log, L"[GenerateMd5]error - file not exsit: %s\r\n", strList.c_str());
        return 0;
    }
    // The default of -1 marks a missing FileCount. The function returns an unsigned value, and the
    // cast brings the -1 back. A count of 0 is valid: the loop is skipped and the run succeeds.
    const int nCount = static_cast<int>(GetPrivateProfileIntW(kSummary, L"FileCount", -1, strList.c_str()));
    if (nCount == -1)
    {
        ToolLog(log, L"[GenerateMd5]error - GetPrivateProfileInt failed: FileCount\r\n");
        Write(strList, kSummary, L"Result", L"FAILED");
        Write(strList, kSummary, L"ErrFile", L"NULL");
        return 0;
    }
    bool bFailed = false;
    // Each failure overwrites ErrFile, so after several failures the list names the last one. It
    // holds the section name when the path was missing, otherwise the path as listed.
    auto fail = [&](const std::wstring& strErrFile) {
        bFailed = true;
        Write(strList, kSummary, L"Result", L"FAILED");
        Write(strList, kSummary, L"ErrFile", strErrFile);
    };
    for (int j = 0; j < nCount; ++j)
    {
        const std::wstring strSection = L"File" + Decimal(j);
        const std::wstring strPath = ReadText(strList, strSection.c_str(), L"FilePath", 260);
        if (IsUnset(strPath))
        {
            ToolLog(log, L"[GenerateMd5]error - GetPrivateProfileString FilePath faidled: %s\r\n", strSection.c_str());
            fail(strSection);
            continue;
        }
        // The path is joined without being normalized, so .\a.dll becomes the program folder
        // followed by .\a.dll. IsCodec is not consulted here: a codec item is digested by its
        // FilePath as well.
        const std::wstring strFull = paths.strProgramDir + strPath;
        if (!IsFile(strFull))
        {
            ToolLog(log, L"[GenerateMd5]error - file not exist: item=%s, filepath=%s\r\n", strSection.c_str(),
                    strPath.c_str());
            fail(strPath);
            continue;
        }
        char szMd5[33];
        int nErr = 0;
        if (!Md5FileHex(strFull.c_str(), szMd5, &nErr))
        {
            ToolLog(log, L"[GenerateMd5]error - CalcFileMd5 failed: item=%s, filepath=%s, errno=%d\r\n",
                    strSection.c_str(), strPath.c_str(), nErr);
            fail(strPath);
            continue;
        }
        // The digits are plain ASCII, so widening them one by one is exact; stopping at 32 leaves
        // out the closing NUL.
        const std::wstring strMd5(szMd5, szMd5 + 32);
        ToolLogOnly(log, L"[GenerateMd5]item=%s, filePath=%s, md5=%s\r\n", strSection.c_str(), strPath.c_str(),
                    strMd5.c_str());
        // Profile key names ignore case, so this MD5 is the key that CheckMd5 reads as Md5.
        Write(strList, strSection.c_str(), L"MD5", strMd5);
    }
    Write(strList, kSummary, L"Result", bFailed ? L"FAILED" : L"SUCCEED");
    ToolLog(log, bFailed ? L"[GenerateMd5]file check list md5 generate failed!\r\n"
                         : L"[GenerateMd5]file check list md5 generate succeed!\r\n");
    return bFailed ? 0 : 1;
}

int CheckMd5(const TToolPaths& paths, const std::wstring& strList)
{
    const std::wstring& log = paths.strCheckLog;
    const std::wstring& result = paths.strResultFile;
    ToolLog(log, L"[CheckMd5]configPath: %s\r\n", strList.c_str());
    if (!IsFile(strList))
    {
        ToolLog(log, L"[CheckMd5]error - file not exsit: %s\r\n", strList.c_str());
        // A check that could not run is no pass for whoever reads the result.
        Write(result, kSummary, L"Result", L"FAILED");
        return 0;
    }
    Write(result, kSummary, L"Result", L"SUCCEED");
    // A null key deletes the whole section. Without this, a run with one failure after a run with
    // five would leave ErrIndex1 to ErrIndex4 behind.
    WritePrivateProfileStringW(kErrFiles, nullptr, nullptr, result.c_str());
    const int nCount = static_cast<int>(GetPrivateProfileIntW(kSummary, L"FileCount", -1, strList.c_str()));
    if (nCount == -1)
    {
        ToolLog(log, L"[CheckMd5]error - GetPrivateProfileInt FileCount failed!\r\n");
        Write(result, kSummary, L"Result", L"FAILED");
        Write(result, kSummary, L"ErrInfo", L"get FileCount fialed");
        return 0;
    }
    std::vector<TFailedItem> failed;
    // Failures are collected here and written out after the loop, when their number is known; only
    // the overall Result is set to FAILED at once.
    auto fail = [&](const std::wstring& strSection, const std::wstring& strPath, const wchar_t* pszDesc) {
        failed.push_back({strSection, strPath, pszDesc});
        Write(result, kSummary, L"Result", L"FAILED");
    };
    for (int j = 0; j < nCount; ++j)
    {
        const std::wstring strSection = L"File" + Decimal(j);
        const wchar_t* pszSection = strSection.c_str();
        // IsCodec selects both the key and the folder: a codec is found by FileName in the system
        // folder, any other item by FilePath below the program folder.
        const bool bCodec = GetPrivateProfileIntW(pszSection, L"IsCodec", 0, strList.c_str()) != 0;
        const std::wstring strValue = ReadText(strList, pszSection, bCodec ? L"FileName" : L"FilePath", 260);
        if (IsUnset(strValue))
        {
            ToolLog(log, L"[GenerateMd5]error - GetPrivateProfileString FilePath failed: %s\r\n", pszSection);
            fail(strSection, strSection, L"get file path failed form ini");
            continue;
        }
        const std::wstring strPath = bCodec ? paths.strSystemDir + L"\\" + strValue : paths.strProgramDir + strValue;
        const wchar_t* pszPath = strPath.c_str();
        if (!IsFile(strPath))
        {
            ToolLog(log, L"[CheckMd5]error - file not exist: item=%s, filepath=%s\r\n", pszSection, pszPath);
            fail(strSection, strPath, L"file not exsit");
            continue;
        }
        // This test comes after the existence test, so an item with IgnoreMd5 must still be
        // present; it just needs no matching digest, nor any Md5 key.
        if (GetPrivateProfileIntW(pszSection, L"IgnoreMd5", 0, strList.c_str()))
        {
            ToolLogOnly(log, L"[CheckMd5]ignore Md5 check: item=%s, filepath=%s\r\n", pszSection, pszPath);
            continue;
        }
        char szMd5[33];
        int nErr = 0;
        if (!Md5FileHex(pszPath, szMd5, &nErr))
        {
            ToolLog(log, L"[CheckMd5]error - CalcFileMd5 failed: item=%s, filepath=%s, errno=%d\r\n", pszSection,
                    pszPath, nErr);
            fail(strSection, strPath, L"calc file md5 failed");
            continue;
        }
        // The limit of 64 is well above the 32 digits of a digest, so a stored value that is too
        // long, say 40 characters, is read in full and fails the comparison instead of being cut
        // to a match.
        const std::wstring strStored = ReadText(strList, pszSection, L"Md5", 64);
        if (IsUnset(strStored))
        {
            ToolLog(log, L"[CheckMd5]error - GetPrivateProfileString Md5 failed: item=%s, filepath=%s, md5=%s\r\n",
                    pszSection, pszPath, strStored.c_str());
            fail(strSection, strPath, L"get file md5 failed form ini");
            continue;
        }
        const std::wstring strMd5(szMd5, szMd5 + 32);
        // The comparison is exact and case-sensitive. Md5FileHex produces lower-case digits, so a
        // list with upper-case digits fails even for an intact file.
        if (strStored != strMd5)
        {
            ToolLog(log, L"[CheckMd5]error - compare Md5 failed: item=%s, filepath=%s, md5=%s\r\n", pszSection, pszPath,
                    strStored.c_str());
            fail(strSection, strPath, L"compare file md5 failed");
            continue;
        }
        ToolLogOnly(log, L"[CheckMd5]compare Md5 success: item=%s, filepath=%s, md5=%s\r\n", pszSection, pszPath,
                    strMd5.c_str());
    }
    Write(result, kErrFiles, L"ErrCount", Decimal(static_cast<int>(failed.size())));
    // The entries are numbered by failure, not by item: if File1 and File3 fail, ErrIndex0 is
    // File1 and ErrIndex1 is File3. A reader can therefore run from 0 to ErrCount - 1 without
    // gaps.
    for (size_t k = 0; k < failed.size(); ++k)
    {
        const std::wstring strK = Decimal(static_cast<int>(k));
        Write(result, kErrFiles, (L"ErrIndex" + strK).c_str(), failed[k].strSection);
        Write(result, kErrFiles, (L"ErrFile" + strK).c_str(), failed[k].strPath);
        Write(result, kErrFiles, (L"ErrDesc" + strK).c_str(), failed[k].strDesc);
    }
    Write(result, kSummary, L"Result", failed.empty() ? L"SUCCEED" : L"FAILED");
    ToolLog(log, failed.empty() ? L"[CheckMd5]file md5 check succeed!\r\n" : L"[CheckMd5]file md5 check  failed!\r\n");
    // With all three texts null the call asks Windows to flush its cached copy of the result file.
    // The outcome is then read back for the log only; the return value rests on the collected
    // failures.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, result.c_str());
    const std::wstring strRead = ReadText(result, kSummary, L"Result", 260);
    ToolLogOnly(log, L"Result: %s", strRead.c_str());
    return failed.empty() ? 1 : 0;
}

// Unknown options are skipped, but an argument without a hyphen ends the search with -1. So
// "-verbose -check list.ini" runs the check, while "check -check list.ini" runs nothing. Command
// names ignore case, and whatever follows the list argument is not looked at.
int RunVlTools(int argc, wchar_t** argv, const TToolPaths& paths)
{
    for (int i = 0; i < argc; ++i)
    {
        const wchar_t* psz = argv[i];
        if (psz[0] != L'-')
            return -1;
        const bool bGen = _wcsicmp(psz + 1, L"gen") == 0;
        const bool bCheck = _wcsicmp(psz + 1, L"check") == 0;
        if (!bGen && !bCheck)
            continue;
        if (i + 1 >= argc)
            return -1;
        const std::wstring strList = argv[i + 1];
        if (bGen)
        {
            ToolPrint(L"[Process]input cmd: gen!\r\n");
            LogLaunch(paths.strGenLog, L"GenerateMd5", L"[Process]input cmd: gen!\r\n");
            if (GenerateMd5(paths, strList))
                return 0;
            ToolLog(paths.strGenLog, L"[Process]file check list md5 generate failed!\r\n");
            return -1;
        }
        // CreateDirectoryW makes one level at a time, so the parent has to come first. Cutting the
        // log path at its last backslash gives the log folder, and cutting that once more gives
        // the parent. This must precede LogLaunch, whose lines would be lost if the log could not
        // be opened.
        const std::wstring strLogDir = paths.strCheckLog.substr(0, paths.strCheckLog.rfind(L'\\'));
        CreateDirectoryW(strLogDir.substr(0, strLogDir.rfind(L'\\')).c_str(), nullptr);
        CreateDirectoryW(strLogDir.c_str(), nullptr);
        ToolPrint(L"[Process]input cmd: check!\r\n");
        LogLaunch(paths.strCheckLog, L"CheckMd5", L"[Process]input cmd: check!\r\n");
        if (CheckMd5(paths, strList))
            return 0;
        ToolLog(paths.strCheckLog, L"[Process]file md5 check failed!\r\n");
        return -1;
    }
    return -1;
}
