#pragma once
// The installer's own texts in its three languages, chosen by g_emLangID.

enum EmLangID
{
    emLangIDCHN = 0,
    emLangIDJAP = 1,
    emLangIDENG = 2,
};

extern int g_emLangID;

enum ESetupText
{
    ST_REMINDER,            // default box title
    ST_NOTE,                // "提示"
    ST_FOLDER_ERROR_FMT,    // "遇到文件夹错误：[ %s ]"
    ST_COPY_FAILED,
    ST_WORK_FOLDER_ERROR,
    ST_NO_SPACE_MOVE_FMT,   // %c drive letter
    ST_REG_FAILED,          // autostart key
    ST_INSTALL_FAILED_FMT,  // %s product
    ST_THREAD_FAILED,
    ST_RUNNING,
    ST_LIST_PROCESSES_FAILED,
    ST_NEED_ADMIN_FMT,
    ST_ALREADY_RUNNING,
    ST_PAYLOAD_REFUSED_FMT, // %s the reason, which names the entry
    ST_WIZARD_TITLE,        // "安装向导"
    ST_CLOSE,
    ST_MINIMIZE,
    ST_PREVIOUS,
    ST_NEXT,
    ST_CANCEL_U,
    ST_DONE_U,
    ST_LANGUAGE,
    ST_EXIT_QUESTION_FMT,
    ST_WELCOME_LINE1_FMT,
    ST_WELCOME_LINE2,
    ST_INSTALL_PATH,
    ST_BROWSE,
    ST_PATH_INVALID,
    ST_NO_SPACE_FMT,        // %d SpaceNeed
    ST_SPACE_GB_FMT,        // %d need, %.2f G
    ST_SPACE_MB_FMT,
    ST_SELECT_PATH,
    ST_UNINSTALLING,
    ST_MOVING,
    ST_INSTALLING,
    ST_COMPLETE,
    ST_OPEN_NOW,
    ST_WEBSITE,
    ST_AUTOSTART,
    ST_REBOOT_QUESTION,
    ST_PAGE_ERROR_FMT,
    ST_OK,
    ST_CANCEL,
    ST_YES,
    ST_NO,
    ST_RETRY,
    ST_PRODUCT_NAME,        // "维尔莫拉" / "Velmora" / "Velmora"
    ST_UNINSTALL_LINK,      // "卸载 维尔莫拉.lnk"
    ST_COUNT
};

// The text in the current language; "NULL" for a language that is none of the three.
const wchar_t* SetupText(ESetupText id);
const wchar_t* SetupTextIn(int nLang, ESetupText id);

extern const wchar_t kProductName[];  // "Velmora"
