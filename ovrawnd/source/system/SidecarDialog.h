// The Windows file dialogs, shown by the separate program sidecar.exe of the
// program folder; request and answer travel through sections "fileopen" and
// "filesave" of login.ini. The UI thread keeps dispatching its messages
// while the dialog is open, and one dialog at a time may be open.
#pragma once

#include <vector>

#include "UIString.h"

// open non-zero: choose one file to open; else a name to save, fileName
// holding the proposed name. 1 when a file was chosen (fileName is then its
// full path), 0 for a cancel, a failure, a quit or a dialog already open.
int RunSidecarFileDialog(BOOL open, CUIString filter, CUIString& fileName);
// Appends the chosen paths to names. 0 as above; "fileopen" "flag" then
// reads "-1" when more files were chosen than fit.
int RunSidecarMultiFileOpen(int maxFiles, CUIString filter, std::vector<CUIString>& names);
// True while a dialog is open.
bool IsSidecarDialogOpen();
