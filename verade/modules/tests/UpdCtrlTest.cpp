// The update module over the simulated platform's upgrade server: the check
// request, the answers and the version rule, the description, and the package
// downloaded over HTTP and checked against the announced size and digest.
#include <gtest/gtest.h>

#include <windows.h>
#include <minizip/zip.h>

#include <cstring>
#include <string>
#include <vector>

#include "ITranslator.h"
#include "ModuleTestSupport.h"
#include "VerAde.h"
#include "VerAdeMsg.h"
#include "ZqvMtUpgrade.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"
#include "ZqvSimUpgrade.h"
#include "modules/UpdCtrl.h"

namespace
{
// On a little-endian machine the value lies in memory as 7F 00 50 08, which reads 127, 0, 80, 8.
// It has to match the server address that LoadWorld writes.
const u32 kSusIp = 0x0850007F;   // 127.0.80.8 in network order

// Cuts each character down to one byte, so it is right for ASCII only. It serves to hand paths to
// zipOpen, which takes narrow text, and to compare the narrow copy of the description.
std::string Narrow(const std::wstring& w)
{
    std::string s;
    for (wchar_t c : w)
        s += static_cast<char>(c);
    return s;
}

// Doubles backslashes so that a Windows path survives inside a JSON string: C:\t would otherwise
// be read as containing a tab.
std::string JsonPath(const std::wstring& w)
{
    std::string s;
    for (wchar_t c : w)
    {
        if (c == L'\\')
            s += "\\\\";
        else
            s += static_cast<char>(c);
    }
    return s;
}

// A real ZIP holding one entry, as the update chain receives it.
std::string MakePackage(const std::wstring& path)
{
    // On failure an empty string is returned, which SetUp turns into a failed assertion.
    zipFile z = zipOpen(Narrow(path).c_str(), APPEND_STATUS_CREATE);
    if (!z)
        return std::string();
    std::string body(6000, 'v');
    // Letters in steps of seven through the alphabet, beginning a, h, o, v, c and repeating after
    // 26 bytes.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + (i * 7) % 26);
    zip_fileinfo info = {};
    // Method and level 0 store the entry uncompressed, so the package is a little larger than the
    // 6000 bytes of its content.
    zipOpenNewFileInZip(z, "Velmora.exe", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0);
    zipWriteInFileInZip(z, body.data(), static_cast<unsigned>(body.size()));
    zipCloseFileInZip(z);
    zipClose(z, nullptr);
    // Read back only after zipClose, which writes the ZIP directory at the end; before that the
    // file is incomplete.
    return ReadFileBytes(path);
}

// Runs the update module against a simulated server that offers a real ZIP built for the test. The
// module writes its download to its own fixed package path, so that file is deleted both before
// and after each test.
class UpdCtrlTest : public ::testing::Test
{
protected:
    CTestModuleHost host;
    CUpdCtrl upd;
    std::wstring dir;
    // The bytes of the offered package, kept for comparison with the announced size and the
    // downloaded file.
    std::string package;

    void SetUp() override
    {
        // The description test compares whole English sentences, so the language is fixed here and
        // not left to the machine.
        GetLanPtr()->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
        // A package left by an earlier run would spoil the checks that no file remains after a
        // failed download.
        DeleteFileW(CUpdCtrl::GetPackagePath());
        dir = MakeTempFolder(L"updctrl");
        package = MakePackage(dir + L"package.zip");
        ASSERT_FALSE(package.empty());
        // One step above the version the module reports, 5.2.0.3.0.20181011, so that a plain
        // Check() finds something newer.
        LoadWorld("5.2.0.4.0.20190301", "exact");
        host.upd = &upd;
        AttachModule(&upd);
        ListenToSdk();
    }
    void TearDown() override
    {
        StopListening();
        DetachModules();
        ZqvSim_ResetLogin();
        ZqvSim_Reset();
        DeleteFileW(CUpdCtrl::GetPackagePath());
        // Removes the folder only if it is empty, which is why the package is deleted first.
        RemoveDirectoryW(CUpdCtrl::GetDownloadFolder());
        RemoveFolder(dir);
    }

    // Describes the server to the simulator in a JSON file. Only the package path is escaped;
    // version and mode are pasted in as they are and must not contain quotes or backslashes.
    // Calling it again replaces the offered version, as one test does midway.
    void LoadWorld(const std::string& version, const std::string& mode)
    {
        std::string world = "{\"login\":{\"servers\":{\"sus\":{\"ip\":\"127.0.80.8\"}}},\"upgrade\":{\"version\":\"" +
                            version + "\",\"level\":1,\"description\":\"Faster chats\",\"package\":\"" +
                            JsonPath(dir + L"package.zip") + "\",\"mode\":\"" + mode + "\"}}";
        WriteFileBytes(dir + L"world.json", world);
        ASSERT_EQ(1, ZqvSim_LoadWorld((dir + L"world.json").c_str()));
    }

    void Check(u32 dwIp = kSusIp)
    {
        TZqvSusSvrAddr addr = {};
        addr.dwIp = dwIp;
        upd.CheckUpgrade(&addr);
    }

    // Delivers a version announcement directly, without a check request or the simulated server,
    // so a test can choose text, size and level freely.
    void InjectVersion(const char* pszVersion, u32 dwSize = 1024, u32 dwLevel = 0)
    {
        TZqvUpgradeVersionInfo info = {};
        // The structure is zeroed and the last byte is never written, so a text that is too long
        // is cut but still terminated.
        strncpy(info.achVersion, pszVersion, sizeof(info.achVersion) - 1);
        strcpy(info.achDescription, "Fixes");
        info.dwFileSize = dwSize;
        info.dwLevel = dwLevel;
        // Fills the digest with 64 characters, the length of a SHA-256 in hexadecimal. It belongs
        // to no real package; the tests that download use the server's own announcement.
        memset(info.achSha256, 'a', 64);
        ZqvSim_InjectEvent(EV_ZQVMT_UPGRADE_VERSION_INFO, &info, sizeof(info), nullptr, 0);
    }

    // Finds the latest message with the given id, or null if there is none. The pointer leads into
    // host.sent and must be used before another message is added.
    const TSent* Last(unsigned short wId)
    {
        // The test comes before the decrement, so the unsigned index still visits 0 and an empty
        // list ends the loop at once.
        for (size_t i = host.sent.size(); i-- > 0;)
            if (host.sent[i].wId == wId)
                return &host.sent[i];
        return nullptr;
    }
};

// With a "no new version" message, wParam 1 means the running version is up to date and 0 means
// the check failed.
struct TVersionCase
{
    const char* pszServer;
    unsigned short wExpected;
    WPARAM wParam;
};

class UpdVersionRule : public UpdCtrlTest, public ::testing::WithParamInterface<TVersionCase> {};
}

TEST_P(UpdVersionRule, OnlyANumericallyLaterDottedVersionIsOffered)
{
    // The cases are written relative to this version. If the module's version changes, the test
    // stops here instead of failing in puzzling ways further on.
    ASSERT_STREQ("5.2.0.3.0.20181011", GetVerAdeVersion());
    InjectVersion(GetParam().pszServer);
    // Waits for one message of whatever kind, so a wrong one fails the checks below quickly and
    // does not run into the timeout.
    ASSERT_TRUE(Settle([&] { return host.sent.size() == 1; }));
    EXPECT_EQ(GetParam().wExpected, host.sent[0].wId);
    EXPECT_EQ(GetParam().wParam, host.sent[0].wParam);
    // State 3 stands for a known newer version; after an answer that offers nothing the module is
    // back at 0.
    EXPECT_EQ(GetParam().wExpected == MTC_UI_SUS_NEW_VERSION ? 3 : 0, upd.GetState());
    if (GetParam().wExpected == MTC_UI_SUS_NEW_VERSION)
    {
        TUpgradeInfo info;
        upd.GetUpgradeInfo(&info);
        EXPECT_STREQ(GetParam().pszServer, info.achVersion);
    }
    else
        EXPECT_TRUE(upd.GetDetail().IsEmpty());
}

// Parts are compared as numbers: 5.10 is later than 5.2, although it sorts before it as text.
// Trailing blanks do not count, and a shorter version such as 5.3 is accepted. An empty part or an
// overlong chain of parts is a failed check, not an older version.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdVersionRule,
    ::testing::Values(TVersionCase{"5.2.0.3.0.20181011", MTC_UI_SUS_NO_NEW_VERSION, 1},
                      TVersionCase{"5.2.0.3.0.20181011   ", MTC_UI_SUS_NO_NEW_VERSION, 1},
                      TVersionCase{"5.10.0.0.0.20190101", MTC_UI_SUS_NEW_VERSION, 0},
                      TVersionCase{"5.2.0.3.0.20181012", MTC_UI_SUS_NEW_VERSION, 0},
                      TVersionCase{"5.3", MTC_UI_SUS_NEW_VERSION, 0},
                      TVersionCase{"5.1.9.9.9.20991231", MTC_UI_SUS_NO_NEW_VERSION, 1},
                      // Text that could steer the unpacker's command line is a failed check.
                      TVersionCase{"9.0\" -x \"1", MTC_UI_SUS_NO_NEW_VERSION, 0},
                      TVersionCase{"9..0", MTC_UI_SUS_NO_NEW_VERSION, 0},
                      TVersionCase{"9.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.1",
                                   MTC_UI_SUS_NO_NEW_VERSION, 0}));

TEST_F(UpdCtrlTest, DescriptionCarriesSizeVersionLevelAndText)
{
    // Levels 0 and 1 have a name; for another value such as 3 the line stays in the description
    // with nothing after the colon.
    struct
    {
        u32 dwLevel;
        const wchar_t* pszLevel;
    } cases[] = {{1, L"Suggestion"}, {0, L"Important"}, {3, L""}};
    for (const auto& c : cases)
    {
        // The module is reused from round to round, so the log is emptied to make the count of 1
        // refer to this announcement.
        host.sent.clear();
        // 1572864 divided by 1024 twice is 1.5, shown as 1.50M.
        InjectVersion("5.3.0.0.0.20190101", 1572864, c.dwLevel);
        ASSERT_TRUE(Settle([&] { return host.Count(MTC_UI_SUS_NEW_VERSION) == 1; }));
        std::wstring expected = std::wstring(L"Upgrade pack size: 1.50M\nVersion: 5.3.0.0.0.20190101\nVersion level: ") +
                                c.pszLevel + L"\nVersion description: Fixes\n";
        EXPECT_EQ(expected, std::wstring(upd.GetDetail()));
        EXPECT_EQ(1572864u, upd.GetPackageSize());
        TUpgradeInfo info;
        upd.GetUpgradeInfo(&info);
        // The same text is also offered as narrow characters in the upgrade information.
        EXPECT_EQ(Narrow(expected), std::string(info.achDetail));
    }
}

TEST_F(UpdCtrlTest, CheckAnswersAreToldApartByTheirDetail)
{
    // Code 0 only acknowledges the request: nothing is sent and the module goes to state 2. The
    // code for "nothing newer" is told apart from a failure by wParam 1, and an unknown code such
    // as 77 counts as a failed check.
    struct
    {
        u32 dwCode;
        unsigned short wId;   // 0: nothing sent
        WPARAM wParam;
    } cases[] = {{0, 0, 0},
                 {ZQVMT_ERR_UPGRADE_UNREACHABLE, MTC_UI_SUS_CONNECT_FAIL, 0},
                 {ZQVMT_ERR_UPGRADE_NO_NEWER, MTC_UI_SUS_NO_NEW_VERSION, 1},
                 {ZQVMT_ERR_UPGRADE_TRANSFER, MTC_UI_SUS_NO_NEW_VERSION, 0},
                 {77, MTC_UI_SUS_NO_NEW_VERSION, 0}};
    for (const auto& c : cases)
    {
        host.sent.clear();
        TZqvUpgradeCheckAck ack = {c.dwCode};
        ZqvSim_InjectEvent(EV_ZQVMT_UPGRADE_CHECK_ACK, &ack, sizeof(ack), nullptr, 0);
        ASSERT_TRUE(Settle(nullptr));
        // Keeps pumping for a moment so that a message too many would also be caught, both where
        // none and where exactly one is expected.
        PumpFor(30);
        if (!c.wId)
        {
            EXPECT_TRUE(host.sent.empty());
            EXPECT_EQ(2, upd.GetState());
            continue;
        }
        ASSERT_EQ(1u, host.sent.size()) << c.dwCode;
        EXPECT_EQ(c.wId, host.sent[0].wId);
        EXPECT_EQ(c.wParam, host.sent[0].wParam);
    }
}

TEST_F(UpdCtrlTest, CheckRequestNamesProductNumberAndVersion)
{
    // Set before the check, because the number travels inside the request.
    upd.SetSelfE164("5551234");
    Check();
    TZqvUpgradeCheckReq req = {};
    ASSERT_EQ(452, ZqvSim_GetLastRecord("ZqvMt_MTCheckUpgradeCmd", &req, sizeof(req)));
    EXPECT_EQ(kSusIp, req.tSvr.dwIp);
    EXPECT_STREQ("Velmora", req.tDev.achProduct);
    EXPECT_STREQ("5551234", req.tDev.achE164);
    EXPECT_STREQ("5.2.0.3.0.20181011", req.tDev.achVersion);
    // Still 1 here, because the answer has not been handled yet; it becomes 3 once the newer
    // version has been announced.
    EXPECT_EQ(1, upd.GetState());
    ASSERT_TRUE(Settle([&] { return host.Count(MTC_UI_SUS_NEW_VERSION) == 1; }));
    EXPECT_EQ(3, upd.GetState());
    // The announced size has to be that of the real package file, since the download is later
    // measured against it.
    EXPECT_EQ(package.size(), upd.GetPackageSize());
}

TEST_F(UpdCtrlTest, PlatformRefusesOtherAddressesAndHasNothingNewerForTheSameVersion)
{
    Check(0x0950007F);
    ASSERT_TRUE(Settle([&] { return host.sent.size() == 1; }));
    EXPECT_EQ(MTC_UI_SUS_CONNECT_FAIL, host.sent[0].wId);

    host.sent.clear();
    // Now the server offers exactly the version that is running, which must be answered as up to
    // date, with wParam 1.
    LoadWorld("5.2.0.3.0.20181011", "exact");
    Check();
    ASSERT_TRUE(Settle([&] { return host.sent.size() == 1; }));
    EXPECT_EQ(MTC_UI_SUS_NO_NEW_VERSION, host.sent[0].wId);
    EXPECT_EQ(1u, host.sent[0].wParam);
}

TEST_F(UpdCtrlTest, PackageArrivesOverHttpOnceAndMatchesTheAnnouncement)
{
    upd.LoadUdpateFile();
    EXPECT_EQ(0, CountCalls("ZqvMt_MTStartDownloadUpgradeFileCmd")) << "no download before a newer version is known";
    Check();
    ASSERT_TRUE(Settle([&] { return host.Count(MTC_UI_SUS_NEW_VERSION) == 1; }));
    // The second call arrives while the first download is under way and must not start another;
    // the counts below stay at one.
    upd.LoadUdpateFile();
    upd.LoadUdpateFile();
    EXPECT_EQ(4, upd.GetState());
    // The package really travels over HTTP here, so more time is allowed than for a single event.
    ASSERT_TRUE(Settle([&] { return host.Count(MTC_UI_SUS_DOWNLOAD_DONE) == 1; }, 10000));
    EXPECT_EQ(1, CountCalls("ZqvMt_MTStartDownloadUpgradeFileCmd"));
    EXPECT_EQ(1u, ZqvSim_GetUpgradeDownloadCount());
    EXPECT_GE(host.Count(MTC_UI_SUS_DOWNLOAD_PROGRESS), 1);
    EXPECT_EQ(100u, Last(MTC_UI_SUS_DOWNLOAD_PROGRESS)->wParam);
    EXPECT_EQ(0, host.Count(MTC_UI_SUS_DOWNLOAD_FAIL));
    EXPECT_EQ(package, ReadFileBytes(std::wstring(CUpdCtrl::GetPackagePath())));

    // The announcement outlives the cancel that ends a download, not the next check.
    upd.CancelUpgrade();
    // The check works on an open handle. The file is shared for reading only, so it cannot be
    // changed or deleted while the handle is open, and both checks see the same bytes.
    HANDLE h = CreateFileW(CUpdCtrl::GetPackagePath(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(1, upd.CheckPackageFile(h));
    // Starting a new check drops the old announcement at once, without waiting for the answer. The
    // file is unchanged, so the 0 below can only come from the missing announcement.
    Check();
    EXPECT_EQ(0, upd.CheckPackageFile(h));
    // Closed before the test ends, since TearDown could not delete the package while this handle
    // was open.
    CloseHandle(h);
}

namespace
{
// The parameter is the mode in which the simulated server spoils the package.
class UpdWrongPackage : public UpdCtrlTest, public ::testing::WithParamInterface<const char*> {};
}

TEST_P(UpdWrongPackage, IsDeletedAndReportedAsAFailedDownload)
{
    // Replaces the "exact" mode from SetUp. The announcement still arrives as usual, so the fault
    // can only come to light once the package has been downloaded.
    ASSERT_EQ(1, ZqvSim_SetUpgradeMode(GetParam()));
    Check();
    ASSERT_TRUE(Settle([&] { return host.Count(MTC_UI_SUS_NEW_VERSION) == 1; }));
    upd.LoadUdpateFile();
    ASSERT_TRUE(Settle([&] { return host.Count(MTC_UI_SUS_DOWNLOAD_FAIL) == 1; }, 10000));
    // The code names the failed package check, which sets this apart from a transfer that broke
    // off.
    EXPECT_EQ(static_cast<WPARAM>(VERADE_UPD_ERR_PACKAGE_CHECK), Last(MTC_UI_SUS_DOWNLOAD_FAIL)->wParam);
    EXPECT_EQ(0, host.Count(MTC_UI_SUS_DOWNLOAD_DONE));
    EXPECT_FALSE(FileExists(std::wstring(CUpdCtrl::GetPackagePath())));
}

INSTANTIATE_TEST_SUITE_P(Modes, UpdWrongPackage, ::testing::Values("altered", "short", "long"));

TEST_F(UpdCtrlTest, LinkLostMidwayEndsTheDownloadAndIsSilentWhileIdle)
{
    // With no check or download running, a lost link concerns nobody and must produce no message.
    ZqvSim_InjectEvent(EV_ZQVMT_UPGRADE_DISCONNECT_NTF, nullptr, 0, nullptr, 0);
    ASSERT_TRUE(Settle(nullptr));
    PumpFor(30);
    EXPECT_TRUE(host.sent.empty());

    ASSERT_EQ(1, ZqvSim_SetUpgradeMode("drop"));
    Check();
    ASSERT_TRUE(Settle([&] { return host.Count(MTC_UI_SUS_NEW_VERSION) == 1; }));
    upd.LoadUdpateFile();
    ASSERT_TRUE(Settle([&] { return host.Count(MTC_UI_SUS_DISCONNECTED) == 1; }, 10000));
    // A lost link resets the module completely: state, description and size are gone, and no
    // partial package stays behind. A new check is therefore needed before another download.
    EXPECT_EQ(0, upd.GetState());
    EXPECT_TRUE(upd.GetDetail().IsEmpty());
    EXPECT_EQ(0u, upd.GetPackageSize());
    EXPECT_EQ(0, host.Count(MTC_UI_SUS_DOWNLOAD_DONE));
    EXPECT_FALSE(FileExists(std::wstring(CUpdCtrl::GetPackagePath())));
}

TEST_F(UpdCtrlTest, ErrorTextIsNeverTheModules)
{
    CUIString s(L"kept");
    // Zero, some small values and one with its high byte set: the result is 0 each time, and the
    // caller's string must keep its text.
    for (uint16_t w : {0, 1, 4, 16, 0xFF01})
        EXPECT_EQ(0, upd.GetUpgradeErrorText(w, &s));
    EXPECT_STREQ(L"kept", s);
}
