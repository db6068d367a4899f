#pragma once
// CSharedIni: an ini file that several of our processes read and write at
// once (login.ini above all). The profile functions rewrite a file in place,
// so a reader in another process can find it half written, and two writers
// lose each other's keys. Every write here takes one per-machine mutex for
// the file around its read-modify-write and puts a whole new file in place
// of the old one; readers only ever see a whole file.
#include "CoreliteApi.h"
#include <windows.h>

// The setup programs, which ship alone, build it into themselves.
#if defined(SHAREDINI_STATIC)
#define SHAREDINI_API
#else
#define SHAREDINI_API CORELITE_API
#endif

class SHAREDINI_API CSharedIni
{
public:
    // pszFile is the copy to edit through the profile functions; false
    // leaves the real file as it was.
    typedef bool (*PFN_EDIT)(const wchar_t* pszFile, void* pContext);

    // Runs pfnEdit on a copy of the file under the file's mutex and moves the
    // copy over the file. A file that exists but cannot be read is never
    // replaced; a missing one starts empty (UTF-16). On false, GetLastError
    // tells why.
    static bool Edit(const wchar_t* pszFile, PFN_EDIT pfnEdit, void* pContext);
    // One key as WritePrivateProfileString takes it: a null value removes the
    // key, a null key the section. A key that already reads as the value
    // leaves the file as it is.
    static bool Write(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey,
                      const wchar_t* pszValue);

    // GetPrivateProfileString and GetPrivateProfileInt, except that a key
    // whose whole section reads empty is read again under the mutex, after
    // any replacement in progress.
    static DWORD ReadText(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey,
                          const wchar_t* pszDefault, wchar_t* pszOut, DWORD cchOut);
    static UINT ReadInt(const wchar_t* pszFile, const wchar_t* pszSection, const wchar_t* pszKey, int nDefault);

    // Edit with any callable bool(const wchar_t* pszCopy).
    template <class F>
    static bool EditWith(const wchar_t* pszFile, F&& fnEdit)
    {
        return Edit(pszFile, [](const wchar_t* pszCopy, void* p) { return (*static_cast<F*>(p))(pszCopy); },
                    &fnEdit);
    }

    // Holds the file's mutex for a scope, for code that replaces the file
    // by other means.
    class SHAREDINI_API CLock
    {
    public:
        explicit CLock(const wchar_t* pszFile);
        ~CLock();

    private:
        CLock(const CLock&) = delete;
        CLock& operator=(const CLock&) = delete;
        HANDLE m_hMutex;
        bool m_bOwned;
    };
};
