#pragma once
// The launcher's own texts in Chinese, English and Japanese, picked by the
// language of login.ini.
#include <string>

enum
{
    LAUNCHER_LANG_CHINESE = 0,
    LAUNCHER_LANG_ENGLISH = 1,
    LAUNCHER_LANG_JAPANESE = 2,
};

enum ELauncherText
{
    LT_ADMIN_NEEDED,
    LT_RESTART_QUESTION,
    LT_DISK_SPACE,  // holds "%c", the drive letter
    LT_MIGRATION_PROGRESS,
    LT_TITLE_SUFFIX,
    LT_INTEGRITY_FAILURE,
    LT_OK,
    LT_CANCEL,
    LT_YES,
    LT_NO,
    LT_COUNT
};

extern const wchar_t kLauncherProduct[];  // "Velmora"

// [LangType] "lang" of the data folder's login.ini: exactly "japanese" is 2,
// exactly "chinese" (also the default) 0, anything else 1.
int ReadLauncherLanguage(const std::wstring& strDataDir);

const wchar_t* LauncherText(int nLang, ELauncherText id);

// The disk-space text with its drive letter put in place of "%c"; the text is
// never used as a format.
std::wstring DiskSpaceText(int nLang, wchar_t chDrive);
