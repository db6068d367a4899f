#pragma once
// The rich edit's picture and mention objects need their server registered for
// the test program's run, as the installer registers it for the product.
#include <gtest/gtest.h>

#include <windows.h>

#include <ole2.h>

class CRichEditObjectServer : public ::testing::Environment
{
public:
    typedef HRESULT(WINAPI* PFN_REG)();
    void SetUp() override
    {
        OleInitialize(nullptr);
        m_hModule = LoadLibraryW(VELMORA_BIN_DIR L"\\picembed.dll");
        ASSERT_TRUE(Call("DllRegisterServer")) << "picembed.dll could not be registered";
    }
    void TearDown() override { Call("DllUnregisterServer"); }

private:
    bool Call(const char* pszName)
    {
        auto pfn = m_hModule ? reinterpret_cast<PFN_REG>(reinterpret_cast<void*>(GetProcAddress(m_hModule, pszName)))
                             : nullptr;
        return pfn && pfn() == S_OK;
    }
    HMODULE m_hModule = nullptr;
};
