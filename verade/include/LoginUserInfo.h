// TLoginUserInfo: the record of one login and of one saved account. The main
// program fills it and hands its address to Login, which keeps a copy; the
// configuration module gives the copy back. Zero-filled as a whole before use
// and copied whole. Its layout is shared by both deliverables.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct TLoginUserInfo
{
    int32_t bIsRem;               // 1: remember the password
    int32_t bAutoLogin;           // 1: log in when the program starts
    char achNum[129];             // UTF-8, the login text as typed (trimmed, lower case)
    char achPwd[65];              // UTF-8, plain; never logged, never stored in clear
    char achUserAccount[129];     // UTF-8, the account as the servers know it
    char achUserJid[64];
    char achUserName[64];         // UTF-8; while logging in: the resolved login account
};
static_assert(offsetof(TLoginUserInfo, bIsRem) == 0, "bIsRem at 0");
static_assert(offsetof(TLoginUserInfo, bAutoLogin) == 4, "bAutoLogin at 4");
static_assert(offsetof(TLoginUserInfo, achNum) == 8, "achNum at 8");
static_assert(offsetof(TLoginUserInfo, achPwd) == 137, "achPwd at 137");
static_assert(offsetof(TLoginUserInfo, achUserAccount) == 202, "achUserAccount at 202");
static_assert(offsetof(TLoginUserInfo, achUserJid) == 331, "achUserJid at 331");
static_assert(offsetof(TLoginUserInfo, achUserName) == 395, "achUserName at 395");
static_assert(sizeof(TLoginUserInfo) == 460, "login record is 460 bytes");
