/*
 * Looks up the uninstaller's wording by text id and by the process-wide g_nRemoverLang, which is
 * read at each call, so a changed language shows from the next lookup on. Texts holding a "%s" go
 * through RemoverTextFilled, which builds on RemoverText.
 */
#include "RemoverText.h"

#include "UnInstallProc.h"

namespace {

// Rows follow the order of ERemoverText, columns the values of g_nRemoverLang. A new id needs its
// row at the same position: a row left out shifts the texts after it and leaves null pointers at
// the end.
const wchar_t* const kTexts[RM_COUNT][3] = {
    {L"%s 卸载", L"%s uninstall", L"%sアンインストール"},
    {L"您确实要完全移除%s，及其所有的组件？", L"Are you sure to remove %s and all of its components?",
     L"%sのプログラムをすべてアンインストールしますか？"},
    {L"是", L"Yes", L"はい"},
    {L"否", L"No", L"いいえ"},
    {L"提示", L"Note", L"ヒント"},
    {L"只有管理员才可以删除该应用程序。您可用管理员身份登陆，或与您的技术支持小组联系以获得帮助。",
     L"Only the administrator can delete the application. You can log in as administrator, or contact your technical "
     L"support team for assistance.",
     L"管理者だけがアプリケーションを削除することができます。あなたは、管理者としてログインするか、または技術サポートチームに連絡することができます"},
    {L"%s正在运行", L"%s is running.", L"%s実行中"},
    {L"检测到%s正在运行，卸载无法继续。\n请关闭%s并单击[重试]，或者单击[取消]退出卸载",
     L"Failed to uninstall \n please close %s and click [retry], or click [cancel] to exit uninstallation.",
     L"%sの実行が検出されました！アンインストールできません。\n%sを閉じて[再試行]をクリックするか、アンインストールを終了するには[取消]をクリックしてください"},
    {L"列举进程失败！", L"Failed to list processes!", L"列挙処理が失敗しました！"},
    {L"%s 卸载完成！", L"%s uninstall complete.", L"%sのアンインストールは完了しました！"},
    {L"未找到注册表信息", L"Could not find registered table information", L"レジストリ情報が見つかりません"},
    {L"未找到该项：", L"Could not find the key:", L"見つかりません："},
    {L"安装路径未知！", L"Unknow installation path!", L"インストールパスが不明！"},
    {L"无法完成卸载！", L"Failed to uninstall.", L"アンインストールを完了することができません！"},
    {L"打开卸载信息注册表失败！", L"Failed to open uninstall information registry!",
     L"アンインストールレジストリ情報獲得に失敗しました！"},
    {L"设置失败", L"Failed to set.", L"設定失敗"},
};

}  // namespace

const wchar_t* RemoverText(ERemoverText id)
{
    // An id or language out of range yields the word NULL as text, not a null pointer, so callers
    // can build a std::wstring from the result.
    if (id < 0 || id >= RM_COUNT || g_nRemoverLang < 0 || g_nRemoverLang > 2)
        return L"NULL";
    return kTexts[id][g_nRemoverLang];
}

std::wstring RemoverTextFilled(ERemoverText id)
{
    std::wstring s = RemoverText(id);
    // The search resumes 7 characters on, the length of "Velmora", so inserted text is not
    // searched again: in "%s is running." the name goes in at 0 and the search continues at 7.
    for (size_t pos = 0; (pos = s.find(L"%s", pos)) != std::wstring::npos; pos += 7)
        s.replace(pos, 2, L"Velmora");
    return s;
}
