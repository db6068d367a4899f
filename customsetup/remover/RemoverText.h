#pragma once
// The uninstaller's own texts, in Chinese, English and Japanese.
enum ERemoverText
{
    RM_TITLE_FMT,
    RM_NOTE_FMT,
    RM_YES,
    RM_NO,
    RM_CAPTION,
    RM_NOT_ADMIN,
    RM_RUNNING_TITLE_FMT,
    RM_RUNNING_TEXT_FMT,
    RM_LIST_FAILED,
    RM_DONE_FMT,
    RM_KEY_MISSING,
    RM_VALUE_MISSING,
    RM_FOLDER_UNKNOWN,
    RM_DRIVE_ROOT,
    RM_KEY_OPEN_FAILED,
    RM_SET_FAILED,
    RM_COUNT
};

const wchar_t* RemoverText(ERemoverText id);
// The text with every "%s" filled with the product's name "Velmora".
std::wstring RemoverTextFilled(ERemoverText id);
