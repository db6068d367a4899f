// Reads and writes of one profile (ini) file, UTF-16 with a byte-order mark.
// A file an earlier version wrote without the mark (GBK) is converted before
// the first read or write of the process.
#pragma once

#include "UIString.h"

class CIniFile
{
public:
    // A missing file, section or key gives the default.
    static int ReadInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int def);
    // At most capacity - 1 characters of the value are returned.
    static CUIString ReadText(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                              const wchar_t* def, int capacity);

    // Writes one value. The file is rewritten as a new file beside it that
    // then replaces it, so a failure leaves the old file and all its other
    // keys as they were. A new file begins with the UTF-16 mark so that any
    // text survives. False when nothing was written.
    static bool WriteText(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                          const wchar_t* value);
    static bool WriteInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int value);
};
