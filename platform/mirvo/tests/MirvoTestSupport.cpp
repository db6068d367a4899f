#include "MirvoTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DataDir.h"
#include "ITranslator.h"
#include "VerAde.h"

namespace MirvoTest {

namespace {

class MirvoEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        m_hResource = LoadLibraryExW(VELMORA_BIN_DIR L"\\ovraresource.dll", nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        LumoraCore::CPaintManagerUI::SetResourceDll(m_hResource);
        LumoraCore::CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
        if (ITranslator* p = GetLanPtr())
            p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        InitVerAde();
    }
    void TearDown() override
    {
        FreeVerAde();
        if (m_hResource)
            FreeLibrary(m_hResource);
    }

private:
    HMODULE m_hResource = nullptr;
};
const ::testing::Environment* const g_pEnv = ::testing::AddGlobalTestEnvironment(new MirvoEnvironment);

std::string ReadRaw(const std::wstring& strPath, bool& bExists)
{
    std::ifstream in(strPath.c_str(), std::ios::binary);
    bExists = in.good();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::wstring LoginIni()
{
    wchar_t sz[MAX_PATH] = {};
    GetDataDir(sz, MAX_PATH);
    return std::wstring(sz) + L"login.ini";
}

std::string ReadFileBytes(const std::wstring& strPath)
{
    bool bExists = false;
    return ReadRaw(strPath, bExists);
}

std::wstring ReadIni(const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t sz[512] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"", sz, 512, LoginIni().c_str());
    return sz;
}

void WriteIni(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue)
{
    WritePrivateProfileStringW(pszSection, pszKey, pszValue, LoginIni().c_str());
}

void PumpFor(DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    do
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(1);
    } while (GetTickCount() - dwStart < dwMs);
}

std::wstring English(const wchar_t* pszKey)
{
    ITranslator* p = GetLanPtr();
    return p ? p->GetText(pszKey) : pszKey;
}

CLoginIniScope::CLoginIniScope()
{
    m_strSaved = ReadRaw(LoginIni(), m_bExisted);
    wchar_t sz[MAX_PATH] = {};
    GetDataDir(sz, MAX_PATH);
    CreateDirectoryW(sz, nullptr);
}

CLoginIniScope::~CLoginIniScope()
{
    // Flushes the profile cache before the file is replaced under it.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, LoginIni().c_str());
    if (!m_bExisted)
    {
        DeleteFileW(LoginIni().c_str());
        return;
    }
    std::ofstream out(LoginIni().c_str(), std::ios::binary | std::ios::trunc);
    out.write(m_strSaved.data(), static_cast<std::streamsize>(m_strSaved.size()));
}

}  // namespace MirvoTest
