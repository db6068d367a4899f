/*
 * Builds the paths of the settings files and folders from the machine's data folder. Three paths
 * are worked out once and cached in a state object guarded by one lock, which also holds the
 * account kind and the callbacks that supply the account name. The per-user path is worked out
 * anew on each call: login.ini decides which callback is asked, and the name it gives must pass a
 * check before it becomes a folder name.
 */
#include "system/MtcPaths.h"

#include <windows.h>
#include <cwchar>
#include <cwctype>

#include "LegacyIni.h"
#include "UICriticalSection.h"
#include "system/DataDir.h"

namespace {

struct TPathState
{
    CUICriticalSection lock;
    TUserAccountSource source = {nullptr, nullptr};
    CUIString dataConfigIni;
    CUIString loginIni;
    CUIString picDir;
    CUIString accountKind;
};

// Built on first use, so the functions here also work when called while other static objects are
// still being constructed.
TPathState& State()
{
    static TPathState state;
    return state;
}

CUIString DataFolder()
{
    wchar_t dir[260] = {0};
    GetMtcDataDir(dir, 260);
    return CUIString(dir);
}

// `cache` must be a member of State(), since that lock guards it. A path stays as first computed,
// so RedirectMtcDataDir has to be called before the first use to affect it.
CUIString CachedPath(CUIString& cache, const wchar_t* tail)
{
    TPathState& st = State();
    st.lock.Lock();
    if (cache.IsEmpty())
        cache = DataFolder() + tail;
    CUIString copy = cache;
    st.lock.Unlock();
    return copy;
}

// A missing file or entry reads as 0, which sends GetUserDataPath to the self account.
int ReadPreLoginPlatformType()
{
    CUIString ini = GetLoginIniPath();
    ConvertLegacyIniOnce(ini);
    return static_cast<int>(GetPrivateProfileIntW(L"PreLoginPlatform", L"PlatformType", 0, ini));
}

bool IsDeviceName(const wchar_t* name)
{
    // The part before the first dot decides: "CON.txt" is the console too.
    wchar_t stem[8] = {0};
    int n = 0;
    // Stops at 7 characters, the length of "CONOUT$", so the last element of `stem` stays 0 and
    // ends the string. A longer stem is no device name.
    for (; name[n] && name[n] != L'.' && n < 7; ++n)
        stem[n] = static_cast<wchar_t>(towupper(name[n]));
    if (name[n] && name[n] != L'.')
        return false;
    // Trailing blanks before the dot are dropped too ("CON .x").
    while (n > 0 && stem[n - 1] == L' ')
        stem[--n] = 0;
    static const wchar_t* const fixed[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* f : fixed) {
        if (wcscmp(stem, f) == 0)
            return true;
    }
    // Exactly one digit must follow: "com1.txt" gives the stem "COM1" and matches, while "COM10"
    // has five characters and does not.
    if (n == 4 && (wcsncmp(stem, L"COM", 3) == 0 || wcsncmp(stem, L"LPT", 3) == 0) &&
        stem[3] >= L'0' && stem[3] <= L'9')
        return true;
    return false;
}

}  // namespace

void SetUserAccountSource(const TUserAccountSource& source)
{
    TPathState& st = State();
    st.lock.Lock();
    st.source = source;
    st.lock.Unlock();
}

// Accepts a single path component only: separators, wildcards and control characters are refused,
// and so are null, empty and more than 200 characters.
bool IsSafeFolderName(const wchar_t* name)
{
    if (!name || !*name)
        return false;
    size_t n = wcslen(name);
    if (n > 200)
        return false;
    for (const wchar_t* p = name; *p; ++p) {
        if (*p < 32 || wcschr(L"\\/:*?\"<>|", *p))
            return false;
    }
    if (name[n - 1] == L'.' || name[n - 1] == L' ')
        return false;  // also rules out "." and ".."
    return !IsDeviceName(name);
}

CUIString GetUserDataPath()
{
    TPathState& st = State();
    st.lock.Lock();
    // The callbacks are copied under the lock but run after it is released, so foreign code never
    // runs while it is held.
    TUserAccountSource source = st.source;
    st.lock.Unlock();

    CUIString name;
    if (ReadPreLoginPlatformType() == 1) {
        CUIString account;
        if (!source.getV4LoginAccount || !source.getV4LoginAccount(&account))
            return CUIString();
        // The prefix keeps the two sorts of account apart: account "1001" gives the folder
        // "Jyve1001" here and "1001" in the other branch.
        name = CUIString(L"Jyve") + account;
    } else {
        if (!source.getSelfAccount || !source.getSelfAccount(&name))
            return CUIString();
    }
    // An account text comes from the user or the server: it may only ever
    // name its own folder, never another user's or Users\ itself.
    if (!IsSafeFolderName(name))
        return CUIString();
    return DataFolder() + L"Users\\" + name + L"\\";
}

CUIString GetConfigIniPath()
{
    return GetUserDataPath() + L"config.ini";
}

CUIString GetDataConfigIniPath()
{
    return CachedPath(State().dataConfigIni, L"config.ini");
}

CUIString GetLoginIniPath()
{
    return CachedPath(State().loginIni, L"login.ini");
}

CUIString GetPicDir()
{
    return CachedPath(State().picDir, L"Pic\\");
}

void SetAccountKind(const CUIString& kind)
{
    TPathState& st = State();
    st.lock.Lock();
    st.accountKind = static_cast<const wchar_t*>(kind);
    st.lock.Unlock();
}

CUIString GetAccountKind()
{
    TPathState& st = State();
    st.lock.Lock();
    CUIString copy(static_cast<const wchar_t*>(st.accountKind));
    st.lock.Unlock();
    return copy;
}
