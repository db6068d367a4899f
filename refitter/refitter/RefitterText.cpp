/*
 * Returns the update installer's messages from a fixed table with one row per message id and one
 * column per language, so a lookup is two checked array indexes and the pointer returned stays
 * valid for the life of the program.
 */
#include "RefitterText.h"

int g_nRefitterLang = 0;

namespace {

// Rows match ERefitterText by position alone, so a text inserted here needs its id at the same
// place in the enum. A row short at the end would still compile and leave null pointers.
const wchar_t* const kTexts[RT_COUNT][3] = {
    {L"检查更新", L"Check update", L"更新スキャン"},
    {L"版本检查", L"Version check", L"チェック"},
    {L"下载", L"Download", L"ダウンロード"},
    {L"安装", L"Install", L"インストール"},
    {L"正在更新...", L"Updating…", L"アップデート中…"},
    {L"更新进行中，请稍候...", L"Updating...Please be patient...", L"更新中です、しばらくお待ちください…"},
    {L"更新完成，您的软件已更新到最新版本！", L"Completed to update. Your software is the latest version!",
     L"アップデートが完了すると、は最新バージョンにアップデートされます！"},
    {L"需要计算机重启后才能完成软件的更新，是否立即重启？", L"Reboot your computer to complete the software update. Reboot now?",
     L"を完了するために、アップデート後にコンピュータを再起動しますか？"},
    {L"关  闭", L"Close", L"閉じる"},
    {L"立即重启", L"Reboot now", L"今すぐ再起動"},
    {L"暂不重启", L"Reboot later", L"後で再起動"},
    {L"重  试", L"Retry", L"再試行"},
    {L"取  消", L"Cancel", L"キャンセル"},
    {L"完  成", L"Finish", L"完了"},
    {L"下述进程关闭失败，请手动结束下述进程后，点击重试\n%ls",
     L"Failed to close the following processes. Please close these processes and then retry\n%ls",
     L"次のプロセスが閉じることができません、手動で終了してからもう一度実行してください\n%ls"},
    {L"升级包解压失败，无法进行更新操作！", L"Failed to unzip update package, couldn't update.",
     L"アップグレードパッケージ解凍失敗、更新できませんでした"},
    {L"没有更新文件，无法进行更新操作！", L"You couldn't update without update files.",
     L"アップグレードパッケージ解凍失敗更新操作できない！"},
    {L"更新过程中出现问题，请到门户网站上下载最新的\n%ls安装程序，手动安装！",
     L"There are problems during the update. Please download the latest setup from portal website and then install by "
     L"hand!",
     L"更新プロセスに問題があります、手動で%lsの最新インストーラーをダウンロードしてください！"},
    {L"您需要获得管理员权限才能进行更新！", L"You need to get the administrator privileges to update!",
     L"あなたが更新を完了するために管理者権限が必要です！"},
};

}  // namespace

const wchar_t* RefitterText(ERefitterText id)
{
    // Both indexes are checked because g_nRefitterLang is a plain global and id may be a cast
    // integer; valid ids run from 0 to RT_COUNT - 1, here 18.
    if (id < 0 || id >= RT_COUNT || g_nRefitterLang < 0 || g_nRefitterLang > 2)
        return L"NULL";
    return kTexts[id][g_nRefitterLang];
}
