/*
 * Tests the path, folder and removal helpers of SetupFiles and the manifest filter that goes with
 * them. The path test and the manifest test work on values alone, while the other two create real
 * folders below a scratch folder and remove them at their end. Between them they set the limits of
 * what setup may delete or expose: what counts as a drive root, what lies inside a folder, who may
 * open a private folder, and which listed files a removal leaves in place. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "SetupFiles.h"
#include "SetupManifest.h"
#include "TestFolder.h"

using namespace SetupFiles;

TEST(SetupFiles, DriveRootsAndInsideTests)
{
    // An empty path and a lone backslash count as roots as well, so a caller that spares drive
    // roots spares a blank path too.
    for (const wchar_t* root : {L"C:", L"C:\\", L"d:/", L"", L"\\"})
        EXPECT_TRUE(IsDriveRoot(root)) << root;
    EXPECT_FALSE(IsDriveRoot(L"C:\\Velmora"));
    // Case is ignored, and a folder counts as inside itself whether or not it ends in a backslash.
    // "C:\AB" begins with the text "C:\A" but is a sibling, so a plain prefix comparison would
    // give the wrong answer.
    EXPECT_TRUE(IsInside(L"C:\\A\\B", L"c:\\a"));
    EXPECT_TRUE(IsInside(L"C:\\A\\", L"C:\\A"));
    EXPECT_FALSE(IsInside(L"C:\\AB", L"C:\\A"));
    EXPECT_FALSE(IsInside(L"C:\\A", L"C:\\A\\B"));
}

TEST(SetupFiles, APrivateFolderAdmitsAdministratorsAndSystemOnly)
{
    const std::wstring base = VelmoraTest::MakeScratchFolder(L"private");
    const std::wstring dir = CreateUniquePrivateFolder(base, L"setup-");
    ASSERT_FALSE(dir.empty());
    // The same base and prefix must give a new folder each time, never one that already exists
    // from an earlier call.
    EXPECT_NE(dir, CreateUniquePrivateFolder(base, L"setup-"));
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    // The list returned in dacl points into the descriptor sd, so sd may be freed only after the
    // loop over the entries.
    ASSERT_EQ(GetNamedSecurityInfoW(WithoutSlash(dir).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, &dacl, nullptr, &sd),
              ERROR_SUCCESS);
    // A null list means that everyone has full access, the opposite of a private folder, and the
    // loop below could not read it.
    ASSERT_NE(dacl, nullptr);
    GetSecurityDescriptorControl(sd, &control, &revision);
    // Wine keeps a folder's rights as its Unix mode: the owner (this
    // administrator) and SYSTEM, whatever was asked for.
    const bool bWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    // The protected flag keeps the parent folder's inheritable entries out. Without it the base
    // folder's rights could be added to this one.
    if (!bWine)
        EXPECT_TRUE(control & SE_DACL_PROTECTED);
    HANDLE hToken = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken);
    // The call writes a TOKEN_USER followed by the SID it points to, so self points into this
    // buffer and is valid only as long as the buffer is.
    BYTE user[256];
    DWORD cbUser = sizeof user;
    GetTokenInformation(hToken, TokenUser, user, cbUser, &cbUser);
    CloseHandle(hToken);
    PSID self = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
    BYTE admins[SECURITY_MAX_SID_SIZE], system[SECURITY_MAX_SID_SIZE];
    DWORD cb = sizeof admins;
    CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &cb);
    // The call before replaced cb with the length it wrote, so it has to be set to the full buffer
    // size again.
    cb = sizeof system;
    CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &cb);
    int nAllowed = 0;
    for (DWORD i = 0; i < dacl->AceCount; ++i)
    {
        ACE_HEADER* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        // Entries of other types, such as those that deny access, are passed over, as the test
        // asks who is let in.
        if (ace->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        // The SID is stored inside the entry itself, and SidStart is its first part, so its
        // address serves as the SID pointer.
        PSID sid = &reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
        LPWSTR psz = nullptr;
        ConvertSidToStringSidW(sid, &psz);
        EXPECT_TRUE(EqualSid(sid, admins) || EqualSid(sid, system) || (bWine && EqualSid(sid, self)))
            << "another SID may open the folder: "
                                                                     << std::string(psz, psz + wcslen(psz));
        LocalFree(psz);
        ++nAllowed;
    }
    // An empty list would pass the loop without a single comparison; this makes sure that entries
    // were really seen.
    EXPECT_GE(nAllowed, 2);
    LocalFree(sd);
    VelmoraTest::RemoveFolderTree(base);
}

TEST(SetupFiles, RemovalByListTakesOnlyListedFilesThenEmptyFolders)
{
    const std::wstring dir = VelmoraTest::MakeScratchFolder(L"removal");
    CreateDirectoryW((dir + L"i18n").c_str(), nullptr);
    CreateDirectoryW((dir + L"Users").c_str(), nullptr);
    CreateDirectoryW((dir + L"empty").c_str(), nullptr);
    for (const wchar_t* f : {L"Velmora.exe", L"i18n\\english.xml", L"mine.txt", L"Users\\keep.db"})
        VelmoraTest::WriteFileBytes(dir + f, "x");
    TSetupManifest m;
    // The list and the disk differ on purpose: mine.txt is on disk but not listed, Users/keep.db
    // is listed but held back by the filter below, and the last path leads out of the folder.
    for (const char* p : {"Velmora.exe", "i18n/english.xml", "Users/keep.db", "../outside.txt"})
        m.vecEntries.push_back({std::string(64, '0'), 1, p});
    VelmoraTest::WriteFileBytes(dir + L"..\\outside.txt", "x");
    // The filter receives the path with backslashes although the manifest stores forward slashes,
    // and true means the file is kept. Files that are held back, or that lie outside, do not count
    // as failures, so 0 is expected.
    const int nFailed =
        RemoveListedFiles(dir, m, [](const std::wstring& rel) { return rel.compare(0, 6, L"Users\\") == 0; }, false);
    EXPECT_EQ(nFailed, 0);
    EXPECT_FALSE(Exists(dir + L"Velmora.exe"));
    EXPECT_FALSE(Exists(dir + L"i18n"));
    // This folder was never in the list. It goes because it is empty, as i18n goes once its one
    // file is removed.
    EXPECT_FALSE(Exists(dir + L"empty"));
    EXPECT_TRUE(Exists(dir + L"mine.txt"));
    EXPECT_TRUE(Exists(dir + L"Users\\keep.db"));
    EXPECT_TRUE(Exists(dir + L"..\\outside.txt"));
    // The file lies beside the scratch folder, so removing that tree would not reach it.
    DeleteFileW((dir + L"..\\outside.txt").c_str());
    VelmoraTest::RemoveFolderTree(dir);
}

TEST(SetupManifest, OnlyTheDataFoldersTreesLeaveTheInstalledManifest)
{
    // The rule matches a whole first part with something after it, ignoring case. "picembed.dll"
    // and "configure/a.ini" only begin with the same letters, "Face/pic/1.gif" has the folder
    // further down, and "pic/" has nothing after the slash, so all of these stay in the manifest.
    const struct
    {
        const char* pszPath;
        bool bData;
    } cases[] = {
        {"pic/default.jpg", true},  {"PIC/default.jpg", true},   {"conf/staticpic.bmp", true},
        {"pic/", false},            {"pic", false},              {"picembed.dll", false},
        {"Face/pic/1.gif", false},  {"configure/a.ini", false},  {"Velmora.exe", false},
    };
    TSetupManifest m;
    m.strVersion = "5.2.0";
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.bData, IsDataFolderPath(c.pszPath)) << c.pszPath;
        m.vecEntries.push_back({std::string(64, '0'), 1, c.pszPath});
    }
    const TSetupManifest kept = WithoutDataFolderPaths(m);
    EXPECT_EQ("5.2.0", kept.strVersion);
    std::vector<std::string> want, got;
    for (const auto& c : cases)
        if (!c.bData)
            want.push_back(c.pszPath);
    for (const TManifestEntry& e : kept.vecEntries)
        got.push_back(e.strPath);
    // Comparing the vectors checks the order as well as the contents.
    EXPECT_EQ(want, got) << "in their order";
}
