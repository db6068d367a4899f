// refitterex.exe run for real on a scratch installation with packages the
// tests sign: a good package arrives whole, a refused one changes nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "SetupFiles.h"
#include "UpdateChainFixture.h"
#include "UpdateKey.h"

using namespace UpdateTest;

namespace {

const char kOldVersion[] = "5.2.0.3.0.20181011";
// Goes into the signed manifest. Args spells the same text as its default for -l, so the two must
// change together.
const char kNewVersion[] = "5.2.0.4.0.20190301";

// The run uses whichever language the program finds on the machine, so a refusal may show any of
// the three. They must match the texts in Refuse character for character.
const wchar_t* const kRefusalTexts[] = {
    L"升级包未通过校验，没有做任何更改。维尔莫拉将重新启动。",
    L"The update package did not pass its check. Nothing was changed; Velmora starts again.",
    L"更新パッケージの検証に失敗しました。何も変更されていません。Velmoraを再起動します。",
};

TFiles NewFiles()
{
    return {
        {"Velmora.exe", "the new main program " + std::string(5000, 'v')},
        {"refitter-new.exe", StandInBytes() + "overlay of the new update installer"},
        {"i18n/english.xml", "<lang name=\"english\" version=\"2\"/>"},
        {"systemdir/picembed.dll", "new rich-edit objects"},
    };
}

class UnpackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(DevKey().empty()) << "the build's development key is missing";
        // Counts the tests of this process, so that each gets a folder of its own; the removal
        // below clears what an aborted run left under the same number.
        static int s_n = 0;
        m_strRoot = VelmoraTest::MakeScratchFolder(L"unpacker") + std::to_wstring(++s_n) + L"\\";
        VelmoraTest::RemoveFolderTree(m_strRoot);
        CreateDirectoryW(m_strRoot.c_str(), nullptr);
        // Kept without a trailing backslash, as is the download folder: Args puts a closing quote
        // right after them, and a backslash before it would make it a literal quote.
        m_strInst = m_strRoot + L"inst";
        m_strDownload = m_strRoot + L"dl";
        CreateDirectoryW(m_strInst.c_str(), nullptr);
        CreateDirectoryW(m_strDownload.c_str(), nullptr);
        CreateDirectoryW((m_strInst + L"\\Users").c_str(), nullptr);
        CreateDirectoryW((m_strInst + L"\\Users\\demo1").c_str(), nullptr);
        const std::string standIn = StandInBytes();
        ASSERT_FALSE(standIn.empty());
        VelmoraTest::WriteFileBytes(m_strInst + L"\\refitter.exe", standIn);
        VelmoraTest::WriteFileBytes(m_strInst + L"\\RunVelmora.exe", standIn);
        // Plain text is enough, because the unpacker only asks whether the file exists and starts
        // RunVelmora.exe in preference to it.
        VelmoraTest::WriteFileBytes(m_strInst + L"\\Velmora.exe", "the old main program");
        // User data that a refused package must leave alone; the snapshots cover it.
        VelmoraTest::WriteFileBytes(m_strInst + L"\\Users\\demo1\\config.ini", "[Chat]\r\nFont=1\r\n");
    }
    void TearDown() override { VelmoraTest::RemoveFolderTree(m_strRoot); }

    void PutPackage(const std::string& strBytes)
    {
        VelmoraTest::WriteFileBytes(m_strDownload + L"\\velmora_files.zip", strBytes);
    }
    // The defaults describe the accepted case, an installed version older than the announced one.
    // The current version comes first here, while TRefusal lists the announced one first.
    std::wstring Args(const std::wstring& strCur = L"5.2.0.3.0.20181011",
                      const std::wstring& strLatest = L"5.2.0.4.0.20190301") const
    {
        return L"-i \"" + m_strInst + L"\" -p \"" + m_strDownload + L"\" -c \"" + strCur + L"\" -l \"" + strLatest +
               L"\"";
    }
    TRun Run(const std::wstring& strArgs)
    {
        return RunToEnd(std::wstring(VELMORA_BIN_DIR) + L"\\refitterex.exe", strArgs);
    }
    std::wstring Started() const { return m_strRoot + L"started.txt"; }

    std::wstring m_strRoot, m_strInst, m_strDownload;
};

TEST_F(UnpackerTest, AGoodPackageIsUnpackedAndTheNewUpdateInstallerStarted)
{
    const TFiles files = NewFiles();
    // SignedItems puts the manifest at index 0 and its signature at index 1; the comparisons
    // further down rely on that.
    const auto items = SignedItems(files, kNewVersion);
    PutPackage(SetupTest::MakeZip(items));
    // Taken before the run, so that Since returns only what was logged from here on.
    CLogMark log;
    // Option names in capitals are found as well.
    const TRun run = RunToEnd(std::wstring(VELMORA_BIN_DIR) + L"\\refitterex.exe",
                              L"-I \"" + m_strInst + L"\" -P \"" + m_strDownload +
                                  L"\" -C \"5.2.0.3.0.20181011\" -L \"5.2.0.4.0.20190301\"");
    // A refused package also ends with 0; it is the empty list of boxes below that tells the two
    // apart.
    EXPECT_EQ(0u, run.dwExit);
    EXPECT_TRUE(run.vecBoxes.empty()) << run.vecBoxes.front();

    const std::wstring unpacked = m_strInst + L"\\upd\\velmora_files\\";
    for (const auto& f : files)
    {
        // This one has been moved out of the tree to become refitter.exe and is checked
        // separately.
        if (f.first == "refitter-new.exe")
            continue;
        EXPECT_EQ(f.second, ReadBytes(unpacked + ManifestPathToWindows(f.first))) << f.first;
    }
    // The new update installer took the old one's place in one step.
    EXPECT_EQ(files[1].second, ReadBytes(m_strInst + L"\\refitter.exe"));
    EXPECT_FALSE(SetupFiles::Exists(unpacked + L"refitter-new.exe"));
    EXPECT_EQ(items[0].strBytes, ReadBytes(m_strInst + L"\\upd\\velmora.manifest"));
    EXPECT_EQ(items[1].strBytes, ReadBytes(m_strInst + L"\\upd\\velmora.manifest.sig"));
    EXPECT_FALSE(SetupFiles::Exists(m_strInst + L"\\upd\\unpack"));
    // Nothing is installed yet: that is the update installer's work.
    EXPECT_EQ("the old main program", ReadBytes(m_strInst + L"\\Velmora.exe"));

    // The unpacker does not wait for the program it starts, so the line may arrive after the run
    // has ended.
    const auto lines = StartedLines(Started(), 30000);
    ASSERT_EQ(1u, lines.size());
    // The first token is the program's own quoted path, the rest is what StartRefitter built,
    // including the added -u "1".
    const std::string expected = "refitter.exe|\"" + WideToUtf8(m_strInst) + "\\refitter.exe\" -i \"" +
                                 WideToUtf8(m_strInst) + "\" -p \"" + WideToUtf8(m_strDownload) +
                                 "\" -c \"5.2.0.3.0.20181011\" -l \"5.2.0.4.0.20190301\" -u \"1\"";
    EXPECT_EQ(expected, lines[0]);
    const std::wstring text = log.Since();
    EXPECT_NE(std::wstring::npos, text.find(L"[refitterex][StartRefitter]启动refitter.exe成功.")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"GetCmdValue - strUpdZipDir: " + m_strDownload + L".")) << text;
}

struct TRefusal
{
    const char* pszWhat;
    // A function rather than the bytes, so each package is built only when its case is run.
    std::function<std::string()> make;  // the package's bytes
    const wchar_t* pszLatest;
    const wchar_t* pszCurrent;
    const wchar_t* pszLogged;  // a part of the reason's log line
};

// The item is added after signing, so the manifest stays valid but does not list it. Cases with a
// bad name expect the name as the reason, not the missing listing.
std::vector<SetupTest::TItem> WithItem(std::vector<SetupTest::TItem> items, const SetupTest::TItem& extra)
{
    items.push_back(extra);
    return items;
}

// Works on a copy and touches the first item of that name; an unknown name changes nothing. The
// loop must end after erase, which invalidates the iterator.
std::vector<SetupTest::TItem> Changed(std::vector<SetupTest::TItem> items, const std::string& strName,
                                      const std::string& strBytes, bool bRemove = false)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->strName == strName)
        {
            if (bRemove)
                items.erase(it);
            else
                it->strBytes = strBytes;
            break;
        }
    return items;
}

std::vector<TRefusal> Refusals()
{
    // Builds a new set of items on each call, so one case's change cannot reach another. The cases
    // capture by value because they are called after this function has returned.
    const auto good = [] { return SignedItems(NewFiles(), kNewVersion); };
    const auto zip = [](std::vector<SetupTest::TItem> items) { return SetupTest::MakeZip(items); };
    const wchar_t* l = L"5.2.0.4.0.20190301";
    const wchar_t* c = L"5.2.0.3.0.20181011";
    const wchar_t* kName = L"would leave the folder or name a device or stream";
    // Each case breaks one thing and expects the reason for just that. For example, the shortened
    // Velmora.exe has 7 bytes where the manifest says 5021, so its size is reported and not its
    // digest.
    return {
        {"a parent step", [=] { return zip(WithItem(good(), {"velmora_files/../evil.dll", "x"})); }, l, c, kName},
        {"an absolute name", [=] { return zip(WithItem(good(), {"/velmora_files/evil.dll", "x"})); }, l, c,
         L"lies outside"},
        {"a drive", [=] { return zip(WithItem(good(), {"velmora_files/C:/evil.dll", "x"})); }, l, c, kName},
        {"a UNC name", [=] { return zip(WithItem(good(), {"velmora_files/\\\\server\\share\\evil.dll", "x"})); }, l,
         c, kName},
        {"a device", [=] { return zip(WithItem(good(), {"velmora_files/NUL.dll", "x"})); }, l, c, kName},
        {"a stream", [=] { return zip(WithItem(good(), {"velmora_files/Velmora.exe:hidden", "x"})); }, l, c, kName},
        {"an unlisted entry", [=] { return zip(WithItem(good(), {"velmora_files/extra.dll", "x"})); }, l, c,
         L"is not listed in the manifest"},
        {"a listed file missing", [=] { return zip(Changed(good(), "velmora_files/i18n/english.xml", "", true)); }, l,
         c, L"listed in the manifest is missing"},
        {"an entry cut short", [=] { return zip(Changed(good(), "velmora_files/Velmora.exe", "the new")); }, l, c,
         L"is not the size the manifest says"},
        {"a digest differing",
         [=] {
             // One byte changes, the space after "the", and the length stays the same. The size
             // check therefore passes and only the SHA-256 can tell.
             std::string bytes = NewFiles()[0].second;
             bytes[3] = 'X';
             return zip(Changed(good(), "velmora_files/Velmora.exe", bytes));
         },
         l, c, L"does not match its SHA-256"},
        {"the manifest altered after signing",
         [=] {
             // The announced version of this case is altered to match and is newer than the
             // installed one, so the version checks would pass and the signature alone has to stop
             // it.
             auto items = good();
             std::string& text = items[0].strBytes;
             text.replace(text.find(kNewVersion), strlen(kNewVersion), "5.2.0.5.0.20190301");
             return zip(items);
         },
         L"5.2.0.5.0.20190301", c, L"signature of velmora.manifest does not match"},
        {"another key",
         [=] {
             // The signature is properly made, but with a private key that does not belong to the
             // public key the unpacker uses.
             std::string priv, pub;
             UpdateSignature::MakeKeyPair(priv, pub);
             return zip(SignedItems(NewFiles(), kNewVersion, priv));
         },
         l, c, L"signature of velmora.manifest does not match"},
        {"no signature", [=] { return zip(Changed(good(), kSignatureName, "", true)); }, l, c,
         L"holds no velmora.manifest.sig"},
        {"a version other than announced", [=] { return zip(good()); }, L"5.2.0.4.0.20190302", c,
         L"not the announced 5.2.0.4.0.20190302"},
        {"a version not newer", [=] { return zip(good()); }, l, L"5.2.0.10.0.20180101", L"is not newer than"},
        {"a truncated archive",
         [=] {
             // A zip archive keeps its directory at the end, so the first half alone lacks it.
             const std::string bytes = zip(good());
             return bytes.substr(0, bytes.size() / 2);
         },
         l, c, L"cut short or damaged"},
    };
}

TEST_F(UnpackerTest, ARefusedPackageChangesNothingAndStartsTheProductAgain)
{
    // The cases share one installation, which works because each must leave it as it was.
    for (const TRefusal& r : Refusals())
    {
        SCOPED_TRACE(r.pszWhat);
        PutPackage(r.make());
        DeleteFileW(Started().c_str());
        const auto before = Snapshot(m_strInst + L"\\");
        CLogMark log;
        const TRun run = Run(Args(r.pszCurrent, r.pszLatest));
        EXPECT_EQ(0u, run.dwExit);
        // Stops here on a mismatch, since the next check reads the first box.
        ASSERT_EQ(1u, run.vecBoxes.size());
        EXPECT_NE(std::end(kRefusalTexts), std::find(std::begin(kRefusalTexts), std::end(kRefusalTexts),
                                                      run.vecBoxes[0]))
            << run.vecBoxes[0];
        const std::wstring text = log.Since();
        // Two lines are expected: the exact reason from Unzip, then the general one from wWinMain.
        EXPECT_NE(std::wstring::npos, text.find(r.pszLogged)) << text;
        EXPECT_NE(std::wstring::npos, text.find(L"unzip解压升级包失败")) << text;
        // Equality also means that no upd folder was left behind.
        EXPECT_TRUE(before == Snapshot(m_strInst + L"\\"));
        // Only the product again, through its launcher; the update installer never.
        const auto lines = StartedLines(Started(), 30000);
        ASSERT_EQ(1u, lines.size());
        // Nothing follows the quoted path, as Refuse starts the launcher without arguments.
        EXPECT_EQ("RunVelmora.exe|\"" + WideToUtf8(m_strInst) + "\\RunVelmora.exe\"", lines[0]);
    }
}

TEST_F(UnpackerTest, OptionsAreFoundByNameAndAMissingOneEndsTheProgram)
{
    struct TCase
    {
        const char* pszWhat;
        std::wstring strArgs;
        const wchar_t* pszLogged;
        size_t nBoxes;
    };
    const std::wstring i = L"\"" + m_strInst + L"\"", p = L"\"" + m_strDownload + L"\"";
    // With -i as the last token no value follows, which counts as missing. In the last case "-p"
    // becomes the installation folder while -p itself is still found, so all four options have
    // values; the run then fails on the folder, which explains the one box. "1" and "2" suffice as
    // versions because no case gets as far as comparing them.
    const std::vector<TCase> cases = {
        {"-i the last token", L"-p " + p + L" -c \"1\" -l \"2\" -i", L"获取-i参数strInstallDir失败，直接退出.", 0},
        {"no -p", L"-i " + i + L" -c \"1\" -l \"2\"", L"获取-p参数strUpdateDir失败，直接退出.", 0},
        {"no -c", L"-l \"2\" -p " + p + L" -i " + i, L"获取-c参数strCurVer失败，直接退出.", 0},
        {"no -l", L"-c \"1\" -i " + i + L" -p " + p, L"获取-l参数strLatestVer失败，直接退出.", 0},
        // A value that looks like an option is still the value.
        {"-i followed by -p", L"-i -p " + p + L" -c \"1\" -l \"2\"", L"GetCmdValue - strInstallDir: -p.", 1},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        DeleteFileW(Started().c_str());
        const auto before = Snapshot(m_strInst + L"\\");
        CLogMark log;
        const TRun run = Run(c.strArgs);
        EXPECT_EQ(0u, run.dwExit);
        EXPECT_EQ(c.nBoxes, run.vecBoxes.size());
        const std::wstring text = log.Since();
        EXPECT_NE(std::wstring::npos, text.find(c.pszLogged)) << text;
        // The language is read before the options, so this line appears even when one is missing.
        EXPECT_NE(std::wstring::npos, text.find(L"[refitterex][InitLang]Lang Path: ")) << text;
        EXPECT_TRUE(before == Snapshot(m_strInst + L"\\"));
        // Called without a waiting time, so the file is looked at once. Even the case with a box
        // starts nothing, because its folder "-p" holds no Velmora.exe.
        EXPECT_TRUE(StartedLines(Started()).empty());
    }
}

TEST_F(UnpackerTest, AnUpdateInstallerThatCannotBeReplacedStaysAndIsStarted)
{
    // Held open without delete sharing, as a running program is.
    HANDLE h = CreateFileW((m_strInst + L"\\refitter.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    // The handle must stay open until the run has ended; closed earlier, it would let the
    // replacement succeed.
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    const std::string old = ReadBytes(m_strInst + L"\\refitter.exe");
    PutPackage(SetupTest::MakeZip(SignedItems(NewFiles(), kNewVersion)));
    CLogMark log;
    const TRun run = Run(Args());
    CloseHandle(h);
    EXPECT_TRUE(run.vecBoxes.empty());
    EXPECT_EQ(old, ReadBytes(m_strInst + L"\\refitter.exe"));
    // The failed move leaves the new installer where it was unpacked.
    EXPECT_EQ(NewFiles()[1].second, ReadBytes(m_strInst + L"\\upd\\velmora_files\\refitter-new.exe"));
    const std::wstring text = log.Since();
    EXPECT_NE(std::wstring::npos, text.find(L"[refitterex][RenameRefitter]refitter-new.exe重命名失败")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"获取新版本的refitter.exe失败.")) << text;
    const auto lines = StartedLines(Started(), 30000);
    ASSERT_EQ(1u, lines.size());
    // This is the old program: the name is the same, and the comparison above showed its bytes
    // unchanged.
    EXPECT_EQ(0u, lines[0].find("refitter.exe|")) << lines[0];
}

}  // namespace

namespace {

// The build's packer makes the package the unpacker takes.
TEST_F(UnpackerTest, ThePackersSignedUpdatePackageIsTakenWhole)
{
    // Stands for a build's output folder, laid out as the packer expects it and not as the package
    // will be.
    const std::wstring bin = m_strRoot + L"bin";
    CreateDirectoryW(bin.c_str(), nullptr);
    CreateDirectoryW((bin + L"\\i18n").c_str(), nullptr);
    VelmoraTest::WriteFileBytes(bin + L"\\Velmora.exe", "the new main program");
    VelmoraTest::WriteFileBytes(bin + L"\\refitter.exe", StandInBytes() + "the new update installer");
    VelmoraTest::WriteFileBytes(bin + L"\\i18n\\english.xml", "<english/>");
    VelmoraTest::WriteFileBytes(bin + L"\\picembed.dll", "the rich-edit objects");
    // Entries marked "target" end up at the top of the package tree and those marked "system"
    // below systemdir, as the manifest lookups further down confirm.
    VelmoraTest::WriteFileBytes(m_strRoot + L"payload.list", "target *.exe\ntarget i18n/\nsystem picembed.dll\n");
    // The version must equal the default -l of Args, or the run below would refuse the package.
    // The key is passed as the path of its file.
    const TRun pack = RunToEnd(VELMORA_PACK_EXE, L"update \"" + bin + L"\" \"" + m_strRoot + L"payload.list\" " +
                                                     L"5.2.0.4.0.20190301 \"" + UPDATE_DEV_KEY + L"\" \"" +
                                                     m_strDownload + L"\\velmora_files.zip\"");
    ASSERT_EQ(0u, pack.dwExit);
    const std::string zip = ReadBytes(m_strDownload + L"\\velmora_files.zip");
    TZipCheck check;
    std::wstring why;
    const std::string key = UpdatePublicKey();
    ASSERT_TRUE(CheckZip(zip.data(), zip.size(), "velmora_files", check, why, &key)) << why;
    EXPECT_EQ("5.2.0.4.0.20190301", check.manifest.strVersion);
    for (const char* name : {"Velmora.exe", "refitter-new.exe", "i18n/english.xml", "systemdir/picembed.dll"})
        EXPECT_NE(nullptr, check.manifest.Find(name)) << name;
    // The packer stores refitter.exe as refitter-new.exe, the name RenameRefitter looks for.
    EXPECT_EQ(nullptr, check.manifest.Find("refitter.exe"));
    // Without the signature the same archive is nobody's.
    EXPECT_FALSE(CheckZip(zip.data(), zip.size(), "velmora_files", check, why));

    const TRun run = Run(Args());
    EXPECT_TRUE(run.vecBoxes.empty());
    EXPECT_EQ("the rich-edit objects", ReadBytes(m_strInst + L"\\upd\\velmora_files\\systemdir\\picembed.dll"));
    // Shows the whole way of the renamed file: refitter.exe in the build, refitter-new.exe in the
    // package, refitter.exe again in the installation.
    EXPECT_EQ(StandInBytes() + "the new update installer", ReadBytes(m_strInst + L"\\refitter.exe"));
    const auto lines = StartedLines(Started(), 30000);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].find("refitter.exe|")) << lines[0];
}

}  // namespace
