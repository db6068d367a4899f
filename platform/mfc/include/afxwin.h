// The few pieces of the MFC class library that the programs take from it: the
// module state that AfxWinInit fills at start-up, read back by the Afx getters.
// Before AfxWinInit every getter returns null (or 0).
#pragma once
#include <windows.h>

// Stores the instance (also as the resource handle), a copy of the command line
// and the show command. FALSE for a null instance; the state is then unchanged.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hResource);
// The command line given to AfxWinInit; an empty text before it.
LPCWSTR AfxGetCommandLine();
int AfxGetShowCommand();
