// The network-management module over the simulated platform: bandwidth
// results and the 768 fallback, the NMS's notices handed on, and log
// package requests answered by one packer run at a time.
#include <gtest/gtest.h>

#include <windows.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ModuleTestSupport.h"
#include "ZqvMtAgent.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"
#include "ZqvSimServices.h"
#include "modules/MtcNMS.h"
#include "system/DataDir.h"

namespace
{
class MtcNMSTest : public ::testing::Test
{
protected:
    CTestModuleHost host;
    CMtcNMS nms;

    void SetUp() override
    {
        ZqvSim_Reset();
        ZqvSim_ResetLogin();
        host.nms = &nms;
        AttachModule(&nms);
        ListenToSdk();
    }
    void TearDown() override
    {
        // Listening stops first, so events still on their way are delivered while nms is attached.
        StopListening();
        DetachModules();
        ZqvSim_ResetLogin();
        ZqvSim_Reset();
    }
};

struct TBandwidthCase
{
    u32 dwType;
    int bAuto;
    int nExpectedRate;   // 0: left alone
};

class BandwidthResult : public MtcNMSTest, public ::testing::WithParamInterface<TBandwidthCase> {};
}

// Runs one injected result through the module and checks the kept copy, the message about it and
// the rates set on the host.
TEST_P(BandwidthResult, IsKeptReportedAndFallsBackOnlyWhenAutomaticDetectionFailed)
{
    EXPECT_EQ(0, nms.IsBandwidthDetectOk());
    const TZqvBandwidthResult* p = nms.GetBandwidthDetectResult();
    // The OR is zero only when all three fields are zero.
    EXPECT_EQ(0u, p->dwType | p->dwUpRate | p->dwDownRate);

    host.autoBandwidth = GetParam().bAuto;
    // The values after the type all differ, so the memcmp below would notice fields swapped or
    // dropped.
    TZqvBandwidthResult r = {GetParam().dwType, 64, 7, 8192, 9};
    ASSERT_EQ(1, ZqvSim_InjectEvent(EV_ZQVMT_BANDWIDTH_CHECK_RESULT, &r, sizeof(r), nullptr, 0));
    ASSERT_TRUE(Settle([&] { return host.Count(12367) == 1; }));
    EXPECT_EQ(GetParam().dwType == 0 ? 1 : 0, nms.IsBandwidthDetectOk());
    EXPECT_EQ(0, memcmp(&r, nms.GetBandwidthDetectResult(), sizeof(r)));
    // The message points at the module's own kept result and not at the event's body, so it can
    // still be read after the event.
    EXPECT_EQ(reinterpret_cast<WPARAM>(nms.GetBandwidthDetectResult()), host.sent.back().wParam);
    // Both host values start at 0, so an expected 0 means the module left them alone.
    EXPECT_EQ(GetParam().nExpectedRate, host.bandwidth);
    EXPECT_EQ(GetParam().nExpectedRate, host.callRate);
}

// The four combinations of result type and automatic detection. Only a non-zero type with
// detection on sets 768; a failure with detection off is reported but changes no rate.
INSTANTIATE_TEST_SUITE_P(Cases, BandwidthResult,
                         ::testing::Values(TBandwidthCase{1, 1, 768}, TBandwidthCase{0, 1, 0},
                                           TBandwidthCase{1, 0, 0}, TBandwidthCase{0, 0, 0}));

TEST_F(MtcNMSTest, DetectionAsksTheNetworkTestServerAndTheResultArrivesLater)
{
    // The call itself returns 0 after sending the request; the measured result comes as an event,
    // so it has to be pumped for.
    EXPECT_EQ(0, nms.AsynDetectBandwidth());
    EXPECT_EQ(1, CountCalls("ZqvMt_CFGGetNTSAdrCfg"));
    EXPECT_EQ(1, CountCalls("ZqvMt_DTBandwidthCheckCmd"));
    ASSERT_TRUE(Settle([&] { return host.Count(12367) == 1; }));
    EXPECT_EQ(1, nms.IsBandwidthDetectOk());
    // Measured against the platform's endpoint, capped by its default rates.
    EXPECT_LE(nms.GetBandwidthDetectResult()->dwUpRate, 2048u);
    EXPECT_GE(nms.GetBandwidthDetectResult()->dwUpRate, 512u);
    EXPECT_LE(nms.GetBandwidthDetectResult()->dwDownRate, 4096u);
    EXPECT_GE(nms.GetBandwidthDetectResult()->dwDownRate, 1024u);
}

TEST_F(MtcNMSTest, NmsNoticesAreHandedOnWithTheirBodies)
{
    // The bodies live only while the event is handled.
    u32 got = 0;
    // Copies the value out while the message is being sent, since the recorded pointer is stale
    // once the event is over.
    host.onSend = [&](unsigned short wId, WPARAM wParam, LPARAM) {
        if (wId == 12143 && wParam)
            memcpy(&got, reinterpret_cast<const void*>(wParam), sizeof(got));
        return 1;
    };
    u32 one = 1;
    // The registration result, the dropped link and the performance request should arrive as
    // 12143, 12144 and 12153 in that order.
    ZqvSim_InjectEvent(EV_ZQVMT_NMS_REG_RESULT, &one, sizeof(one), nullptr, 0);
    ZqvSim_DropNmsLink();
    ZqvSim_RequestDevicePerformance();
    ASSERT_TRUE(Settle([&] { return host.sent.size() == 3; }));
    EXPECT_EQ((std::vector<unsigned short>{12143, 12144, 12153}), host.Ids());
    EXPECT_EQ(1u, got);

    TZqvDevicePerformance perf = {};
    perf.dwCpuUsage = 37;
    perf.dwMicCount = 2;
    perf.dwSpeakerCount = 3;
    EXPECT_EQ(0u, nms.AgentReportDevicePerformance(&perf));
    TZqvDevicePerformance back = {};
    // The returned length equals the struct's size only if the whole record was handed to the
    // platform.
    ASSERT_EQ(static_cast<int>(sizeof(back)),
              ZqvSim_GetLastRecord("ZqvMt_AgentReportDevicePerformanceReq", &back, sizeof(back)));
    EXPECT_EQ(3u, back.dwSpeakerCount);
}

TEST_F(MtcNMSTest, TwoPackRequestsBuildOneArchiveAndTheUploadCarriesTheLogFolder)
{
    wchar_t dir[260] = {};
    ASSERT_NE(0, GetProductDataDir(dir, 260, L"Velmora"));
    std::wstring log = std::wstring(dir) + L"log\\";
    // CreateDirectoryW makes one level at a time, so the parents come first. For folders that
    // already exist it fails without harm, and the result is not looked at.
    CreateDirectoryW(dir, nullptr);
    CreateDirectoryW(log.c_str(), nullptr);
    // The process id gives this run its own subfolder in the shared log folder, so its entries can
    // be told from other logs.
    std::wstring mine = L"nmstest-" + std::to_wstring(GetCurrentProcessId());
    std::wstring sub = log + mine + L"\\";
    CreateDirectoryW(sub.c_str(), nullptr);
    WriteFileBytes(sub + L"a.txt", "line\r\n");
    WriteFileBytes(sub + L".hidden", "not for the server");

    // Both requests are answered with the archive's name and folder, hence two calls below, but
    // the second finds a run in progress and starts no other, hence one upload.
    ZqvSim_RequestLogPack();
    ZqvSim_RequestLogPack();
    ASSERT_TRUE(Settle([&] { return CountCalls("ZqvMt_AgentStartUploadLogReq") == 1 && !nms.IsLogPacking(); }, 10000));
    EXPECT_EQ(2, CountCalls("ZqvMt_AgentSetPackLogInfoCmd log.zip"));
    TZqvPackLogInfo info = {};
    ASSERT_EQ(194, ZqvSim_GetLastRecord("ZqvMt_AgentSetPackLogInfoCmd", &info, sizeof(info)));
    std::string folder8(info.achFolder);
    EXPECT_EQ("\\log\\", folder8.substr(folder8.size() - 5));

    std::vector<std::string> entries;
    char sz[260];
    for (u32 i = 0; i < ZqvSim_GetUploadedCount(); ++i)
        if (ZqvSim_GetUploadedEntry(i, sz, sizeof(sz)) >= 0)
            entries.push_back(sz);
    std::string name(mine.begin(), mine.end());
    // Gives an entry's index, or entries.size() when it is absent. Below the size therefore means
    // present, equal to it means left out, and comparing two indexes compares their order in the
    // archive.
    auto at = [&](const std::string& e) { return std::find(entries.begin(), entries.end(), e) - entries.begin(); };
    ASSERT_LT(at("log/" + name + "/a.txt"), static_cast<long>(entries.size()));
    ASSERT_LT(at("log/" + name + "/"), static_cast<long>(entries.size()));
    // A folder's own entry follows the files inside it.
    EXPECT_LT(at("log/" + name + "/a.txt"), at("log/" + name + "/"));
    // The file whose name begins with a dot is not packed.
    EXPECT_EQ(static_cast<long>(entries.size()), at("log/" + name + "/.hidden"));
    EXPECT_EQ(static_cast<long>(entries.size()), at("log/log.zip")) << "the archive is not packed into itself";

    // The server's notice ended the run: the next request packs again.
    // Under load the second request can come after the first run ended and
    // start one of its own: the count before the third is the mark.
    ASSERT_TRUE(Settle([&] { return !nms.IsLogPacking(); }, 10000));
    // Taken only after packing has ended, so a higher count can come only from the third request.
    const int nBefore = CountCalls("ZqvMt_AgentStartUploadLogReq");
    ZqvSim_RequestLogPack();
    EXPECT_TRUE(Settle([&] { return CountCalls("ZqvMt_AgentStartUploadLogReq") > nBefore; }, 20000));
    // Removes just this run's subfolder; the log folder may hold files of others.
    RemoveFolder(sub);
}

TEST_F(MtcNMSTest, PackStateReportEndsTheRun)
{
    // The failed state is reported without a pack request before it; the simulator keeps it as 2,
    // and the module must not read as packing afterwards.
    TZqvPackFileState state = {ZQVMT_PACK_STATE_FAILED, 0};
    EXPECT_EQ(0u, nms.AgentPackFileStateReq(&state));
    EXPECT_EQ(2, ZqvSim_GetPackState());
    EXPECT_EQ(0, nms.IsLogPacking());
}
