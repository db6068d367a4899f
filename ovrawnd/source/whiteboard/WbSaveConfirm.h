// Saving the whiteboards before leaving a data conference, hanging up or ending the conference: the
// questions, the file and folder choice, and the leaving itself.
#pragma once
#include <windows.h>

#include <string>

class IMtcWhiteBoard;
struct tagTDCSCreateConf_Api;

// The whiteboard window library, reached through one table so that tests can play it.
struct TWbLibrary
{
    int (*pfnCreateWbConf)(const tagTDCSCreateConf_Api* ptConf);
    BOOL (*pfnIsWbWndExsit)();
    void (*pfnBringWbWndToTop)();
    int (*pfnIsDcsWbNeedSave)(BOOL* pbSeveral, wchar_t* pszTabId, int nIdLen);
    void (*pfnGetWbTabName)(const wchar_t* pszTabId, wchar_t* pszName, int nNameLen);
    int (*pfnSaveWbTabToImage)(const wchar_t* pszTabId, const wchar_t* pszPath);
    int (*pfnSaveAllWbTabToImage)(const wchar_t* pszFolder);
    void (*pfnSetWbNeedAutoSave)(BOOL bAutoSave);
    void (*pfnEndWbConf)(const char* pszDcsConfId, int bForce);
    void (*pfnQuitWbConf)(const char* pszDcsConfId, int nReason, int bForce);
};
const TWbLibrary& WbLibrary();
// Null goes back to inkpanel.dll's functions.
void SetWbLibraryForTest(const TWbLibrary* pLib);

// The data-conference module, the questions and the choosers the saving shows; tests answer them.
struct TWbSaveUi
{
    IMtcWhiteBoard* (*pfnModule)();
    // The box's result: type 2 gives 1 for Yes, type 3 10/12/2, type 4 11/12/2, type 0 nothing that counts.
    UINT (*pfnAsk)(const wchar_t* pszText, int nButtonType);
    // The save-file dialog with the proposed name: true with the path when chosen; bError when it failed.
    bool (*pfnChooseFile)(const wchar_t* pszProposed, std::wstring& strPath, bool& bError);
    // The folder browser: 1 chosen, 0 cancelled, -1 the shell could not be asked.
    int (*pfnChooseFolder)(std::wstring& strFolder);
};
const TWbSaveUi& WbSaveUi();
void SetWbSaveUiForTest(const TWbSaveUi* pUi);

// Leaves (end false) or ends the data conference, after the saving question or a confirmation.
void ConfirmLeaveWbConf(bool bEnd);
// 0: nothing to save, the caller hangs up or ends as it does; 1: this took over (cancelled, or done).
int ConfirmSaveWbBeforeLeaveConf(bool bEnd);
// 1 saved, 0 not saved (cancelled or failed; a failure has been told).
int SaveWbTabWithDialog(const wchar_t* pszTabId);

namespace ovrawnd {
int SaveAllTabToImage();
}

// A tab's name as a file's base name: no folders, drive, "..", device names or control characters;
// "whiteboard" when nothing is left. The part after the last "." is dropped.
std::wstring SafeWbFileBase(const std::wstring& strTabName);
