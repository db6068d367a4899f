/*
 * Loads three tool DLLs on demand and reaches their functions by ordinal. Each accessor keeps one
 * static object, so all its callers share a single module handle, and nothing here frees it again.
 */
#include "mainframe/ToolLibrary.h"

#include "log/AppLog.h"
#include "system/AppPaths.h"

CToolLibrary& CToolLibrary::Settings()
{
    static CToolLibrary s_lib(L"mirvo.dll");
    return s_lib;
}

CToolLibrary& CToolLibrary::Diagnosis()
{
    static CToolLibrary s_lib(L"probita.dll");
    return s_lib;
}

CToolLibrary& CToolLibrary::Statistics()
{
    static CToolLibrary s_lib(L"tallux.dll");
    return s_lib;
}

CToolLibrary::CToolLibrary(const wchar_t* pszFileName) : m_pszFileName(pszFileName), m_hModule(nullptr) {}

HMODULE CToolLibrary::Load() { return LoadFrom(GetProgramDir()); }

HMODULE CToolLibrary::LoadFrom(const CUIString& strFolder)
{
    // Once a module is held the folder no longer matters: a later call with another folder gets
    // the first module. A failed load leaves null, so the next call tries again.
    if (m_hModule)
        return m_hModule;
    // The full path: the library is never looked for along the search path.
    CUIString strPath = strFolder;
    strPath += m_pszFileName;
    // The flag makes Windows look for the DLL's own dependencies in strFolder instead of the
    // program's folder.
    m_hModule = LoadLibraryExW(strPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return m_hModule;
}

FARPROC CToolLibrary::Export(int nOrdinal) const
{
    if (!m_hModule)
        return nullptr;
    return GetProcAddress(m_hModule, MAKEINTRESOURCEA(nOrdinal));
}

bool CToolLibrary::CallIfLoaded(int nOrdinal) const
{
    typedef void (*PFN_ACTION)();
    auto pfn = reinterpret_cast<PFN_ACTION>(reinterpret_cast<void*>(Export(nOrdinal)));
    if (!pfn)
        return false;
    pfn();
    return true;
}

void CToolLibrary::LogMissing(int nOrdinal) const
{
    UiLogW(L"[CToolLibrary] %s has no export %d (library %s)", m_pszFileName, nOrdinal,
           m_hModule ? L"loaded" : L"missing");
}
