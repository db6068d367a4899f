/*
 * Appends timestamped lines to a UTF-16 text file. Log formats the message, builds the file path
 * on first use and keeps it in a shared variable, then lets AppendUtf16 write the line.
 * SetLogFolder overrides the default folder and clears the kept path, so the next Log builds a new
 * one.
 */
#include "LumoraLogPrint.h"
#include <shlobj.h>
#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>

namespace LumoraCore {

bool CLumoraLogPrint::s_bLogPirntOn = false;

namespace {
CStdString g_sLogFolderOverride;
CStdString g_sLogFilePath;
}  // namespace

void CLumoraLogPrint::SwitchPrint() { s_bLogPirntOn = !s_bLogPirntOn; }

void CLumoraLogPrint::SetLogFolder(LPCWSTR pstrFolder) {
    g_sLogFolderOverride = pstrFolder;
    if (!g_sLogFolderOverride.IsEmpty()) {
        WCHAR last = g_sLogFolderOverride[g_sLogFolderOverride.GetLength() - 1];
        if (last != L'\\' && last != L'/') g_sLogFolderOverride += L'\\';
    }
    g_sLogFilePath.Empty();
}

CStdString CLumoraLogPrint::GetLogFolder() {
    if (!g_sLogFolderOverride.IsEmpty()) return g_sLogFolderOverride;
    CStdString sFolder;
    DWORD dwVersion = ::GetVersion();
    // The major version is the lowest byte: 6.1 has the low word 0x0106, which gives 6. From 6 on
    // the shared documents folder is used, before that a folder beside the program.
    if (LOBYTE(LOWORD(dwVersion)) >= 6) {
        WCHAR szPath[MAX_PATH] = {0};
        if (SUCCEEDED(::SHGetFolderPathW(NULL, CSIDL_COMMON_DOCUMENTS, NULL, 0, szPath))) {
            sFolder = szPath;
            sFolder += L"\\Velmora\\log\\";
        }
    } else {
        WCHAR szPath[MAX_PATH] = {0};
        ::GetModuleFileNameW(NULL, szPath, MAX_PATH);
        WCHAR* p = wcsrchr(szPath, L'\\');
        if (p) p[1] = L'\0';
        sFolder = szPath;
        sFolder += L"log\\";
    }
    // Empty when the shared folder can't be found; the log name is then relative to the current
    // directory.
    return sFolder;
}

// Empty until the first Log call, and again after SetLogFolder.
CStdString CLumoraLogPrint::GetLogFilePath() { return g_sLogFilePath; }

bool CLumoraLogPrint::AppendUtf16(LPCWSTR pstrPath, LPCWSTR pstrText) {
    if (!pstrPath || !*pstrPath) return false;
    // FILE_APPEND_DATA puts each write at the end of the file, and the share flags let others read
    // or write it meanwhile.
    HANDLE h = ::CreateFileW(pstrPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        // The folder may not exist yet.
        CStdString sDir(pstrPath);
        int pos = sDir.ReverseFind(L'\\');
        // A bare file name has no folder to create, so there is nothing to retry.
        if (pos <= 0) return false;
        ::SHCreateDirectoryExW(NULL, sDir.Left(pos), NULL);
        h = ::CreateFileW(pstrPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE) return false;
    }
    DWORD dwWritten = 0;
    LARGE_INTEGER size = {};
    // Only an empty file gets the byte order mark; later it would land in the middle of the text.
    if (::GetFileSizeEx(h, &size) && size.QuadPart == 0) {
        const WCHAR bom = 0xFEFF;
        ::WriteFile(h, &bom, sizeof(bom), &dwWritten, NULL);
    }
    ::WriteFile(h, pstrText, static_cast<DWORD>(wcslen(pstrText) * sizeof(WCHAR)), &dwWritten, NULL);
    ::CloseHandle(h);
    return true;
}

void __cdecl CLumoraLogPrint::Log(LPCWSTR pstrFormat, ...) {
    WCHAR szMsg[1024] = {0};
    va_list args;
    va_start(args, pstrFormat);
    // _vsnwprintf writes no terminator when the text is cut off, so one element is kept free and
    // set below. Longer messages end after 1023 characters.
    _vsnwprintf(szMsg, 1023, pstrFormat, args);
    va_end(args);
    szMsg[1023] = L'\0';

    SYSTEMTIME st;
    ::GetLocalTime(&st);
    // The date in the name is that of the first line logged. Later lines go to the same file, even
    // after midnight, and carry their own date.
    if (g_sLogFilePath.IsEmpty()) {
        CStdString sName;
        sName.SmallFormat(L"%04d-%02d-%02d_lumora_log.txt", st.wYear, st.wMonth, st.wDay);
        g_sLogFilePath = GetLogFolder() + sName;
    }
    CStdString sLine;
    sLine.Format(L"%04d-%02d-%02d %02d:%02d:%02d:%03d %s\r\n", st.wYear, st.wMonth, st.wDay, st.wHour,
                 st.wMinute, st.wSecond, st.wMilliseconds, szMsg);
    AppendUtf16(g_sLogFilePath, sLine);
}

}  // namespace LumoraCore
