// The installer's one-time marks and the first start's machine work, on a
// data folder and a registry key of the test's own.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <string>
#include <vector>

#include "app/FirstStart.h"
#include "setting/IniFile.h"
#include "system/AppPaths.h"

namespace {

// GetTempPathW returns a path ending in a backslash, so the name is appended directly and the
// result ends in one too. A folder left by an earlier run is used again, with the files it still
// holds.
std::wstring TempFolder(const wchar_t* pszName)
{
    wchar_t szTemp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring dir = std::wstring(szTemp) + pszName + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// Keeps the application data folder redirected to a temporary one for as long as the object lives.
// A test declares it before it calls code that finds login.ini by itself.
class DataFolder
{
public:
    DataFolder() : m_dir(TempFolder(L"firststart_test"))
    {
        // A login.ini left by an aborted run could still hold a mark or a server list, and the
        // tests start from neither.
        DeleteFileW(Ini().c_str());
        RedirectAppDataDir(m_dir.c_str());
    }
    ~DataFolder()
    {
        RedirectAppDataDir(L"");
        DeleteFileW(Ini().c_str());
        RemoveDirectoryW(m_dir.c_str());
    }
    std::wstring Ini() const { return m_dir + L"login.ini"; }

private:
    std::wstring m_dir;
};

TEST(FirstStart, FirstStartMarkIsTakenOnceAndOnlyForOne)
{
    DataFolder data;
    const CUIString ini(data.Ini().c_str());
    EXPECT_TRUE(TakeFirstStartMark(ini)) << "a fresh installation has no mark: first start";
    EXPECT_FALSE(TakeFirstStartMark(ini)) << "the next start reads 0";

    // Only a stored 1 counts as the first start, and taking it writes 0. A stored 2 gives false
    // and stays 2, so the mark is not simply reset by each call.
    struct
    {
        const wchar_t* stored;
        bool first;
        int after;
    } cases[] = {{L"1", true, 0}, {L"0", false, 0}, {L"2", false, 2}};
    for (const auto& c : cases)
    {
        CIniFile::WriteText(ini, L"SoftUpdate", L"FirstStart", c.stored);
        EXPECT_EQ(c.first, TakeFirstStartMark(ini)) << c.stored;
        EXPECT_EQ(c.after, CIniFile::ReadInt(ini, L"SoftUpdate", L"FirstStart", -1)) << c.stored;
    }
}

TEST(FirstStart, OnlineUpdateMarkCountsAMissingValueButNotANewKey)
{
    const wchar_t kKey[] = L"Software\\VelmoraTests\\FirstStart\\Local Settings";
    // The first call must find no key at all: in an existing key without the value it would return
    // true.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VelmoraTests\\FirstStart");
    auto stored = []() {
        // RegGetValueW fails for a missing value or one that is not a DWORD; 0xFFFF then remains
        // and cannot pass for the expected 0.
        DWORD dwValue = 0xFFFF, cb = sizeof dwValue;
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\VelmoraTests\\FirstStart\\Local Settings", L"OnlineUpdate",
                     RRF_RT_REG_DWORD, nullptr, &dwValue, &cb);
        return dwValue;
    };

    EXPECT_FALSE(TakeOnlineUpdateMark(HKEY_CURRENT_USER, kKey)) << "a key made here is no update";
    EXPECT_EQ(0u, stored());
    EXPECT_FALSE(TakeOnlineUpdateMark(HKEY_CURRENT_USER, kKey));

    // Only the value goes and the key stays, which is what tells an update from the first call
    // above. In both cases 0 is written.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"OnlineUpdate");
    EXPECT_TRUE(TakeOnlineUpdateMark(HKEY_CURRENT_USER, kKey)) << "missing in an existing key";
    EXPECT_EQ(0u, stored());

    const DWORD dwSet = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"OnlineUpdate", REG_DWORD, &dwSet, sizeof dwSet);
    EXPECT_TRUE(TakeOnlineUpdateMark(HKEY_CURRENT_USER, kKey));
    EXPECT_EQ(0u, stored()) << "cleared for the next start";
    EXPECT_FALSE(TakeOnlineUpdateMark(HKEY_CURRENT_USER, kKey));
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VelmoraTests\\FirstStart");
}

TEST(FirstStart, PicembedIsRegisteredFromTheSystemFolderElseTheProgramFolder)
{
    EXPECT_FALSE(RegisterPicembedFrom(L"", L""));
    const std::wstring sys = TempFolder(L"picembed_sys");
    const std::wstring prog = TempFolder(L"picembed_prog");
    // TempFolder's result ends in a backslash, which is cut off here to pass a plain folder name.
    const CUIString sysFolder(sys.substr(0, sys.size() - 1).c_str());
    const CUIString progFolder(prog.substr(0, prog.size() - 1).c_str());
    EXPECT_FALSE(RegisterPicembedFrom(sysFolder, progFolder)) << "neither folder holds it";

    // Any library under that name is registered (this one has nothing to register).
    const std::wstring mirvo = std::wstring(VELMORA_BIN_DIR) + L"\\mirvo.dll";
    const std::wstring progDll = prog + L"picembed.dll";
    // FALSE lets the copy replace a picembed.dll left by an earlier run, where TRUE would make the
    // call fail.
    ASSERT_TRUE(CopyFileW(mirvo.c_str(), progDll.c_str(), FALSE));
    EXPECT_TRUE(RegisterPicembedFrom(sysFolder, progFolder)) << "the copy beside the program";
    EXPECT_TRUE(RegisterPicembedFrom(L"", progFolder)) << "no system folder";
    const std::wstring sysDll = sys + L"picembed.dll";
    ASSERT_TRUE(CopyFileW(mirvo.c_str(), sysDll.c_str(), FALSE));
    // With the program's copy gone, the next registration can succeed only through the one in the
    // system folder.
    DeleteFileW(progDll.c_str());
    EXPECT_TRUE(RegisterPicembedFrom(sysFolder, progFolder));
    DeleteFileW(sysDll.c_str());
    RemoveDirectoryW(sys.c_str());
    RemoveDirectoryW(prog.c_str());
}

TEST(FirstStart, ServerListPutsTheDefaultFirst)
{
    const CUIString def(L"aps.example");
    std::vector<CUIString> list = MergeServerList({L"aps.example", L" 10.1.1.1 ", L""}, def);
    ASSERT_EQ(2u, list.size());
    EXPECT_STREQ(L"aps.example", list[0]);
    EXPECT_STREQ(L"10.1.1.1", list[1]);

    std::vector<CUIString> nineteen;
    for (int i = 1; i <= 19; ++i)
    {
        CUIString addr;
        addr.Format(L"10.0.0.%d", i);
        nineteen.push_back(addr);
    }
    list = MergeServerList(nineteen, def);
    ASSERT_EQ(19u, list.size());
    EXPECT_STREQ(L"aps.example", list[0]);
    EXPECT_STREQ(L"10.0.0.18", list[18]) << "the last stored address is dropped";
}

TEST(FirstStart, ServerListIsSeededAndWrittenBack)
{
    DataFolder data;
    const std::wstring ini = data.Ini();
    // The call takes no path and reaches this login.ini through the redirected data folder, so the
    // DataFolder object must exist first.
    InitServerList();
    EXPECT_EQ(1, CIniFile::ReadInt(ini.c_str(), L"Server", L"SerCount", 0));
    EXPECT_STREQ(DefaultLoginServer(), CIniFile::ReadText(ini.c_str(), L"Server", L"ServerAddr0", L"", 128));

    CIniFile::WriteInt(ini.c_str(), L"Server", L"SerCount", 3);
    CIniFile::WriteText(ini.c_str(), L"Server", L"ServerAddr0", L"10.2.2.2");
    CIniFile::WriteText(ini.c_str(), L"Server", L"ServerAddr1", DefaultLoginServer());
    CIniFile::WriteText(ini.c_str(), L"Server", L"ServerAddr2", L"");
    InitServerList();
    EXPECT_EQ(2, CIniFile::ReadInt(ini.c_str(), L"Server", L"SerCount", 0));
    EXPECT_STREQ(DefaultLoginServer(), CIniFile::ReadText(ini.c_str(), L"Server", L"ServerAddr0", L"", 128));
    EXPECT_STREQ(L"10.2.2.2", CIniFile::ReadText(ini.c_str(), L"Server", L"ServerAddr1", L"", 128));
}

TEST(FirstStart, OnlyTheTwoStillPicturesAreDeleted)
{
    const std::wstring dir = TempFolder(L"stillpic_test");
    const std::wstring conf = dir + L"Conf\\";
    CreateDirectoryW(conf.c_str(), nullptr);
    const wchar_t* files[] = {L"staticpic_normal.bmp", L"staticpic_avatar.bmp", L"keep.bmp"};
    for (const wchar_t* f : files)
    {
        // The file is opened with no sharing, so its handle has to be closed before anything can
        // delete it.
        HANDLE h = CreateFileW((conf + f).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        CloseHandle(h);
    }
    DeleteConferenceStillPictures(dir.c_str());
    EXPECT_FALSE(PathFileExistsW((conf + files[0]).c_str()));
    EXPECT_FALSE(PathFileExistsW((conf + files[1]).c_str()));
    EXPECT_TRUE(PathFileExistsW((conf + files[2]).c_str()));
    DeleteConferenceStillPictures(dir.c_str());  // nothing left: no harm

    // RemoveDirectoryW removes only empty folders, hence the order: file, Conf, then the outer
    // folder.
    DeleteFileW((conf + files[2]).c_str());
    RemoveDirectoryW(conf.c_str());
    RemoveDirectoryW(dir.c_str());
}

}  // namespace
