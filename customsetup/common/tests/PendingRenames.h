#pragma once
// The renames and deletions the system is asked to do at the next boot, as
// the session manager's list holds them (source and target in turn).
#include <windows.h>

#include <string>
#include <vector>

namespace SetupTest
{
// The whole list, however long: the programs of one prefix add to it for
// as long as it lives.
inline std::vector<std::wstring> PendingBootRenames()
{
    const wchar_t* const pszKey = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    std::vector<std::wstring> parts;
    for (int nTry = 0; nTry < 4; ++nTry)
    {
        DWORD cb = 0;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, pszKey, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr,
                         nullptr, &cb) != ERROR_SUCCESS)
            return parts;
        // Room for the list to grow between the two reads, and two ends.
        std::vector<wchar_t> buf(cb / sizeof(wchar_t) + 1024, L'\0');
        cb = static_cast<DWORD>((buf.size() - 2) * sizeof(wchar_t));
        const LSTATUS st = RegGetValueW(HKEY_LOCAL_MACHINE, pszKey, L"PendingFileRenameOperations",
                                        RRF_RT_REG_MULTI_SZ, nullptr, buf.data(), &cb);
        if (st == ERROR_MORE_DATA)
            continue;
        if (st != ERROR_SUCCESS)
            return parts;
        // Targets of deletions are empty strings, so the count of characters
        // read, not the first empty string, ends the list.
        const size_t n = cb / sizeof(wchar_t);
        for (size_t i = 0; i < n;)
        {
            std::wstring s(buf.data() + i);
            i += s.size() + 1;
            if (i > n)
                break;
            parts.push_back(s);
        }
        // A multi-string ends with an empty one that is not an entry.
        while (!parts.empty() && parts.size() % 2 != 0 && parts.back().empty())
            parts.pop_back();
        return parts;
    }
    return parts;
}
}
