// The snapshot dialog, the recording options and the volume panel, with files in a scratch folder and the
// middleware's recording and audio modules replaced by the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CheckBoxUI.h"
#include "UIImage.h"
#include "conference/ConfNoticeLog.h"
#include "IMtcAudio.h"
#include "IMtcRecoder.h"
#include "MainFrameTestSupport.h"
#include "PaintManagerUI.h"
#include "SliderUI.h"
#include "confdlg/RecordDlg.h"
#include "confdlg/SnapShotDlg.h"
#include "confdlg/VolumeSliderDlg.h"
#include "confdlg/tests/FakeCam.h"
#include "confdlg/tests/FakeMonitor.h"
#include "confdlg/tests/WindowShot.h"
#include "conference/tests/ConfTestKit.h"
#include "video/RecordLogic.h"

using namespace LumoraCore;

namespace {

// Cuts each wide character to one byte, which keeps plain ASCII only; it serves the failure
// messages, not the comparisons.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// True for a file only: a folder of the same name does not count, nor does a path whose attributes
// can't be read.
bool Exists(const std::wstring& path)
{
    const DWORD dw = GetFileAttributesW(path.c_str());
    return dw != INVALID_FILE_ATTRIBUTES && !(dw & FILE_ATTRIBUTE_DIRECTORY);
}

// A failed assertion leaves only this helper, not the test that called it; the test is marked
// failed and runs on.
void WriteJpeg(const std::wstring& path) { ASSERT_TRUE(conftest::WriteTestJpeg(path)) << Narrow(path); }

// The click is posted, so this returns before the window has handled it, and callers pump until
// they see the effect. The control must have been laid out already, or its centre is not where it
// will be drawn.
void Click(CAppWindow& w, const wchar_t* pszName)
{
    CControlUI* p = w.GetPaintManagerPtr()->FindControl(pszName);
    ASSERT_NE(nullptr, p) << Narrow(pszName);
    conftest::ClickAt(w.GetHWND(), conftest::CentreOf(p));
}

// Looks again after each close, since several boxes can be open; the short pump lets the closed
// one finish before the next search.
void CloseTips()
{
    while (HWND hTip = FindOwnWindow(L"CMessageBoxDlg"))
    {
        SendMessageW(hTip, WM_CLOSE, 0, 0);
        PumpFor(20);
    }
}

// Serves the snapshot tests with the folder and the volume tests with the automatic gain. The gain
// is kept as well as listed, so a later read gives what was last set.
class CSnapConfig : public conftest::CFakeConfig
{
public:
    CUIString strSnapPath;
    int bAgc = 0;
    std::vector<int> agcSets;
    CUIString GetSnapShortPath() override { return strSnapPath; }
    int GetAudAgcCfg() override { return bAgc; }
    int SetAudAgcCfgCmd(int n) override
    {
        agcSets.push_back(n);
        bAgc = n;
        return 0;
    }
};

class SnapshotTest : public conftest::ConfFixture
{
protected:
    // The order matters: the folder and the file dialog are replaced before the dialog exists,
    // TakeSnapshot then settles the path, the test writes the file there in place of the camera
    // module, and only then can ShowPicture load it.
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        // Comes after the base set-up so that this configuration, not the fixture's own, is the
        // one the dialog asks.
        SetConfModules(&conf, &contact, &snapConfig, &chat);
        CSnapShotDlg::SetUserDirForTest(scratch.Path().c_str());
        CSnapShotDlg::SetFileDialogForTest(AnswerSaveAs);
        pDlg = CSnapShotDlg::Create(nullptr);
        ASSERT_NE(nullptr, pDlg);
        ASSERT_TRUE(pDlg->TakeSnapshot());
        WriteJpeg(static_cast<const wchar_t*>(pDlg->GetPicPath()));
        ASSERT_TRUE(pDlg->ShowPicture());
        ShowWindow(pDlg->GetHWND(), SW_SHOW);
        SetForegroundWindow(pDlg->GetHWND());
        // A right edge above 0 means the layout has run; before that a click on a control would
        // miss it.
        ASSERT_TRUE(PumpUntil([&] { return pDlg->GetPicture()->GetPos().right > 0; }, 5000));
    }
    // Message boxes go before the dialog, and the dialog before its folder and file dialog are
    // reset. The chosen path is static and would otherwise answer the next test's dialog too.
    void TearDown() override
    {
        CloseTips();
        CSnapShotDlg::Destroy();
        CSnapShotDlg::SetUserDirForTest(CUIString());
        CSnapShotDlg::SetFileDialogForTest(nullptr);
        s_strChosen.clear();
        conftest::ConfFixture::TearDown();
    }
    // Stands in for the system's Save As dialog. strFile comes in as the proposal, which is kept
    // for the test, and goes out as the choice. An empty choice returns 0 and leaves strFile
    // alone, as a cancelled dialog; otherwise it returns 1. It is static to be passed as a plain
    // function, hence the static strings.
    static int AnswerSaveAs(BOOL, CUIString, CUIString& strFile)
    {
        s_strSuggested = static_cast<const wchar_t*>(strFile);
        if (s_strChosen.empty())
            return 0;
        strFile = s_strChosen.c_str();
        return 1;
    }
    void TypePath(const std::wstring& s) { pDlg->GetPaintManagerPtr()->FindControl(L"EditFilePath")->SetText(s.c_str()); }
    // A save hides the dialog and leaves its window alive, which is why one test can show it again
    // for a second picture.
    bool Hidden() const { return !IsWindowVisible(pDlg->GetHWND()); }
    // Returns a copy, so a path read earlier stays valid when the next snapshot changes the
    // dialog's own.
    std::wstring Captured() const { return static_cast<const wchar_t*>(pDlg->GetPicPath()); }

    CScratchFolder scratch{L"snapshot"};
    CSnapConfig snapConfig;
    CSnapShotDlg* pDlg = nullptr;
    static std::wstring s_strChosen, s_strSuggested;
};
std::wstring SnapshotTest::s_strChosen, SnapshotTest::s_strSuggested;

// The picture is taken into the user's own folder, named by the time, and shown.
TEST_F(SnapshotTest, ThePictureIsTakenIntoTheUsersFolderAndShown)
{
    const std::wstring strPath = Captured();
    // Found at position 0 means the path begins with the folder, not just contains it.
    EXPECT_EQ(0u, strPath.find(scratch.Path() + L"ZQCCap\\")) << Narrow(strPath);
    // 14 digits of date and time and the 4 characters of ".jpg" follow the folder, with nothing
    // else between.
    EXPECT_EQ(strPath.size(), (scratch.Path() + L"ZQCCap\\").size() + 14 + 4) << "yyyymmddhhmmss.jpg";
    EXPECT_EQ(64, pDlg->GetPicture()->PictureWidth());
    EXPECT_EQ(strPath, std::wstring(pDlg->GetPaintManagerPtr()->FindControl(L"EditFilePath")->GetText().GetData()));
    // Gives the window time to paint before its picture is kept.
    PumpFor(100);
    EXPECT_GT(KeepWindowShot(pDlg->GetHWND(), L"snapshot"), 50);
}

// Saving to the suggested path keeps the captured file; saving elsewhere copies it and the captured file
// goes when the dialog closes.
TEST_F(SnapshotTest, TheSuggestedPathIsKeptAnotherIsACopy)
{
    const std::wstring strFirst = Captured();
    // Nothing is typed first: the edit still holds the captured file's own path, so this save has
    // nothing to copy.
    Click(*pDlg, L"BtnSave");
    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }, 5000));
    EXPECT_TRUE(Exists(strFirst));
    const std::vector<CUIString> notices = CConfNoticeLog::Instance().GetLines();
    ASSERT_FALSE(notices.empty());
    // The newest notice must name the saved path, so the user can find the picture.
    EXPECT_NE(std::wstring::npos, std::wstring(static_cast<const wchar_t*>(notices.back())).find(strFirst));
    // Clears what the first save may have left open, so the second round's clicks reach the
    // dialog.
    CloseTips();

    // The same dialog takes a second picture, which also shows that hiding it after a save leaves
    // it usable.
    ASSERT_TRUE(pDlg->TakeSnapshot());
    const std::wstring strSecond = Captured();
    WriteJpeg(strSecond);
    ASSERT_TRUE(pDlg->ShowPicture());
    ShowWindow(pDlg->GetHWND(), SW_SHOW);
    const std::wstring strElsewhere = scratch.Path() + L"kept.jpg";
    TypePath(strElsewhere);
    Click(*pDlg, L"BtnSave");
    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }, 5000));
    EXPECT_TRUE(Exists(strElsewhere));
    // Names go by the second, so two quick snapshots can share one path. That file was kept by the
    // first save, and its presence would then prove nothing, so the check is left out.
    if (strSecond != strFirst)
        EXPECT_FALSE(Exists(strSecond)) << "the captured file stayed behind";
}

// ".jpg" is appended unless the target ends with exactly that.
TEST(SnapshotNames, TheJpegEndingIsAppendedCaseSensitively)
{
    // Only the exact lower-case ending is taken as it is; "a.JPG" becomes "a.JPG.jpg" and "a.png"
    // becomes "a.png.jpg", so a typed ending is added to and never replaced.
    struct TCase
    {
        const wchar_t* pszTyped;
        const wchar_t* pszTarget;
    };
    const TCase cases[] = {
        {L"C:\\p\\a.jpg", L"C:\\p\\a.jpg"},
        {L"C:\\p\\a", L"C:\\p\\a.jpg"},
        {L"C:\\p\\a.JPG", L"C:\\p\\a.JPG.jpg"},
        {L"C:\\p\\a.png", L"C:\\p\\a.png.jpg"},
    };
    for (const TCase& c : cases)
        EXPECT_STREQ(c.pszTarget, static_cast<const wchar_t*>(CSnapShotDlg::SaveTarget(c.pszTyped)));
    // The proposal is the file name without its folder; the flag puts the product's name and an
    // underscore before it.
    EXPECT_STREQ(L"20261216213000.jpg",
                 static_cast<const wchar_t*>(CSnapShotDlg::SuggestedName(L"C:\\u\\ZQCCap\\20261216213000.jpg", false)));
    EXPECT_STREQ(L"Velmora_20261216213000.jpg",
                 static_cast<const wchar_t*>(CSnapShotDlg::SuggestedName(L"C:\\u\\ZQCCap\\20261216213000.jpg", true)));
}

// The configured folder wins; else each user's own folder, on the older platform too, never the data folder
// that every Windows user shares.
TEST(SnapshotNames, TheFolderIsTheConfiguredOneElseTheUsersOwn)
{
    // A configured folder without a closing backslash gets one, since the file name is appended
    // directly. It gets no ZQCCap subfolder, unlike the user's own folder below.
    EXPECT_STREQ(L"D:\\Pictures\\", static_cast<const wchar_t*>(CSnapShotDlg::SnapshotFolder(L"D:\\Pictures", L"C:\\u\\")));
    EXPECT_STREQ(L"C:\\data\\Users\\demo1\\ZQCCap\\",
                 static_cast<const wchar_t*>(CSnapShotDlg::SnapshotFolder(L"", L"C:\\data\\Users\\demo1\\")));
    // With neither folder known the result stays empty, not a bare "ZQCCap\" that would be taken
    // relative to the current directory.
    EXPECT_STREQ(L"", static_cast<const wchar_t*>(CSnapShotDlg::SnapshotFolder(L"", L"")));
}

// A copy that fails says so, keeps the dialog and the captured picture, and logs no saved notice.
TEST_F(SnapshotTest, AFailedCopySaysSoAndKeepsThePicture)
{
    const std::wstring strCaptured = Captured();
    // The log is one shared instance and may hold earlier notices, so the test compares counts and
    // does not expect it empty.
    const size_t nNotices = CConfNoticeLog::Instance().GetLines().size();
    // The scratch folder has no such subfolder, which is what makes the copy fail.
    TypePath(scratch.Path() + L"no such folder\\x.jpg");
    Click(*pDlg, L"BtnSave");
    HWND hTip = nullptr;
    // The condition also stores the handle it finds, for use once the wait has ended.
    ASSERT_TRUE(PumpUntil([&] { return (hTip = FindOwnWindow(L"CMessageBoxDlg")) != nullptr; }, 5000));
    // The window's user data holds a CWindowWnd pointer, so it is read back as that type first;
    // dynamic_cast then gives the application window, or null if the box is of another kind.
    CAppWindow* pTip = dynamic_cast<CAppWindow*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hTip, GWLP_USERDATA)));
    ASSERT_NE(nullptr, pTip);
    // The box can exist before its text is set, so the text is waited for separately.
    ASSERT_TRUE(PumpUntil([&] { return !pTip->GetPaintManagerPtr()->FindControl(L"note")->GetText().IsEmpty(); }, 5000));
    EXPECT_EQ(conftest::English(L"STRING_FAIL_TO_SAVE_PIC"),
              std::wstring(pTip->GetPaintManagerPtr()->FindControl(L"note")->GetText().GetData()));
    EXPECT_FALSE(Hidden());
    // The captured file must outlive the failed copy, and the dialog must still point at it, so
    // that the user can try another path.
    EXPECT_TRUE(Exists(strCaptured));
    EXPECT_EQ(strCaptured, Captured());
    EXPECT_EQ(nNotices, CConfNoticeLog::Instance().GetLines().size());
}

// Save as proposes the product's name during a conference and saves where the user chose.
TEST_F(SnapshotTest, SaveAsProposesTheNameAndSavesTheChoice)
{
    conf.bMConf = 1;
    // A non-empty choice makes AnswerSaveAs confirm; left empty, it would cancel and the dialog
    // would not save.
    s_strChosen = scratch.Path() + L"chosen.jpg";
    const std::wstring strCaptured = Captured();
    Click(*pDlg, L"BtnSaveAs");
    ASSERT_TRUE(PumpUntil([&] { return Hidden(); }, 5000));
    // Position 0 also shows that the file dialog is offered a bare name with no folder before it.
    EXPECT_EQ(0u, s_strSuggested.find(L"Velmora_")) << Narrow(s_strSuggested);
    EXPECT_TRUE(Exists(s_strChosen));
    // The choice was a copy, so the captured file is gone once the dialog has hidden.
    EXPECT_FALSE(Exists(strCaptured));
}

// The recording module of a test: it keeps what it is asked to record.
class CFakeRecoder : public IMtcRecoder
{
public:
    // One text for each start, local or cloud, in order: the kind, the target, then " +share" or "
    // +vod" if the option was on.
    std::vector<std::wstring> starts;
    // Set by a test alone; a start does not raise it, so a local recording already running has to
    // be arranged beforehand.
    int bRecording = 0;
    // Folder and name are joined with nothing between, so the folder must arrive with its closing
    // backslash. "C:\T\" and "Review" with the second stream give "local C:\T\Review +share".
    uint32_t StartRecCmd(const CUIString& strFolder, const CUIString& strName, int bSecond) override
    {
        starts.push_back(std::wstring(L"local ") + static_cast<const wchar_t*>(strFolder) +
                         static_cast<const wchar_t*>(strName) + (bSecond ? L" +share" : L""));
        return 0;
    }
    CUIString GetFilePath() override { return CUIString(); }
    CUIString GetRecordFilePath() override { return CUIString(); }
    int IsRecSecond() override { return 0; }
    int IsRecording() override { return bRecording; }
    int IsRunning() override { return 0; }
    uint32_t PauseRecCmd() override { return 0; }
    int IsPause() override { return 0; }
    uint32_t ResumeRecCmd() override { return 0; }
    uint32_t StopRecCmd() override { return 0; }
    void RestCloud() override {}
    uint32_t GetRecordList() override { return 0; }
    uint32_t StartCloudRecord(const CUIString& strName, uint8_t byFlag) override
    {
        starts.push_back(std::wstring(L"cloud ") + static_cast<const wchar_t*>(strName) + (byFlag ? L" +vod" : L""));
        return 0;
    }
    uint32_t PauseCloudRec() override { return 0; }
    uint32_t ResumeCloudRec() override { return 0; }
    uint32_t StopCloudRec() override { return 0; }
    int IsCloudRecording() override { return 0; }
    uint32_t GetCloudRecState() override { return 0; }
    void GetCloudRecordInfo(TCloudRecordState*) override {}
};

class RecordOptions : public conftest::ConfFixture
{
protected:
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        // Replaced before any dialog opens, so no start reaches a real recording module.
        CRecordLogic::SetRecoderForTest(&rec);
        wchar_t szTemp[MAX_PATH] = {};
        // GetTempPathW returns the folder with a closing backslash, which the expected path relies
        // on. The fake module writes nothing there.
        GetTempPathW(MAX_PATH, szTemp);
        strFolder = szTemp;
        config.strRecordPath = strFolder.c_str();
        conf.bMConf = 1;
        // The name the dialog is expected to propose; the cloud test starts its recording without
        // typing another.
        strcpy(conf.tInfo.achConfName, "Weekly review");
    }
    // The dialog is destroyed and its remaining messages pumped while the test's module is still
    // in place; only then is the module taken away.
    void TearDown() override
    {
        CRecordDlg::Destroy();
        PumpFor(20);
        CRecordLogic::SetRecoderForTest(nullptr);
        conftest::ConfFixture::TearDown();
    }
    // Uses EXPECT since an ASSERT can't return from a function with a result; callers check the
    // pointer themselves. It waits until the OK button has a place, so that a click can hit it.
    CRecordDlg* OpenKind(int nKind)
    {
        CRecordDlg* p = CRecordDlg::Open(nullptr, nKind);
        EXPECT_NE(nullptr, p);
        if (p)
            PumpUntil([&] { return p->GetPaintManagerPtr()->FindControl(L"OK")->GetPos().right > 0; }, 5000);
        return p;
    }
    CControlUI* Find(CRecordDlg* p, const wchar_t* psz) { return p->GetPaintManagerPtr()->FindControl(psz); }
    CFakeRecoder rec;
    std::wstring strFolder;
};

// The conference's name is proposed; an empty name says what is missing and starts nothing; a name starts
// the local recording in the configured folder.
TEST_F(RecordOptions, AnEmptyNameKeepsTheDialogAndANameStartsTheRecording)
{
    CRecordDlg* p = OpenKind(CRecordDlg::kLocal);
    ASSERT_NE(nullptr, p);
    // Kept apart from the dialog object, since the window is asked about after it has closed
    // itself.
    HWND hDlg = p->GetHWND();
    EXPECT_STREQ(L"Weekly review", Find(p, L"RecordNameInput")->GetText().GetData());
    EXPECT_EQ(conftest::English(L"STRING_LOCAL_RECORD"), std::wstring(Find(p, L"Title")->GetText().GetData()));
    PumpFor(100);
    EXPECT_GT(KeepWindowShot(hDlg, L"record_options"), 50);
    // Spaces alone must count as no name, just as an empty text does.
    for (const wchar_t* pszBlank : {L"", L"   "})
    {
        Find(p, L"RecordNameInput")->SetText(pszBlank);
        Click(*p, L"OK");
        ASSERT_TRUE(PumpUntil([&] { return Find(p, L"RecordTip")->IsVisible(); }, 5000));
        EXPECT_EQ(conftest::English(L"STRING_REC_ERROR_TIP"), std::wstring(Find(p, L"RecordTip")->GetText().GetData()));
        EXPECT_TRUE(rec.starts.empty());
        EXPECT_TRUE(IsWindow(hDlg) && IsWindowVisible(hDlg));
        // Hidden again so that the next round waits for a fresh tip and not the one left from this
        // round.
        Find(p, L"RecordTip")->SetVisible(false);
    }
    Find(p, L"RecordNameInput")->SetText(L"Review");
    // The box is what puts " +share" on the noted start; for a cloud recording the same box means
    // publishing instead.
    static_cast<CCheckBoxUI*>(Find(p, L"RecordCheck"))->Selected(true);
    Click(*p, L"OK");
    ASSERT_TRUE(PumpUntil([&] { return !rec.starts.empty(); }, 5000));
    EXPECT_EQ(L"local " + strFolder + L"Review +share", rec.starts[0]);
    EXPECT_EQ(1, CRecordLogic::Instance().GetRecordKind());
    // A successful start destroys this window, unlike the snapshot dialog, which only hides.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hDlg); }, 5000));
}

// A cloud recording while the local one runs warns that the local one stops, and gets the time appended.
TEST_F(RecordOptions, TheCloudRecordingWarnsAndIsNamedWithTheTime)
{
    // Set before the dialog opens, because the warning is expected without any click.
    rec.bRecording = 1;
    CRecordDlg* p = OpenKind(CRecordDlg::kCloud);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(Find(p, L"RecordTip")->IsVisible());
    EXPECT_EQ(conftest::English(L"STRING_REC_TIP"), std::wstring(Find(p, L"RecordTip")->GetText().GetData()));
    EXPECT_EQ(conftest::English(L"STRING_PUBLISH_TO_VOD"), std::wstring(Find(p, L"RecordCheck")->GetText().GetData()));
    Click(*p, L"OK");
    ASSERT_TRUE(PumpUntil([&] { return !rec.starts.empty(); }, 5000));
    // The 2 is the first digit of the year, so the time follows the name with no separator.
    EXPECT_EQ(0u, rec.starts[0].find(L"cloud Weekly review2")) << Narrow(rec.starts[0]);
    // Exactly 14 digits follow the name, which also shows that no " +vod" was added while the box
    // was clear.
    EXPECT_EQ(std::wstring(L"cloud Weekly review").size() + 14, rec.starts[0].size());
}

// The audio module of a test: volumes as set.
class CFakeAudio : public IMtcAudio
{
public:
    // Two different volumes, so that sliders wired to the wrong one would show.
    uint32_t dwIn = 10, dwOut = 20;
    std::vector<std::string> calls;
    int AudGetWaveInDevListCmd() override { return 0; }
    int AudGetWaveOutDevListCmd() override { return 0; }
    const TMtDevList* GetWaveInDevList() override { return nullptr; }
    const TMtDevList* GetWaveOutDevList() override { return nullptr; }
    TDevCheckResult* GetMicCheckResult(TDevCheckResult* p) override { return p; }
    TDevCheckResult* GetSpeakerCheckResult(TDevCheckResult* p) override { return p; }
    int IsMicAvailable() override { return 1; }
    int IsSpeakerAvailable() override { return 1; }
    uint32_t AudSetCurWaveInDevCmd(int) override { return 0; }
    uint32_t AudSetCurWaveOutDevCmd(int) override { return 0; }
    int GetCurWaveInDevIndex() override { return 0; }
    int GetCurWaveOutDevIndex() override { return 0; }
    uint32_t SpeakerTest(int) override { return 0; }
    uint32_t MicTest(int) override { return 0; }
    int IsSpeakerQuiet() override { return 0; }
    int IsMicMute() override { return 0; }
    uint32_t MuteLocalSpeaker(int) override { return 0; }
    uint32_t MuteLocalMic(int) override { return 0; }
    uint32_t GetOutputVol() override { return dwOut; }
    uint32_t GetInputVol() override { return dwIn; }
    // Both notes the call and keeps the value, so a test can tell a volume that was not touched
    // from one set again to the same figure.
    uint32_t UpdateInputVol(uint32_t dw) override
    {
        calls.push_back("in " + std::to_string(dw));
        dwIn = dw;
        return 0;
    }
    uint32_t UpdateOutputVol(uint32_t dw) override
    {
        calls.push_back("out " + std::to_string(dw));
        dwOut = dw;
        return 0;
    }
    int GetNewWaveInDevIndex() override { return 0; }
    int GetNewWaveOutDevIndex() override { return 0; }
};

class VolumePanel : public conftest::ConfFixture
{
protected:
    // The module and the configuration are in place before Open, as the panel must show this
    // module's volumes from the start.
    void SetUp() override
    {
        conftest::ConfFixture::SetUp();
        UseProductResources();
        SetConfModules(&conf, &contact, &volConfig, &chat);
        CVolumeSliderDlg::SetAudioForTest(&audio);
    }
    void TearDown() override
    {
        // A test may fail before the window exists, or the window may already be gone. The panel
        // is destroyed and pumped before its audio module is taken away.
        if (h && IsWindow(h))
            DestroyWindow(h);
        PumpFor(20);
        CVolumeSliderDlg::SetAudioForTest(nullptr);
        conftest::ConfFixture::TearDown();
    }
    // A failed assertion here ends only Open, and the test that called it goes on.
    void Open()
    {
        ASSERT_TRUE(dlg.Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW));
        h = dlg.GetHWND();
        SetWindowPos(h, HWND_TOP, 200, 200, 324, 166, SWP_SHOWWINDOW);
        // The slider can still be missing right after the window is created, so the wait checks
        // the pointer before its place.
        ASSERT_TRUE(PumpUntil([&] { return dlg.MicSlider() && dlg.MicSlider()->GetPos().right > 0; }, 5000));
    }
    // Drags a slider's thumb to a point along it, as a user does.
    void DragTo(CSliderUI* p, int nPercent)
    {
        // The point is reckoned in whole pixels from the left edge: a slider from 100 to 300 at 90
        // percent gives 280. All three messages name that end point, with no path between.
        const RECT rc = p->GetPos();
        const int y = (rc.top + rc.bottom) / 2;
        const int x = rc.left + (rc.right - rc.left) * nPercent / 100;
        PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        // A fixed time and no condition, since one caller expects that nothing happens and has no
        // event to wait for.
        PumpFor(150);
    }
    CFakeAudio audio;
    CSnapConfig volConfig;
    // Declared after the audio module and the configuration, so it is destroyed before them.
    CVolumeSliderDlg dlg;
    HWND h = nullptr;
};

// The sliders show the module's volumes; a move sets the volume; with automatic gain the microphone's slider
// is out of use, and the box switches the gain.
TEST_F(VolumePanel, AutomaticGainBlocksTheMicrophone)
{
    Open();
    EXPECT_EQ(10, dlg.MicSlider()->GetValue());
    EXPECT_EQ(20, dlg.SpeakerSlider()->GetValue());
    EXPECT_TRUE(dlg.MicSlider()->IsEnabled());
    EXPECT_GT(KeepWindowShot(h, L"volume_panel"), 0) << "the panel drew no text";
    DragTo(dlg.SpeakerSlider(), 90);
    EXPECT_TRUE(PumpUntil([&] { return !audio.calls.empty(); }, 5000));
    // Only the kind of call is checked; the exact volume depends on how the slider turns a pixel
    // into a value.
    EXPECT_EQ(0u, audio.calls[0].find("out "));

    CControlUI* pAuto = dlg.GetPaintManagerPtr()->FindControl(L"CkMute");
    Click(dlg, L"CkMute");
    ASSERT_TRUE(PumpUntil([&] { return !volConfig.agcSets.empty(); }, 5000));
    EXPECT_EQ(1, volConfig.agcSets[0]);
    EXPECT_FALSE(dlg.MicSlider()->IsEnabled());
    // Drops the speaker's call from above, so that an empty list after the next drag proves the
    // blocked slider sent nothing.
    audio.calls.clear();
    DragTo(dlg.MicSlider(), 90);
    EXPECT_EQ(10, static_cast<int>(audio.dwIn)) << "the microphone moved under automatic gain";
    EXPECT_TRUE(audio.calls.empty());

    Click(dlg, L"CkMute");
    // Waits for the second entry, since the first is still in the list from switching the gain on.
    ASSERT_TRUE(PumpUntil([&] { return volConfig.agcSets.size() == 2; }, 5000));
    EXPECT_EQ(0, volConfig.agcSets[1]);
    EXPECT_TRUE(dlg.MicSlider()->IsEnabled());
    DragTo(dlg.MicSlider(), 90);
    // The volume stood at 10 throughout, so any higher value shows the slider works again after
    // the gain is switched off.
    EXPECT_TRUE(PumpUntil([&] { return audio.dwIn > 10; }, 5000));
    (void)pAuto;
}

// The panel tells the video window when it hides.
TEST_F(VolumePanel, HidingTellsTheVideoWindow)
{
    conftest::CMessageCounter counter;
    Open();
    // Given after the panel is open and before it hides, so the counting window is known when the
    // hide happens.
    dlg.SetVideoWnd(counter.Wnd());
    ShowWindow(h, SW_HIDE);
    PumpFor(20);
    // Checked first, as back() on an empty list is undefined; the test then looks at the last
    // message received, whatever came before it.
    ASSERT_FALSE(counter.got.empty());
    EXPECT_EQ("5230:0", counter.got.back());
}

}  // namespace
