// The whiteboard window library and the saving's answers as a test plays them.
#pragma once
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "popup/MessageBoxDlg.h"
#include "whiteboard/WbSaveConfirm.h"

namespace conftest {

struct TWbPlay
{
    int bNeedSave = 0;
    BOOL bSeveral = FALSE;
    UINT nAnswer = MSGBOX_RESULT_WB_NOT_SAVE;
    std::vector<std::string> calls;
};
inline TWbPlay g_wb;

// Tab "tab-1" named "plan.final"; every save succeeds; the rest is noted in g_wb.calls.
inline const TWbLibrary kFakeWbLib = {
    [](const tagTDCSCreateConf_Api*) { return 1; },
    []() -> BOOL { return FALSE; },
    []() {},
    [](BOOL* pb, wchar_t* psz, int n) {
        *pb = g_wb.bSeveral;
        wcsncpy(psz, L"tab-1", static_cast<size_t>(n) - 1);
        return g_wb.bNeedSave;
    },
    [](const wchar_t*, wchar_t* psz, int n) { wcsncpy(psz, L"plan.final", static_cast<size_t>(n) - 1); },
    [](const wchar_t*, const wchar_t*) { return 1; },
    [](const wchar_t*) { return 1; },
    [](BOOL b) { g_wb.calls.push_back(b ? "autosave on" : "autosave off"); },
    [](const char*, int) { g_wb.calls.push_back("end"); },
    [](const char*, int, int) { g_wb.calls.push_back("quit"); },
};

}  // namespace conftest
