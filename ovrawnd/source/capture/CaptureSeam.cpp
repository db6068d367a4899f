/*
 * Hands out one object that answers capture calls: either the one put in place by SetCaptureSeam
 * or a default that forwards to snapgrab.dll. Each forwarded call goes through Load first, which
 * binds the library on the first call and afterwards only reports whether that worked. Without the
 * library the calls do nothing or return 0.
 */
#include "capture/CaptureSeam.h"

#include <string>

#include "log/AppLog.h"

namespace {

class CLibraryCapture : public ICaptureSeam
{
public:
    void DoSnapgrab(const wchar_t* pszPicDir) override
    {
        if (Load())
            m_pfnDo(pszPicDir);
    }
    int GetQuitType() override { return Load() ? m_pfnQuit() : SNAPGRAB_QUIT_NONE; }
    int IsPicFileSaved() override { return Load() ? m_pfnSaved() : 0; }
    int GetPicFileSavedPath(wchar_t* pszBuffer, int nChars) override
    {
        return Load() && pszBuffer && nChars > 0 ? m_pfnPath(pszBuffer, nChars) : 0;
    }

private:
    bool Load()
    {
        if (m_bTried)
            return m_hLib != nullptr;
        // Set before the attempt, so a failure is final too: later calls return false from the
        // test above without loading or logging again.
        m_bTried = true;
        wchar_t szPath[MAX_PATH] = {};
        DWORD n = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
        std::wstring strPath(szPath, n < MAX_PATH ? n : 0);
        const size_t nSlash = strPath.find_last_of(L"\\/");
        strPath = (nSlash == std::wstring::npos ? std::wstring() : strPath.substr(0, nSlash + 1)) + L"snapgrab.dll";
        // The full path only: a library of that name elsewhere is never taken.
        m_hLib = LoadLibraryExW(strPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (m_hLib)
        {
            m_pfnDo = reinterpret_cast<PFN_DoSnapgrab>(GetProcAddress(m_hLib, "DoSnapgrab"));
            m_pfnQuit = reinterpret_cast<PFN_GetQuitType>(GetProcAddress(m_hLib, "GetQuitType"));
            m_pfnSaved = reinterpret_cast<PFN_IsPicFileSaved>(GetProcAddress(m_hLib, "IsPicFileSaved"));
            m_pfnPath = reinterpret_cast<PFN_GetPicFileSavedPath>(GetProcAddress(m_hLib, "GetPicFileSavedPath"));
            // All four exports or none: the forwarding methods call their pointers unchecked once
            // Load has returned true.
            if (m_pfnDo && m_pfnQuit && m_pfnSaved && m_pfnPath)
                return true;
            FreeLibrary(m_hLib);
            m_hLib = nullptr;
        }
        UiLogW(L"[capture] no capture library at %ls (error %lu): captures end at once", strPath.c_str(),
               GetLastError());
        return false;
    }

    bool m_bTried = false;
    HMODULE m_hLib = nullptr;
    PFN_DoSnapgrab m_pfnDo = nullptr;
    PFN_GetQuitType m_pfnQuit = nullptr;
    PFN_IsPicFileSaved m_pfnSaved = nullptr;
    PFN_GetPicFileSavedPath m_pfnPath = nullptr;
};

ICaptureSeam* g_pCaptureSeam = nullptr;

}  // namespace

ICaptureSeam& GetCaptureSeam()
{
    static CLibraryCapture s_library;
    return g_pCaptureSeam ? *g_pCaptureSeam : s_library;
}

// Stores the bare pointer and takes no ownership, so the object must live for as long as it is in
// place. Passing the returned value back restores the former state, null included.
ICaptureSeam* SetCaptureSeam(ICaptureSeam* pSeam)
{
    ICaptureSeam* pOld = g_pCaptureSeam;
    g_pCaptureSeam = pSeam;
    return pOld;
}
