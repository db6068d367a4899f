// refitterex.exe, the update unpacker: started elevated by the main program
// with the downloaded package in a folder anyone may write to. It believes
// the package only once its manifest's signature, version and every entry
// have been checked, unpacks it into a fresh folder of the installation's
// staging folder, puts the new update installer in place and starts it.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "CheckedZip.h"
#include "SetupFiles.h"
#include "SetupProcess.h"
#include "SetupVersion.h"
#include "UpdateChain.h"
#include "UpdateKey.h"
#include "UpdateSignature.h"

using UpdateChain::Log;
using UpdateChain::Logf;

namespace {

// Picks the text in ByLang: 0 is Chinese, 1 English, 2 Japanese. InitLang sets it before the first
// message box can appear.
int g_nLang = 0;

const wchar_t* ByLang(const wchar_t* psz0, const wchar_t* psz1, const wchar_t* psz2)
{
    switch (g_nLang)
    {
    case 0:
        return psz0;
    case 1:
        return psz1;
    case 2:
        return psz2;
    // An index outside 0 to 2 still gives a valid string, so the result can go straight to
    // MessageBoxW.
    default:
        return L"NULL";
    }
}

// Must run before the administrator check, because that refusal already shows a text chosen by
// language. The path and raw value are logged so that an unexpected language can be traced.
void InitLang()
{
    std::wstring ini, value;
    g_nLang = UpdateChain::ReadUiLanguage(&ini, &value);
    Logf(L"[refitterex][InitLang]Lang Path: %ls", ini.c_str());
    Logf(L"LangType :%ls", value.c_str());
}

// Everything is checked in memory before the first byte is written, so a
// refused package leaves the installation as it was.
bool CheckPackage(const std::wstring& strInstallDir, const std::wstring& strPackage, const std::wstring& strCurVer,
                  const std::wstring& strLatestVer, std::string& strBytes, TZipCheck& check, std::wstring& strWhy)
{
    // The three conditions share one reason text, so its log line can also mean a drive root or a
    // folder that does not exist.
    if (SetupFiles::IsDriveRoot(strInstallDir) || !SetupFiles::IsFolder(strInstallDir) ||
        !SetupFiles::Exists(SetupFiles::WithSlash(strInstallDir) + L"Velmora.exe"))
    {
        strWhy = L"the installation folder holds no Velmora.exe: " + strInstallDir;
        return false;
    }
    // One handle that lets nobody write reads the whole package.
    if (!ReadWholeFile(strPackage, strBytes))
    {
        strWhy = L"the package cannot be read: " + strPackage;
        return false;
    }
    const std::string key = UpdatePublicKey();
    if (!CheckZip(strBytes.data(), strBytes.size(), "velmora_files", check, strWhy, &key))
        return false;
    // The manifest's version is read only after CheckZip has accepted the signature made with this
    // key.
    const std::wstring version = Utf8ToWide(check.manifest.strVersion);
    // An exact text match is asked for: a package of 5.2.0.4.0.20190301 is refused when
    // 5.2.0.4.0.20190302 was announced, although it may be newer than the installed one.
    if (version != strLatestVer)
    {
        strWhy = L"the package holds version " + version + L", not the announced " + strLatestVer;
        return false;
    }
    // strLatestVer equals the package's version by now, so this also covers the package. Parts
    // count as numbers: 5.2.0.4.0.20190301 is not newer than 5.2.0.10.0.20180101, since 4 is below
    // 10.
    if (!SetupVersion::IsNewer(strLatestVer, strCurVer))
    {
        strWhy = L"the package's version " + strLatestVer + L" is not newer than " + strCurVer;
        return false;
    }
    return true;
}

// Unpacks below the staging folder (made inside the installation folder when
// missing) into a fresh folder, moved to "velmora_files" only when whole; the
// signed manifest stays beside it for the update installer.
bool Unpack(const std::wstring& strStaging, const std::string& strBytes, TZipCheck& check, std::wstring& strWhy)
{
    // CreateDirectoryW also fails when the folder exists, hence the second test. The flag
    // remembers who made the folder: after a failure only one made by this run is removed.
    const bool bMadeStaging = CreateDirectoryW(strStaging.c_str(), nullptr) != FALSE;
    if (!bMadeStaging && !SetupFiles::IsFolder(strStaging))
    {
        strWhy = L"the staging folder cannot be made: " + strStaging;
        return false;
    }
    const std::wstring fresh = strStaging + L"\\unpack";
    const std::wstring unpacked = strStaging + L"\\velmora_files";
    // Leftovers of an interrupted run would otherwise mix with the files of this package.
    SetupFiles::RemoveTree(fresh);
    const std::string key = UpdatePublicKey();
    bool bOk = ExtractZip(strBytes.data(), strBytes.size(), "velmora_files", fresh, check, strWhy, &key);
    if (bOk)
    {
        // MoveFileExW cannot replace an existing folder, so the earlier tree has to go first. That
        // happens only after a complete extraction; a failed one leaves the earlier tree alone.
        SetupFiles::RemoveTree(unpacked);
        // Both paths lie below the staging folder, so the move is a rename and not a copy. The
        // chain stops at its first failure, and the tree is then taken away again rather than left
        // without its manifest or signature.
        bOk = MoveFileExW((fresh + L"\\velmora_files").c_str(), unpacked.c_str(), 0) &&
              WriteWholeFile(strStaging + L"\\" + Utf8ToWide(kManifestName), check.strManifestText) &&
              WriteWholeFile(strStaging + L"\\" + Utf8ToWide(kSignatureName), check.strSignature);
        if (!bOk)
        {
            strWhy = L"the unpacked files cannot be put in place below " + strStaging;
            SetupFiles::RemoveTree(unpacked);
        }
    }
    // Needed after success too, when the moved tree leaves its empty parent behind.
    SetupFiles::RemoveTree(fresh);
    if (!bOk && bMadeStaging)
        SetupFiles::RemoveTree(strStaging);
    return bOk;
}

// Holds the package bytes and the check result across both steps. The && keeps Unpack from running
// on a refused package, and whichever step fails supplies the reason, which goes to the log only;
// the user gets the general text of Refuse.
bool Unzip(const std::wstring& strInstallDir, const std::wstring& strPackage, const std::wstring& strCurVer,
           const std::wstring& strLatestVer)
{
    std::string bytes;
    TZipCheck check;
    std::wstring why;
    if (CheckPackage(strInstallDir, strPackage, strCurVer, strLatestVer, bytes, check, why) &&
        Unpack(strInstallDir + L"\\upd", bytes, check, why))
        return true;
    Logf(L"[refitterex][Unzip]%ls", why.c_str());
    return false;
}

// One step: the old program stays whenever the new one cannot take its place.
bool RenameRefitter(const std::wstring& strInstallDir, const std::wstring& strUnpacked)
{
    const std::wstring fresh = strUnpacked + L"\\refitter-new.exe";
    const std::wstring old = strInstallDir + L"\\refitter.exe";
    if (!SetupFiles::Exists(fresh))
    {
        Logf(L"[refitterex][RenameRefitter]refitter-new.exe文件不存在：%ls.", fresh.c_str());
        return false;
    }
    // Fails while refitter.exe is open without delete sharing, for example because it is running;
    // the new file then stays in the unpacked tree.
    if (!MoveFileExW(fresh.c_str(), old.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
    {
        Logf(L"[refitterex][RenameRefitter]refitter-new.exe重命名失败：%ls，GetLastErr: %d.", fresh.c_str(),
             static_cast<int>(GetLastError()));
        return false;
    }
    return true;
}

// Passes on the four values this program was given and adds -u, which wWinMain sets to 1. The
// quotes keep paths with spaces together as one argument.
void StartRefitter(const std::wstring& strInstallDir, const std::wstring& strUpdateDir, const std::wstring& strCurVer,
                   const std::wstring& strLatestVer, int nUnzip)
{
    const std::wstring exe = strInstallDir + L"\\refitter.exe";
    const std::wstring params = L"-i \"" + strInstallDir + L"\" -p \"" + strUpdateDir + L"\" -c \"" + strCurVer +
                                L"\" -l \"" + strLatestVer + L"\" -u \"" + std::to_wstring(nUnzip) + L"\"";
    const INT_PTR nResult =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", exe.c_str(), params.c_str(), nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value above 32; smaller ones are error codes, such as 2
    // for a file not found.
    if (nResult > 32)
        Log(L"[refitterex][StartRefitter]启动refitter.exe成功.");
    else
        Logf(L"[refitterex][StartRefitter]调用ShellExecute启动refitter.exe失败：%ls，错误码：%d.", exe.c_str(),
             static_cast<int>(nResult));
}

// A refused package changes nothing: the user is told so and gets the
// product back, started without this program's rights.
void Refuse(const std::wstring& strInstallDir)
{
    MessageBoxW(nullptr,
                ByLang(L"升级包未通过校验，没有做任何更改。维尔莫拉将重新启动。",
                       L"The update package did not pass its check. Nothing was changed; Velmora starts again.",
                       L"更新パッケージの検証に失敗しました。何も変更されていません。Velmoraを再起動します。"),
                ByLang(L"提示", L"Note", L"通知"), MB_OK | MB_TOPMOST);
    const std::wstring dir = SetupFiles::WithSlash(strInstallDir);
    // The refusal may be due to the installation path itself, and then there is no product to
    // start.
    if (!SetupFiles::Exists(dir + L"Velmora.exe"))
        return;
    const std::wstring launcher = dir + L"RunVelmora.exe";
    const std::wstring program = SetupFiles::Exists(launcher) ? launcher : dir + L"Velmora.exe";
    if (!SetupProcess::StartUnelevated(program, std::wstring(), SW_SHOWNORMAL))
        Logf(L"[refitterex][Refuse]%ls cannot be started again, GetLastError: %d", program.c_str(),
             static_cast<int>(GetLastError()));
}

}  // namespace

// Each path returns 0, so the exit code does not tell success from refusal; the log and the
// message boxes do.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return 0;
    Log(L"\r\n\r\n\r\n");
    InitLang();
    if (!SetupProcess::IsAdministrator())
    {
        MessageBoxW(nullptr,
                    ByLang(L"您需要获得管理员权限才能进行更新!", L"You need to get the administrator privileges to update!",
                           L"あなたが更新を完了するために管理者権限が必要です！"),
                    ByLang(L"提示", L"Note", L"通知"), MB_OK);
        Log(L"[refitterex][tWinMain]当前进程没有以管理员权限运行，不能进行更新操作，直接退出.");
        LocalFree(argv);
        return 0;
    }
    // The entries are later read by position, options[0] to options[3], so their order must stay.
    // pszFound is a format string taking the value, pszMissing a plain text.
    struct TOption
    {
        const wchar_t* pszName;
        const wchar_t* pszMissing;
        const wchar_t* pszFound;
        std::wstring strValue;
    } options[] = {
        {L"-i", L"[refitterex][tWinMain]获取-i参数strInstallDir失败，直接退出.",
         L"[refitterex][tWinMain]GetCmdValue - strInstallDir: %ls.", {}},
        {L"-p", L"[refitterex][tWinMain]获取-p参数strUpdateDir失败，直接退出.",
         L"[refitterex][tWinMain]GetCmdValue - strUpdZipDir: %ls.", {}},
        {L"-c", L"[refitterex][tWinMain]获取-c参数strCurVer失败，直接退出.",
         L"[refitterex][tWinMain]GetCmdValue - strCurVer: %ls.", {}},
        {L"-l", L"[refitterex][tWinMain]获取-l参数strLatestVer失败，直接退出.",
         L"[refitterex][tWinMain]GetCmdValue - strLatestVer: %ls.", {}},
    };
    for (TOption& o : options)
    {
        o.strValue = UpdateChain::GetCmdValue(argc, argv, o.pszName);
        // An empty value counts as missing, so -c "" ends the program too. The values are held as
        // strings of their own, which allows argv to be freed before they are used.
        if (o.strValue.empty())
        {
            Log(o.pszMissing);
            LocalFree(argv);
            return 0;
        }
    }
    LocalFree(argv);
    for (const TOption& o : options)
        Logf(o.pszFound, o.strValue.c_str());
    const std::wstring& installDir = options[0].strValue;
    const std::wstring& updateDir = options[1].strValue;
    const std::wstring package = updateDir + L"\\velmora_files.zip";
    if (!Unzip(installDir, package, options[2].strValue, options[3].strValue))
    {
        Logf(L"unzip解压升级包失败，升级包目录：%ls.", package.c_str());
        Refuse(installDir);
        return 0;
    }
    // Not fatal: the refitter.exe already in place is started instead, with the same arguments.
    if (!RenameRefitter(installDir, installDir + L"\\upd\\velmora_files"))
        Log(L"获取新版本的refitter.exe失败.");
    StartRefitter(installDir, updateDir, options[2].strValue, options[3].strValue, 1);
    return 0;
}
