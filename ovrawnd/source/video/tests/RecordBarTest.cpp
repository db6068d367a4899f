// The recording logic and its bar in the video view: the disk check, the folder, the local recording's
// start, pause and stop with their notices, the bar's looks with its timers delivered directly, the cloud
// recording's bar and the record-file buttons.
#include <cstdio>
#include <string>
#include <vector>

#include "AnimCtrlUI.h"
#include "LabelUI.h"
#include "ZqvMtMediaTypes.h"
#include "app/OvrawndApp.h"
#include "conference/ConfNoticeLog.h"
#include "mainframe/MainLogic.h"
#include "video/RecordBarDlg.h"
#include "video/RecordLogic.h"
#include "video/tests/VideoViewFixture.h"

namespace rectest {

// The recording module writing a real file into the folder it is given, as the SDK's recorder does.
class CFileRecoder : public IMtcRecoder
{
public:
    // The local commands move bRecording and bPause, while bCloud changes only when a test sets
    // it.
    int bRecording = 0, bPause = 0, bCloud = 0;
    // Set by the test together with tState. The cloud commands only log their name and leave both
    // as they are.
    uint32_t dwCloudState = 0;
    TCloudRecordState tState = {};
    // StartRecCmd fills strFolder; strRecordFile stays empty until a test sets it.
    std::wstring strFolder, strRecordFile;
    // The commands in the order they came, so a test can check sequence and absence alike.
    std::vector<std::string> calls;
    uint32_t StartRecCmd(const CUIString& folder, const CUIString& name, int bSecond) override
    {
        strFolder = static_cast<const wchar_t*>(folder);
        // The folder is kept with a closing backslash, since the file name is appended directly
        // and GetFilePath answers this form: "videos" becomes "videos\".
        if (strFolder.empty() || strFolder.back() != L'\\')
            strFolder += L'\\';
        // Creates the last level only. The result is ignored because the folder usually exists
        // already.
        CreateDirectoryW(strFolder.c_str(), nullptr);
        const std::wstring path = strFolder + static_cast<const wchar_t*>(name) + L".avi";
        // A file that cannot be opened goes unreported and the recording still counts as started,
        // which is why a test looks for the file itself.
        if (FILE* f = _wfopen(path.c_str(), L"wb"))
        {
            fputs("RIFF", f);
            fclose(f);
        }
        calls.push_back("start" + std::string(bSecond ? " +second" : ""));
        bRecording = 1;
        bPause = 0;
        return 0;
    }
    CUIString GetFilePath() override { return strFolder.c_str(); }
    CUIString GetRecordFilePath() override { return strRecordFile.c_str(); }
    int IsRecSecond() override { return 0; }
    int IsRecording() override { return bRecording; }
    // Running and paused both need bRecording, so a pause without a recording is logged but
    // reported as neither.
    int IsRunning() override { return bRecording && !bPause; }
    uint32_t PauseRecCmd() override { calls.push_back("pause"); bPause = 1; return 0; }
    int IsPause() override { return bRecording && bPause; }
    uint32_t ResumeRecCmd() override { calls.push_back("resume"); bPause = 0; return 0; }
    // The pause ends with the recording, so the next one starts unpaused.
    uint32_t StopRecCmd() override { calls.push_back("stop"); bRecording = bPause = 0; return 0; }
    void RestCloud() override {}
    uint32_t GetRecordList() override { return 0; }
    uint32_t StartCloudRecord(const CUIString&, uint8_t) override { calls.push_back("cloud start"); return 0; }
    uint32_t PauseCloudRec() override { calls.push_back("cloud pause"); return 0; }
    uint32_t ResumeCloudRec() override { calls.push_back("cloud resume"); return 0; }
    uint32_t StopCloudRec() override { calls.push_back("cloud stop"); return 0; }
    int IsCloudRecording() override { return bCloud; }
    uint32_t GetCloudRecState() override { return dwCloudState; }
    void GetCloudRecordInfo(TCloudRecordState* p) override { *p = tState; }
};

ULONGLONG g_qwFree = 0;
// The answer of the query, kept apart from the number, so that a failure can come with a large
// amount of free space.
bool g_bFreeAnswers = true;
std::wstring g_strAsked;
BOOL FakeFreeSpace(const wchar_t* pszFolder, ULARGE_INTEGER* pFree)
{
    // Kept so that a test can see which folder was measured.
    g_strAsked = pszFolder;
    // Written even when the query fails: a caller that looked at the number alone would take 900
    // MB for enough.
    pFree->QuadPart = g_qwFree;
    return g_bFreeAnswers;
}

// Global because the openers below are lambdas without captures, which can reach only static
// state.
std::vector<std::wstring> g_opened;
const TRecordFolderOpener kOpener = {
    [](const CUIString& s) { g_opened.push_back(L"open " + std::wstring(static_cast<const wchar_t*>(s))); },
    [](const CUIString& s) { g_opened.push_back(L"select " + std::wstring(static_cast<const wchar_t*>(s))); }};

// The ull suffix makes the products 64-bit.
const ULONGLONG kMegabyte = 1024ull * 1024ull;

std::wstring Format(const wchar_t* pszKey, const std::wstring& strArg)
{
    // Only the first %s is replaced, and a text without one comes back unchanged, so the expected
    // text follows the language table instead of being spelled out here.
    std::wstring s = conftest::English(pszKey);
    const size_t at = s.find(L"%s");
    return at == std::wstring::npos ? s : s.replace(at, 2, strArg);
}

}  // namespace rectest

using namespace rectest;

// Runs the real logic and the real bar over a fake recorder, a fake disk query and a fake folder
// opener. CRecordLogic is a singleton, so SetUp must clear what an earlier test left, and TearDown
// must take back the pointers to this object's members before they die.
class RecordBar : public VideoControls
{
protected:
    void SetUp() override
    {
        VideoControls::SetUp();
        wchar_t szTemp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, szTemp);
        // The process id keeps test runs that overlap in time out of each other's folder.
        m_strRoot = std::wstring(szTemp) + L"velmora_rec_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_strRoot.c_str(), nullptr);
        m_strFolder = m_strRoot + L"videos";
        CreateDirectoryW(m_strFolder.c_str(), nullptr);
        // The blanks around the path are deliberate: the tests expect the folder without them, so
        // they also cover the trimming.
        barConfig.strRecordPath = (L"  " + m_strFolder + L" ").c_str();
        // Far above the 10 MB limit, so a recording starts unless a test lowers it.
        g_qwFree = 500 * kMegabyte;
        g_bFreeAnswers = true;
        g_strAsked.clear();
        g_opened.clear();
        CRecordLogic::SetRecoderForTest(&rec);
        CRecordLogic::SetFreeSpaceSourceForTest(&FakeFreeSpace);
        CRecordLogic::SetFolderOpenerForTest(&kOpener);
        logic().SetRecordKind(CRecordLogic::kKindVideo);
        logic().SetSoundOnly(false);
        // Ends a recording the singleton may still hold. The fakes are installed before it, so the
        // stop goes to rec.
        logic().StopRecord();
        g_pMainLogic = &mainLogic;
        pBar = pVideo->GetRecordBar();
        ASSERT_NE(nullptr, pBar);
        // The logic must know this very bar window, or its calls would not show on the bar being
        // checked.
        ASSERT_EQ(pBar->GetHWND(), logic().GetBarWnd());
        pVideo->PlaceRecordBar();
        // Comes last so that notices from the set-up do not count as the test's.
        CConfNoticeLog::Instance().Clear();
    }
    void TearDown() override
    {
        g_pMainLogic = nullptr;
        CRecordLogic::SetRecoderForTest(nullptr);
        CRecordLogic::SetFreeSpaceSourceForTest(nullptr);
        CRecordLogic::SetFolderOpenerForTest(nullptr);
        // Full screen is also singleton state, and would change the finished text in later tests.
        CVideoCtrlLogic::Instance().SetFullScreen(false);
        VideoControls::TearDown();
        // Once the view is gone the logic must no longer hold the bar's window.
        EXPECT_EQ(nullptr, logic().GetBarWnd());
        RemoveTree(m_strRoot);
    }
    // Deletes a folder with all its content. The path must end in a backslash, because names are
    // appended to it directly.
    static void RemoveTree(const std::wstring& dir)
    {
        WIN32_FIND_DATAW fd = {};
        HANDLE hFind = FindFirstFileW((dir + L"*").c_str(), &fd);
        if (hFind != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::wstring name = fd.cFileName;
                // These two entries name the folder itself and its parent; following them would
                // recurse without end or leave the test's folder.
                if (name == L"." || name == L"..")
                    continue;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(dir + name + L"\\");
                else
                    DeleteFileW((dir + name).c_str());
            } while (FindNextFileW(hFind, &fd));
            // The search handle is closed before the removal, as an open one can keep the folder
            // in use.
            FindClose(hFind);
        }
        // Succeeds only on an empty folder, hence the children first. A failure is ignored.
        RemoveDirectoryW(dir.c_str());
    }
    static CRecordLogic& logic() { return CRecordLogic::Instance(); }
    CControlUI* BarControl(const wchar_t* pszName) { return pBar->GetPaintManagerPtr()->FindControl(pszName); }
    std::wstring BarText(const wchar_t* pszName)
    {
        CControlUI* p = BarControl(pszName);
        // A missing control gives a text of its own, so it cannot pass for an empty label.
        return p ? std::wstring(p->GetText().GetData()) : L"<none>";
    }
    bool BarShown(const wchar_t* pszName)
    {
        CControlUI* p = BarControl(pszName);
        // A missing control also reads as not shown, so a false answer alone does not prove that
        // the control exists.
        return p && p->IsVisible();
    }
    // IsWindowVisible also needs every parent window to be visible, so the host has to be shown
    // too.
    bool BarVisible() { return IsWindowVisible(pBar->GetHWND()) != FALSE; }
    RECT BarWindowRect()
    {
        RECT rc = {};
        GetWindowRect(pBar->GetHWND(), &rc);
        // Turns the two corners from screen into parent coordinates, the ones GetBarRect is
        // compared in.
        MapWindowPoints(nullptr, GetParent(pBar->GetHWND()), reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    std::wstring LastNotice()
    {
        const auto& lines = CConfNoticeLog::Instance().GetLines();
        // The guard is needed because back() on an empty list is undefined.
        return lines.empty() ? L"" : std::wstring(static_cast<const wchar_t*>(lines.back()));
    }
    static bool Contains(const std::wstring& s, const std::wstring& part) { return s.find(part) != std::wstring::npos; }
    void ClickBar(const wchar_t* pszName)
    {
        CControlUI* p = BarControl(pszName);
        // A failed ASSERT leaves only this helper; the test itself goes on with its next line.
        ASSERT_NE(nullptr, p) << Narrow(pszName);
        // The click is sent to the bar's handlers directly, without a mouse or a wait.
        pBar->GetPaintManagerPtr()->SendNotify(p, L"click");
    }
    void BarShot(const wchar_t* pszName)
    {
        PumpFor(100);
        // Forces a full repaint, so the picture shows the state just set and not an older frame.
        RedrawWindow(pBar->GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpFor(100);
        KeepWindowShot(pBar->GetHWND(), pszName);
    }
    void StartVideoRecording()
    {
        // Kind and sound are set each time, since an earlier step may have left them at cloud or
        // sound.
        logic().SetRecordKind(CRecordLogic::kKindVideo);
        logic().SetSoundOnly(false);
        logic().StartLocalRecord(L"weekly", false);
        ASSERT_EQ(1, rec.bRecording);
    }

    CFileRecoder rec;
    CMainLogic mainLogic;
    CRecordBarDlg* pBar = nullptr;
    std::wstring m_strRoot, m_strFolder;
};

// Exactly 10 MB is not enough, nor is a query that fails; the refusal is a pop-up and a notice on the video.
TEST_F(RecordBar, TenMegabytesOrAFailedQueryRefusesWithTheDiskText)
{
    struct TCase
    {
        ULONGLONG qwFree;
        bool bAnswers;
        bool bSound;
        bool bStarts;
    };
    // The limit is exclusive: 10 * 1048576 = 10485760 bytes are refused and 10485761 start. The
    // 900 MB pair differs in the query's answer, and the failed query must refuse despite the
    // number.
    const TCase cases[] = {
        {10 * kMegabyte, true, false, false},     {10 * kMegabyte, true, true, false},
        {10 * kMegabyte + 1, true, false, true},  {0, true, true, false},
        {900 * kMegabyte, false, false, false},   {900 * kMegabyte, true, true, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.qwFree << " answers " << c.bAnswers << " sound " << c.bSound);
        g_qwFree = c.qwFree;
        g_bFreeAnswers = c.bAnswers;
        // Pop-ups and messages of the previous case would otherwise be counted in this one.
        mainLogic.ClearPopNotices();
        mainWnd.got.clear();
        logic().SetRecordKind(c.bSound ? CRecordLogic::kKindSound : CRecordLogic::kKindVideo);
        logic().SetSoundOnly(c.bSound);
        logic().StartLocalRecord(L"weekly", c.bSound);
        // The volume of the folder itself is asked, not the first three characters of its path.
        EXPECT_EQ(m_strFolder + L"\\", g_strAsked);
        EXPECT_EQ(c.bStarts ? 1 : 0, rec.bRecording);
        if (c.bStarts)
        {
            EXPECT_TRUE(BarVisible());
            EXPECT_TRUE(pBar->IsRunning());
            EXPECT_EQ(conftest::English(c.bSound ? L"STRING_REC_SOUND_ING" : L"STRING_REC_ING"), BarText(L"LabRecording"));
            EXPECT_TRUE(Contains(LastNotice(), conftest::English(c.bSound ? L"STRING_START_REC_SOUND" : L"STRING_START_REC")));
            // One message with 1 on the start; the stop sends the same number with 0.
            EXPECT_EQ(std::vector<std::string>{"5218:1"}, mainWnd.got);
            EXPECT_TRUE(mainLogic.GetPopNotices().empty());
            // The first stop ends the recording and returns 1, the second finds nothing to end and
            // returns 0. This also leaves the logic idle for the next case.
            EXPECT_EQ(1, logic().StopRecord());
            EXPECT_EQ(0, logic().StopRecord());
        }
        else
        {
            const std::wstring strText = conftest::English(c.bSound ? L"STRING_REC_SOUND_DISK_NOT_ENOUGH_RESET_TIP"
                                                                    : L"STRING_REC_DISK_NOT_ENOUGH_RESET_TIP");
            ASSERT_EQ(1u, mainLogic.GetPopNotices().size());
            EXPECT_EQ(strText, static_cast<const wchar_t*>(mainLogic.GetPopNotices()[0].strText));
            EXPECT_EQ(conftest::English(L"STRING_SYS_MSG"),
                      static_cast<const wchar_t*>(mainLogic.GetPopNotices()[0].strTitle));
            EXPECT_TRUE(Contains(LastNotice(), strText));
            EXPECT_TRUE(mainWnd.got.empty());
            // The refusal comes before the recorder is touched: not even a start was logged.
            EXPECT_TRUE(rec.calls.empty());
        }
        rec.calls.clear();
    }
}

// A folder that is not there yet is measured where its nearest existing ancestor is.
TEST_F(RecordBar, TheNearestExistingAncestorIsAsked)
{
    struct TCase
    {
        std::wstring strIn, strOut;
    };
    // Missing levels are cut from the end until a folder exists: videos\a\b\c loses c, b and a.
    // Forward slashes are accepted, the result ends in one backslash, and an empty or relative
    // path has no ancestor to ask.
    const TCase cases[] = {
        {m_strFolder, m_strFolder + L"\\"},
        {m_strFolder + L"\\", m_strFolder + L"\\"},
        {m_strFolder + L"\\a\\b\\c", m_strFolder + L"\\"},
        {m_strFolder + L"/a/b", m_strFolder + L"\\"},
        {L"C:\\no such folder\\deeper", L"C:\\"},
        {L"", L""},
        {L"relative", L""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.strOut, std::wstring(CRecordLogic::ExistingAncestor(c.strIn.c_str()))) << Narrow(c.strIn.c_str());
    // A configured folder that is gone is not the record folder.
    barConfig.strRecordPath = (m_strRoot + L"gone").c_str();
    // Only the rejection is checked; which folder is used instead is left open.
    EXPECT_NE(m_strRoot + L"gone", std::wstring(logic().GetRecordFolder()));
}

// The first low-disk report pauses and shows the question; a second only adds a notice; after a stop the
// next recording's first report pauses again.
TEST_F(RecordBar, TheFirstLowDiskReportPausesAndTheNextOnlyNotes)
{
    StartVideoRecording();
    logic().OnDiskSpaceNotEnough();
    EXPECT_EQ((std::vector<std::string>{"start", "pause"}), rec.calls);
    EXPECT_TRUE(pBar->IsDiskTip());
    EXPECT_TRUE(BarShown(L"RecordTipContainer"));
    EXPECT_FALSE(BarShown(L"RecordingContainer"));
    // The clock stops with the pause, so the time spent on the question is not counted.
    EXPECT_FALSE(pBar->IsTimerRunning(CRecordBarDlg::kClockTimerId));
    EXPECT_EQ(conftest::English(L"STRING_REC_DISK_NOT_FULL_TIP"), BarText(L"LabRecordTip"));
    BarShot(L"record_bar_disk_tip");
    // Compared before and after, so that exactly one new line is proved whatever was logged
    // earlier.
    const size_t nLines = CConfNoticeLog::Instance().GetLines().size();
    logic().OnDiskSpaceNotEnough();
    EXPECT_EQ((std::vector<std::string>{"start", "pause"}), rec.calls);
    EXPECT_EQ(nLines + 1, CConfNoticeLog::Instance().GetLines().size());
    EXPECT_TRUE(Contains(LastNotice(), conftest::English(L"STRING_REC_DISK_NOT_FULL_TIP")));
    // Resume from the question goes on recording.
    ClickBar(L"BtnTipResumeRec");
    EXPECT_TRUE(pBar->IsRunning());
    EXPECT_EQ("resume", rec.calls.back());
    logic().StopRecord();
    rec.calls.clear();
    StartVideoRecording();
    logic().OnDiskSpaceNotEnough();
    // The stop armed the report again: the second recording pauses on its first report, as the
    // first one did.
    EXPECT_EQ((std::vector<std::string>{"start", "pause"}), rec.calls);
}

// A full disk ends in the stopped-for-lack-of-disk text, although the stop first sends the normal one.
TEST_F(RecordBar, ADiskFullShowsTheStoppedForLackOfDiskText)
{
    StartVideoRecording();
    logic().OnDiskFull();
    EXPECT_EQ(0, rec.bRecording);
    // The two finished states exclude each other, and the disk one has to win although the stop
    // ran first.
    EXPECT_TRUE(pBar->IsFinishedForDisk());
    EXPECT_FALSE(pBar->IsFinishedNormally());
    // Uses the text for a stopped recording, not the one for a finished recording, and names the
    // folder the recorder really used.
    EXPECT_EQ(Format(L"STRING_STOP_REC_SAVE_TO_PATH", rec.strFolder), BarText(L"LabFinRecSava"));
    ASSERT_FALSE(mainLogic.GetPopNotices().empty());
    EXPECT_EQ(conftest::English(L"STRING_REC_DISK_NOT_ENOUGH_RESET_TIP"),
              static_cast<const wchar_t*>(mainLogic.GetPopNotices().back().strText));
    BarShot(L"record_bar_disk_full");
    // While hidden the bar keeps its state.
    logic().HideRecordBar();
    EXPECT_FALSE(BarVisible());
    // A further report must not bring a hidden bar back.
    logic().OnDiskFull();
    EXPECT_FALSE(BarVisible());
}

// The recording lands as a real file in the configured folder, and the finished message names that folder;
// in full screen it names none.
TEST_F(RecordBar, ARealFileAppearsAndTheFinishedTextNamesItsFolder)
{
    StartVideoRecording();
    EXPECT_EQ(m_strFolder + L"\\", rec.strFolder);
    // Looks on the disk itself, because the fake recorder reports success even if it could not
    // write.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((m_strFolder + L"\\weekly.avi").c_str()));
    BarShot(L"record_bar_recording");
    Shot(L"record_bar_in_view");
    // Drops the start's message, so only that of the stop is left to compare.
    mainWnd.got.clear();
    EXPECT_EQ(1, logic().StopRecord());
    EXPECT_TRUE(pBar->IsFinishedNormally());
    EXPECT_EQ(Format(L"STRING_FIN_REC_SAVE_TO_PATH", m_strFolder + L"\\"), BarText(L"LabFinRecSava"));
    EXPECT_TRUE(Contains(LastNotice(), Format(L"STRING_FIN_REC_SAVE_TO_PATH", m_strFolder + L"\\")));
    EXPECT_EQ(std::vector<std::string>{"5218:0"}, mainWnd.got);
    EXPECT_TRUE(BarShown(L"BtnFinRecordFile"));
    EXPECT_TRUE(pBar->IsTimerRunning(CRecordBarDlg::kHideTimerId));
    BarShot(L"record_bar_finished");
    // The finished text is chosen when it is shown, so the calls below need no new recording:
    // first normal video, then sound that was cut short, both without a folder.
    CVideoCtrlLogic::Instance().SetFullScreen(true);
    pBar->ShowFinished(true);
    EXPECT_EQ(conftest::English(L"STRING_FIN_REC_SAVE"), BarText(L"LabFinRecSava"));
    logic().SetSoundOnly(true);
    pBar->ShowFinished(false);
    EXPECT_EQ(conftest::English(L"STRING_STOP_REC_SOUND_SAVE"), BarText(L"LabFinRecSava"));
}

// Five seconds without the pointer shrink the bar to the mark, 13 pixels in and centred; the clock goes on
// and shows the right time once the pointer brings the bar back.
TEST_F(RecordBar, TheBarShrinksToTheMarkAndTheClockKeepsCounting)
{
    StartVideoRecording();
    EXPECT_TRUE(pBar->IsTimerRunning(CRecordBarDlg::kShrinkTimerId));
    EXPECT_TRUE(pBar->IsTimerRunning(CRecordBarDlg::kHoverTimerId));
    // Each timer call stands for one second, so nothing has to wait.
    for (int i = 0; i < 3; ++i)
        pBar->OnTimer(CRecordBarDlg::kClockTimerId);
    EXPECT_EQ(L"00:00:03", BarText(L"LabRecordTime"));
    // Delivered by hand as well; the shrink timer ends with its first tick, while the clock must
    // stay on.
    pBar->OnTimer(CRecordBarDlg::kShrinkTimerId);
    EXPECT_TRUE(pBar->IsMinimized());
    EXPECT_FALSE(pBar->IsTimerRunning(CRecordBarDlg::kShrinkTimerId));
    EXPECT_TRUE(pBar->IsTimerRunning(CRecordBarDlg::kClockTimerId));
    const RECT rcPlace = pBar->GetBarRect();
    EXPECT_EQ(32, rcPlace.bottom - rcPlace.top);
    const RECT rcIcon = BarWindowRect();
    EXPECT_EQ(rcPlace.left + 13, rcIcon.left);
    // The mark is 20 high in a bar of 32, so (32 - 20) / 2 = 6 pixels remain above it.
    EXPECT_EQ(rcPlace.top + 6, rcIcon.top);
    EXPECT_EQ(65, rcIcon.right - rcIcon.left);
    EXPECT_EQ(20, rcIcon.bottom - rcIcon.top);
    auto* pAnim = dynamic_cast<CAnimCtrlUI*>(BarControl(L"AnimRecording"));
    ASSERT_NE(nullptr, pAnim);
    EXPECT_TRUE(pAnim->IsVisible());
    EXPECT_TRUE(pAnim->IsPlaying());
    EXPECT_FALSE(BarShown(L"RecordingContainer"));
    BarShot(L"record_bar_icon");
    // Two ticks while the bar is shrunk: with the three before, the time must read five seconds
    // once it is back.
    pBar->OnTimer(CRecordBarDlg::kClockTimerId);
    pBar->OnTimer(CRecordBarDlg::kClockTimerId);
    pBar->OnMouseEnterBar();
    EXPECT_FALSE(pBar->IsMinimized());
    EXPECT_TRUE(pBar->IsRunning());
    EXPECT_FALSE(pAnim->IsVisible());
    const RECT rcBar = BarWindowRect();
    // The bar returns to the rectangle taken before, so shrinking must not have moved its place.
    EXPECT_EQ(rcPlace.left, rcBar.left);
    EXPECT_EQ(rcPlace.top, rcBar.top);
    EXPECT_EQ(rcPlace.right, rcBar.right);
    EXPECT_EQ(rcPlace.bottom, rcBar.bottom);
    EXPECT_EQ(L"00:00:05", BarText(L"LabRecordTime"));
    // The hours are not held to two digits.
    EXPECT_EQ(L"100:00:00", std::wstring(CRecordBarDlg::ClockText(100 * 3600)));
    // 3725 is 3600 + 2 * 60 + 5.
    EXPECT_EQ(L"01:02:05", std::wstring(CRecordBarDlg::ClockText(3725)));
    // The full-screen mark is the larger one.
    pBar->SetFullScreenLayout(true);
    EXPECT_EQ(97, pBar->GetIconSize().cx);
    EXPECT_EQ(30, pBar->GetIconSize().cy);
    EXPECT_TRUE(BarShown(L"IngFullScrn"));
    EXPECT_FALSE(BarShown(L"IngUnFullScrn"));
}

// Pause and resume by the bar's buttons; the pause keeps the elapsed time.
TEST_F(RecordBar, PauseAndResumeKeepTheClock)
{
    logic().SetRecordKind(CRecordLogic::kKindSound);
    logic().SetSoundOnly(true);
    logic().StartLocalRecord(L"sound", true);
    // Two ticks before the pause and one after the resume make the three seconds checked below; a
    // clock restarted by the resume would show 1.
    pBar->OnTimer(CRecordBarDlg::kClockTimerId);
    pBar->OnTimer(CRecordBarDlg::kClockTimerId);
    EXPECT_EQ(conftest::English(L"STRING_STOP_REC_SOUND"),
              std::wstring(BarControl(L"BtnStopRecord")->GetToolTip().GetData()));
    ClickBar(L"BtnPauseRecord");
    EXPECT_TRUE(pBar->IsPaused());
    EXPECT_EQ("pause", rec.calls.back());
    EXPECT_TRUE(BarShown(L"BtnResumeRecord"));
    EXPECT_FALSE(BarShown(L"BtnPauseRecord"));
    EXPECT_EQ(conftest::English(L"STRING_REC_SOUND_PAUSED"), BarText(L"LabRecording"));
    // The pause stops the timer itself.
    EXPECT_FALSE(pBar->IsTimerRunning(CRecordBarDlg::kClockTimerId));
    BarShot(L"record_bar_paused");
    ClickBar(L"BtnResumeRecord");
    EXPECT_EQ("resume", rec.calls.back());
    pBar->OnTimer(CRecordBarDlg::kClockTimerId);
    EXPECT_EQ(3, pBar->GetElapsedSeconds());
    ClickBar(L"BtnStopRecord");
    EXPECT_EQ("stop", rec.calls.back());
    EXPECT_TRUE(pBar->IsFinishedNormally());
    EXPECT_EQ(Format(L"STRING_FIN_REC_SOUND_SAVE_TO_PATH", rec.strFolder), BarText(L"LabFinRecSava"));
}

// A finished message stays while the pointer is over the bar, and goes ten seconds after it leaves.
TEST_F(RecordBar, AFinishedMessageStaysUnderThePointer)
{
    StartVideoRecording();
    logic().StopRecord();
    ASSERT_TRUE(pBar->IsFinishedNormally());
    RECT rc = {};
    GetWindowRect(pBar->GetHWND(), &rc);
    // Moves the real cursor, since the hover check depends on where the pointer is and not on a
    // mouse message.
    SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    pBar->OnTimer(CRecordBarDlg::kHoverTimerId);
    EXPECT_FALSE(pBar->IsTimerRunning(CRecordBarDlg::kHideTimerId));
    // 150 pixels below the bar's lower edge, so surely outside it.
    SetCursorPos(rc.left + 5, rc.bottom + 150);
    pBar->OnTimer(CRecordBarDlg::kHoverTimerId);
    EXPECT_TRUE(pBar->IsTimerRunning(CRecordBarDlg::kHideTimerId));
    EXPECT_TRUE(BarVisible());
    // Stands for the ten seconds having passed.
    pBar->OnTimer(CRecordBarDlg::kHideTimerId);
    EXPECT_FALSE(BarVisible());
    // A hidden bar has no pointer to watch, so the hover timer must end with it.
    EXPECT_FALSE(pBar->IsTimerRunning(CRecordBarDlg::kHoverTimerId));
}

// The server's running cloud recording opens the bar in its own look, paused when the server says so, with
// the server's elapsed time; a local recording stops for it; the end of the cloud recording hides the bar.
TEST_F(RecordBar, ACloudRecordingInProgressOpensTheBarInItsState)
{
    // State 0 means nothing is in progress here, so the bar must stay hidden.
    rec.tState.emRecordState = 0;
    logic().OnCloudRecordInProgress();
    EXPECT_FALSE(BarVisible());
    // A local recording is started first, to show that the cloud recording ends it.
    StartVideoRecording();
    rec.tState.emRecordState = 2;
    rec.tState.dwRecordSeconds = 125;
    logic().OnCloudRecordInProgress();
    EXPECT_EQ(0, rec.bRecording);
    EXPECT_EQ(CRecordLogic::kKindCloud, logic().GetRecordKind());
    EXPECT_TRUE(BarVisible());
    EXPECT_TRUE(pBar->IsPaused());
    // The clock starts from the server's 125 seconds, 2 * 60 + 5, and not from the local
    // recording's time.
    EXPECT_EQ(125, pBar->GetElapsedSeconds());
    EXPECT_EQ(L"00:02:05", BarText(L"LabRecordTime"));
    EXPECT_EQ(conftest::English(L"STRING_CLOUD_REC_PAUSED"), BarText(L"LabRecording"));
    EXPECT_EQ(conftest::English(L"STRING_STOP_CLOUD_RECORD"),
              std::wstring(BarControl(L"BtnStopRecord")->GetToolTip().GetData()));
    // A cloud recording offers no button for a local file.
    EXPECT_FALSE(BarShown(L"BtnIngRecordFile"));
    rec.bCloud = 1;
    ClickBar(L"BtnResumeRecord");
    EXPECT_EQ("cloud resume", rec.calls.back());
    EXPECT_EQ(conftest::English(L"STRING_CLOUD_RECORDING"), BarText(L"LabRecording"));
    rec.dwCloudState = 1;
    logic().OnCloudRecordStateChanged();
    EXPECT_TRUE(Contains(LastNotice(), conftest::English(L"STRING_CLOUD_REC_PAUSED")));
    ClickBar(L"BtnStopRecord");
    EXPECT_EQ("cloud stop", rec.calls.back());
    // The fake's stop changed neither bCloud nor dwCloudState, so this notification alone is what
    // hides the bar and resets the clock.
    logic().NotifyCloudRecState();
    EXPECT_FALSE(BarVisible());
    EXPECT_FALSE(pBar->IsTimerRunning(CRecordBarDlg::kClockTimerId));
    EXPECT_EQ(0, pBar->GetElapsedSeconds());
}

// The record-file buttons open the last file's folder, or select the file, or open the record folder; nothing
// that is not there is handed to the shell.
TEST_F(RecordBar, TheRecordFileButtonsOpenTheFolderOrSelectTheFile)
{
    // A real recording comes first, so that weekly.avi exists and the finished bar with its button
    // is showing.
    StartVideoRecording();
    logic().StopRecord();
    const std::wstring strFile = m_strFolder + L"\\weekly.avi";
    struct TCase
    {
        std::wstring strRecordFile, strFolder, strOpened;
    };
    // In order: an existing folder is opened, an existing file is selected, a missing file falls
    // back to the record folder, and with neither there nothing is opened.
    const TCase cases[] = {
        {m_strRoot, rec.strFolder, L"open " + m_strRoot},
        {strFile, rec.strFolder, L"select " + strFile},
        {m_strRoot + L"gone.avi", rec.strFolder, L"open " + rec.strFolder},
        {L"", m_strRoot + L"gone\\", L""},
    };
    for (const TCase& c : cases)
    {
        g_opened.clear();
        rec.strRecordFile = c.strRecordFile;
        rec.strFolder = c.strFolder;
        ClickBar(L"BtnFinRecordFile");
        EXPECT_EQ(c.strOpened.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.strOpened}, g_opened)
            << Narrow(c.strRecordFile.c_str());
    }
}

// The end of a conference hides the bar; a new host that wants it shows it only while a local recording runs.
TEST_F(RecordBar, TheConferenceEndHidesTheBarAndAHostShowsItWhileRecording)
{
    StartVideoRecording();
    pVideo->OnConfEnded();
    EXPECT_FALSE(BarVisible());
    pVideo->AttachToHost(h, wnd.GetPaintManagerPtr(), 1);
    EXPECT_TRUE(BarVisible());
    // The conference's end through the view only hides the bar; the recording goes on and shows
    // again with the next host.
    EXPECT_TRUE(pBar->IsRunning());
    // The last argument is the host's wish: 0 keeps the bar hidden even while recording.
    pVideo->AttachToHost(h, wnd.GetPaintManagerPtr(), 0);
    EXPECT_FALSE(BarVisible());
    logic().StopRecord();
    pVideo->AttachToHost(h, wnd.GetPaintManagerPtr(), 1);
    EXPECT_FALSE(BarVisible());
}

// A local recording ends with its call or conference: it is stopped and saved.
TEST_F(RecordBar, TheEndOfACallOrConferenceStopsTheRecording)
{
    for (int bMulti = 0; bMulti < 2; ++bMulti)
    {
        StartVideoRecording();
        // Drops the start, so the list must hold the stop and nothing else.
        rec.calls.clear();
        if (bMulti)
            pLogic->MultiConfEndedMsg(0);
        else
            pLogic->P2PEndedMsg();
        EXPECT_EQ(0, rec.bRecording) << bMulti;
        EXPECT_EQ(std::vector<std::string>{"stop"}, rec.calls) << bMulti;
        bool bSaid = false;
        // All lines are searched, because the end of a call may add notices after the saved one.
        for (const CUIString& line : CConfNoticeLog::Instance().GetLines())
            bSaid |= Contains(static_cast<const wchar_t*>(line), Format(L"STRING_FIN_REC_SAVE_TO_PATH", m_strFolder + L"\\"));
        EXPECT_TRUE(bSaid) << bMulti;
        // Without this, the line from the call would satisfy the check for the conference.
        CConfNoticeLog::Instance().Clear();
    }
}
