/*
 * Checks the files listed in filechecklist.ini against the digests stored there, with one routine
 * serving both MD5 and SM3. A TFileCheckKind supplies the digest function, the file names and the
 * wording, so RunFileCheck holds no algorithm of its own. It walks the list, collects failures in
 * a CCheckRun without stopping at the first, and then writes the summary. Outcomes go to a log, a
 * result INI file, standard output and the console, and on request to the caller's vector. The
 * console commands at the end run it on the program's own folders.
 */
#include "app/FileCheck.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "CorvaneString.h"
#include "DataDir.h"
#include "Tarsk.h"

namespace {

CUIString Md5Digest(const wchar_t* pszPath) { return MD5File(pszPath); }
CUIString Sm3Digest(const wchar_t* pszPath) { return SM3File(pszPath); }

// The initialisers are positional and must follow the member order of TFileCheckKind. The two
// kinds name separate log and result files, so one check does not overwrite the outcome of the
// other.
const TFileCheckKind kMd5Kind = {Md5Digest, L"Md5", L"checkmd5.log", L"md5checkresult.ini", L"[CheckMd5]",
                                 L"[GenerateMd5]", L"Md5", L"md5", L"CheckMd5"};
const TFileCheckKind kSm3Kind = {Sm3Digest, L"Sm3", L"checksm3.log", L"sm3checkresult.ini", L"[CheckSm3]",
                                 L"[GenerateSm3]", L"Sm3", L"sm3", L"CheckSm3"};

// The local code page form of a text, for the log, standard output and console.
std::string Narrow(const CUIString& str)
{
    // With a length of -1 the size includes the terminator, which the resize below removes: "abc"
    // asks for 4 bytes in a single-byte code page and ends as a string of 3.
    const int cb = WideCharToMultiByte(CP_ACP, 0, str, -1, nullptr, 0, nullptr, nullptr);
    if (cb <= 0)
        return std::string();
    std::string out(static_cast<size_t>(cb), '\0');
    WideCharToMultiByte(CP_ACP, 0, str, -1, &out[0], cb, nullptr, nullptr);
    out.resize(static_cast<size_t>(cb - 1));
    return out;
}

// Data texts are arguments, never formats.
void Console(const CUIString& str) { TarskPrintf(1, 0, "%s", Narrow(str).c_str()); }

void StdOut(const CUIString& str)
{
    fputs(Narrow(str).c_str(), stdout);
    fflush(stdout);
}

// Text arguments must be cast to const wchar_t*, because a string object cannot be passed through
// the variable arguments as a pointer. Results are cut at 2047 characters.
CUIString Formatted(const wchar_t* pszFormat, ...)
{
    wchar_t sz[2048];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(sz, 2048, pszFormat, args);
    va_end(args);
    sz[2047] = 0;
    return CUIString(sz);
}

// A missing key comes back as the text NULL, which IsUnset treats like an empty value. A caller
// therefore tests once for both cases, and an entry that literally says NULL counts as missing.
CUIString ReadText(const wchar_t* pszSection, const wchar_t* pszKey, const CUIString& strIni)
{
    // Room for every digest kind: an SM3 digest is 64 digits.
    wchar_t sz[260] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"NULL", sz, 260, strIni);
    return CUIString(sz);
}

bool IsUnset(const CUIString& str) { return str.IsEmpty() || str == L"NULL"; }

// Gathers the failures of one run. Report sends a failure to standard output, the log, the result
// file and the list together, while Log reaches only the log file.
class CCheckRun
{
public:
    CCheckRun(const CUIString& strLog, const CUIString& strResult) : m_strLog(strLog), m_strResult(strResult)
    {
    }

    void Log(const CUIString& str) { AppendCheckLog(Narrow(str).c_str(), m_strLog); }
    void Report(const CUIString& strText, const CUIString& strItem, const CUIString& strPath, const wchar_t* pszDesc)
    {
        StdOut(strText);
        Log(strText);
        // Written at the first failure and not left to the summary, so the result file already
        // says FAILED if the run ends early.
        WritePrivateProfileStringW(L"Summary", L"Result", L"FAILED", m_strResult);
        m_errors.push_back({strItem, strPath, CUIString(pszDesc)});
    }
    std::vector<TCheckErrItem>& Errors() { return m_errors; }

private:
    CUIString m_strLog;
    CUIString m_strResult;
    std::vector<TCheckErrItem> m_errors;
};

}  // namespace

const TFileCheckKind& Md5CheckKind() { return kMd5Kind; }
const TFileCheckKind& Sm3CheckKind() { return kSm3Kind; }

// Opens and closes the file at each call, so earlier lines are on file if the process stops later.
// The time stamp goes in front of the text, which must bring its own line end. The return value is
// 0 for a null argument, a file that cannot be opened and a successful write alike; only a failed
// close differs.
int AppendCheckLog(const char* pszText, const wchar_t* pszPath)
{
    if (!pszText || !pszPath)
        return 0;
    FILE* pFile = _wfopen(pszPath, L"a+");
    if (!pFile)
        return 0;
    SYSTEMTIME st;
    GetLocalTime(&st);
    fprintf(pFile, "%04d-%02d-%02d %02d:%02d:%02d %s", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
            st.wSecond, pszText);
    return fclose(pFile);
}

// Returns true once the list has been worked through, even if files failed, so a caller must look
// at pErrors for the verdict. False means the list or its FileCount is missing, and pErrors is
// then left untouched. strProgramDir must end in a backslash, because names are appended to it
// directly.
bool RunFileCheck(const TFileCheckKind& kind, const CUIString& strProgramDir, const CUIString& strDataDir,
                  std::vector<TCheckErrItem>* pErrors)
{
    const CUIString strLogDir = strDataDir + L"\\log";
    // The folder has to exist before the first log line, since opening a file does not create its
    // folder.
    if (GetFileAttributesW(strLogDir) == INVALID_FILE_ATTRIBUTES)
        SHCreateDirectoryExW(nullptr, strLogDir, nullptr);
    StdOut(L"[Process]input cmd: check!\r\n");

    const CUIString strLog = strLogDir + L"\\" + kind.pszLogName;
    SYSTEMTIME st;
    GetLocalTime(&st);
    const CUIString strBanner =
        Formatted(L"\r\n\r\n\r\n**********%s Launched Time: %04d/%02d/%02d %02d:%02d:%02d**********\r\n",
                  kind.pszBanner, st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    AppendCheckLog(Narrow(strBanner).c_str(), strLog);
    AppendCheckLog("[Process]input cmd: check!\r\n", strLog);

    const CUIString strList = strProgramDir + L".\\filechecklist.ini";
    CUIString strText = Formatted(L"%sstrMd5IniFilePath: %s\r\n", kind.pszPrefix, static_cast<const wchar_t*>(strList));
    StdOut(strText);
    AppendCheckLog(Narrow(strText).c_str(), strLog);

    if (!PathFileExistsW(strList))
    {
        strText = Formatted(L"%serror - file not exsit: %s\r\n", kind.pszPrefix, static_cast<const wchar_t*>(strList));
        StdOut(strText);
        AppendCheckLog(Narrow(strText).c_str(), strLog);
        Console(strText);
        return false;
    }

    const CUIString strResult = strLogDir + L"\\" + kind.pszResultName;
    // A provisional verdict, replaced by FAILED as soon as a failure is reported.
    WritePrivateProfileStringW(L"Summary", L"Result", L"SUCCEED", strResult);
    // A null key removes the whole section. Otherwise a run with two errors after one with five
    // would leave the old entries 2 to 4 behind.
    WritePrivateProfileStringW(L"ErrFiles", nullptr, nullptr, strResult);

    // The default of -1 separates a missing count from a count of 0, which runs no checks and ends
    // as a success.
    const int nCount = static_cast<int>(GetPrivateProfileIntW(L"Summary", L"FileCount", -1, strList));
    if (nCount == -1)
    {
        strText = Formatted(L"%serror - GetPrivateProfileInt FileCount failed!\r\n", kind.pszPrefix);
        StdOut(strText);
        AppendCheckLog(Narrow(strText).c_str(), strLog);
        WritePrivateProfileStringW(L"Summary", L"Result", L"FAILED", strResult);
        WritePrivateProfileStringW(L"Summary", L"ErrInfo", L"get FileCount fialed", strResult);
        Console(strText);
        return false;
    }

    wchar_t szSystem[MAX_PATH] = {};
    GetSystemDirectoryW(szSystem, MAX_PATH);
    CCheckRun run(strLog, strResult);
    for (int j = 0; j < nCount; ++j)
    {
        const CUIString strSection = Formatted(L"File%d", j);
        // A codec entry names a file in the system folder by FileName; other entries give a
        // FilePath relative to the program folder. Sections are numbered from 0, so a count of 3
        // reads File0 to File2.
        const bool bCodec = GetPrivateProfileIntW(strSection, L"IsCodec", 0, strList) != 0;
        const CUIString strName = ReadText(strSection, bCodec ? L"FileName" : L"FilePath", strList);
        if (IsUnset(strName))
        {
            run.Report(Formatted(L"%serror - GetPrivateProfileString FilePath failed: %s\r\n", kind.pszPathPrefix,
                                 static_cast<const wchar_t*>(strSection)),
                       strSection, strSection, L"get file path failed form ini");
            continue;
        }
        // The system folder comes without a trailing backslash, so one is added here.
        const CUIString strPath = bCodec ? CUIString(szSystem) + L"\\" + strName : strProgramDir + strName;
        if (!PathFileExistsW(strPath))
        {
            run.Report(Formatted(L"%serror - file not exist: item=%s, filepath=%s\r\n", kind.pszPrefix,
                                 static_cast<const wchar_t*>(strSection), static_cast<const wchar_t*>(strPath)),
                       strSection, strPath, L"file not exsit");
            continue;
        }
        // Computed before the expected value is read, so the message about a missing entry can
        // show the digest the file really has. An empty result means that the calculation failed.
        const CUIString strDigest = kind.pfnDigest(strPath);
        if (strDigest.IsEmpty())
        {
            CUIString strDesc = Formatted(L"calc file %s failed", kind.pszLowerWord);
            run.Report(Formatted(L"%serror - CalcFile%s failed: item=%s, filepath=%s, errno=%d\r\n", kind.pszPrefix,
                                 kind.pszWord,
                                 static_cast<const wchar_t*>(strSection), static_cast<const wchar_t*>(strPath), errno),
                       strSection, strPath, strDesc);
            continue;
        }
        const CUIString strExpected = ReadText(strSection, kind.pszKey, strList);
        if (IsUnset(strExpected))
        {
            CUIString strDesc = Formatted(L"get file %s failed form ini", kind.pszLowerWord);
            run.Report(Formatted(L"%serror - GetPrivateProfileString %s failed: item=%s, filepath=%s, %s=%s\r\n",
                                 kind.pszPrefix, kind.pszWord, static_cast<const wchar_t*>(strSection),
                                 static_cast<const wchar_t*>(strPath), kind.pszLowerWord,
                                 static_cast<const wchar_t*>(strDigest)),
                       strSection, strPath, strDesc);
            continue;
        }
        if (!(strExpected == strDigest))
        {
            CUIString strDesc = Formatted(L"compare file %s failed", kind.pszLowerWord);
            run.Report(Formatted(L"%serror - compare %s failed: item=%s, filepath=%s, %s=%s\r\n", kind.pszPrefix,
                                 kind.pszWord, static_cast<const wchar_t*>(strSection),
                                 static_cast<const wchar_t*>(strPath), kind.pszLowerWord,
                                 static_cast<const wchar_t*>(strDigest)),
                       strSection, strPath, strDesc);
            continue;
        }
        // A match is noted only in the log file; standard output is kept for failures and the
        // summary.
        run.Log(Formatted(L"%scompare %s success: item=%s, filepath=%s, %s=%s\r\n", kind.pszPrefix, kind.pszWord,
                          static_cast<const wchar_t*>(strSection), static_cast<const wchar_t*>(strPath),
                          kind.pszLowerWord, static_cast<const wchar_t*>(strDigest)));
    }

    std::vector<TCheckErrItem>& errors = run.Errors();
    // Written even when it is 0. If File2 and File7 failed, ErrCount is 2, ErrIndex0 is File2 and
    // ErrIndex1 is File7: the entries are numbered by failure, not by list position.
    WritePrivateProfileStringW(L"ErrFiles", L"ErrCount", Formatted(L"%d", static_cast<int>(errors.size())), strResult);
    for (size_t k = 0; k < errors.size(); ++k)
    {
        const int n = static_cast<int>(k);
        WritePrivateProfileStringW(L"ErrFiles", Formatted(L"ErrIndex%d", n), errors[k].strItem, strResult);
        WritePrivateProfileStringW(L"ErrFiles", Formatted(L"ErrFile%d", n), errors[k].strPath, strResult);
        WritePrivateProfileStringW(L"ErrFiles", Formatted(L"ErrDesc%d", n), errors[k].strDesc, strResult);
        TarskPrintf(1, 0, "[Err%d]\r\n", n);
        // The precision limits the path to 259 bytes on the console; the result file gets it in
        // full.
        TarskPrintf(1, 0, "ErrFile=%.259s\r\n", Narrow(errors[k].strPath).c_str());
        TarskPrintf(1, 0, "ErrDesc=%.259s\r\n\r\n", Narrow(errors[k].strDesc).c_str());
    }

    CUIString strSummary;
    if (!errors.empty())
    {
        strSummary = Formatted(L"%sfile %s check  failed!\r\n", kind.pszPrefix, kind.pszLowerWord);
        WritePrivateProfileStringW(L"Summary", L"Result", L"FAILED", strResult);
        Console(strSummary);
        Console(L"\r\n");
        Console(L"[提示]对于64位系统，系统路径X\\..\\System32会被重定向到X\\..\\SysWOW64下！！\r\n");
    }
    else
    {
        strSummary = Formatted(L"%sfile %s check succeed!\r\n", kind.pszPrefix, kind.pszLowerWord);
        WritePrivateProfileStringW(L"Summary", L"Result", L"SUCCEED", strResult);
        Console(strSummary);
    }
    StdOut(strSummary);
    AppendCheckLog(Narrow(strSummary).c_str(), strLog);

    // With three null arguments the call asks Windows to flush its cached copy of the file, so
    // that the read below sees what was written.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, strResult);
    wchar_t szResult[260] = {};
    GetPrivateProfileStringW(L"Summary", L"Result", L"", szResult, 260, strResult);
    // Logs the verdict as read back from the result file, not as known in memory; it is empty if
    // the file could not be written.
    AppendCheckLog(Narrow(Formatted(L"Result: %s", szResult)).c_str(), strLog);
    if (pErrors)
        *pErrors = errors;
    return true;
}

namespace {

CUIString FileCheckDataDir()
{
    wchar_t sz[MAX_PATH] = {};
    GetDataDir(sz, MAX_PATH);
    return CUIString(sz);
}

}  // namespace

// No error list is asked for, so the outcome is visible only in the output and the files. The
// check runs on the calling thread and returns when the whole list is done.
void checkmd5() { RunFileCheck(kMd5Kind, GetModuleFullPath(), FileCheckDataDir(), nullptr); }

void checkSm3() { RunFileCheck(kSm3Kind, GetModuleFullPath(), FileCheckDataDir(), nullptr); }
