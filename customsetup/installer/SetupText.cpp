/*
 * Looks up a message by its id and a language number in one constant table, with one row per
 * message and one column per language. SetupText supplies the current language from the global
 * g_emLangID and leaves the work to SetupTextIn, which checks both numbers and returns a pointer
 * into static storage. Callers therefore never free a result and may keep it, but a kept pointer
 * does not follow a later change of language.
 */
#include "SetupText.h"

// Read anew on each SetupText call, so a change shows only where a text is fetched again. Chinese
// applies until other code sets it.
int g_emLangID = emLangIDCHN;
const wchar_t kProductName[] = L"Velmora";

namespace {

// One row of the table; the columns are picked by name in SetupTextIn, not by the language number.
struct TText
{
    const wchar_t* pszChinese;
    const wchar_t* pszJapanese;
    const wchar_t* pszEnglish;
};

// Rows are matched to ESetupText by position alone, so a new id needs its row at the same place. A
// forgotten row at the end would still compile and leave null pointers. Within a row the three
// formats take the same arguments in the same order, for example %d and then %.2f for the space
// lines, because the caller passes them without knowing the language.
const TText kTexts[ST_COUNT] = {
    {L"提醒", L"注意する", L"Reminder"},
    {L"提示", L"ヒント", L"Note"},
    {L"遇到文件夹错误：[ %ls ]", L"フォルダエラー：[ %ls ]", L"The folder exists error:[ %ls ]"},
    {L"文件复制到目标路径失败，安装失败！", L"ターゲットパスにファイルのコピーが失敗した、インストール失敗！ ",
     L"Failed to copy files to required path. Failed to install!"},
    {L"遇到文件夹错误，请重新安装！", L"フォルダエラー、再インストールしてください！",
     L"The folder exists error, please reinstall the product."},
    {L"%lc盘空间不足,无法迁移配置及历史记录文件,请清理后重试。",
     L"ディスクスペース　%lc未満のでの為、一度クリーンアップしてから、設定と履歴ファイルを移行して下さい。",
     L"There is not enough space on drive %lc:, can not transfer configuration and history file, please try again after "
     L"cleanup."},
    {L"创建注册表失败！", L"登録できません！", L"Failed to create the registered table!"},
    {L"抱歉，%ls安装失败，请重新安装", L"申し訳ございません、%lsがインストールできませんでした、再インストールしてください",
     L"Sorry! failed to install %ls. Please install again."},
    {L"线程开启失败，请稍候再试！", L"処理スレッドのインストールに失敗しました、後でもう一度お試しください！",
     L"Failed to open thread. Please retry later!"},
    {L"检测到软件正在运行，是否继续安装?", L"ソフトウェアが実行されて、インストールを続行",
     L"The software is running, continue installing?"},
    {L"列举进程失败！", L"列挙処理が失敗しました！", L"Failed to list processes!"},
    {L"您需要获得管理员权限才能安装%ls", L"%lsをインストールするには管理者権限が必要です",
     L"You need the administration right to install %ls"},
    {L"安装程序已经运行！", L"をインストール中!", L"Setup program has already run."},
    {L"安装包已损坏，未做任何更改。\r\n%ls", L"インストールパッケージが壊れています。何も変更されていません。\r\n%ls",
     L"The installation package is damaged. Nothing was changed.\r\n%ls"},
    {L"安装向导", L"をインストール", L"Installation Wizard"},
    {L"关闭", L"閉じる", L"Close"},
    {L"最小化", L"最小化", L"Minimize"},
    {L"上一步(<u>P</u>)", L"前へ(<u>P</u>)", L"Previous (<u>P</u>)"},
    {L"下一步(<u>N</u>)", L"次へ(<u>N</u>)", L"Next (<u>N</u>)"},
    {L"取消(<u>C</u>)", L"取消ます(<u>C</u>)", L"Cancel (<u>C</u>)"},
    {L"完成(<u>D</u>)", L"完了(<u>D</u>)", L"Done (<u>D</u>)"},
    {L"语言：", L"言語：", L"Language: "},
    {L"是否退出%ls的安装？", L"%lsのインストールを終了？", L"Whether you exit the installation of %ls?"},
    {L"安装向导将在您的计算机中安装 %ls", L"インストールウィザードは、お使いのコンピュータに%lsをインストールします",
     L"The installation wizard will install %ls on your computer."},
    {L"若要继续，请单击“下一步”", L"続ける場合、次へをクリック", L"Please click \"Next\" to continue."},
    {L"安装位置", L"インストールパス", L"Installation Path"},
    {L"浏览", L"参照", L"Browser"},
    {L"安装路径错误！请重新选择！", L"指定のパスが間違っています。", L"Installation path is incorrect! Please select again!"},
    {L"磁盘空间不足，当前选择路径无效，请重新选择！(软件所需空间为：%dM)",
     L"容量が足りません、再指定してください（%dMの容量が必要です）",
     L"The disk space is lacking. Please select a valid path! (Space requirements for software: %d M)"},
    {L"所需空间：%d.00 M   剩余空间：%.2f G", L"必要な容量：%d.00 M 　　残りの容量：%.2f G",
     L"Required space: %d.00M   Available: %.2f G"},
    {L"所需空间：%d.00 M   剩余空间：%.2f M", L"必要な容量：%d.00 M 　残りの容量：%.2f M",
     L"Required space:%d.00M   Available:%.2f M"},
    {L"选择安装的路径", L"パスを指定してください", L"Select installation path"},
    {L"正在卸载已安装版本...", L"アンインストール", L"Uninstalling..."},
    {L"正在将先前目录文件移动到新的目录...", L"新しいフォルダに移動中",
     L"Moving the former catalogue files to the new catalogue…"},
    {L"正在安装...", L"インストール中", L"Installing..."},
    {L"安装完成", L"完了する", L"Complete"},
    {L"立即体验", L"今すぐ体験", L"Open now"},
    {L"查看网站", L"ウェブサイトを見ます", L"View our website"},
    {L"开机启动", L"起動時に自動的ログイン", L"Start with Windows"},
    {L"软件需要在计算机重启后才能完成安装，是否立即重启？", L"再起動してからセットアップが完了します？",
     L"Reboot your computer to complete the software installation. Reboot now?"},
    {L"切换页码异常：%d", L"ページの切換えエラー：%d", L"Switching page is abnormal:%d"},
    {L"确定", L"確定", L"Ok"},
    {L"取消", L"キャンセル", L"Cancel"},
    {L"是", L"はい", L"Yes"},
    {L"否", L"いいえ", L"No"},
    {L"重试", L"再試行", L"Retry"},
    {L"维尔莫拉", L"Velmora", L"Velmora"},
    {L"卸载 维尔莫拉.lnk", L"アンインストール.lnk", L"Uninstall.lnk"},
};

}  // namespace

const wchar_t* SetupTextIn(int nLang, ESetupText id)
{
    // The bounds are checked before the table is indexed; ST_COUNT itself is already outside. The
    // result is the readable word NULL, not a null pointer, so it can still go to swprintf or a
    // window.
    if (id < 0 || id >= ST_COUNT)
        return L"NULL";
    switch (nLang)
    {
    case emLangIDCHN:
        return kTexts[id].pszChinese;
    case emLangIDJAP:
        return kTexts[id].pszJapanese;
    case emLangIDENG:
        return kTexts[id].pszEnglish;
    // A language number such as 3 ends here, with the same word as a bad id.
    default:
        return L"NULL";
    }
}

const wchar_t* SetupText(ESetupText id)
{
    return SetupTextIn(g_emLangID, id);
}
