#pragma once
// inkpanel.dll, and the whiteboard engine it pulls in, are loaded when the
// whiteboard is set up, after the login panel has shown: nothing before a data
// conference needs them, and loading them with the program cost every start.
// The calls live beside the whiteboard's other by-name calls (WbSaveConfirm.cpp).
#include <windows.h>

namespace InkPanelLibrary {

// Loads the library, runs its InitWb and gives it the notify window. False
// when the library is missing.
bool Init(HWND hNotifyWnd);

// The conference calls load the library when it is not yet; a missing one
// answers 0.
int EndWbConf(const char* pszDcsConfId, int bForce);
int QuitWbConf(const char* pszDcsConfId, unsigned nReason, int bForce);
void SetVideoConfManager(BOOL bManager);
// Only a loaded library has a whiteboard to quit.
void QuitWb();

}  // namespace InkPanelLibrary
