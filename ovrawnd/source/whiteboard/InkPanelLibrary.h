#pragma once
// inkpanel.dll, and the whiteboard engine it pulls in, are loaded and set up
// at their first use: the first call that needs the engine, or the first
// message the middleware has for it. Until then the relay window stands in as
// the engine's notify window, so that nothing addressed to it is lost.
// The calls live beside the whiteboard's other by-name calls (WbSaveConfirm.cpp).
#include <windows.h>

namespace InkPanelLibrary {

// Loads the library, runs its InitWb and gives it the notify window. False
// when the library is missing.
bool Init(HWND hNotifyWnd);
// At start: hRelay receives the engine's messages until the library is set up
// (UI thread). Null forgets the relay.
void StandIn(HWND hRelay);
// Sets the library up once, with the relay as its notify window; true when it
// is. Every entry that needs the engine calls it first.
bool EnsureInit();
bool IsInited();
// The middleware's messages for the engine that reached the relay: sets the
// library up and hands the message on to the engine's window. False when uMsg
// is not one of them.
bool RelayToEngine(HWND hRelay, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* plResult);

// The conference calls set the library up when it is not yet; a missing one
// answers 0.
int EndWbConf(const char* pszDcsConfId, int bForce);
int QuitWbConf(const char* pszDcsConfId, unsigned nReason, int bForce);
void SetVideoConfManager(BOOL bManager);
// Only a loaded library has a whiteboard to quit.
void QuitWb();

}  // namespace InkPanelLibrary
