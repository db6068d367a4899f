/*
 * Finds, ends and starts processes for setup, and tells whether setup runs as administrator.
 * FindIn matches processes by name and by the folder of their image, so a program of the same name
 * elsewhere is left alone; EndIn ends those matches and searches again to get its result.
 * StartUnelevated starts a program directly when setup isn't elevated, and otherwise borrows a
 * lesser token, first the shell's and then the one linked to its own.
 */
#include "SetupProcess.h"

#include <tlhelp32.h>

#include "SetupFiles.h"

namespace SetupProcess
{

bool IsAdministrator()
{
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID pAdmins = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &pAdmins))
        return false;
    BOOL bMember = FALSE;
    // A null token means the caller's own. Under UAC an administrator's unelevated token holds the
    // group for denial only, so the answer is then false.
    if (!CheckTokenMembership(nullptr, pAdmins, &bMember))
        bMember = FALSE;
    FreeSid(pAdmins);
    return bMember != FALSE;
}


namespace {

std::wstring HandleImage(HANDLE h)
{
    wchar_t sz[1024];
    DWORD cch = 1024;
    std::wstring str;
    // On success cch holds the length without the terminator. A path that doesn't fit, or any
    // other failure, gives an empty string.
    if (QueryFullProcessImageNameW(h, 0, sz, &cch))
        str.assign(sz, cch);
    return str;
}

// Whether the image lies in one of the folders.
bool ImageIn(const std::wstring& image, const std::vector<std::wstring>& vecFolders)
{
    // A process whose path couldn't be read counts as being elsewhere, so it is neither listed nor
    // ended.
    if (image.empty())
        return false;
    const size_t slash = image.rfind(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : image.substr(0, slash);
    for (const std::wstring& f : vecFolders)
        if (!f.empty() && SetupFiles::SameFolder(folder, f))
            return true;
    return false;
}

}  // namespace

std::wstring ImagePath(DWORD dwPid)
{
    // The limited right is granted for many processes that refuse full query access, such as
    // elevated ones.
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    if (!h)
        return std::wstring();
    const std::wstring str = HandleImage(h);
    CloseHandle(h);
    return str;
}

std::vector<DWORD> FindIn(const std::wstring& strName, const std::vector<std::wstring>& vecFolders)
{
    std::vector<DWORD> found;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return found;
    // Process32FirstW fails unless the structure's size is filled in first.
    PROCESSENTRY32W pe = {sizeof pe};
    for (BOOL b = Process32FirstW(hSnap, &pe); b; b = Process32NextW(hSnap, &pe))
    {
        // Id 0 is the idle process. The name is compared first, ignoring case, so that only likely
        // matches are opened.
        if (pe.th32ProcessID == 0 || lstrcmpiW(pe.szExeFile, strName.c_str()) != 0)
            continue;
        if (ImageIn(ImagePath(pe.th32ProcessID), vecFolders))
            found.push_back(pe.th32ProcessID);
    }
    CloseHandle(hSnap);
    return found;
}

// dwWaitMs applies to each process in turn, so three slow ones can take three times as long.
bool EndIn(const std::wstring& strName, const std::vector<std::wstring>& vecFolders, DWORD dwWaitMs)
{
    for (DWORD pid : FindIn(strName, vecFolders))
    {
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        if (!h)
            continue;
        // Judged again through the handle it is ended by: the id may have been handed on since the list.
        if (ImageIn(HandleImage(h), vecFolders) && TerminateProcess(h, 0))
            WaitForSingleObject(h, dwWaitMs);
        CloseHandle(h);
    }
    // The result rests on this new search, not on the calls above, so it is also true when nothing
    // was running. TerminateProcess returns before the process is gone; without the wait a dying
    // process could still be listed here.
    return FindIn(strName, vecFolders).empty();
}

namespace {

// Full marks the elevated half of a token that UAC has split. Where there is no split, as with UAC
// switched off, the type is Default and the result is false, as it is when the query fails.
bool IsElevated()
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return false;
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD cb = 0;
    GetTokenInformation(hToken, TokenElevationType, &type, sizeof type, &cb);
    CloseHandle(hToken);
    return type == TokenElevationTypeFull;
}

// Uses the token of the process that owns the shell window, normally Explorer, which runs with the
// signed-in user's ordinary rights. Fails when no shell is running, and StartUnelevated then tries
// the linked token.
bool StartWithShellToken(std::wstring& strCommand, const std::wstring& strFolder, STARTUPINFOW& si,
                         PROCESS_INFORMATION& pi)
{
    HWND hShell = GetShellWindow();
    DWORD pid = 0;
    if (!hShell || !GetWindowThreadProcessId(hShell, &pid) || !pid)
        return false;
    HANDLE hProcess = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    if (!hProcess)
        return false;
    HANDLE hToken = nullptr, hPrimary = nullptr;
    bool bOk = false;
    // CreateProcessWithTokenW needs a primary token, so the shell's token is duplicated as one
    // with the rights that call asks for.
    if (OpenProcessToken(hProcess, TOKEN_DUPLICATE, &hToken) &&
        DuplicateTokenEx(hToken, TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE | TOKEN_ADJUST_DEFAULT |
                                     TOKEN_ADJUST_SESSIONID,
                         nullptr, SecurityImpersonation, TokenPrimary, &hPrimary))
        bOk = CreateProcessWithTokenW(hPrimary, 0, nullptr, &strCommand[0], 0, nullptr,
                                      strFolder.empty() ? nullptr : strFolder.c_str(), &si, &pi) != FALSE;
    if (hPrimary)
        CloseHandle(hPrimary);
    if (hToken)
        CloseHandle(hToken);
    CloseHandle(hProcess);
    return bOk;
}

// The same user's limited token, linked to an elevated one: what the
// process would have had without elevation.
bool StartWithLinkedToken(std::wstring& strCommand, const std::wstring& strFolder, STARTUPINFOW& si,
                          PROCESS_INFORMATION& pi)
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return false;
    TOKEN_LINKED_TOKEN linked = {};
    DWORD cb = 0;
    const bool bHave = GetTokenInformation(hToken, TokenLinkedToken, &linked, sizeof linked, &cb) != FALSE;
    CloseHandle(hToken);
    if (!bHave)
        return false;
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    // The link works both ways: a limited token's partner is the elevated one. Only a partner of
    // the Limited type is used, so this path can't start the program with full rights.
    bool bOk = GetTokenInformation(linked.LinkedToken, TokenElevationType, &type, sizeof type, &cb) &&
               type == TokenElevationTypeLimited &&
               CreateProcessWithTokenW(linked.LinkedToken, 0, nullptr, &strCommand[0], 0, nullptr,
                                       strFolder.empty() ? nullptr : strFolder.c_str(), &si, &pi);
    CloseHandle(linked.LinkedToken);
    return bOk;
}

}  // namespace

bool StartUnelevated(const std::wstring& strFile, const std::wstring& strParams, int nShow)
{
    if (GetFileAttributesW(strFile.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    // The quotes keep a path with spaces in one piece. The text sits in a modifiable string
    // because CreateProcessW may write to its command line.
    std::wstring command = L"\"" + strFile + L"\"";
    if (!strParams.empty())
        command += L" " + strParams;
    const size_t slash = strFile.rfind(L'\\');
    // The trailing backslash stays, so "C:\a.exe" gives "C:\" and not "C:", which would mean the
    // current folder on that drive.
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : strFile.substr(0, slash + 1);
    STARTUPINFOW si = {sizeof si};
    // Without this flag the new process would not be given nShow.
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(nShow);
    PROCESS_INFORMATION pi = {};
    bool bStarted = false;
    if (IsElevated())
        // An elevated installer must not hand its rights to what the user runs next.
        bStarted = StartWithShellToken(command, folder, si, pi) || StartWithLinkedToken(command, folder, si, pi);
    else
        bStarted = CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                  folder.empty() ? nullptr : folder.c_str(), &si, &pi) != FALSE;
    if (!bStarted)
        return false;
    // Closing the handles doesn't end the program; it runs on and nobody waits for it.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

}  // namespace SetupProcess
