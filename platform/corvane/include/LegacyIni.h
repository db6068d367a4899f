#pragma once
// Settings files earlier versions wrote without a byte-order mark hold GBK
// text. The profile functions would read them through the machine's code
// page, and write into them the same way, so such a file is first brought to
// UTF-16 with the mark, which the profile functions then keep.
#include "CorvaneApi.h"

// What ConvertLegacyIniToUnicode did.
#define LEGACY_INI_FAILED    (-1)  // the rewrite failed; the old file is untouched
#define LEGACY_INI_UNCHANGED 0     // missing, or already marked UTF-16 or UTF-8
#define LEGACY_INI_CONVERTED 1

extern "C" {

// Rewrites a file without a mark as UTF-16 LE with the mark, decoding it as
// GBK (bytes that are not GBK: as the machine's code page). The new text goes
// to a file beside it that then replaces it, so a failure leaves the old one.
CORVANE_API int ConvertLegacyIniToUnicode(const wchar_t* pszPath);

// The same, once per file and process: the settings layers call it before
// every profile call on a file. A missing file or a failed rewrite is tried
// again on the next call.
CORVANE_API int ConvertLegacyIniOnce(const wchar_t* pszPath);

}
