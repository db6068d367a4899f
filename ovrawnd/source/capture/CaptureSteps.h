#pragma once
// What the capture entries share: the screen made ready, the saved picture,
// the failure tips and the microblog step. UI thread only.
#include <windows.h>

#include "UIString.h"

class CChatDlgWnd;

// To a chat window: paste the capture that is on the clipboard.
const UINT WM_CHAT_PASTE_CAPTURE = 9025;

// Minimises the chat window when one is involved and the user's settings
// hide it for captures, then repaints this program's windows and the
// meeting web view's, so the capture sees them whole.
void PrepareScreenForCapture(CChatDlgWnd* pChatWnd);
// The saved picture's path from the library (260 characters); empty when none.
CUIString GetSavedCapturePath();
// The tips of quit types 7 and 8 and the microblog step of 3, owned by the
// window; false for any other quit type.
bool ShowCaptureOutcome(int nQuitType, HWND hOwner);
// The own jid as one file-name component: as it is when it holds only
// letters, digits and "@._-", else each UTF-16 unit as four hex digits
// after "x", which gives the jid back.
CUIString CaptureJidComponent(const CUIString& strJid);
// A file (not a folder) is there.
bool CaptureFileExists(const CUIString& strPath);
