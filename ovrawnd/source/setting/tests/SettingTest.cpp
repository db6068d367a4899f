/*
 * Tests the ini settings against real files in a temporary folder. The fixture redirects the
 * application data folder there and installs an account source driven by two globals, so a test
 * switches users by changing g_account or logs out by clearing g_contact. Files are prepared as
 * raw bytes or as marked UTF-16, the settings are called, and the outcome is checked through the
 * getters, the Windows profile functions or the bytes on disk. CIniSettings is one object for the
 * whole process, so its kept first-use value outlives a single test; the different folder of each
 * test keeps it from matching there.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <string>

#include "setting/IniFile.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"
#include "TestFolder.h"

namespace {

// The process id separates test programs running at once, the counter separates the tests within
// one. The result ends in a backslash, so file names are appended directly.
std::wstring MakeTempDir()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static LONG seq = 0;
    wchar_t name[64];
    _snwprintf(name, 64, L"ovrawnd_setting_%lu_%ld\\", GetCurrentProcessId(), InterlockedIncrement(&seq));
    std::wstring dir = std::wstring(base) + name;
    SHCreateDirectoryExW(nullptr, dir.c_str(), nullptr);
    return dir;
}

void RemoveTree(const std::wstring& dir) { VelmoraTest::RemoveFolderTree(dir); }

// A file that is missing or cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::wstring& path)
{
    std::string data;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    data.resize(GetFileSize(h, nullptr));
    DWORD got = 0;
    if (!data.empty())
        ReadFile(h, &data[0], static_cast<DWORD>(data.size()), &got, nullptr);
    CloseHandle(h);
    // Cuts the result to what was really read, so a failed read leaves no zero bytes that look
    // like content.
    data.resize(got);
    return data;
}

void WriteUtf16File(const std::wstring& path, const std::wstring& text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A fatal assertion leaves only this helper, and needs it to return void; the calling test
    // goes on.
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, "\xFF\xFE", 2, &written, nullptr);
    // A wchar_t has two bytes on Windows, hence the doubled length.
    WriteFile(h, text.data(), static_cast<DWORD>(text.size() * 2), &written, nullptr);
    CloseHandle(h);
}

// Returns the text after the two mark bytes. The answer for an unmarked file contains no bracket,
// so a check for a leading section also fails when the mark is absent.
std::wstring FileText(const std::wstring& path)
{
    std::string b = ReadBytes(path);
    if (b.size() < 2 || b.compare(0, 2, "\xFF\xFE") != 0)
        return L"<no mark>";
    return std::wstring(reinterpret_cast<const wchar_t*>(b.data() + 2), (b.size() - 2) / 2);
}

// Reads through the Windows profile function instead of CIniFile, so what the settings wrote is
// checked by a second reader. The default text tells a missing key from an empty one.
std::wstring Read(const std::wstring& path, const wchar_t* section, const wchar_t* key)
{
    wchar_t value[512] = {0};
    GetPrivateProfileStringW(section, key, L"<missing>", value, 512, path.c_str());
    return value;
}

CUIString g_account;
// False plays a program without a logged-in user: SelfAccount then reports failure, whatever
// g_account holds.
bool g_contact = false;
bool SelfAccount(CUIString* account)
{
    if (!g_contact)
        return false;
    *account = g_account;
    return true;
}
int PlatformV5() { return 3; }

class SettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = MakeTempDir();
        // Comes before any settings call, so that the paths lead into the test's folder and not to
        // the real data of whoever runs the tests.
        RedirectAppDataDir(m_dir.c_str());
        g_contact = true;
        g_account = L"张三";
        SetAppAccountSource(TAppAccountSource{PlatformV5, nullptr, SelfAccount});
        m_userDir = m_dir + L"Users\\张三\\";
        // The user's folder has to exist beforehand, because a write into a missing folder fails.
        SHCreateDirectoryExW(nullptr, m_userDir.c_str(), nullptr);
        m_login = m_dir + L"login.ini";
        m_user = m_userDir + L"config.ini";
    }
    void TearDown() override
    {
        // The account source and the redirection are taken back before the folder they point to is
        // removed.
        SetAppAccountSource(TAppAccountSource{nullptr, nullptr, nullptr});
        RedirectAppDataDir(CUIString());
        RemoveTree(m_dir);
    }
    std::wstring m_dir, m_userDir, m_login, m_user;
};

CIniSettings& S()
{
    return CIniSettings::Instance();
}

// One row of the key table: where a setting is stored, what it gives before and after a write, and
// the calls that read and write it.
struct TKeyCase
{
    const char* name;
    bool perUser;
    const wchar_t* section;
    const wchar_t* key;
    // Empty when there is no getter, or when the result depends on the machine, as the default
    // font name does; both getter checks are then skipped.
    std::function<std::wstring()> get;
    std::wstring defaultValue;
    // Empty for settings without a setter in CIniSettings; only their default is checked.
    std::function<void()> set;
    std::wstring stored;     // text in the file after set
    std::wstring readBack;   // what get returns afterwards
};

// These three turn flags, numbers and texts into one string type, so that a single table can hold
// the expected results of all getters.
std::wstring B(bool v) { return v ? L"true" : L"false"; }
std::wstring I(long long v) { return std::to_wstring(v); }
std::wstring T(const CUIString& s) { return static_cast<const wchar_t*>(s); }

// Runs each row in the same order: default without a file, write, text in the file, read back.
TEST_F(SettingTest, EveryKeyHasItsDefaultAndReadsBackWhatWasWritten)
{
    const TKeyCase cases[] = {
        {"FirstStart", false, L"FisrtStart", L"bFirstStart", nullptr, L"", [] { S().SetFirstStart(true); }, L"1", L""},
        {"YaHei", false, L"Font", L"YaHei", [] { return B(S().GetYaHei()); }, L"false", [] { S().SetYaHei(); }, L"1", L"true"},
        {"TrayTip", false, L"VLTraySettingTip", L"NeverShowTip", [] { return B(S().GetShowTraySettingTip()); }, L"true",
         [] { S().SetShowTraySettingTip(false); }, L"1", L"false"},
        {"ClearSelect", false, L"ClearSelect", L"Mode", [] { return I(S().GetClearSelectMode()); }, L"0",
         [] { S().SetClearSelectMode(1); }, L"1", L"1"},
        {"LangType", false, L"LangType", L"lang", [] { return T(S().GetLangType()); }, L"chinese", nullptr, L"", L""},
        {"LoginLang", false, L"LangType", L"loginlang", nullptr, L"", [] { S().SetLoginLang(L"english"); }, L"english", L""},
        {"PrePlatform", false, L"PreLoginPlatform", L"PlatformType", nullptr, L"", [] { S().SetPreLoginPlatformType(0); }, L"0", L""},
        {"Platform", false, L"LoginPlatform", L"PlatformType", nullptr, L"", [] { S().SetLoginPlatformType(3); }, L"3", L""},
        {"WaitForDebuger", false, L"CrashReport", L"WaitForDebuger", [] { return I(S().GetWaitForDebuger()); }, L"0", nullptr, L"", L""},
        {"PerfmOptim", false, L"PerfmOptim", L"PerfmOptimEnable", [] { return B(S().GetPerfmOptimEnable()); }, L"true", nullptr, L"", L""},
        {"WorkingSet", false, L"PerfmOptim", L"WorkingSetSize", [] { return I(S().GetWorkingSetSize()); }, L"50", nullptr, L"", L""},
        {"MemUse", false, L"PerfmOptim", L"MemUseRatio", [] { return I(S().GetMemUseRatio()); }, L"45", nullptr, L"", L""},
        {"Sleep", false, L"PerfmOptim", L"SleepTime", [] { return I(S().GetSleepTime()); }, L"20", nullptr, L"", L""},
        {"CPURate", false, L"PerfmOptim", L"CPURate", [] { return I(S().GetCPURate()); }, L"15", nullptr, L"", L""},
        {"DiskTime", false, L"PerfmOptim", L"DiskTime", [] { return I(S().GetDiskTime()); }, L"60", nullptr, L"", L""},
        {"RaisePriority", false, L"PerfmOptim", L"IsRaisePriority", [] { return I(S().GetIsRaisePriority()); }, L"0", nullptr, L"", L""},
        {"FirstInstall", false, L"Install", L"FirstInstall", [] { return B(S().GetFirstInstall()); }, L"true",
         [] { S().SetFirstInstall(false); }, L"0", L"false"},
        {"SoftUpdate", false, L"SoftUpdate", L"FirstStart", [] { return B(S().GetSoftUpdateFirstStart()); }, L"true",
         [] { S().SetSoftUpdateFirstStart(false); }, L"0", L"false"},
        {"DetectAntivirus", false, L"MessageTipMode", L"DetectAntivirus", [] { return B(S().GetDetectAntivirus()); }, L"true", nullptr, L"", L""},
        {"SerCount", false, L"Server", L"SerCount", [] { return I(S().GetServerCount()); }, L"0", [] { S().SetServerCount(1); }, L"1", L"1"},
        {"ServerAddr0", false, L"Server", L"ServerAddr0", [] { return T(S().GetServerAddr(0)); }, L"",
         [] { S().SetServerAddr(0, L"登录.example.cn"); }, L"登录.example.cn", L"登录.example.cn"},
        {"Bold", true, L"Font", L"Bold", [] { return B(S().GetFontBold()); }, L"false", [] { S().SetFontBold(true); }, L"1", L"true"},
        {"Italic", true, L"Font", L"Italic", [] { return B(S().GetFontItalic()); }, L"false", [] { S().SetFontItalic(true); }, L"1", L"true"},
        {"Underline", true, L"Font", L"UnderLine", [] { return B(S().GetFontUnderline()); }, L"false",
         [] { S().SetFontUnderline(true); }, L"1", L"true"},
        {"TextColor", true, L"Font", L"TextColor", [] { return I(S().GetTextColor()); }, L"0",
         [] { S().SetTextColor(0x00FF8000); }, L"16744448", L"16744448"},
        {"FontSize", true, L"Font", L"FontSize", [] { return I(S().GetFontSize()); }, L"12", [] { S().SetFontSize(14); }, L"14", L"14"},
        {"FaceName", true, L"Font", L"FaceName", nullptr, L"", [] { S().SetFaceName(L"微软雅黑"); }, L"微软雅黑", L""},
        {"SelfJid", true, L"UserName", L"UserSelfJid", nullptr, L"", [] { S().SetUserSelfJid(L"ab@x"); }, L"61624078", L""},
        {"ByEnter", true, L"SendMode", L"ByEnter", [] { return B(S().GetSendByEnter()); }, L"true", [] { S().SetSendByEnter(false); }, L"0", L"false"},
        {"HideChatDlg", true, L"CutScreen", L"HideChatDlg", [] { return B(S().GetCutScreenHideChatDlg()); }, L"true",
         [] { S().SetCutScreenHideChatDlg(false); }, L"0", L"false"},
        {"QuitSelect", true, L"QuitSelect", L"Mode", [] { return I(S().GetQuitSelectMode()); }, L"0", [] { S().SetQuitSelectMode(1); }, L"1", L"1"},
        {"FirstUse", true, L"Start", L"FirstUse", [] { return B(S().GetFirstUse()); }, L"true", [] { S().SetFirstUse(false); }, L"0", L"false"},
    };
    for (const TKeyCase& c : cases) {
        // Both files go before each row, so a default cannot come from a key that an earlier row
        // wrote.
        DeleteFileW(m_login.c_str());
        DeleteFileW(m_user.c_str());
        const std::wstring& file = c.perUser ? m_user : m_login;
        if (c.get) {
            EXPECT_EQ(c.defaultValue, c.get()) << c.name << " default";
        }
        if (!c.set)
            continue;
        c.set();
        EXPECT_EQ(c.stored, Read(file, c.section, c.key)) << c.name << " stored";
        // Position 0 proves two things: the new file has its mark, and the section follows it
        // directly.
        EXPECT_EQ(0u, FileText(file).find(L"[")) << c.name << " file starts with the mark";
        if (c.get) {
            // For FirstUse this answer comes from the value kept in memory; the check of the
            // stored text above covers its file.
            EXPECT_EQ(c.readBack, c.get()) << c.name << " read back";
        }
    }
    // Login keys never land in the per-user file and the other way round.
    EXPECT_EQ(L"<missing>", Read(m_user, L"Server", L"SerCount"));
}

TEST_F(SettingTest, StoredTextsAreReadAsTheirValues)
{
    // Section and keys are spelt in another case than the settings use, so finding underline=1
    // shows that case does not matter. The size is no number and the colour is empty; both are
    // expected as 0.
    WriteUtf16File(m_user, L"[font]\r\nfontsize=abc\r\nTEXTCOLOR=\r\nunderline=1\r\nFaceName=宋体\r\n");
    EXPECT_EQ(0, S().GetFontSize());
    EXPECT_EQ(0u, S().GetTextColor());
    EXPECT_TRUE(S().GetFontUnderline());
    EXPECT_EQ(L"宋体", T(S().GetFaceName()));

    WriteUtf16File(m_user, L"[Font]\r\nFontSize=\r\n");
    EXPECT_EQ(0, S().GetFontSize()) << "an empty stored size is not the default";
    DeleteFileW(m_user.c_str());
    EXPECT_FALSE(S().GetFaceName().IsEmpty()) << "the default GUI font's family";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_user.c_str())) << "default not written back";
}

TEST_F(SettingTest, PerUserFileFollowsTheAccountAndUnsafeAccountsReachNoFile)
{
    // Leaves a 1 in the valid user's file. The 7 written later for the other accounts would show
    // up there if one of them reached it.
    S().SetQuitSelectMode(1);
    EXPECT_EQ(L"1", Read(m_user, L"QuitSelect", L"Mode"));

    // An empty name, steps to a parent folder, a reserved device name and a path separator: none
    // may become part of a path.
    const wchar_t* unsafe[] = {L"", L"..", L"..\\张三", L"CON", L"a/b"};
    for (const wchar_t* account : unsafe) {
        g_account = account;
        EXPECT_TRUE(GetUserConfigIniPath().IsEmpty()) << account;
        // The 0 is the default; a 1 would mean that the first user's file had been read.
        EXPECT_EQ(0, S().GetQuitSelectMode()) << account;
        S().SetQuitSelectMode(7);
    }
    g_contact = false;
    S().SetQuitSelectMode(7);
    // Nothing written anywhere below the data folder.
    EXPECT_EQ(L"1", Read(m_user, L"QuitSelect", L"Mode"));
    // These are the places a careless join would hit: an empty account would give
    // Users\config.ini, and two dots would lead up to the data folder itself.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_dir + L"Users\\config.ini").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_dir + L"config.ini").c_str()));
}

// The login asks for the first-use flag several times: it is read once per
// user, follows what the program stores, and never carries over to the next user.
TEST_F(SettingTest, FirstUseBelongsToTheUserWhoseFileItCameFrom)
{
    WriteUtf16File(m_user, L"[Start]\r\nFirstUse=0\r\n");
    EXPECT_FALSE(S().GetFirstUse());
    // Must change both the file and the kept value: the next line reads the value from memory, the
    // one after it looks into the file.
    S().SetFirstUse(true);
    EXPECT_TRUE(S().GetFirstUse());
    EXPECT_EQ(L"1", Read(m_user, L"Start", L"FirstUse"));

    // Another user's login reads that user's own file.
    const std::wstring other = m_dir + L"Users\\李四\\";
    SHCreateDirectoryExW(nullptr, other.c_str(), nullptr);
    // Holds 0 while the value kept for the first user is true, so an answer carried over from that
    // user would be noticed.
    WriteUtf16File(other + L"config.ini", L"[Start]\r\nFirstUse=0\r\n");
    g_account = L"李四";
    EXPECT_FALSE(S().GetFirstUse());
    g_account = L"王五";
    EXPECT_TRUE(S().GetFirstUse()) << "a user without a file is on the first use";
    // No folder, nothing stored: the value stays what the file says.
    S().SetFirstUse(false);
    // The write failed for want of a folder, so the false was not kept; the call reads again,
    // finds no file and returns the default.
    EXPECT_TRUE(S().GetFirstUse());
    g_account = L"张三";
    // The kept path is now that of the third user, so this goes back to the first user's file,
    // where the 1 stored earlier still stands.
    EXPECT_TRUE(S().GetFirstUse());

    // After a log-out the file is read again, whoever changed it meanwhile.
    WriteUtf16File(m_user, L"[Start]\r\nFirstUse=0\r\n");
    // Without this call the value true, kept a few lines above for the same path, would hide the 0
    // just written to the file.
    S().ForgetUserValues();
    EXPECT_FALSE(S().GetFirstUse());
    g_contact = false;
    EXPECT_TRUE(S().GetFirstUse()) << "no user, no file: the default";
}

TEST_F(SettingTest, RewriteKeepsOtherKeysAndFailureLeavesTheFileWhole)
{
    // Two sections with three keys, none of them Font, so the write has to add a section and carry
    // the others over.
    WriteUtf16File(m_login, L"[Server]\r\nSerCount=2\r\nServerAddr0=a.example.com\r\n[LangType]\r\nlang=english\r\n");
    EXPECT_TRUE(CIniFile::WriteText(m_login.c_str(), L"Font", L"YaHei", L"1"));
    EXPECT_EQ(L"2", Read(m_login, L"Server", L"SerCount"));
    EXPECT_EQ(L"a.example.com", Read(m_login, L"Server", L"ServerAddr0"));
    EXPECT_EQ(L"english", Read(m_login, L"LangType", L"lang"));
    EXPECT_EQ(L"1", Read(m_login, L"Font", L"YaHei"));

    // Another program holds the file: the write fails and nothing is lost.
    std::string before = ReadBytes(m_login);
    // Share mode 0 keeps every other open out until the handle is closed.
    HANDLE holder = CreateFileW(m_login.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    EXPECT_FALSE(CIniFile::WriteText(m_login.c_str(), L"Font", L"YaHei", L"0"));
    // Has to be closed before the comparison, since ReadBytes could not open the file and would
    // return an empty string.
    CloseHandle(holder);
    EXPECT_EQ(before, ReadBytes(m_login));
    EXPECT_EQ(L"1", Read(m_login, L"Font", L"YaHei"));

    // A folder that does not exist: no file appears and nothing is left behind.
    std::wstring nowhere = m_dir + L"missing\\login.ini";
    EXPECT_FALSE(CIniFile::WriteText(nowhere.c_str(), L"Font", L"YaHei", L"1"));
    EXPECT_FALSE(CIniFile::WriteText(L"", L"Font", L"YaHei", L"1"));

    // No temporary files remain beside the file.
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((m_dir + L"*.new").c_str(), &fd);
    // An invalid handle is the good case here: nothing matched. The expectation does not end the
    // test, so a handle that was found is still closed below.
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

TEST_F(SettingTest, NewFileKeepsTextsOutsideTheLocalCodePage)
{
    // Accented Latin, Korean, Greek and a character that takes two wchar_t units: no single
    // Chinese or Western code page holds them all, so the text survives only as Unicode.
    const std::wstring value = L"Ünïcødé 한국어 \U0001F600 Ωμέγα";
    EXPECT_TRUE(CIniFile::WriteText(m_login.c_str(), L"Names", L"Mixed", value.c_str()));
    EXPECT_EQ(value, T(CIniFile::ReadText(m_login.c_str(), L"names", L"MIXED", L"", 128)));
    // In UTF-16 the opening "[N" begins with the bytes 5B 00 4E, expected at offset 2, right
    // behind the mark. The length 3 is given because the zero byte would otherwise end the string
    // early.
    EXPECT_EQ(2u, ReadBytes(m_login).find(std::string("[\0N", 3))) << "file begins with the mark";
}

// login.ini as an earlier version left it: no mark, account names in GBK.
const char kLegacyLoginIni[] = "[LangType]\r\nlang=english\r\n[UserName]\r\nUserName0=\xD5\xC5\xC8\xFD\r\n"
                               "UserName1=\xCD\xF5\xCE\xE5@velmora.cn\r\n";

// Adds no mark, unlike WriteUtf16File, so a test can lay down a file in the old GBK form.
void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

TEST_F(SettingTest, LegacyGbkFileKeepsItsNamesUnderEveryCodePage)
{
    WriteBytes(m_login, kLegacyLoginIni);
    // The first access to this file, and so the one that converts it; the names below are read
    // from the converted text.
    EXPECT_EQ(L"english", T(S().GetLangType()));
    EXPECT_EQ(L"张三", T(CIniFile::ReadText(m_login.c_str(), L"UserName", L"UserName0", L"", 64)))
        << "code page " << GetACP();
    // Mixes GBK characters with plain ASCII, which has to come through unchanged.
    EXPECT_EQ(L"王五@velmora.cn", T(CIniFile::ReadText(m_login.c_str(), L"UserName", L"UserName1", L"", 64)));
    std::string converted = ReadBytes(m_login);
    EXPECT_EQ(0u, converted.find("\xFF\xFE")) << "the file now carries the mark";

    EXPECT_EQ(L"张三", T(CIniFile::ReadText(m_login.c_str(), L"UserName", L"UserName0", L"", 64)));
    // A key that does not exist gives the default, and the byte comparison below shows that asking
    // for it wrote nothing.
    EXPECT_EQ(1, CIniFile::ReadInt(m_login.c_str(), L"Absent", L"Key", 1));
    EXPECT_EQ(converted, ReadBytes(m_login)) << "later reads leave it byte for byte";
}

TEST_F(SettingTest, ChineseValueWrittenIntoALegacyFileReadsBackWhole)
{
    WriteBytes(m_user, "[Font]\r\nFaceName=\xCB\xCE\xCC\xE5\r\n");   // 宋体
    // Here the first access is a write, so the conversion has to happen on that path too. The old
    // face name checked at the end shows that the existing text was not misread.
    EXPECT_TRUE(CIniFile::WriteText(m_user.c_str(), L"AutoMsg", L"Msg0", L"我正在开会，稍后回复"));
    EXPECT_EQ(L"我正在开会，稍后回复", Read(m_user, L"AutoMsg", L"Msg0")) << "code page " << GetACP();
    EXPECT_EQ(L"宋体", T(S().GetFaceName()));
}

// Needs no fixture, because EncodeJid touches neither a file nor an account.
TEST(IniSettingsJid, EachCharacterBecomesTwoHexDigits)
{
    EXPECT_EQ(L"61", T(CIniSettings::EncodeJid(L"a")));
    // Covers letter digits as well: 'l' is 6C and '.' is 2E, both in upper case.
    EXPECT_EQ(L"616C6963654076656C6D6F72612E636E", T(CIniSettings::EncodeJid(L"alice@velmora.cn")));
    EXPECT_EQ(L"", T(CIniSettings::EncodeJid(L"")));
}

}  // namespace

// The missing key counts as on because the default is 1. The values 2 and -1 tell the comparison
// with 1 apart from a plain test for nonzero, which would accept them.
TEST_F(SettingTest, AntivirusDetectionRunsOnlyForTheValueOne)
{
    const struct
    {
        const wchar_t* stored;
        bool on;
    } cases[] = {{nullptr, true}, {L"1", true}, {L"0", false}, {L"2", false}, {L"-1", false}};
    for (const auto& c : cases)
    {
        // Removes the previous row's file; a row without a stored value needs the file to be
        // absent.
        DeleteFileW(m_login.c_str());
        if (c.stored)
            WriteUtf16File(m_login, std::wstring(L"[MessageTipMode]\r\nDetectAntivirus=") + c.stored + L"\r\n");
        EXPECT_EQ(c.on, S().GetDetectAntivirus()) << (c.stored ? c.stored : L"(missing)");
    }
}
