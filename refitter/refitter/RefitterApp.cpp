/*
 * Turns the command line into the stored paths and version of an update run, and reads the
 * language code used for installed names. ReadOptions writes a dated header to the log first, so a
 * refused start still leaves its reason there; ReadInstallLanguage keeps no state and can be
 * called on its own.
 */
#include "RefitterApp.h"

#include <windows.h>

#include <cwchar>

#include "HelperDataDir.h"
#include "ProductKeys.h"
#include "UpdateChain.h"

using UpdateChain::Log;
using UpdateChain::Logf;

bool CRefitterApp::ReadOptions(int argc, wchar_t** argv)
{
    const std::wstring log = HelperPaths::DataDir() + L"log";
    if (!CreateDirectoryW(log.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        Log(L"[CRefitterApp::CreateLogDir]创建Log日志目录失败");
    SYSTEMTIME st;
    GetLocalTime(&st);
    Logf(L"\r\n\r\n\r\n**********更新时间：%04d/%02d/%02d %02d:%02d:%02d**********\r\n", st.wYear, st.wMonth, st.wDay,
         st.wHour, st.wMinute, st.wSecond);
    m_strInstallDir = UpdateChain::GetCmdValue(argc, argv, L"-i");
    m_strUpdateDir = UpdateChain::GetCmdValue(argc, argv, L"-p");
    m_strLatestVer = UpdateChain::GetCmdValue(argc, argv, L"-l");
    Logf(L"当前版本：%ls", UpdateChain::GetCmdValue(argc, argv, L"-c").c_str());
    Logf(L"最新版本：%ls", m_strLatestVer.c_str());
    // An empty, non-numeric or zero -u value becomes 0 here and refuses the run; -l and -c are not
    // checked, so they may be empty.
    const int nUnzip = _wtoi(UpdateChain::GetCmdValue(argc, argv, L"-u").c_str());
    if (!m_strInstallDir.empty() && !m_strUpdateDir.empty() && nUnzip != 0)
        return true;
    Logf(L"更新文件安装覆盖路径m_strInstallDir：%ls", m_strInstallDir.c_str());
    Logf(L"升级路径m_strUpdateDir：%ls", m_strUpdateDir.c_str());
    Logf(L"升级包解压结果：%d", nUnzip);
    Log(L"传入参数有误，不能启动refitter.exe，升级失败");
    return false;
}

int CRefitterApp::ReadInstallLanguage()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" VELMORA_UNINSTALL_KEY_NAME, 0,
                      KEY_READ, &hKey) != ERROR_SUCCESS)
    {
        Log(L"[CRefitterApp::GetInstallLangType]没有找到Uninstall项!");
        return 0;
    }
    DWORD dw = 0, cb = sizeof dw, type = 0;
    int nLang = 0;
    // The value must be readable and a REG_DWORD, otherwise the result stays 0. For example 1041
    // gives 2, 2052 gives 0, and another value such as 1033 gives 1.
    if (RegQueryValueExW(hKey, L"Language", nullptr, &type, reinterpret_cast<BYTE*>(&dw), &cb) == ERROR_SUCCESS &&
        type == REG_DWORD)
        nLang = dw == 1041 ? 2 : dw == 2052 ? 0 : 1;
    RegCloseKey(hKey);
    return nLang;
}
