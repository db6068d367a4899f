/*
 * Finds the full-screen window of a program by walking the top-level windows and comparing
 * visibility, rectangle and process image name, cheapest test first. The search state lives on the
 * caller's stack for a single EnumWindows call.
 */
#include "video/ShareFollow.h"

#include <psapi.h>

#include <cwchar>
#include <map>

namespace {

struct TSearch
{
    const std::wstring* pImage;
    int cx, cy;
    HWND hFound;
    // One question per process and tick: a program's windows share its image name.
    std::map<DWORD, std::wstring> names;
};

BOOL CALLBACK MatchPresentation(HWND hWnd, LPARAM lParam)
{
    TSearch* p = reinterpret_cast<TSearch*>(lParam);
    if (!::IsWindowVisible(hWnd))
        return TRUE;
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    if (rc.left != 0 || rc.top != 0 || rc.right != p->cx || rc.bottom != p->cy)
        return TRUE;
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId(hWnd, &dwPid);
    // A process that cannot be asked is passed over.
    auto it = p->names.find(dwPid);
    // A failed lookup is stored as an empty name too, so that process is not asked again during
    // this search.
    if (it == p->names.end())
        it = p->names.emplace(dwPid, ProcessImageName(dwPid)).first;
    const std::wstring& strImage = it->second;
    if (strImage.empty() || _wcsicmp(strImage.c_str(), p->pImage->c_str()) != 0)
        return TRUE;
    // Returning FALSE ends the enumeration, so the first match in its order wins.
    p->hFound = hWnd;
    return FALSE;
}

}  // namespace

std::wstring ProcessImageName(DWORD dwPid)
{
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
    if (!h)
        return std::wstring();
    wchar_t sz[MAX_PATH] = {};
    // The result is a device path such as \Device\HarddiskVolume1\dir\app.exe, not a drive path;
    // only the part after the last backslash is used.
    const DWORD n = ::GetProcessImageFileNameW(h, sz, MAX_PATH);
    ::CloseHandle(h);
    if (!n)
        return std::wstring();
    const wchar_t* pszSlash = wcsrchr(sz, L'\\');
    return pszSlash ? pszSlash + 1 : sz;
}

HWND FindPresentationWnd(const std::wstring& strImage, int cx, int cy)
{
    if (strImage.empty())
        return nullptr;
    TSearch s = {&strImage, cx, cy, nullptr, {}};
    ::EnumWindows(MatchPresentation, reinterpret_cast<LPARAM>(&s));
    return s.hFound;
}
