/*
 * Builds zip archives with the fixture helpers and feeds them to CheckZip and ExtractZip, to hold
 * both to one contract: a payload that matches its manifest comes out byte for byte, and a faulty
 * one is refused with an error and no file left behind. The refusals run from a table in which
 * each case alters one sound list of items, so a new fault needs one more row. Further tests cut
 * the archive short, damage its compressed bytes or put a file in the target first. Tests that
 * write to disk work below a scratch folder that the fixture makes and removes. The last test
 * checks the name rule by itself.
 */
#include <gtest/gtest.h>

#include "CheckedZip.h"
#include "SetupFiles.h"
#include "TestFolder.h"
#include "ZipFixture.h"

using namespace SetupTest;

namespace {

// The first file is 70,003 bytes, more than 64 KiB, so code that works through a smaller buffer
// has to go round more than once. The bytes after the long run of x show whether the tail arrives.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"Velmora.exe", std::string(70000, 'x') + "end"},
    {"i18n/english.xml", "<lang name=\"english\"/>"},
    {"res/Install.ini", "[Servers]\r\n"},
};

// Looks for a file at any depth; folders alone do not count. The path must end in a backslash,
// because the pattern and the child names are appended directly. A folder that cannot be listed,
// such as one that was never made, gives false, so a refusal may leave either no folder or empty
// ones.
bool FolderHoldsFiles(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool bAny = false;
    do
    {
        const std::wstring name = fd.cFileName;
        // Without this skip the recursion would enter the same folder again through "." and climb
        // out of it through "..".
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            bAny = bAny || FolderHoldsFiles(dir + name + L"\\");
        else
            bAny = true;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return bAny;
}

// One row of the refusal table. The label goes into the trace of a failing check, and the items
// are the archive's entries in the order they are stored.
struct TBadCase
{
    const char* pszWhat;
    std::vector<TItem> items;
    const wchar_t* pszNamed;  // what the refusal must name
};

// The list is taken by value, so the caller's sound list stays as it was for the next row.
std::vector<TItem> With(std::vector<TItem> items, const TItem& extra)
{
    items.push_back(extra);
    return items;
}

// Changes the stored bytes of one entry and leaves the manifest as it was, so the two disagree.
// Given the manifest's own name, it swaps the manifest instead.
std::vector<TItem> Replaced(std::vector<TItem> items, const std::string& name, const std::string& bytes)
{
    for (TItem& i : items)
        if (i.strName == name)
            i.strBytes = bytes;
    return items;
}

// Drops an entry that the manifest still lists, or the manifest itself when given that name.
std::vector<TItem> Without(std::vector<TItem> items, const std::string& name)
{
    std::vector<TItem> out;
    for (TItem& i : items)
        if (i.strName != name)
            out.push_back(i);
    return out;
}

std::vector<TBadCase> BadCases()
{
    const std::vector<TItem> good = PayloadItems(kFiles);
    // The two rows for Install.ini separate the size check from the digest check. The listed bytes
    // are 11 long; adding "X=1" and a line end makes 16, so the size differs. "[Sarvers]" with its
    // line end is again 11, so the size agrees and the digest has to catch it.
    return {
        {"a parent step", With(good, {"targetdir/../evil.dll", "x"}), L"targetdir/../evil.dll"},
        {"a parent step at the end", With(good, {"targetdir/res/..", "x"}), L"targetdir/res/.."},
        {"an absolute name", With(good, {"/windows/evil.dll", "x"}), L"/windows/evil.dll"},
        {"a drive", With(good, {"targetdir/C:/evil.dll", "x"}), L"targetdir/C:/evil.dll"},
        {"a drive at the top", With(good, {"C:/evil.dll", "x"}), L"C:/evil.dll"},
        {"a UNC name", With(good, {"//server/share/evil.dll", "x"}), L"//server/share/evil.dll"},
        {"an empty part", With(good, {"targetdir//evil.dll", "x"}), L"targetdir//evil.dll"},
        {"backslashes", With(good, {"targetdir\\..\\evil.dll", "x"}), L"targetdir\\..\\evil.dll"},
        {"a device name", With(good, {"targetdir/CON", "x"}), L"targetdir/CON"},
        {"a device name with an extension", With(good, {"targetdir/res/aux.ini", "x"}), L"targetdir/res/aux.ini"},
        {"a port device", With(good, {"targetdir/com1.txt", "x"}), L"targetdir/com1.txt"},
        {"a stream", With(good, {"targetdir/Velmora.exe:evil", "x"}), L"targetdir/Velmora.exe:evil"},
        {"a trailing dot", With(good, {"targetdir/Velmora.exe.", "x"}), L"targetdir/Velmora.exe."},
        {"an unlisted entry", With(good, {"targetdir/extra.dll", "x"}), L"targetdir/extra.dll"},
        {"an entry listed twice", With(good, {"targetdir/Velmora.exe", kFiles[0].second}), L"targetdir/Velmora.exe"},
        {"a listed file missing", Without(good, "targetdir/i18n/english.xml"), L"targetdir/i18n/english.xml"},
        {"a size differing", Replaced(good, "targetdir/res/Install.ini", "[Servers]\r\nX=1\r\n"),
         L"targetdir/res/Install.ini"},
        {"a digest differing", Replaced(good, "targetdir/res/Install.ini", "[Sarvers]\r\n"), L"targetdir/res/Install.ini"},
        {"no manifest", Without(good, kManifestName), L"velmora.manifest"},
        {"a manifest naming a parent step",
         Replaced(good, kManifestName, ManifestOf({{"../evil.dll", "x"}})), L"../evil.dll"},
    };
}

// The test framework makes a new fixture object for each test, so no test sees another's files.
// The tests append names straight to m_dir, which therefore has to end in a backslash.
class CheckedZipTest : public ::testing::Test
{
protected:
    void SetUp() override { m_dir = VelmoraTest::MakeScratchFolder(L"checkedzip"); }
    void TearDown() override { VelmoraTest::RemoveFolderTree(m_dir); }
    std::wstring m_dir;
};

}  // namespace

TEST_F(CheckedZipTest, AGoodPayloadExtractsByteEqual)
{
    const std::string zip = MakePayload(kFiles);
    TZipCheck check;
    std::wstring error;
    // Stops the test here on failure, since the reads below would only repeat the same fault for
    // each file.
    ASSERT_TRUE(ExtractZip(zip.data(), zip.size(), "targetdir", m_dir + L"out", check, error)) << std::string(error.begin(), error.end());
    // The archive holds five entries: the manifest, the top folder and three files. The count
    // covers the files alone.
    EXPECT_EQ(check.nFiles, 3u);
    EXPECT_EQ(check.manifest.strVersion, "5.2.0.3.0.20181011");
    for (const auto& f : kFiles)
    {
        std::string back;
        ASSERT_TRUE(ReadWholeFile(m_dir + L"out\\targetdir\\" + ManifestPathToWindows(f.first), back)) << f.first;
        EXPECT_EQ(back, f.second) << f.first;
    }
    // The manifest stays out of the tree.
    EXPECT_FALSE(SetupFiles::Exists(m_dir + L"out\\targetdir\\velmora.manifest"));
}

// Runs each row through the check alone and then through extraction, because extraction must
// refuse by itself and not rely on the caller having checked first.
TEST_F(CheckedZipTest, RefusesEveryFaultNamingTheEntryAndWritesNothing)
{
    for (const TBadCase& c : BadCases())
    {
        SCOPED_TRACE(c.pszWhat);
        const std::string zip = MakeZip(c.items);
        TZipCheck check;
        std::wstring error;
        EXPECT_FALSE(CheckZip(zip.data(), zip.size(), "targetdir", check, error));
        EXPECT_NE(error.find(c.pszNamed), std::wstring::npos) << std::string(error.begin(), error.end());
        const std::wstring out = m_dir + L"out\\";
        // Cleared so that the text left by CheckZip is not carried into the second call.
        error.clear();
        EXPECT_FALSE(ExtractZip(zip.data(), zip.size(), "targetdir", out, check, error));
        EXPECT_FALSE(FolderHoldsFiles(out));
        // Nothing beside the fresh folder either.
        EXPECT_FALSE(SetupFiles::Exists(m_dir + L"evil.dll"));
        // This is where "targetdir/../evil.dll" would land if the parent step were followed from
        // out\targetdir. The line before looks one level higher, where "../evil.dll" would land
        // from out.
        EXPECT_FALSE(SetupFiles::Exists(m_dir + L"out\\evil.dll"));
        // The next row uses the same folder name and must not meet anything left by this one.
        VelmoraTest::RemoveFolderTree(out);
    }
}

TEST_F(CheckedZipTest, RefusesATruncatedOrEmptyArchive)
{
    const std::string zip = MakePayload(kFiles);
    // The cuts leave nothing at all, 30 bytes, half the archive, and all but the last 10 bytes.
    // The last cut falls inside the 22-byte record that ends a zip without a comment, so the
    // entries are whole but the directory's end is not.
    for (size_t keep : {size_t(0), size_t(30), zip.size() / 2, zip.size() - 10})
    {
        SCOPED_TRACE(keep);
        const std::string cut = zip.substr(0, keep);
        TZipCheck check;
        std::wstring error;
        EXPECT_FALSE(ExtractZip(cut.data(), cut.size(), "targetdir", m_dir + L"out", check, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(FolderHoldsFiles(m_dir + L"out\\"));
    }
}

TEST_F(CheckedZipTest, RefusesAnEntryWhoseBytesAreDamagedInsideTheArchive)
{
    // Noise barely compresses, so the deflated entry stays near 200,000 bytes and an offset of
    // 50,000 falls well inside it. A run of equal bytes would shrink to far less than that. The
    // fixed seed gives the same bytes on every run, and the unsigned product wraps round by
    // definition.
    std::string noise(200000, '\0');
    unsigned v = 12345;
    for (char& c : noise)
        c = static_cast<char>((v = v * 1103515245 + 12345) >> 16);
    std::string zip = MakePayload({{"big.bin", noise}});
    // Flip bytes in the middle of the deflated data: the entry fails to inflate or its CRC.
    const size_t at = zip.find("targetdir/big.bin") + 50000;
    zip[at] ^= 0x55;
    zip[at + 1] ^= 0x55;
    TZipCheck check;
    std::wstring error;
    EXPECT_FALSE(CheckZip(zip.data(), zip.size(), "targetdir", check, error));
    EXPECT_NE(error.find(L"targetdir/big.bin"), std::wstring::npos) << std::string(error.begin(), error.end());
}

TEST_F(CheckedZipTest, WillNotUnpackIntoAFolderThatHoldsFiles)
{
    CreateDirectoryW((m_dir + L"out").c_str(), nullptr);
    // Made in two calls because CreateDirectoryW creates one level at a time.
    CreateDirectoryW((m_dir + L"out\\targetdir").c_str(), nullptr);
    VelmoraTest::WriteFileBytes(m_dir + L"out\\targetdir\\Velmora.exe", "planted");
    const std::string zip = MakePayload(kFiles);
    TZipCheck check;
    std::wstring error;
    EXPECT_FALSE(ExtractZip(zip.data(), zip.size(), "targetdir", m_dir + L"out", check, error));
    std::string back;
    ReadWholeFile(m_dir + L"out\\targetdir\\Velmora.exe", back);
    // The planted file has the name of a payload file, so this shows that the refusal came before
    // that file was replaced.
    EXPECT_EQ(back, "planted");
}

TEST(SafeNames, AcceptsPlainRelativeNamesOnly)
{
    // A space inside a name is allowed; the list below refuses one at the end.
    for (const char* good : {"Velmora.exe", "i18n/english.xml", "Face/0.gif", "res/resource.ini", "a b/c.d"})
        EXPECT_TRUE(IsSafeRelativeName(good)) << good;
    // Device names are refused in either case, with an extension, and in a later part, as in
    // "a/con.x". A name ending in a slash is refused too, so a folder's name does not pass as a
    // file's.
    for (const char* bad : {"", "..", ".", "a/../b", "/a", "a/", "C:x", "a\\b", "nul", "NUL.txt", "lpt9", "a/con.x",
                            "a:b", "a.", "a ", "a\x01", "a*b", "a?b", "a|b", "a\"b", "a<b"})
        EXPECT_FALSE(IsSafeRelativeName(bad)) << bad;
}
