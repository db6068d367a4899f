#pragma once
// What the tests of the settings windows share: the product's layouts and
// English texts, the middleware started once, the machine's login.ini put
// back after each test, and a message pump.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ControlUI.h"
#include "OptionUI.h"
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

// A window of the tests that frees itself, destroyed after each test and
// driven through its paint manager as the user's clicks drive it.
template <class W>
class CWindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        PumpFor(20);
    }
    LumoraCore::CControlUI* Find(const wchar_t* pszName) { return m_pWnd->GetPaintManagerPtr()->FindControl(pszName); }
    void Click(const wchar_t* pszName)
    {
        LumoraCore::CControlUI* p = Find(pszName);
        ASSERT_NE(nullptr, p) << "no control";
        m_pWnd->GetPaintManagerPtr()->SendNotify(p, L"click");
        PumpFor(10);
    }
    void Tick(const wchar_t* pszName, bool bOn)
    {
        LumoraCore::COptionUI* p = dynamic_cast<LumoraCore::COptionUI*>(Find(pszName));
        ASSERT_NE(nullptr, p);
        p->Selected(bOn);
        PumpFor(10);
    }

    W* m_pWnd = nullptr;
    HWND m_hWnd = nullptr;
};

}  // namespace MirvoTest
