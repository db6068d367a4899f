/*
 * Holds the launcher's texts in one table and picks from it by text and language number.
 * ReadLauncherLanguage turns the setting in login.ini into that number, LauncherText looks the
 * text up, and DiskSpaceText builds on it to fill in a drive letter.
 */
#include "LauncherText.h"

#include <windows.h>

const wchar_t kLauncherProduct[] = L"Velmora";

namespace {

// Rows follow the order of ELauncherText and columns the LAUNCHER_LANG_ numbers, so a new text
// needs its place in both. The title suffixes begin with a space because they are appended
// directly to the product name.
const wchar_t* const kTexts[LT_COUNT][3] = {
    {L"程序需要管理员权限运行才能完成更新，请右键以管理员身份运行该程序！",
     L"Please run as administrator to complete the software update.",
     L"ソフトウェアの更新を完了するために、管理者として実行してください！"},
    {L"部分功能需要重启才能使用，立即重启？", L"Some features need to restart to use, restart immediately?",
     L"一部の機能は、使用するために再起動をしなければならない、再起動しますか？"},
    {L"%c盘空间不足,无法迁移配置及历史记录文件,请清理后重试。",
     L"There is not enough space on drive %c:, can not transfer configuration and history file, please try again "
     L"after cleanup.",
     L"ディスクスペース　%c未満のでの為、一度クリーンアップしてから、設定と履歴ファイルを移行して下さい。"},
    {L"正在迁移配置及历史记录文件...", L"Configuration and history files are migrating ...", L"履歴ファイルの移行"},
    {L" 提示", L" Note", L" 通知"},
    {L"Velmora部分文件被占用或丢失，请重启系统。如问题依然存在，请重新安装使用。",
     L"Velmora Part of the file is occupied or missing, please restart the system. If the problem persists, please "
     L"reinstall.",
     L"エラーが発生しました。システムを再起動してください。復旧しない場合、再インストールしてください。"},
    {L"确  定", L"OK", L"確  定"},
    {L"取  消", L"Cancel", L"キャンセル"},
    {L"是", L"Yes", L"は"},
    {L"否", L"No", L"否"},
};

}  // namespace

int ReadLauncherLanguage(const std::wstring& strDataDir)
{
    wchar_t sz[64] = {};
    // A missing file or entry yields "chinese". The comparisons below respect case, so "Japanese"
    // ends up as English.
    GetPrivateProfileStringW(L"LangType", L"lang", L"chinese", sz, 64, (strDataDir + L"login.ini").c_str());
    if (wcscmp(sz, L"japanese") == 0)
        return LAUNCHER_LANG_JAPANESE;
    if (wcscmp(sz, L"chinese") == 0)
        return LAUNCHER_LANG_CHINESE;
    return LAUNCHER_LANG_ENGLISH;
}

const wchar_t* LauncherText(int nLang, ELauncherText id)
{
    if (nLang < 0 || nLang > 2 || id < 0 || id >= LT_COUNT)
        nLang = LAUNCHER_LANG_ENGLISH;
    return kTexts[id][nLang];
}

std::wstring DiskSpaceText(int nLang, wchar_t chDrive)
{
    std::wstring str = LauncherText(nLang, LT_DISK_SPACE);
    const size_t pos = str.find(L"%c");
    // Only the first "%c" is replaced, two characters by one: "drive %c:" with D becomes "drive
    // D:".
    if (pos != std::wstring::npos)
        str.replace(pos, 2, 1, chDrive);
    return str;
}
