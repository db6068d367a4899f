/*
 * Checks RepairAutoStartIn on a real key under HKEY_CURRENT_USER that is made before each test and
 * deleted after it. A test seeds the Velmora value with Set, runs the repair on the open key, and
 * compares both the return value and the text read back with Get.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/AutoStart.h"

namespace {

// A scratch key standing in for the Run key, removed afterwards.
class AutoStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps two runs at the same time apart.
        wsprintfW(m_szPath, L"Software\\VelmoraTests\\AutoStart%lu", GetCurrentProcessId());
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, m_szPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &m_hKey, nullptr));
    }
    void TearDown() override
    {
        RegCloseKey(m_hKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, m_szPath);
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VelmoraTests");  // only once empty
    }
    void Set(const wchar_t* psz)
    {
        // The size is in bytes and counts the terminating null, so an empty text is stored as 2
        // bytes.
        RegSetValueExW(m_hKey, L"Velmora", 0, REG_SZ, reinterpret_cast<const BYTE*>(psz),
                       static_cast<DWORD>((wcslen(psz) + 1) * sizeof(wchar_t)));
    }
    std::wstring Get()
    {
        wchar_t sz[600] = {};
        // One character is held back, so the zeroed buffer stays terminated even when the stored
        // value is not.
        DWORD cb = sizeof sz - sizeof(wchar_t);
        if (RegQueryValueExW(m_hKey, L"Velmora", nullptr, nullptr, reinterpret_cast<BYTE*>(sz), &cb) !=
            ERROR_SUCCESS)
            return L"<none>";
        return sz;
    }

    wchar_t m_szPath[128] = {};
    HKEY m_hKey = nullptr;
};

}  // namespace

TEST_F(AutoStartTest, PointsAnExistingEntryAtTheLauncher)
{
    Set(L"\"D:\\Old\\Velmora.exe\" -autorun");
    EXPECT_TRUE(RepairAutoStartIn(m_hKey, L"C:\\Program Files\\Velmora\\"));
    EXPECT_EQ(L"C:\\Program Files\\Velmora\\RunVelmora.exe", Get());
    EXPECT_FALSE(RepairAutoStartIn(m_hKey, L"C:\\Program Files\\Velmora\\")) << "a right entry stays";
}

TEST_F(AutoStartTest, NeverCreatesAnEntry)
{
    EXPECT_FALSE(RepairAutoStartIn(m_hKey, L"C:\\App\\"));
    EXPECT_EQ(L"<none>", Get());
    // An entry that exists but is empty is treated like a missing one: nothing is repaired, and it
    // stays empty.
    Set(L"");
    EXPECT_FALSE(RepairAutoStartIn(m_hKey, L"C:\\App\\"));
    EXPECT_EQ(L"", Get());
}
