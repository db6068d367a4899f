#pragma once
// The update installer's own texts, in Chinese, English and Japanese.
enum ERefitterText
{
    RT_TITLE,
    RT_VERSION_CHECK,
    RT_DOWNLOAD,
    RT_INSTALL,
    RT_UPDATING_FIRST,
    RT_INSTALLING,
    RT_FINISHED,
    RT_REBOOT_NEEDED,
    RT_CLOSE,
    RT_REBOOT_NOW,
    RT_REBOOT_LATER,
    RT_RETRY,
    RT_CANCEL,
    RT_FINISH,
    RT_FAIL_PROCESSES_FMT,
    RT_FAIL_UNPACK,
    RT_FAIL_NO_FILES,
    RT_FAIL_OTHER_FMT,
    RT_NOT_ADMIN,
    RT_COUNT
};

// The process-wide UI language: 0 Chinese, 1 English, 2 Japanese.
extern int g_nRefitterLang;
// The text in the UI language; "NULL" for any other language value.
const wchar_t* RefitterText(ERefitterText id);
