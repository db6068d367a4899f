#pragma once
// The file check list of an installation and its two commands: "-gen" writes
// each listed file's digest into the list, "-check" compares the installed
// files with it and writes the result file the launcher reads.
#include <string>

// Where the commands look and write; the program's own are DefaultToolPaths().
struct TToolPaths
{
    std::wstring strProgramDir;  // ends with a backslash; FilePath values are relative to it
    std::wstring strSystemDir;   // codec items are looked up here, no closing backslash
    std::wstring strResultFile;  // md5checkresult.ini
    std::wstring strCheckLog;    // checkmd5.log
    std::wstring strGenLog;      // ovraIM_generatemd5.log
};

// This program's folder, the Windows system folder, the result file in the
// data folder (created when missing) and the two logs.
TToolPaths DefaultToolPaths();

// 1 when every item got its digest, else 0.
int GenerateMd5(const TToolPaths& paths, const std::wstring& strList);
// 1 when every item passed, else 0.
int CheckMd5(const TToolPaths& paths, const std::wstring& strList);

// The command line without the program name: the first "-gen" or "-check"
// runs on the argument after it. 0 when it succeeded, -1 otherwise.
int RunVlTools(int argc, wchar_t** argv, const TToolPaths& paths);
