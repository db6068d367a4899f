/*
 * Checks how codec drivers are entered in the registry, using a key under HKEY_CURRENT_USER and a
 * temporary folder in place of the system's own. The fixture makes both names before each test and
 * removes the key and the folder afterwards. The tests place empty driver files or old registry
 * values, call the registration functions with m_reg, and read back two subkeys: drivers32, which
 * maps a codec name to a file, and drivers.desc, which maps the file to its description. The last
 * test compares key write times to show that correct entries are left alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/MediaCodecs.h"

namespace {

// A scratch registry key and a scratch "system folder", both removed again.
class MediaCodecsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in both names keeps test programs that run at the same time apart.
        wsprintfW(m_szBase, L"Software\\VelmoraTests\\Codecs%lu", GetCurrentProcessId());
        m_reg = {HKEY_CURRENT_USER, m_szBase};
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        wsprintfW(m_szFolder, L"%sovrawnd_codecs_%lu", szTemp, GetCurrentProcessId());
        // Creation fails if the folder exists, so a test that gets past this line starts with an
        // empty one.
        ASSERT_TRUE(CreateDirectoryW(m_szFolder, nullptr));
    }
    void TearDown() override
    {
        // The folder can be removed only when empty, so a file name newly used with Touch has to
        // be added to this list.
        for (const wchar_t* psz : {L"zqm4.dll", L"zqopus.acm", L"other.dll"})
            DeleteFileW((std::wstring(m_szFolder) + L"\\" + psz).c_str());
        RemoveDirectoryW(m_szFolder);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_szBase);
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VelmoraTests");  // only once empty
    }
    // The file is empty and could not be loaded as a driver; its presence alone is enough for the
    // registration.
    void Touch(const wchar_t* pszFile)
    {
        HANDLE h = CreateFileW((std::wstring(m_szFolder) + L"\\" + pszFile).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        CloseHandle(h);
    }
    // A value that is missing, not a string or too long for the buffer gives the marker text, so a
    // test can also expect that nothing was written.
    std::wstring Read(const wchar_t* pszKey, const wchar_t* pszName)
    {
        std::wstring strKey = std::wstring(m_szBase) + L"\\" + pszKey;
        wchar_t sz[600] = {};
        DWORD cb = sizeof sz - sizeof(wchar_t);
        if (RegGetValueW(HKEY_CURRENT_USER, strKey.c_str(), pszName, RRF_RT_REG_SZ, nullptr, sz, &cb) !=
            ERROR_SUCCESS)
            return L"<none>";
        return sz;
    }
    // RegSetKeyValueW creates the subkey if needed. The size is in bytes and includes the final
    // null: "old text" has 8 characters, so (8 + 1) * 2 = 18.
    void Write(const wchar_t* pszKey, const wchar_t* pszName, const wchar_t* pszValue)
    {
        std::wstring strKey = std::wstring(m_szBase) + L"\\" + pszKey;
        RegSetKeyValueW(HKEY_CURRENT_USER, strKey.c_str(), pszName, REG_SZ, pszValue,
                        static_cast<DWORD>((wcslen(pszValue) + 1) * sizeof(wchar_t)));
    }

    wchar_t m_szBase[128] = {};
    wchar_t m_szFolder[MAX_PATH] = {};
    TCodecRegistry m_reg = {};
};

}  // namespace

TEST_F(MediaCodecsTest, RegistersOnlyTheDriversThatArePresent)
{
    Touch(L"zqm4.dll");
    Touch(L"zqopus.acm");
    Touch(L"other.dll");
    // Three files are present but only two count, since other.dll is not a known driver. The
    // reverse case is vidc.zqm2 below: without its file it gets no entry.
    EXPECT_EQ(2, RegisterMediaCodecsFrom(m_szFolder, m_reg));
    EXPECT_EQ(L"zqc media core mpeg4", Read(L"drivers.desc", L"zqm4.dll"));
    EXPECT_EQ(L"zqm4.dll", Read(L"drivers32", L"vidc.zqm4"));
    EXPECT_EQ(L"ZQC OPUS Audio Codec for MSACM", Read(L"drivers.desc", L"zqopus.acm"));
    EXPECT_EQ(L"zqopus.acm", Read(L"drivers32", L"msacm.zqopus"));
    EXPECT_EQ(L"<none>", Read(L"drivers32", L"vidc.zqm2"));
    EXPECT_EQ(L"<none>", Read(L"drivers.desc", L"other.dll"));
}

TEST_F(MediaCodecsTest, CorrectsADriverRegisteredUnderAnotherFile)
{
    Write(L"drivers32", L"vidc.MJPG", L"foreign.dll");
    Write(L"drivers.desc", L"zqmjpg.dll", L"old text");
    EXPECT_EQ(1, RegisterCodecDriverAt(m_reg, L"vidc.MJPG", L"zqc media core zqmjpg", L"zqmjpg.dll"));
    EXPECT_EQ(L"zqmjpg.dll", Read(L"drivers32", L"vidc.MJPG"));
    EXPECT_EQ(L"zqc media core zqmjpg", Read(L"drivers.desc", L"zqmjpg.dll"));
    // The result is 1 again with nothing left to correct, so it means that the driver is
    // registered, not that something was written.
    EXPECT_EQ(1, RegisterCodecDriverAt(m_reg, L"vidc.MJPG", L"zqc media core zqmjpg", L"zqmjpg.dll"));
}

namespace {

// The time of the key's last change, as the registry keeps it.
ULONGLONG LastWrite(const wchar_t* pszKey)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    FILETIME ft = {};
    RegQueryInfoKeyW(hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &ft);
    RegCloseKey(hKey);
    // The two halves form one 64-bit number, so that times can be compared directly.
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

}  // namespace

TEST_F(MediaCodecsTest, ADriverAlreadyRightIsNotWrittenAgain)
{
    const std::wstring strDesc = std::wstring(m_szBase) + L"\\drivers.desc";
    const std::wstring strDrivers = std::wstring(m_szBase) + L"\\drivers32";
    ASSERT_EQ(1, RegisterCodecDriverAt(m_reg, L"vidc.zqh4", L"zqc media core h.264", L"zqh4.dll"));
    const ULONGLONG descBefore = LastWrite(strDesc.c_str());
    const ULONGLONG driversBefore = LastWrite(strDrivers.c_str());
    // LastWrite gives 0 for a key it cannot open, and two zeros would make the comparisons below
    // pass without proof.
    ASSERT_NE(0u, descBefore);
    // Without the pause a second write could fall in the same clock tick and leave the time
    // unchanged.
    Sleep(50);
    EXPECT_EQ(1, RegisterCodecDriverAt(m_reg, L"vidc.zqh4", L"zqc media core h.264", L"zqh4.dll"));
    EXPECT_EQ(descBefore, LastWrite(strDesc.c_str())) << "the description was written again";
    EXPECT_EQ(driversBefore, LastWrite(strDrivers.c_str())) << "the file name was written again";

    // A change is seen by the same measure.
    Sleep(50);
    // Only the file name differs, so drivers32 must get a later time. This shows that the equal
    // times above were not just a measure that never moves.
    EXPECT_EQ(1, RegisterCodecDriverAt(m_reg, L"vidc.zqh4", L"zqc media core h.264", L"zqh4new.dll"));
    EXPECT_NE(driversBefore, LastWrite(strDrivers.c_str()));
}
