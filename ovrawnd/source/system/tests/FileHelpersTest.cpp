// Files and folders on a temporary tree: sizes, locks, removal, access,
// shortcuts and the names of a multi-select dialog.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <winioctl.h>

#include <string>
#include <vector>

#include "system/FileHelpers.h"
#include "system/FolderSizeTable.h"

namespace file_helpers_test {

// The running test's name, widened character by character, which is enough because test names are
// plain identifiers. It may only be called while a test runs, as current_test_info() is null
// otherwise.
std::wstring TestName()
{
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return std::wstring(name.begin(), name.end());
}

// Copies the text into a std::wstring, so that gtest can compare and print it. The copy ends at
// the first terminator; a text with terminators inside has to be compared as memory instead.
std::wstring W(const CUIString& s)
{
    return static_cast<const wchar_t*>(s);
}

// Unsigned 64-bit, so that products such as 5 * kGiB are not computed in int, where they would
// overflow.
const ULONGLONG kGiB = 1024ull * 1024 * 1024;

// Gives each test an empty folder of its own under the temporary folder, such as
// vlfilehelpers_1234_LinksAreNotFollowed for process 1234, and takes it away afterwards. The
// helpers take names relative to that folder. Folders are made one level at a time, so a test
// creates parents before children.
class TempTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_root = std::wstring(temp) + L"vlfilehelpers_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                 TestName();
        // Clears what an earlier process with the same id may have left, since CreateDirectoryW
        // fails on a folder that exists.
        RemoveTree(m_root);
        ASSERT_TRUE(CreateDirectoryW(m_root.c_str(), nullptr));
    }
    void TearDown() override
    {
        // The handles have to go first: they were opened without delete sharing, and RemoveTree
        // could not delete their files while they are open.
        for (HANDLE h : m_handles)
            CloseHandle(h);
        RemoveTree(m_root);
    }

    std::wstring Path(const std::wstring& rel) const { return m_root + L"\\" + rel; }
    void MakeDir(const std::wstring& rel) { ASSERT_TRUE(CreateDirectoryW(Path(rel).c_str(), nullptr)) << rel; }
    // Creates a file of the given length without writing data, replacing one of the same name. The
    // attributes are applied last, after the handle is closed. A failed ASSERT here leaves only
    // this helper, not the test that called it.
    void MakeFile(const std::wstring& rel, ULONGLONG size = 3, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        HANDLE h = CreateFileW(Path(rel).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << rel;
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(size);
        // Only the length is set: large files stay sparse on the host.
        ASSERT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(h));
        CloseHandle(h);
        SetFileAttributesW(Path(rel).c_str(), attributes);
    }
    // A handle kept until the end of the test.
    HANDLE Hold(const std::wstring& rel, DWORD access, DWORD share)
    {
        HANDLE h = CreateFileW(Path(rel).c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            m_handles.push_back(h);
        return h;
    }
    // A link to another folder, a junction where the file system has them,
    // else a directory symbolic link.
    bool MakeFolderLink(const std::wstring& rel, const std::wstring& target)
    {
        std::wstring link = Path(rel);
        if (MakeJunction(link, target))
            return true;
        return CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != FALSE;
    }

    // Deletes depth first, as RemoveDirectoryW only takes empty folders. A missing folder is no
    // error: the search finds nothing and the last call simply fails.
    static void RemoveTree(const std::wstring& dir)
    {
        WIN32_FIND_DATAW fd;
        HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &fd);
        if (find != INVALID_HANDLE_VALUE)
        {
            do
            {
                std::wstring name = fd.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                std::wstring path = dir + L"\\" + name;
                // A read-only file cannot be deleted, so the attributes are reset first. The
                // branches below still use those in fd, read before the reset.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                // Only real folders are entered. A folder link is removed as an entry by
                // RemoveDirectoryW, which leaves its target alone; following a link that points
                // back to the root would delete outside the branch or recurse without end.
                if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    RemoveTree(path);
                else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryW(path.c_str());
                else
                    DeleteFileW(path.c_str());
            } while (FindNextFileW(find, &fd));
            FindClose(find);
        }
        RemoveDirectoryW(dir.c_str());
    }

    static bool MakeJunction(const std::wstring& link, const std::wstring& target)
    {
        if (!CreateDirectoryW(link.c_str(), nullptr))
            return false;
        // Backup semantics are needed to open a folder at all, and the reparse flag opens the
        // folder itself rather than something it leads to.
        HANDLE h = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        bool ok = false;
        if (h != INVALID_HANDLE_VALUE)
        {
            std::wstring subst = L"\\??\\" + target;
            const USHORT substBytes = static_cast<USHORT>(subst.size() * sizeof(wchar_t));
            const USHORT printBytes = static_cast<USHORT>(target.size() * sizeof(wchar_t));
            // 8 bytes of record header, 8 bytes for four offsets and lengths, then both names with
            // a 2-byte terminator each. The vector starts zeroed, which supplies the terminators
            // and the reserved field. For the target C:\t the names take 16 and 8 bytes, so the
            // buffer has 44 bytes and the data length written at offset 4 is 36.
            std::vector<BYTE> buffer(8 + 8 + substBytes + 2 + printBytes + 2);
            BYTE* p = buffer.data();
            *reinterpret_cast<DWORD*>(p) = IO_REPARSE_TAG_MOUNT_POINT;
            *reinterpret_cast<USHORT*>(p + 4) = static_cast<USHORT>(buffer.size() - 8);
            // Offsets count in bytes from the start of the name area at p + 16, and lengths leave
            // out the terminator. With C:\t the four values are 0, 16, 18 and 8.
            USHORT* offsets = reinterpret_cast<USHORT*>(p + 8);
            offsets[0] = 0;
            offsets[1] = substBytes;
            offsets[2] = static_cast<USHORT>(substBytes + 2);
            offsets[3] = printBytes;
            memcpy(p + 16, subst.c_str(), substBytes);
            memcpy(p + 16 + substBytes + 2, target.c_str(), printBytes);
            DWORD returned = 0;
            ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                 nullptr, 0, &returned, nullptr) != FALSE;
            CloseHandle(h);
        }
        if (!ok)
            RemoveDirectoryW(link.c_str());
        return ok;
    }

    std::wstring m_root;
    std::vector<HANDLE> m_handles;
};

using FileHelpers = TempTree;

// The size starts at 77 to show that GetPathSize sets it to 0 for a missing path. GetFileSize64
// differs: it leaves the caller's value alone when the path is missing, hence the 9 that survives
// below. A folder's size is the sum of its files, 1000 for sub.
TEST_F(FileHelpers, KindsAndSizesOfPaths)
{
    MakeDir(L"sub");
    MakeFile(L"sub\\a.bin", 1000);
    MakeFile(L"b.bin", 5 * kGiB);
    struct Case { const wchar_t* rel; int kind; int sizeResult; ULONGLONG size; } cases[] = {
        {L"b.bin", PATH_KIND_FILE, 1, 5 * kGiB},  // above 4 GiB: both halves
        {L"sub\\a.bin", PATH_KIND_FILE, 1, 1000},
        {L"sub", PATH_KIND_DIR, 1, 1000},
        {L"missing", PATH_KIND_NONE, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::wstring path = Path(c.rel);
        EXPECT_EQ(c.kind, GetPathKind(path.c_str())) << c.rel;
        ULONGLONG size = 77;
        EXPECT_EQ(c.sizeResult, GetPathSize(path.c_str(), GetPathKind(path.c_str()), size)) << c.rel;
        EXPECT_EQ(c.size, size) << c.rel;
    }
    EXPECT_EQ(PATH_KIND_NONE, GetPathKind(nullptr));
    EXPECT_TRUE(IsDirExist(Path(L"sub").c_str()));
    EXPECT_FALSE(IsDirExist(Path(L"b.bin").c_str()));
    EXPECT_FALSE(IsDirExist(Path(L"missing").c_str()));

    ULONGLONG size = 9;
    EXPECT_EQ(1, GetFileSize64(Path(L"sub").c_str(), size));
    EXPECT_EQ(0u, size) << "a directory has no file size";
    size = 9;
    EXPECT_EQ(0, GetFileSize64(Path(L"missing").c_str(), size));
    EXPECT_EQ(9u, size);
}

TEST_F(FileHelpers, DirectorySizeStopsOnceAboveTwoGiB)
{
    // Four files of 0.75 GiB, 3 GiB in all: the listing stops after the third.
    MakeDir(L"recv");
    for (int i = 0; i < 4; ++i)
        MakeFile(L"recv\\part" + std::to_wstring(i) + L".bin", 3 * kGiB / 4);
    // Two files make 1.5 GiB, not yet above 2 GiB; the third makes 2.25 GiB and ends the listing.
    // The result is therefore a lower bound for large folders, and the checks accept a total
    // between 2 and 3 GiB made of whole files.
    ULONGLONG total = 0;
    ASSERT_EQ(1, GetDirSize(Path(L"recv").c_str(), total));
    EXPECT_GT(total, 2 * kGiB);
    EXPECT_LT(total, 3 * kGiB);
    EXPECT_EQ(0, total % (3 * kGiB / 4)) << "whole files only";

    // The total is added to what the caller had.
    MakeDir(L"small");
    MakeFile(L"small\\x", 10);
    total = 5;
    EXPECT_EQ(1, GetDirSize(Path(L"small").c_str(), total));
    EXPECT_EQ(15u, total);
    total = 0;
    EXPECT_EQ(0, GetDirSize(Path(L"missing").c_str(), total));
}

// The link in tree leads to the test's root, which contains tree itself. The size must stay at the
// 100 bytes of own.bin.
TEST_F(FileHelpers, LinksAreNotFollowed)
{
    MakeDir(L"tree");
    MakeFile(L"tree\\own.bin", 100);
    if (!MakeFolderLink(L"tree\\loop", m_root))
        GTEST_SKIP() << "this file system makes no folder links";
    // A link back up the tree would never end if it were followed.
    ULONGLONG total = 0;
    ASSERT_EQ(1, GetDirSize(Path(L"tree").c_str(), total));
    EXPECT_EQ(100u, total);

    MakeDir(L"outside");
    MakeFile(L"outside\\busy.bin", 1);
    // The held file lies outside tree and can be reached from it only through tree\loop\outside,
    // so a search that reports it has followed the link.
    ASSERT_NE(INVALID_HANDLE_VALUE, Hold(L"outside\\busy.bin", GENERIC_WRITE, 0));
    BOOL found = FALSE;
    CUIString name;
    FindLockedFile(Path(L"tree").c_str(), found, name);
    EXPECT_FALSE(found) << W(name);
}

// Whether a file counts as locked depends on the sharing its holder allows: a holder that shares
// reading does not lock it, one that shares nothing does. A missing file counts as locked too, so
// a true result does not prove that the file exists.
TEST_F(FileHelpers, FilesHeldWithoutReadSharingAreLocked)
{
    MakeFile(L"free.txt");
    MakeFile(L"written.txt");
    MakeFile(L"shared.txt");
    ASSERT_NE(INVALID_HANDLE_VALUE, Hold(L"written.txt", GENERIC_WRITE, 0));
    ASSERT_NE(INVALID_HANDLE_VALUE, Hold(L"shared.txt", GENERIC_READ, FILE_SHARE_READ));
    struct Case { const wchar_t* rel; bool locked; } cases[] = {
        {L"free.txt", false}, {L"written.txt", true}, {L"shared.txt", false}, {L"missing.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.locked, IsFileLocked(Path(c.rel).c_str())) << c.rel;
}

// The same variables serve both calls. The first, with nothing held, must leave found false and
// the name empty; the second must reach the file two levels down.
TEST_F(FileHelpers, FindsTheFirstLockedFileInTheTree)
{
    MakeDir(L"send");
    MakeDir(L"send\\deep");
    MakeFile(L"send\\a.txt");
    MakeFile(L"send\\deep\\busy.doc");
    BOOL found = FALSE;
    CUIString name;
    FindLockedFile(Path(L"send").c_str(), found, name);
    EXPECT_FALSE(found);
    EXPECT_EQ(L"", W(name));

    ASSERT_NE(INVALID_HANDLE_VALUE, Hold(L"send\\deep\\busy.doc", GENERIC_WRITE, 0));
    FindLockedFile(Path(L"send").c_str(), found, name);
    EXPECT_TRUE(found);
    EXPECT_EQ(L"busy.doc", W(name)) << "the name without its folder";
}

// Read-only and hidden files and a read-only folder must not stop the removal. The file in outside
// is read-only as well, and it must outlast both a link inside the deleted tree and a link that is
// itself the path to delete. Where no link can be made, only the plain removal is tested.
TEST_F(FileHelpers, DeleteFolderTreeRemovesReadOnlyFilesButNotWhatALinkReaches)
{
    MakeDir(L"outside");
    MakeFile(L"outside\\keep.txt", 4, FILE_ATTRIBUTE_READONLY);
    MakeDir(L"account");
    MakeDir(L"account\\chat");
    MakeDir(L"account\\chat\\pics");
    MakeFile(L"account\\config.ini", 4, FILE_ATTRIBUTE_READONLY);
    MakeFile(L"account\\chat\\pics\\a.png", 4, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(Path(L"account\\chat").c_str(), FILE_ATTRIBUTE_READONLY);
    const bool linked = MakeFolderLink(L"account\\elsewhere", Path(L"outside"));

    DeleteFolderTree(Path(L"account").c_str());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(Path(L"account").c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(Path(L"outside\\keep.txt").c_str()))
        << "the link's target is left intact";

    // A link named as the folder itself goes, its target stays.
    if (linked)
    {
        ASSERT_TRUE(MakeFolderLink(L"alias", Path(L"outside")));
        DeleteFolderTree(Path(L"alias").c_str());
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(Path(L"alias").c_str()));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(Path(L"outside\\keep.txt").c_str()));
    }
    DeleteFolderTree(CUIString());  // nothing happens
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_root.c_str()));
}

TEST_F(FileHelpers, AccessCheckGrantsOnlyWhatTheFileAllows)
{
    MakeFile(L"open.txt");
    MakeFile(L"readonly.txt");
    // A protected access list that lets everyone read and nothing else.
    PSID everyone = nullptr;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    EXPLICIT_ACCESSW ea = {};
    ea.grfAccessPermissions = FILE_GENERIC_READ;
    ea.grfAccessMode = SET_ACCESS;
    ea.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    ea.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    ea.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    PACL acl = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, SetEntriesInAclW(1, &ea, nullptr, &acl));
    std::wstring readonlyPath = Path(L"readonly.txt");
    // The protected flag keeps out entries inherited from the temporary folder, which could
    // otherwise still grant writing. The result is checked only after the list and the SID are
    // freed, each by the call that matches its allocation.
    DWORD set = SetNamedSecurityInfoW(&readonlyPath[0], SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                      nullptr, acl, nullptr);
    LocalFree(acl);
    FreeSid(everyone);
    ASSERT_EQ(ERROR_SUCCESS, set);
    // Wine keeps no access list of its own: it builds the descriptor from
    // the host's file mode, which the read-only attribute sets.
    SetFileAttributesW(readonlyPath.c_str(), FILE_ATTRIBUTE_READONLY);

    // GENERIC_ALL includes writing, so it is refused on the read-only file although reading alone
    // is granted. A missing file grants nothing.
    struct Case { const wchar_t* rel; DWORD mask; BOOL granted; } cases[] = {
        {L"open.txt", GENERIC_READ, TRUE},
        {L"open.txt", GENERIC_WRITE, TRUE},
        {L"open.txt", GENERIC_READ | GENERIC_WRITE, TRUE},
        {L"readonly.txt", GENERIC_READ, TRUE},
        {L"readonly.txt", GENERIC_WRITE, FALSE},
        {L"readonly.txt", GENERIC_ALL, FALSE},
        {L"missing.txt", GENERIC_READ, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.granted, CanAccessFile(Path(c.rel).c_str(), c.mask)) << c.rel << " " << std::hex << c.mask;
}

TEST_F(FileHelpers, FreeSpaceOfTheTemporaryVolume)
{
    ULONGLONG freeBytes = 0;
    ASSERT_TRUE(GetFreeDiskSpace(m_root.c_str(), freeBytes));
    EXPECT_GT(freeBytes, 0u);
    // A failed query must leave the caller's value as it was, for an unknown volume as for a null
    // path. The test relies on the machine having no drive Q.
    freeBytes = 42;
    EXPECT_FALSE(GetFreeDiskSpace(L"Q:\\no\\such\\volume", freeBytes));
    EXPECT_FALSE(GetFreeDiskSpace(nullptr, freeBytes));
    EXPECT_EQ(42u, freeBytes);
}

// The file transfer's table as a test sets it.
ULONGLONG g_folderSizes[TRecvFolderSource::FOLDER_COUNT];
// These are globals because the folder source takes plain function pointers, which can carry no
// state of their own.
int g_limitMb;
bool g_tableThere;
// Returns false without touching sizes while the table is marked as absent.
bool MeasureTestFolders(ULONGLONG sizes[TRecvFolderSource::FOLDER_COUNT])
{
    if (!g_tableThere)
        return false;
    for (int i = 0; i < TRecvFolderSource::FOLDER_COUNT; ++i)
        sizes[i] = g_folderSizes[i];
    return true;
}
int TestLimitMb() { return g_limitMb; }

TEST(RecvFolderLimit, SumOfTheFourFoldersAgainstTheLimitInMegabytes)
{
    const ULONGLONG MiB = 1024 * 1024;
    // The limit is compared in bytes, and only a larger sum is over. The 5000 MiB row needs 64
    // bits: cut to 32 bits it would be 904 MiB and seem to be below 4096 MiB. Sizes needs as many
    // entries as FOLDER_COUNT, because the memcpy below copies the size of g_folderSizes.
    struct Case { ULONGLONG sizes[4]; int limitMb; bool table; bool over; } cases[] = {
        {{MiB, MiB, MiB, MiB}, 4, true, false},          // equal is not over
        {{MiB, MiB, MiB, MiB + 1}, 4, true, true},
        {{0, 0, 0, 5000 * MiB}, 4096, true, true},        // past 32 bits of bytes
        {{0, 0, 0, 0}, 0, true, false},
        {{1, 0, 0, 0}, 0, true, true},
        {{9 * MiB, 0, 0, 0}, -1, true, false},           // a negative limit limits nothing
        {{9 * MiB, 9 * MiB, 0, 0}, 1, false, false},     // no table: nothing to compare
    };
    SetRecvFolderSource({MeasureTestFolders, TestLimitMb});
    for (const Case& c : cases)
    {
        memcpy(g_folderSizes, c.sizes, sizeof(g_folderSizes));
        g_limitMb = c.limitMb;
        g_tableThere = c.table;
        EXPECT_EQ(c.over, IsRecvFolderOverLimit()) << c.limitMb << " " << c.sizes[0];
    }
    // The source outlives this test, so the null pointers also keep later tests from measuring
    // through these globals.
    SetRecvFolderSource({nullptr, nullptr});
    EXPECT_FALSE(IsRecvFolderOverLimit()) << "without the middleware's settings no folder is measured";
}

TEST(FolderSizeTable, SizeTextsStepUpByThousandTwentyFourAndStopAtTerabytes)
{
    const uint64_t TiB = 1024ull * kGiB;
    // The unit is chosen before rounding: 1048575 bytes are 1023.999 KB, still below the step to
    // MB, and print as 1024.0KB. TB is the last unit, so 2^64 - 1 bytes divided by 2^40 round to
    // 16777216.0TB.
    struct Case { uint64_t bytes; const wchar_t* text; } cases[] = {
        {0, L"0.0B"},
        {1023, L"1023.0B"},
        {1024, L"1.0KB"},
        {1536, L"1.5KB"},
        {1048575, L"1024.0KB"},
        {1048576, L"1.0MB"},
        {2 * kGiB, L"2.0GB"},             // past 31 bits
        {1024 * TiB, L"1024.0TB"},
        {~0ull, L"16777216.0TB"},          // longer than the table's 11 characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.text), W(CFolderSizeTable::FormatSize(c.bytes))) << c.bytes;
}

// The four folders the login measures, under the test's tree.
class FolderSizeCheck : public TempTree
{
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        for (const wchar_t* name : {L"recv", L"pic", L"record", L"log"})
            MakeDir(name);
    }
    // The order of the paths is the order of the table's indices, recv, pic, record and log, and
    // the expected arrays in the tests follow it.
    CFolderSizeTable Table(int limitMb)
    {
        const CUIString folders[CFolderSizeTable::FOLDER_COUNT] = {Path(L"recv").c_str(), Path(L"pic").c_str(),
                                                                   Path(L"record").c_str(), Path(L"log").c_str()};
        return CFolderSizeTable(folders, limitMb);
    }
    // Builds a new table for each question, so files created or removed since the last one are
    // taken into account.
    bool Over(int limitMb) { return Table(limitMb).IsOverLimit(); }
};

TEST_F(FolderSizeCheck, ExactlyTheLimitIsNotOverAndOneByteMoreIs)
{
    const ULONGLONG MiB = 1024 * 1024;
    MakeDir(L"recv\\from demo2");
    MakeFile(L"recv\\from demo2\\a.bin", MiB / 2);
    MakeFile(L"recv\\b.bin", MiB / 4);
    MakeFile(L"pic\\c.png", MiB / 4 - 10);
    MakeFile(L"log\\d.log", 10);
    // The sizes add up to exactly 1 MiB: 3/4 MiB in recv, 1/4 MiB less 10 bytes in pic and 10
    // bytes in log. Files in subfolders count, the subfolder itself does not, hence 2 for recv.
    // The 262134 bytes of pic are 255.99 KB and show as 256.0KB.
    CFolderSizeTable table = Table(1);
    EXPECT_FALSE(table.IsOverLimit());
    const int counts[] = {2, 1, 0, 1};
    const ULONGLONG sizes[] = {3 * MiB / 4, MiB / 4 - 10, 0, 10};
    const wchar_t* texts[] = {L"768.0KB", L"256.0KB", L"0.0B", L"10.0B"};
    for (int i = 0; i < CFolderSizeTable::FOLDER_COUNT; ++i)
    {
        EXPECT_EQ(counts[i], table.GetEntry(i).nCount) << i;
        EXPECT_EQ(sizes[i], table.GetEntry(i).ullSize) << i;
        EXPECT_STREQ(texts[i], table.GetEntry(i).szSize) << i;
    }
    MakeFile(L"record\\e.vrec", 1);
    EXPECT_TRUE(Over(1));
    EXPECT_FALSE(Over(2));
}

TEST_F(FolderSizeCheck, LimitZeroMissingFoldersAndLargeFiles)
{
    EXPECT_FALSE(Over(0)) << "nothing stored is never over";
    MakeFile(L"pic\\one.png", 1);
    EXPECT_TRUE(Over(0)) << "a limit of 0 makes any file too much";

    // Sizes past 4 GiB are read whole and never turn negative.
    MakeFile(L"record\\long.vrec", 5 * kGiB);
    // With the one byte in pic the sum is 5 GiB + 1, just over 5120 MB and below 5121 MB.
    EXPECT_TRUE(Over(5 * 1024));
    EXPECT_FALSE(Over(5 * 1024 + 1));
    EXPECT_FALSE(Over(-1)) << "a negative setting read unsigned is past any disk";

    RemoveTree(Path(L"record"));
    RemoveTree(Path(L"pic"));
    // recv and log still exist but are empty, so even a limit of 0 is not exceeded.
    CFolderSizeTable table = Table(0);
    EXPECT_FALSE(table.IsOverLimit()) << "missing folders count as empty";
    EXPECT_EQ(0, table.GetEntry(CFolderSizeTable::FOLDER_PIC).nCount);
    EXPECT_STREQ(L"0.0B", table.GetEntry(CFolderSizeTable::FOLDER_RECORD).szSize);
    uint64_t ullSize = 7;
    // An empty path finds no files and leaves the caller's size unchanged.
    EXPECT_EQ(0, CFolderSizeTable::CountFolder(CUIString(), ullSize));
    EXPECT_EQ(7u, ullSize);
}

// A count of 1 shows that the link is not counted as a file either, and that own.bin is not met
// again through it.
TEST_F(FolderSizeCheck, ALinkBackUpTheTreeIsNotFollowed)
{
    MakeFile(L"recv\\own.bin", 100);
    if (!MakeFolderLink(L"recv\\loop", m_root))
        GTEST_SKIP() << "this file system makes no folder links";
    uint64_t ullSize = 0;
    EXPECT_EQ(1, CFolderSizeTable::CountFolder(Path(L"recv").c_str(), ullSize));
    EXPECT_EQ(100u, ullSize);
    EXPECT_FALSE(Over(1));
}

// Adds COM to the temporary tree, since the shell link object cannot be created without it. It is
// set up after the tree and closed before the tree is removed.
class Shortcuts : public TempTree
{
protected:
    void SetUp() override
    {
        TempTree::SetUp();
        m_com = CoInitialize(nullptr);
    }
    void TearDown() override
    {
        // S_FALSE, meaning that COM was already initialised on this thread, is a success as well
        // and needs its own CoUninitialize.
        if (SUCCEEDED(m_com))
            CoUninitialize();
        TempTree::TearDown();
    }
    // Saves a shortcut through the shell link's IPersistFile interface. With null args no
    // arguments are set. Both interfaces hold a reference and are released separately.
    void MakeShortcut(const std::wstring& rel, const std::wstring& target, const wchar_t* args)
    {
        IShellLinkW* link = nullptr;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                         reinterpret_cast<void**>(&link)));
        link->SetPath(target.c_str());
        if (args)
            link->SetArguments(args);
        IPersistFile* file = nullptr;
        ASSERT_EQ(S_OK, link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
        EXPECT_EQ(S_OK, file->Save(Path(rel).c_str(), TRUE));
        file->Release();
        link->Release();
    }
    HRESULT m_com = E_FAIL;
};

TEST_F(Shortcuts, ResolveGivesTargetSpaceArguments)
{
    MakeFile(L"target.exe");
    std::wstring target = Path(L"target.exe");
    MakeShortcut(L"with.lnk", target, L"-Restart 2");
    MakeShortcut(L"without.lnk", target, nullptr);
    // The space after the target is there even when the shortcut has no arguments. The WITH.LNK
    // row shows that the extension is recognised in either case; if it were added again, the file
    // would not be found. An empty result stands for failure.
    struct Case { std::wstring asked; std::wstring result; } cases[] = {
        {Path(L"with.lnk"), target + L" -Restart 2"},
        {Path(L"without.lnk"), target + L" "},
        {Path(L"without"), target + L" "},       // ".lnk" is added
        {Path(L"WITH.LNK"), target + L" -Restart 2"},
        {Path(L"missing.lnk"), L""},
        {Path(L"target.exe"), L""},             // not a shortcut
    };
    for (const Case& c : cases)
    {
        std::wstring got = W(ResolveShortcut(c.asked.c_str()));
        // Compared without regard to case, because the path that comes back may differ in case
        // from the one that was stored.
        EXPECT_EQ(0, _wcsicmp(c.result.c_str(), got.c_str())) << c.asked << " -> " << got;
    }
}

TEST(FileDialogNames, NextPathNameOverDialogBuffers)
{
    struct Case
    {
        const wchar_t* buffer;
        size_t length;  // the buffer holds terminators
        DWORD flags;
        std::vector<std::wstring> names;
    };
// Fills the buffer and length members together. The length comes from sizeof, as the texts contain
// terminators at which wcslen would stop, and it includes the literal's own final one. In these
// literals a name after \0 must not begin with a digit from 0 to 7, which would become part of the
// octal escape.
#define BUF(s) s, sizeof(s) / sizeof(wchar_t)
    const Case cases[] = {
        {BUF(L"C:\\pics\\one.png\0"), OFN_EXPLORER, {L"C:\\pics\\one.png"}},
        {BUF(L"C:\\pics\\one.png\0\0"), OFN_EXPLORER | OFN_ALLOWMULTISELECT, {L"C:\\pics\\one.png"}},
        {BUF(L"C:\\pics\0a.png\0b.jpg\0c.gif\0\0"), OFN_EXPLORER | OFN_ALLOWMULTISELECT,
         {L"C:\\pics\\a.png", L"C:\\pics\\b.jpg", L"C:\\pics\\c.gif"}},
        {BUF(L"C:\\\0a.png\0b.png\0\0"), OFN_EXPLORER | OFN_ALLOWMULTISELECT, {L"C:\\a.png", L"C:\\b.png"}},
        {BUF(L"D:/x/\0a.png\0b.png\0\0"), OFN_EXPLORER | OFN_ALLOWMULTISELECT, {L"D:/x/a.png", L"D:/x/b.png"}},
        // Without the multi-select flag the buffer is one path, blanks and all.
        {BUF(L"C:\\my pics\\a b.png\0"), OFN_EXPLORER, {L"C:\\my pics\\a b.png"}},
        {BUF(L"C:\\old a.bmp b.bmp\0"), OFN_ALLOWMULTISELECT, {L"C:\\old\\a.bmp", L"C:\\old\\b.bmp"}},
        {BUF(L"C:\\old\\a.bmp\0"), OFN_ALLOWMULTISELECT, {L"C:\\old\\a.bmp"}},
    };
#undef BUF
    for (const Case& c : cases)
    {
        // A writable copy, because lpstrFile is not const.
        std::vector<wchar_t> buffer(c.buffer, c.buffer + c.length);
        OPENFILENAMEW ofn = {};
        ofn.lStructSize = sizeof(ofn);
        ofn.lpstrFile = buffer.data();
        ofn.nMaxFile = static_cast<DWORD>(buffer.size());
        ofn.Flags = c.flags;
        std::vector<std::wstring> got;
        const wchar_t* pos = ofn.lpstrFile;
        // GetNextPathName moves pos on and sets it to null after the last name. The bound of 10
        // ends the loop if that never happens, and the comparison then fails instead of the test
        // hanging.
        while (pos && got.size() < 10)
            got.push_back(W(GetNextPathName(pos, ofn)));
        EXPECT_EQ(c.names, got) << c.buffer;
    }
}

TEST(FileDialogNames, BarsBecomeTerminatorsInPlace)
{
    CUIString filter(L"jpeg file(*.jpg)|*.jpg||");
    const int length = filter.GetLength();
    ReplaceBarWithNull(filter);
    // The length stays at 24 although the text now contains terminators. The two bars at the end
    // become the double terminator that closes a dialog's filter list.
    ASSERT_EQ(length, filter.GetLength());
    const wchar_t expected[] = L"jpeg file(*.jpg)\0*.jpg\0\0";
    // Compared as memory, since a string comparison would stop at the first terminator, after 16
    // characters.
    EXPECT_EQ(0, memcmp(expected, static_cast<const wchar_t*>(filter), length * sizeof(wchar_t)));
}

}  // namespace file_helpers_test
