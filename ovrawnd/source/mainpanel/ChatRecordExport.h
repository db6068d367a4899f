#pragma once
// The chat-record window asks the main panel for an export file name. The
// request carries heap arrays that the panel frees, so the panel takes only
// requests this process registered here, answering a window of its own.
#include <windows.h>

#include <string>

enum : UINT
{
    WM_EXPORT_CHAT_RECORD = 5274,       // wParam wchar_t[128] default name, lParam UINT32[2] owner, answer
    WM_EXPORT_CHAT_RECORD_PATH = 5275,  // wParam wchar_t[260] the chosen path, freed by the receiver
};

// The chat-record window's side: builds and registers the request and posts
// it to the main window; false when nothing was posted.
bool PostExportChatRecord(HWND hMain, const wchar_t* pszDefaultName, HWND hDlgOwner, HWND hAnswer);

// The panel's side: true when the pair was registered here (it is then taken
// out of the list, its values given back and both arrays freed).
bool TakeExportRequest(WPARAM wParam, LPARAM lParam, std::wstring* pName, HWND* phOwner, HWND* phAnswer);

// The answer: the chosen path in a registered array posted to the asking
// window; false when nothing was posted.
bool PostExportAnswer(HWND hAnswer, const std::wstring& strPath);
// The chat-record window's side: true when the array was registered here
// (it is then freed and its path given back).
bool TakeExportAnswer(WPARAM wParam, std::wstring* pPath);

// The chosen name with ".txt" appended unless it ends so already; false when
// the result does not fit a 260-character path.
bool MakeExportPath(const std::wstring& strChosen, std::wstring* pPath);

// The save dialog; replaceable so that tests answer it.
class ISaveFileOpener
{
public:
    virtual ~ISaveFileOpener() {}
    // pszFile holds the default name on entry, the chosen path on success.
    virtual bool Run(HWND hOwner, const wchar_t* pszFilter, wchar_t* pszFile, DWORD nChars) = 0;
};
ISaveFileOpener& GetSaveFileOpener();
ISaveFileOpener* SetSaveFileOpener(ISaveFileOpener* pOpener);
