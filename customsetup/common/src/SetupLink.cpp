/*
 * Creates, reads and deletes shell shortcuts through the shell link COM object and its
 * IPersistFile interface. Nothing here initialises COM, so the calling thread must have done it
 * before Create or Target. Failure shows only in the return value: false, or an empty string from
 * Target.
 */
#include "SetupLink.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace SetupLink
{

bool Create(const std::wstring& strTarget, const std::wstring& strLink)
{
    IShellLinkW* pLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&pLink))))
        return false;
    IPersistFile* pFile = nullptr;
    if (FAILED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile))))
    {
        pLink->Release();
        return false;
    }
    const size_t slash = strTarget.rfind(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : strTarget.substr(0, slash);
    pLink->SetPath(strTarget.c_str());
    pLink->SetWorkingDirectory(folder.c_str());
    pLink->SetIconLocation(strTarget.c_str(), 0);
    bool bSaved = false;
    IShellLinkDataList* pData = nullptr;
    if (SUCCEEDED(pLink->QueryInterface(IID_IShellLinkDataList, reinterpret_cast<void**>(&pData))))
    {
        DWORD dwFlags = 0;
        // An expandable icon location would point the icon elsewhere.
        if (SUCCEEDED(pData->GetFlags(&dwFlags)) && (dwFlags & SLDF_HAS_EXP_ICON_SZ))
        {
            pData->SetFlags(0);
            // The flag announces this data block, so both are taken out together.
            pData->RemoveDataBlock(EXP_SZ_ICON_SIG);
        }
        pData->Release();
        pLink->SetShowCmd(SW_SHOWNORMAL);
        // Saving happens only in this branch, so a link object without IShellLinkDataList makes
        // Create return false and writes no file.
        bSaved = SUCCEEDED(pFile->Save(strLink.c_str(), TRUE));
    }
    pFile->Release();
    pLink->Release();
    return bSaved;
}

std::wstring Target(const std::wstring& strLink)
{
    IShellLinkW* pLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&pLink))))
        return std::wstring();
    std::wstring str;
    IPersistFile* pFile = nullptr;
    if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile))))
    {
        if (SUCCEEDED(pFile->Load(strLink.c_str(), STGM_READ)))
        {
            wchar_t sz[520] = {};
            // SLGP_RAWPATH gives the path as stored, with environment variables such as %windir%
            // left unexpanded.
            if (SUCCEEDED(pLink->GetPath(sz, 520, nullptr, SLGP_RAWPATH)))
                str = sz;
        }
        pFile->Release();
    }
    pLink->Release();
    return str;
}

bool Delete(const std::wstring& strLink)
{
    // Only a sharing violation is retried, up to 80 waits of 25 ms or about two seconds. Other
    // errors, a missing file included, return false at once.
    for (int nTry = 0; !DeleteFileW(strLink.c_str()); ++nTry)
    {
        if (GetLastError() != ERROR_SHARING_VIOLATION || nTry == 80)
            return false;
        Sleep(25);
    }
    return true;
}

}  // namespace SetupLink
