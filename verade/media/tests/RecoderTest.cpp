// The recording module: the folder rules and their fall-back below the user's
// folder, the local recording's commands and flags, a failed start, the cloud
// recording's answers and the running one found after a join, the disk
// alarms; on the simulated platform a recording is a real AVI of frames, with
// pause, and a drive running low is told.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "IMtcChat.h"
#include "IMtcRecoder.h"
#include "MediaTestSupport.h"
#include "SimWorldTest.h"
#include "TestFolder.h"
#include "VerAde.h"
#include "ZqvMtConfTypes.h"
#include "ZqvMtMedia.h"
#include "ZqvSimMedia.h"
#include "media/Recoder.h"

using namespace mediatest;

namespace
{
// Stands in for the running host. The fixed number 7100 is what the cloud tests look for in the
// REST commands, and timers are only noted, so a test raises the timer event itself.
class RecordHost : public FakeMediaHost
{
public:
    CUIString user;
    std::vector<unsigned> timersSet, timersKilled;
    std::string GetConfE164() override { return "7100"; }
    CUIString GetUserFolder() override { return user; }
    // Packs id and period into one number: id 12089 at 1000 ms is kept as 120891000. The two stay
    // separable only for periods below 10000 ms.
    void SetTimer(unsigned uId, unsigned uMs) override { timersSet.push_back(uId * 10000 + uMs); }
    void KillTimer(unsigned uId) override { timersKilled.push_back(uId); }
};


std::string Utf8(const std::wstring& w)
{
    // Three bytes for each UTF-16 unit is the most UTF-8 needs, so a path of MAX_PATH units,
    // terminator included, fits.
    char sz[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, sz, sizeof(sz), nullptr, nullptr);
    return sz;
}

// Builds a REST answer with nothing but its code set; the tests use 1000 for an accepted request
// and 20500 for a refused one.
TRestRsp Rest(uint32_t dwCode)
{
    TRestRsp r = {};
    r.dwErrorID = dwCode;
    return r;
}
}

class RecoderModuleTest : public ::testing::Test
{
protected:
    // The host is installed before the recorder is built, so the recorder finds it from the start.
    // The mark comes last, which keeps calls made during construction out of the counts.
    void SetUp() override
    {
        ZqvSim_Reset();
        m_scratch = VelmoraTest::MakeScratchFolder(L"recoder");
        m_user = m_scratch + L"user\\";
        CreateDirectoryW(m_user.c_str(), nullptr);
        host.user = m_user.c_str();
        SetMediaHost(&host);
        rec = new CRecoder();
        log.Mark();
    }
    // The recorder goes first, while the host is still installed; the scratch folder goes last,
    // after whatever might still use it.
    void TearDown() override
    {
        delete rec;
        SetMediaHost(nullptr);
        ZqvSim_Reset();
        VelmoraTest::RemoveFolderTree(m_scratch);
    }
    // Returns the path with its closing backslash, the form in which GetFilePath is expected to
    // report a folder.
    std::wstring Made(const wchar_t* pszName)
    {
        std::wstring path = m_scratch + pszName + L"\\";
        CreateDirectoryW(path.c_str(), nullptr);
        return path;
    }
    // Matches by prefix, so adding arguments to the text narrows the count to calls made with
    // those values.
    size_t Count(const char* pszPrefix) { return log.Calls(pszPrefix).size(); }

    RecordHost host;
    CRecoder* rec = nullptr;
    CallLog log;
    std::wstring m_scratch, m_user;
};

// A drive root is taken as it is, a folder without a closing backslash gains one, and an illegal
// or empty name ends in ZQCVideo below the user's folder.
TEST_F(RecoderModuleTest, FolderRulesAndTheFallBackBelowTheUserFolder)
{
    std::wstring made = Made(L"made");
    struct Case
    {
        std::wstring folder, path;
        const char* pszAlarm;   // the drive the alarm levels name, null: none
    } cases[] = {
        {L"E:\\", L"E:\\", "ZqvMt_SetRecDiskAlarmLevelCmd E:\\ 50 10"},
        {made + L"day1", made + L"day1\\", nullptr},
        {made + L"day2\\", made + L"day2\\", nullptr},
        {L"C:\\bad|name", m_user + L"ZQCVideo\\", nullptr},
        {L"", m_user + L"ZQCVideo\\", nullptr},
    };
    for (const Case& c : cases)
    {
        // Marked for each case, so the count of one below belongs to this start alone.
        log.Mark();
        EXPECT_EQ(0u, rec->StartRecCmd(c.folder.c_str(), L"meeting.avi", 0)) << Utf8(c.folder);
        EXPECT_STREQ(c.path.c_str(), static_cast<const wchar_t*>(rec->GetFilePath())) << Utf8(c.folder);
        EXPECT_EQ(1u, Count("ZqvMt_SetRecDiskAlarmLevelCmd"));
        if (c.pszAlarm)
            EXPECT_EQ(1u, Count(c.pszAlarm));
        // The chosen folder must exist after the start, created if need be. The drive root is
        // exempt, since the test machine may have no drive E.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES != GetFileAttributesW(c.path.c_str()) || c.path == L"E:\\", true);
        rec->StopRecCmd();
    }
    // Doubled slashes read back as single backslashes.
    rec->StartRecCmd((made + L"day1//deep").c_str(), L"x", 0);
    EXPECT_STREQ((made + L"day1\\deep\\").c_str(), static_cast<const wchar_t*>(rec->GetFilePath()));
    rec->StopRecCmd();
    EXPECT_STREQ(L"", static_cast<const wchar_t*>(rec->GetRecordFilePath()));

    // Nothing to fall back on: refused, nothing started.
    host.user = L"";
    log.Mark();
    EXPECT_NE(0u, rec->StartRecCmd(L"C:\\bad|name", L"x", 0));
    EXPECT_EQ(0, rec->IsRecording());
    // The refusal has to come before the SDK is asked, not as a result of its answer.
    EXPECT_EQ(0u, Count("ZqvMt_StartRecCmd"));
}

// The last argument of 1 asks for a second stream, so each command must reach the SDK twice.
TEST_F(RecoderModuleTest, LocalRecordingCommandsAndFlags)
{
    std::wstring folder = Made(L"flags");
    EXPECT_EQ(0u, rec->StartRecCmd(folder.c_str(), L"meeting", 1));
    std::vector<std::string> starts = log.Calls("ZqvMt_StartRecCmd");
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(2u, starts.size());
    // A find result of 0 means the logged call begins with this text; whatever arguments follow
    // the name are left open.
    EXPECT_EQ(0u, starts[0].find("ZqvMt_StartRecCmd 1 0 " + Utf8(folder) + " meeting"));
    EXPECT_EQ(0u, starts[1].find("ZqvMt_StartRecCmd 0 1 " + Utf8(folder) + " meeting"));
    EXPECT_EQ(1, rec->IsRecording());
    EXPECT_EQ(1, rec->IsRunning());
    EXPECT_EQ(1, rec->IsRecSecond());
    rec->PauseRecCmd();
    EXPECT_EQ(1, rec->IsPause());
    // Running means recording and not paused, so this flag drops although the recording has not
    // been stopped.
    EXPECT_EQ(0, rec->IsRunning());
    rec->ResumeRecCmd();
    EXPECT_EQ(0, rec->IsPause());
    rec->StopRecCmd();
    EXPECT_EQ(0, rec->IsRecording());
    EXPECT_EQ(0, rec->IsPause());
    for (const char* f : {"ZqvMt_PauseRecCmd", "ZqvMt_ResumeRecCmd", "ZqvMt_StopRecCmd"})
    {
        std::vector<std::string> calls = log.Calls(f);
        ASSERT_EQ(2u, calls.size()) << f;
        // The cut keeps the name, a space and one digit, as in "ZqvMt_StopRecCmd 1". Stream 1 must
        // be commanded before stream 0.
        EXPECT_EQ(std::string(f) + " 1", calls[0].substr(0, strlen(f) + 2));
        EXPECT_EQ(std::string(f) + " 0", calls[1].substr(0, strlen(f) + 2));
    }

    // A failing start is reported as such and leaves no half recording.
    ZqvSim_SetResult("ZqvMt_StartRecCmd", 7);
    log.Mark();
    EXPECT_EQ(7u, rec->StartRecCmd(folder.c_str(), L"meeting", 1));
    EXPECT_EQ(0, rec->IsRecording());
    // One call only: once the first stream fails, the second is not tried, and the SDK's code 7
    // goes back to the caller unchanged.
    EXPECT_EQ(1u, Count("ZqvMt_StartRecCmd"));
}

TEST_F(RecoderModuleTest, CloudRecordingAnswers)
{
    rec->StartCloudRecord(L"Weekly", 1);
    std::vector<std::string> calls = log.Calls("ZqvMt_MGRestStartRecordReq");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(0u, calls[0].find("ZqvMt_MGRestStartRecordReq 7100"));

    // A refused start.
    TRestRsp bad = Rest(20500), ok = Rest(1000);
    TCloudRecord* r = new TCloudRecord();
    memset(r, 0, sizeof(*r));
    strcpy(r->achRecordId, "rec-1");
    // The refused answer carries a full record too, so the module must judge by the code and not
    // by the presence of a record.
    Raise(rec, EV_ZQVMT_MG_START_RECORD_RSP, &bad, sizeof(bad), r, sizeof(*r));
    EXPECT_EQ(0, rec->IsCloudRecording());
    EXPECT_EQ(0, host.Count(12158));
    Raise(rec, EV_ZQVMT_MG_START_RECORD_RSP, &ok, sizeof(ok), r, sizeof(*r));
    EXPECT_EQ(1, rec->IsCloudRecording());
    // The notices add up over the whole test, so 0 before and 1 now ties this one to the accepted
    // answer.
    EXPECT_EQ(1, host.Count(12158));
    EXPECT_STREQ("rec-1", rec->GetCurCloudRecord().achRecordId);

    log.Mark();
    rec->PauseCloudRec();
    // The state changes when the command is sent: 1 for pause, 2 for resume, 0 for stop. The
    // notice to the UI waits for an accepted answer.
    EXPECT_EQ(1u, rec->GetCloudRecState());
    EXPECT_EQ(1u, Count("ZqvMt_MGRestModifyRecordStateReq 7100 rec-1 1"));
    Raise(rec, EV_ZQVMT_MG_MODIFY_RECORD_RSP, &bad, sizeof(bad));
    EXPECT_EQ(0, host.Count(12160));
    rec->ResumeCloudRec();
    EXPECT_EQ(2u, rec->GetCloudRecState());
    Raise(rec, EV_ZQVMT_MG_MODIFY_RECORD_RSP, &ok, sizeof(ok));
    EXPECT_EQ(1, host.Count(12160));

    rec->StopCloudRec();
    EXPECT_EQ(1u, Count("ZqvMt_MGRestStopRecordReq 7100 rec-1"));
    EXPECT_EQ(0u, rec->GetCloudRecState());
    Raise(rec, EV_ZQVMT_MG_STOP_RECORD_RSP, &bad, sizeof(bad));
    // A refused stop leaves the recording flagged as running, although the state already reads 0;
    // only the accepted stop clears the flag and the id.
    EXPECT_EQ(1, rec->IsCloudRecording());
    Raise(rec, EV_ZQVMT_MG_STOP_RECORD_RSP, &ok, sizeof(ok));
    EXPECT_EQ(0, rec->IsCloudRecording());
    EXPECT_EQ(1, host.Count(12159));
    EXPECT_STREQ("", rec->GetCurCloudRecord().achRecordId);
    delete r;
}

// An entry is taken when its kind is 1 and its state is 1 or 3, and the first such entry wins. In
// the second case index 0 fails on state 2, index 1 has state 3 and is taken, and index 2 is not
// reached.
TEST_F(RecoderModuleTest, RunningCloudRecordingIsFoundAfterAJoin)
{
    struct Entry
    {
        uint32_t dwKind, dwState;
    };
    struct Case
    {
        std::vector<Entry> entries;
        int nFound;   // index of the one taken, -1 none
    } cases[] = {
        {{{1, 2}, {0, 1}, {2, 3}}, -1}, {{{1, 2}, {1, 3}, {1, 1}}, 1}, {{{1, 1}}, 0}, {{}, -1},
    };
    TRestRsp ok = Rest(1000);
    for (const Case& c : cases)
    {
        // Drops the recording found in the previous case; otherwise its id would still be there
        // when a case expects none.
        rec->RestCloud();
        host.timersSet.clear();
        // The body is a 4-byte count followed by the records back to back, so entry 2 starts at 4
        // + 2 * sizeof(TCloudRecord). An empty list is the count alone.
        std::vector<uint8_t> body(4 + c.entries.size() * sizeof(TCloudRecord), 0);
        uint32_t n = static_cast<uint32_t>(c.entries.size());
        memcpy(body.data(), &n, 4);
        for (size_t i = 0; i < c.entries.size(); ++i)
        {
            TCloudRecord* r = reinterpret_cast<TCloudRecord*>(body.data() + 4 + i * sizeof(TCloudRecord));
            snprintf(r->achRecordId, sizeof(r->achRecordId), "rec-%d", static_cast<int>(i));
            r->dwKind = c.entries[i].dwKind;
            r->dwState = c.entries[i].dwState;
        }
        Raise(rec, EV_ZQVMT_MG_RECORD_LIST_RSP, &ok, sizeof(ok), body.data(), static_cast<uint32_t>(body.size()));
        Raise(rec, EV_ZQVMT_MG_RECORD_LIST_FIN, nullptr, 0);
        if (c.nFound < 0)
        {
            EXPECT_STREQ("", rec->GetCurCloudRecord().achRecordId);
            EXPECT_TRUE(host.timersSet.empty());
            continue;
        }
        EXPECT_EQ(("rec-" + std::to_string(c.nFound)), rec->GetCurCloudRecord().achRecordId);
        ASSERT_EQ(1u, host.timersSet.size());
        // Finding a running recording sets one timer, id 12089 at 1000 ms, which leads to the
        // state request tested further down.
        EXPECT_EQ(12089u * 10000 + 1000, host.timersSet[0]);
    }
    // A count past the body is cut to what it holds.
    rec->RestCloud();
    std::vector<uint8_t> body(4 + sizeof(TCloudRecord), 0);
    // The buffer has room for one record, so a loop that ran to 40 would read far past its end.
    uint32_t nClaimed = 40;
    memcpy(body.data(), &nClaimed, 4);
    Raise(rec, EV_ZQVMT_MG_RECORD_LIST_RSP, &ok, sizeof(ok), body.data(), static_cast<uint32_t>(body.size()));

    // The timer fires once and asks the state; the answers decide.
    TCloudRecord* r = new TCloudRecord();
    memset(r, 0, sizeof(*r));
    strcpy(r->achRecordId, "rec-9");
    r->dwKind = 1;
    r->dwState = 1;
    std::vector<uint8_t> one(4 + sizeof(TCloudRecord), 0);
    uint32_t dwOne = 1;
    memcpy(one.data(), &dwOne, 4);
    memcpy(one.data() + 4, r, sizeof(*r));
    delete r;
    // The recording counts as running only when both values are 1, which is told as 12161. Either
    // one differing is told as 12159, the same notice as after an accepted stop.
    struct StateCase
    {
        uint32_t emState, dwWord;
        unsigned short wTold;
        int bRecording;
    } states[] = {{1, 1, 12161, 1}, {0, 1, 12159, 0}, {1, 2, 12159, 0}};
    for (const StateCase& s : states)
    {
        host.sent.clear();
        // Raised again in each round, because an ended recording loses its id and the state
        // request needs "rec-9".
        Raise(rec, EV_ZQVMT_MG_RECORD_LIST_RSP, &ok, sizeof(ok), one.data(), static_cast<uint32_t>(one.size()));
        log.Mark();
        host.timersKilled.clear();
        Raise(rec, RECODER_TIMER_CLOUD_STATE, nullptr, 0);
        // The handler must kill the timer itself, or the state would be asked again each second.
        EXPECT_EQ(1u, host.timersKilled.size());
        EXPECT_EQ(1u, Count("ZqvMt_MGRestGetRecordStateReq 7100 rec-9"));
        TCloudRecordState* st = new TCloudRecordState();
        memset(st, 0, sizeof(*st));
        st->emRecordState = s.emState;
        st->dwStateWord = s.dwWord;
        Raise(rec, EV_ZQVMT_MG_RECORD_STATE_RSP, &ok, sizeof(ok), st, sizeof(*st));
        delete st;
        EXPECT_EQ(1, host.Count(s.wTold)) << s.emState << " " << s.dwWord;
        EXPECT_EQ(s.bRecording, rec->IsCloudRecording());
        TCloudRecordState info;
        rec->GetCloudRecordInfo(&info);
        // The answer's state is kept even when the recording is judged to have ended.
        EXPECT_EQ(s.emState, info.emRecordState);
        EXPECT_STREQ(s.bRecording ? "rec-9" : "", rec->GetCurCloudRecord().achRecordId);
    }
}

TEST_F(RecoderModuleTest, DiskAlarmsAndSlotOrder)
{
    // Four alarm values yield just two notices, one of each kind; the other two values must stay
    // silent.
    for (uint8_t by : {1, 2, 3, 0})
        Raise(rec, EV_ZQVMT_REC_DISK_ALARM_NTF, &by, 1);
    EXPECT_EQ(1, host.Count(12156));
    EXPECT_EQ(1, host.Count(12157));
    EXPECT_EQ(2u, host.sent.size());

    // Pins positions in the interface's virtual table. Callers built against the interface call by
    // position, so a virtual function inserted ahead of these would send them to the wrong method.
    EXPECT_EQ(2, SlotOf(&IMtcRecoder::StartRecCmd));
    EXPECT_EQ(3, SlotOf(&IMtcRecoder::GetFilePath));
    EXPECT_EQ(8, SlotOf(&IMtcRecoder::PauseRecCmd));
    EXPECT_EQ(11, SlotOf(&IMtcRecoder::StopRecCmd));
    EXPECT_EQ(12, SlotOf(&IMtcRecoder::RestCloud));
    EXPECT_EQ(14, SlotOf(&IMtcRecoder::StartCloudRecord));
    EXPECT_EQ(18, SlotOf(&IMtcRecoder::IsCloudRecording));
    EXPECT_EQ(20, SlotOf(&IMtcRecoder::GetCloudRecordInfo));
}

// A real recording on the simulated platform's media.
class RecoderOnPlatform : public SimWorldTest
{
protected:
    RecoderOnPlatform() : SimWorldTest(L"rec") {}
};

namespace
{
// Holds the frame count from three places, the main header, the stream header and the index, so
// that they can be compared. A missing file leaves everything zero; one under 200 bytes fills in
// only its size.
struct TAviFacts
{
    bool bRiff = false;
    uint32_t dwTotal = 0, dwLength = 0, dwIndexed = 0, dwWidth = 0;
    size_t nSize = 0;
};

TAviFacts ReadAvi(const std::wstring& path)
{
    TAviFacts t;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return t;
    std::vector<uint8_t> b;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        b.insert(b.end(), buf, buf + n);
    fclose(f);
    t.nSize = b.size();
    // Covers the fixed header offsets read below, the furthest ending at byte 144.
    if (b.size() < 200)
        return t;
    auto u32at = [&](size_t at) {
        uint32_t v;
        memcpy(&v, &b[at], 4);
        return v;
    };
    // The RIFF size leaves out its own tag and size field, so adding 8 must give the file's
    // length.
    t.bRiff = memcmp(&b[0], "RIFF", 4) == 0 && memcmp(&b[8], "AVI ", 4) == 0 && u32at(4) + 8 == b.size();
    // These offsets hold only while the header list comes first, with the main header and then the
    // stream header leading it.
    t.dwTotal = u32at(48);
    t.dwWidth = u32at(64);
    t.dwLength = u32at(140);
    // The index follows the frames' list.
    for (size_t at = 12; at + 12 <= b.size(); ++at)
        if (memcmp(&b[at], "movi", 4) == 0)
        {
            // The size sits just before "movi" and counts from that tag, so tag position plus size
            // is the first byte after the list.
            size_t end = at + u32at(at - 4);
            if (end + 8 <= b.size() && memcmp(&b[end], "idx1", 4) == 0)
                t.dwIndexed = u32at(end + 4) / 16;
            break;
        }
    return t;
}
}

TEST_F(RecoderOnPlatform, TwoSecondsAreAnAviOfFramesWithPauseAndDiskAlarms)
{
    LoadWorldJson("{}");
    ASSERT_TRUE(TestSupport::StartClient({1, 2, 3, 4}));
    GetChatPtr()->SetSwitchtoMainUISuccess();
    IMtcRecoder* p = GetRecoderPtr();
    ASSERT_NE(nullptr, p);
    std::wstring folder = Folder() + L"videos\\";
    ASSERT_EQ(0u, p->StartRecCmd(folder.c_str(), L"weekly.avi", 0));
    TestSupport::PumpFor(2000);
    // Paused before the alarm waits, which may take up to 20 seconds each and would otherwise fill
    // the file with frames.
    p->PauseRecCmd();
    TestSupport::PumpFor(200);
    // 30 lies between the alarm levels 50 and 10 and brings the first notice; 5 lies below both
    // and brings the second.
    ZqvSimMedia_SetDiskFree(30);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12156) >= 1; }, 20000));
    ZqvSimMedia_SetDiskFree(5);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CountSeen(12157) >= 1; }, 20000));
    // Falling to the lower level must not repeat the first notice.
    EXPECT_EQ(1, CountSeen(12156));
    p->ResumeRecCmd();
    TestSupport::PumpFor(300);
    // Stopped before the file is read, since the sizes, counts and index are checked as final.
    p->StopRecCmd();
    EXPECT_EQ(0, ZqvSimMedia_IsRecording(1));

    TAviFacts t = ReadAvi(folder + L"weekly.avi");
    EXPECT_TRUE(t.bRiff) << t.nSize;
    EXPECT_EQ(160u, t.dwWidth);
    // About 2.3 s of frames at 10 a second; the pause of over a second left out.
    EXPECT_GE(t.dwTotal, 10u);
    // 2.3 s gives about 23 frames. Recording through a pause of over a second would add at least
    // 10 and break this limit.
    EXPECT_LE(t.dwTotal, 30u);
    EXPECT_EQ(t.dwTotal, t.dwLength);
    EXPECT_EQ(t.dwTotal, t.dwIndexed);
    // 160 * 120 * 3 is 57600 bytes for each frame, so 23 frames alone take 1324800; the file must
    // exceed that by its headers and index.
    EXPECT_EQ(t.nSize > t.dwTotal * 160u * 120u * 3u, true);
    // No second stream was asked for.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((folder + L"weekly_2.avi").c_str()));
}
