#pragma once
// What the tests of the settings windows share: the product's layouts and
// English texts, the middleware started once, the machine's login.ini put
// back after each test, and a message pump.
#include <windows.h>

#include <string>

#include "ControlUI.h"
#include "PaintManagerUI.h"

namespace MirvoTest {

std::wstring LoginIni();
std::string ReadFileBytes(const std::wstring& strPath);
std::wstring ReadIni(const wchar_t* pszSection, const wchar_t* pszKey);
void WriteIni(const wchar_t* pszSection, const wchar_t* pszKey, const wchar_t* pszValue);
void PumpFor(DWORD dwMs);
std::wstring English(const wchar_t* pszKey);

// For its life the machine's login.ini is the test's; afterwards it is put back.
class CLoginIniScope
{
public:
    CLoginIniScope();
    ~CLoginIniScope();
    CLoginIniScope(const CLoginIniScope&) = delete;
    CLoginIniScope& operator=(const CLoginIniScope&) = delete;

private:
    std::string m_strSaved;
    bool m_bExisted;
};

inline std::wstring Text(LumoraCore::CControlUI* p)
{
    return p ? static_cast<const wchar_t*>(p->GetText()) : L"<missing>";
}

}  // namespace MirvoTest
