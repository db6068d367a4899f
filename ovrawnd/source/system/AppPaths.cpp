/*
 * Builds the paths of the program's files from two roots, the data folder and the folder of the
 * running executable. The data folder is the redirect when one is set, else what GetDataDir fills
 * in, and fixed tails are appended to it. The settable state sits in one locked object, which also
 * caches the login.ini and Pic paths. Per-user paths are worked out again on each call, since the
 * account can change in between.
 */
#include "system/AppPaths.h"

#include <windows.h>
#include <cwchar>
#include <cwctype>

#include "DataDir.h"
#include "UICriticalSection.h"
#include "VerAdePaths.h"

namespace {

struct TAppPathState
{
    CUICriticalSection lock;
    TAppAccountSource source = {nullptr, nullptr, nullptr};
    CUIString redirect;
    CUIString loginIni;
    CUIString picDir;
};

TAppPathState& State()
{
    static TAppPathState state;
    return state;
}

// Callers append tails without a separator, so a redirect must end in a backslash: "D:\t\" gives
// "D:\t\login.ini".
CUIString DataFolder()
{
    TAppPathState& st = State();
    st.lock.Lock();
    CUIString redirect(static_cast<const wchar_t*>(st.redirect));
    st.lock.Unlock();
    if (!redirect.IsEmpty())
        return redirect;
    wchar_t dir[260] = {0};
    GetDataDir(dir, 260);
    return CUIString(dir);
}

// DataFolder takes the same lock again while it is held here, so the lock must be re-entrant on
// one thread. The cache must be a field of State(), which that lock guards; empty means not worked
// out yet.
CUIString Cached(CUIString& cache, const wchar_t* tail)
{
    TAppPathState& st = State();
    st.lock.Lock();
    if (cache.IsEmpty())
        cache = DataFolder() + tail;
    CUIString copy = cache;
    st.lock.Unlock();
    return copy;
}

}  // namespace

void RedirectAppDataDir(const CUIString& dir)
{
    TAppPathState& st = State();
    st.lock.Lock();
    st.redirect = static_cast<const wchar_t*>(dir);
    // Both caches hold full paths below the previous folder; left filled, they would hide the
    // redirect.
    st.loginIni.Empty();
    st.picDir.Empty();
    st.lock.Unlock();
}

CUIString GetAppDataDir()
{
    return DataFolder();
}

void SetAppAccountSource(const TAppAccountSource& source)
{
    TAppPathState& st = State();
    st.lock.Lock();
    st.source = source;
    st.lock.Unlock();
}

bool IsSafeUserFolderName(const wchar_t* name)
{
    return IsSafeFolderName(name);
}

CUIString GetLoginIniPath()
{
    return Cached(State().loginIni, L"login.ini");
}

CUIString GetPicDir()
{
    return Cached(State().picDir, L"Pic\\");
}

CUIString GetUserDir()
{
    TAppPathState& st = State();
    st.lock.Lock();
    // The callbacks are copied out and run without the lock, so a slow one does not hold up other
    // path calls.
    TAppAccountSource source = st.source;
    st.lock.Unlock();
    CUIString name;
    if (!source.getSelfAccount)
        return CUIString();
    if (source.getPreLoginPlatformType && source.getPreLoginPlatformType() == 1) {
        CUIString account;
        if (!source.getV4LoginAccount || !source.getV4LoginAccount(&account))
            return CUIString();
        // Account "1001" on platform 1 becomes "Jyve1001"; the check below sees the name with its
        // prefix.
        name = CUIString(L"Jyve") + account;
    } else if (!source.getSelfAccount(&name)) {
        return CUIString();
    }
    // The account text is typed or sent by the server: it may only name its
    // own folder, never another user's or Users\ itself.
    if (!IsSafeUserFolderName(name))
        return CUIString();
    return DataFolder() + L"Users\\" + name + L"\\";
}

CUIString GetUserConfigIniPath()
{
    CUIString dir = GetUserDir();
    // No per-user folder: nothing to read or write, rather than a file
    // shared by every account.
    if (dir.IsEmpty())
        return CUIString();
    return dir + L"config.ini";
}

std::string GetUserChatDirUtf8()
{
    CUIString dir = GetUserDir();
    // Without a per-user folder there is no chat folder, not a relative one.
    if (dir.IsEmpty())
        return std::string();
    char utf8[260] = {0};
    WideCharToMultiByte(CP_UTF8, 0, dir, -1, utf8, 259, nullptr, nullptr);
    utf8[259] = 0;
    return std::string(utf8) + "chat\\";
}

CUIString GetProgramDir()
{
    wchar_t exe[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, exe, MAX_PATH - 1);
    wchar_t* slash = wcsrchr(exe, L'\\');
    if (slash)
        slash[1] = 0;
    return CUIString(exe);
}

CUIString GetDetectProcessIniPath()
{
    // Built once per process; a redirect does not touch it, as it hangs on the program folder.
    static const CUIString s_path = [] {
        CUIString path = GetProgramDir();
        path += L"res\\DetectProcess.ini";
        return path;
    }();
    return s_path;
}
