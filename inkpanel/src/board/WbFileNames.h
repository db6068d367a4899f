// Names of saved whiteboard pictures. Tab and conference names are set by any
// member of the conference, so what comes of them is a plain base name that
// stays inside the folder it is joined to.
#pragma once

#include <string>

// The name without separators, drive or stream colons, control characters,
// characters the file system refuses, leading or trailing dots and spaces, or a
// device name's meaning; "whiteboard" when nothing is left.
std::wstring WbSafeBaseName(const std::wstring& strName);
// A tab's picture name: the safe name up to its last "." (if any) and ".png".
std::wstring WbPictureFileName(const std::wstring& strTabName);
