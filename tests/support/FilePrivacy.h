#pragma once
// Who besides the current Windows user may open a file, read back from its
// DACL: for the tests of files that must stay private.
#include <windows.h>
#include <aclapi.h>

#include <string>

#include "UserOnlyFileSecurity.h"

namespace VelmoraTest
{
inline bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Empty when the file's DACL, read back, grants the current user and no one
// else; else what is wrong. Wine shows LocalSystem too, whatever was set: it
// keeps a file's rights as its Unix mode, and SYSTEM always reads through that.
inline std::string WhoElseMayOpen(const std::wstring& path)
{
    CUserOnlyFileSecurity own;
    if (!own.Build())
        return "no user";
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &sd) != ERROR_SUCCESS)
        return "unreadable";
    std::string others;
    bool user = false;
    BYTE systemSid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof systemSid;
    CreateWellKnownSid(WinLocalSystemSid, nullptr, systemSid, &size);
    if (!dacl)
        others = "no DACL: everyone";
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACE_HEADER* ace = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)) || ace->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        PSID sid = &reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
        if (EqualSid(sid, own.UserSid()))
            user = true;
        else if (!(UnderWine() && EqualSid(sid, systemSid)))
            others += "another SID; ";
    }
    LocalFree(sd);
    if (!user)
        others += "not the user";
    return others;
}
}  // namespace VelmoraTest
