/*
 * Finds InitCommonControlsEx in the comctl32.dll of the system folder at the first request and
 * calls it with the class flags wanted. The lookup result, NULL included, is kept, so a failed
 * load is not tried again.
 */
#include "CommonControls.h"

#include <commctrl.h>

namespace LumoraCore {

namespace {

typedef BOOL(WINAPI* PFN_INITCOMMONCONTROLSEX)(const INITCOMMONCONTROLSEX*);

PFN_INITCOMMONCONTROLSEX CommonControlsInitFunction() {
    static PFN_INITCOMMONCONTROLSEX s_pfn = [] {
        wchar_t szPath[MAX_PATH] = {};
        const UINT n = ::GetSystemDirectoryW(szPath, MAX_PATH);
        // The appended name takes 13 characters and the terminator one more: a folder path of 245
        // characters passes, one of 246 is refused.
        if (n == 0 || n + 14 >= MAX_PATH) return static_cast<PFN_INITCOMMONCONTROLSEX>(nullptr);
        lstrcatW(szPath, L"\\comctl32.dll");
        // Kept for the life of the process: the classes it registered stay in use.
        HMODULE h = ::LoadLibraryW(szPath);
        return h ? reinterpret_cast<PFN_INITCOMMONCONTROLSEX>(
                       reinterpret_cast<void*>(::GetProcAddress(h, "InitCommonControlsEx")))
                 : static_cast<PFN_INITCOMMONCONTROLSEX>(nullptr);
    }();
    return s_pfn;
}

}  // namespace

bool EnsureCommonControls(DWORD dwClasses) {
    PFN_INITCOMMONCONTROLSEX pfn = CommonControlsInitFunction();
    if (!pfn) return false;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), dwClasses};
    return pfn(&icc) != FALSE;
}

}  // namespace LumoraCore
