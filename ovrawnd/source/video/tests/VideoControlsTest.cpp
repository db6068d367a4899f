// The video view's button bar and device buttons, driven in a detached video window of the test's own with
// the product's layout: the groups a call shows, the messages that refresh single groups, the microphone
// pictures and the system mute followed over fake Core Audio endpoints, and the volume panel's hover.
#include "video/tests/VideoViewFixture.h"
#include "app/OvrawndApp.h"
#include "confdlg/SnapShotDlg.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"


TEST_F(VideoControls, AMultipointConferenceKeepsNineGroupsAndMovesTheRestIntoMore)
{
    MultipointVideo(false);
    for (const wchar_t* psz : {L"BtnMic", L"BtnSpeaker", L"BtnVolume", L"BtnCloseCam", L"BtnMember",
                               L"BtnStartDataOper", L"BtnStartDual", L"BtnMoreInfo", L"BtnCallDown"})
        EXPECT_TRUE(Shown(psz)) << Narrow(psz);
    for (const wchar_t* psz : {L"BtnOpenCam", L"BtnErrCam", L"BtnManager", L"BtnStopDataOper", L"BtnStopDual",
                               L"BtnDiagnose", L"BtnDiaAbnomal", L"BtnFullScreen", L"BtnSoundRecord",
                               L"BtnOpenPIP", L"BtnClosePIP", L"BtnConfChat"})
        EXPECT_FALSE(Shown(psz)) << Narrow(psz);
    EXPECT_EQ(BTN_SLOT_MENU, pVideo->GetButtonSlots()[SLOT_BTN_CHAT]);
    Shot(L"ConfButtonBarMultipoint");

    // The chairman's change reaches the bar through the member model's message, which goes on to the host.
    barConf.bChair = 1;
    Send(WM_CONFCTRL_NOTIFY, CONFCTRL_STATE_CHANGED);
    EXPECT_TRUE(Shown(L"BtnManager"));
    EXPECT_FALSE(Shown(L"BtnMember"));

    pVideo->ShowIdleButtons();
    for (const wchar_t* psz : {L"BtnMic", L"BtnSpeaker", L"BtnVolume", L"BtnCloseCam", L"BtnDiagnose"})
        EXPECT_TRUE(Shown(psz)) << Narrow(psz);
    for (const wchar_t* psz : {L"BtnMember", L"BtnMoreInfo", L"BtnCallDown", L"BtnStartDual"})
        EXPECT_FALSE(Shown(psz)) << Narrow(psz);
    Shot(L"ConfButtonBarIdle");
}

// The bar holds its buttons in their order, the hang-up last, and the one "More" of the bar.
TEST_F(VideoControls, TheBarsButtonsStandInTheirOrderWithTheHangUpLast)
{
    CContainerUI* pBar = dynamic_cast<CContainerUI*>(Find(L"BtnVideoContainer"));
    ASSERT_NE(nullptr, pBar);
    std::vector<std::wstring> names;
    for (int i = 0; i < pBar->GetCount(); ++i)
        if (CButtonUI* p = dynamic_cast<CButtonUI*>(pBar->GetItemAt(i)))
            names.push_back(static_cast<const wchar_t*>(p->GetName()));
    const std::vector<std::wstring> expected = {
        L"BtnMic", L"BtnSpeaker", L"BtnVolume", L"BtnOpenCam", L"BtnCloseCam", L"BtnErrCam", L"BtnDiagnose",
        L"BtnDiaAbnomal", L"BtnManager", L"BtnMember", L"BtnFullScreen", L"BtnSoundRecord", L"BtnStartDataOper",
        L"BtnStopDataOper", L"BtnStartDual", L"BtnStopDual", L"BtnOpenPIP", L"BtnClosePIP", L"BtnConfChat",
        L"BtnMoreInfo", L"BtnCallDown"};
    EXPECT_EQ(expected, names);
    EXPECT_EQ(nullptr, Find(L"BtnConfMenu")) << "a second \"More\" beside the bar's";
}

// The detached window takes contacts dragged onto it, as the main window does: its drop target stands.
TEST_F(VideoControls, TheDetachedWindowTakesDroppedContacts)
{
    LumoraCore::CLumoraDropTarget other;
    const HRESULT hr = RegisterDragDrop(h, &other);
    if (hr == S_OK)
        RevokeDragDrop(h);
    EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, hr);
}

TEST_F(VideoControls, SingleGroupsFollowTheirMessages)
{
    // A point-to-point audio call shows the sound recording group; 5218 and 5288 change its look.
    barConf.bP2P = 1;
    barConf.bAudio = 1;
    pVideo->ShowP2PAudioButtons();
    ASSERT_TRUE(Shown(L"BtnSoundRecord"));
    EXPECT_NE(std::wstring::npos, Picture(L"BtnSoundRecord").find(L"IDB_BTN_VIDEO_SOUND_RECORD"));
    Send(WM_LOCAL_RECORD_CHANGED, 1);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnSoundRecord").find(L"IDB_BTN_VIDEO_STOP_RECORD"));
    Send(WM_MEETING_ENCRYPTION_TYPE, 7);
    EXPECT_TRUE(pVideo->IsRecordForbidden());
    EXPECT_FALSE(Find(L"BtnSoundRecord")->IsEnabled());
    Send(WM_MEETING_ENCRYPTION_TYPE, 9);
    EXPECT_FALSE(pVideo->IsRecordForbidden());
    EXPECT_TRUE(Find(L"BtnSoundRecord")->IsEnabled());

    // Picture-in-picture: only a poor uplink with a received dual stream offers it, closed first.
    barConf.bAudio = 0;
    pVideo->ShowP2PVideoButtons();
    EXPECT_FALSE(Shown(L"BtnOpenPIP"));
    EXPECT_FALSE(Shown(L"BtnClosePIP"));
    Send(WM_PIP_SHOW_CHANGED, 0);
    EXPECT_FALSE(Shown(L"BtnOpenPIP")) << "a hidden group came back";
    barConf.bLowUp = 1;
    monitor.bRecv = 1;
    pVideo->ShowP2PVideoButtons();
    EXPECT_TRUE(Shown(L"BtnClosePIP"));
    Send(WM_PIP_SHOW_CHANGED, 0);
    EXPECT_TRUE(Shown(L"BtnOpenPIP"));
    EXPECT_FALSE(Shown(L"BtnClosePIP"));

    // Without a camera the camera group shows its error button.
    barConf.bLowUp = 0;
    monitor.bRecv = 0;
    cam.bAvailable = 0;
    pVideo->ShowP2PVideoButtons();
    EXPECT_TRUE(Shown(L"BtnErrCam"));
    EXPECT_FALSE(Shown(L"BtnOpenCam") || Shown(L"BtnCloseCam"));
}

TEST_F(VideoControls, TheMicrophoneShowsItsStateAndInputLevel)
{
    barConf.bP2P = 1;
    pVideo->ShowP2PVideoButtons();
    EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(L"'IDB_BTN_VIDEO_MIC'"));
    struct TLevel
    {
        WPARAM wPower;
        const wchar_t* pszPicture;
    };
    const TLevel levels[] = {{100, L"IDB_BTN_VIDEO_MIC_POWER_10'"}, {55, L"IDB_BTN_VIDEO_MIC_POWER_5'"},
                             {9, L"IDB_BTN_VIDEO_MIC_POWER_0'"}, {250, L"IDB_BTN_VIDEO_MIC_POWER_10'"}};
    for (const TLevel& l : levels)
    {
        Send(WM_MTC_DIAGNOSE_AUDIO_POWER_IN, l.wPower);
        EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(l.pszPicture)) << l.wPower;
    }
    // A muted microphone shows no level.
    audio.bMicMute = 1;
    Send(WM_MIC_STATE_CHANGED);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(L"IDB_BTN_VIDEO_MIC_FORBIDEN"));
    Send(WM_MTC_DIAGNOSE_AUDIO_POWER_IN, 80);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(L"IDB_BTN_VIDEO_MIC_FORBIDEN"));

    // A missing microphone before the device lists arrived still shows the muted or working picture.
    audio.bMic = 0;
    audio.bMicMute = 0;
    g_nDiagnosed = 0;
    Send(WM_MIC_STATE_CHANGED);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(L"'IDB_BTN_VIDEO_MIC'"));
    EXPECT_TRUE(audio.calls.empty());
    // Once they have, it is the missing picture, the client's microphone is muted, and a click does not unmute.
    g_nDiagnosed = 1;
    Send(WM_MIC_STATE_CHANGED);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnMic").find(L"IDB_BTN_VIDEO_MIC_POWER_ERR"));
    EXPECT_EQ(std::vector<std::string>{"mic 1"}, audio.calls);
    pVideo->OnMicClick();
    EXPECT_EQ(1, audio.bMicMute);
}

// In split view the video logic's window is the detached one, which opens no diagnosis: every missing
// device's button asks the main frame.
TEST_F(VideoControls, InSplitViewTheMissingDevicesOpenTheDiagnosisInTheMainFrame)
{
    conftest::CMessageCounter frame;
    CMainLogic* pOldLogic = g_pMainLogic;
    g_pMainLogic = new CMainLogic();
    g_pMainLogic->SetMainWnd(frame.Wnd());
    CVideoCtrlLogic::Instance().SetMainWnd(h);
    barConf.bP2P = 1;
    pVideo->ShowP2PVideoButtons();
    audio.bMic = 0;
    audio.bSpk = 0;
    cam.bAvailable = 0;
    struct TCase
    {
        void (CChildVideoWnd::*pfnClick)();
        int nPage;
    };
    const TCase cases[] = {{&CChildVideoWnd::OnMicClick, 1}, {&CChildVideoWnd::OnSpeakerClick, 3},
                           {&CChildVideoWnd::OnOpenCamClick, 2}};
    for (const TCase& c : cases)
    {
        frame.got.clear();
        (pVideo->*c.pfnClick)();
        EXPECT_TRUE(PumpUntil([&] { return !frame.got.empty(); }, 3000)) << c.nPage;
        EXPECT_EQ(std::vector<std::string>{std::to_string(WM_OPEN_DIAGNOSE) + ":" + std::to_string(c.nPage)},
                  frame.got);
    }
    delete g_pMainLogic;
    g_pMainLogic = pOldLogic;
}

TEST_F(VideoControlsOnFakeAudio, TheSystemsMuteIsFollowedItsUnmuteIsNot)
{
    barConf.bP2P = 1;
    pVideo->ShowP2PVideoButtons();
    audio.calls.clear();
    ASSERT_EQ(5, CSysVolumeCtrl::Instance()->GetOsKind());

    machine.pMic->bMute = TRUE;
    Send(WM_SYS_VOLUME_CHANGED);
    EXPECT_EQ(std::vector<std::string>{"mic 1"}, audio.calls);
    machine.pSpeaker->bMute = TRUE;
    Send(WM_SYS_VOLUME_CHANGED);
    EXPECT_EQ((std::vector<std::string>{"mic 1", "speaker 1"}), audio.calls);
    machine.pMic->bMute = FALSE;
    machine.pSpeaker->bMute = FALSE;
    Send(WM_SYS_VOLUME_CHANGED);
    EXPECT_EQ((std::vector<std::string>{"mic 1", "speaker 1"}), audio.calls) << "an unmute was followed";
    EXPECT_EQ(1, audio.bMicMute);

    // Unmuting the quiet speaker by its button clears the system's mute first.
    machine.pSpeaker->bMute = TRUE;
    pVideo->OnSpeakerClick();
    EXPECT_EQ(FALSE, machine.pSpeaker->bMute);
    EXPECT_EQ(0, audio.bSpkQuiet);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnSpeaker").find(L"'IDB_BTN_VIDEO_SPEAK'"));
    // And a second click makes it quiet again, the system left alone.
    pVideo->OnSpeakerClick();
    EXPECT_EQ(1, audio.bSpkQuiet);
    EXPECT_EQ(FALSE, machine.pSpeaker->bMute);
    EXPECT_NE(std::wstring::npos, Picture(L"BtnSpeaker").find(L"IDB_BTN_VIDEO_SPEAK_FORBIDEN"));
}

TEST_F(VideoControlsOnFakeAudio, ADeviceSetChangeReadsTheDevicesAgain)
{
    struct TCase
    {
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::string> calls;
    };
    const TCase cases[] = {
        {1, 0, {"waveout list"}},
        {0, 0, {}},
        {0, 1, {"mic test 1"}},
        {1, 1, {"waveout list", "mic test 1"}},
    };
    for (const TCase& c : cases)
    {
        audio.calls.clear();
        Send(WM_SYS_COMM_DEVICE_CHANGED, c.wParam, c.lParam);
        EXPECT_EQ(c.calls, audio.calls) << c.wParam << "," << c.lParam;
    }
}

TEST_F(VideoControls, TheVolumePanelStaysWhileTheCursorIsOverItAndHidesATickAfter)
{
    barConf.bP2P = 1;
    pVideo->ShowP2PVideoButtons();
    EXPECT_EQ(nullptr, pVideo->GetVolumePanel()) << "the panel is made at its first showing, not with the view";
    for (int nTry = 0; nTry < 5 && !(pVideo->GetVolumePanel() && IsWindowVisible(pVideo->GetVolumePanel()->GetHWND()));
         ++nTry)
    {
        // Another program's window may hold the focus on a busy machine.
        SetForegroundWindow(h);
        PumpUntil([&] { return GetForegroundWindow() == h; }, 1000);
        pVideo->OnVolumeEnter();
    }
    CVolumeSliderDlg* pPanel = pVideo->GetVolumePanel();
    ASSERT_TRUE(pPanel && IsWindowVisible(pPanel->GetHWND()));
    EXPECT_EQ(20, pPanel->SpeakerSlider() ? pPanel->SpeakerSlider()->GetValue() : -1);

    // Centred above the button, 22 pixels up.
    RECT rcPanel = {};
    GetWindowRect(pPanel->GetHWND(), &rcPanel);
    const RECT rcBtn = Find(L"BtnVolume")->GetPos();
    POINT ptTop = {(rcBtn.left + rcBtn.right) / 2, rcBtn.top};
    ClientToScreen(h, &ptTop);
    EXPECT_EQ(ptTop.y - 22, rcPanel.bottom);
    EXPECT_LE(std::abs((rcPanel.left + rcPanel.right) / 2 - ptTop.x), 2);

    // The cursor goes up into the gap and on into the panel: it stays, tick after tick.
    SetCursorPos(ptTop.x, ptTop.y - 10);
    pVideo->OnVolumeLeave();
    EXPECT_TRUE(IsWindowVisible(pPanel->GetHWND()));
    SetCursorPos(ptTop.x, (rcPanel.top + rcPanel.bottom) / 2);
    pVideo->OnVolumeTimer();
    EXPECT_TRUE(IsWindowVisible(pPanel->GetHWND()));
    // Away from both: the next tick hides it.
    SetCursorPos(rcPanel.right + 200, rcPanel.top - 100);
    pVideo->OnVolumeTimer();
    EXPECT_FALSE(IsWindowVisible(pPanel->GetHWND()));

    // The next hover shows the same panel; the detached window's close hides it.
    for (int nTry = 0; nTry < 5 && !IsWindowVisible(pPanel->GetHWND()); ++nTry)
    {
        SetForegroundWindow(h);
        PumpUntil([&] { return GetForegroundWindow() == h; }, 1000);
        pVideo->OnVolumeEnter();
    }
    EXPECT_EQ(pPanel, pVideo->GetVolumePanel());
    ASSERT_TRUE(IsWindowVisible(pPanel->GetHWND()));
    CControlUI* pClose = Find(L"BtnClose");
    ASSERT_NE(nullptr, pClose);
    wnd.GetPaintManagerPtr()->SendNotify(pClose, L"click");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(pPanel->GetHWND()); }, 5000));
}

TEST_F(VideoControls, AConferenceNumberNotYetKnownIsAskedForAtTheFifthAndTenthRefresh)
{
    barConf.bMConf = 1;
    // The number fills its field to the last byte: the request still reads no further.
    memset(barConf.tInfo.achConfE164, '7', sizeof(barConf.tInfo.achConfE164));
    std::vector<int> asked;
    for (int i = 1; i <= 20; ++i)
    {
        const size_t nBefore = barConf.detailReqs.size();
        Send(WM_CONF_INFO_CHANGED);
        if (barConf.detailReqs.size() != nBefore)
            asked.push_back(i);
    }
    EXPECT_EQ((std::vector<int>{5, 10}), asked);
    ASSERT_FALSE(barConf.detailReqs.empty());
    EXPECT_EQ(std::wstring(sizeof(barConf.tInfo.achConfE164), L'7'), barConf.detailReqs[0]);
    // Out of the conference the count starts again.
    barConf.bMConf = 0;
    Send(WM_CONF_INFO_CHANGED);
    EXPECT_EQ(0, pVideo->ConfNumCounter().Count());
}

TEST_F(VideoControls, TheStatusBarShowsQualityTimeFlagsAndTheCallingState)
{
    CVideoCtrlLogic& logic = CVideoCtrlLogic::Instance();
    struct TLoss
    {
        unsigned nLoss;
        const wchar_t* pszImage;
    };
    for (const TLoss& l : {TLoss{10, L"'IDB_SINGNAL5'"}, TLoss{11, L"'IDB_SINGNAL4'"}, TLoss{50, L"'IDB_SINGNAL1'"},
                           TLoss{51, L"'IDB_SINGNAL0'"}})
    {
        logic.SetNetLoss(l.nLoss);
        Send(WM_STATISTIC_INFO);
        ASSERT_TRUE(Find(L"Signal"));
        EXPECT_NE(std::wstring::npos, std::wstring(Find(L"Signal")->GetBkImage()).find(l.pszImage)) << l.nLoss;
    }
    Send(WM_CONF_LEFT);
    EXPECT_NE(std::wstring::npos, std::wstring(Find(L"Signal")->GetBkImage()).find(L"'IDB_SINGNAL5'"));

    barConf.bMConf = 1;
    barConf.bNeedPwd = 1;
    barConf.bEncrypted = 1;
    logic.SetConfDuration(90061);
    logic.SetNotifyState(4, L"Weekly review");
    Send(WM_NOTIFY_STATE_CHANGED);
    EXPECT_EQ(L"Weekly review", std::wstring(Find(L"ConfName")->GetText()));
    struct TEncrypt
    {
        uint32_t dwType;
        bool bAes, bGm;
    };
    for (const TEncrypt& e : {TEncrypt{3, true, false}, TEncrypt{7, false, true}, TEncrypt{0, false, false},
                              TEncrypt{9, false, false}})
    {
        monitor.dwEncrypt = e.dwType;
        Send(WM_CONF_INFO_CHANGED);
        EXPECT_EQ(e.bAes, Shown(L"AesEncryptFlag")) << e.dwType;
        EXPECT_EQ(e.bGm, Shown(L"GmEncryptFlag")) << e.dwType;
    }
    EXPECT_EQ(L"25:01:01", std::wstring(Find(L"ConfTime")->GetText()));
    EXPECT_TRUE(Shown(L"ConfPwdFlag"));
    EXPECT_FALSE(Shown(L"LzEncryptFlag"));

    // A notice shows for ten seconds; the timer's tick clears it.
    CConfNoticeLog::Instance().AddNotice(L"Member joined", true);
    EXPECT_NE(std::wstring::npos, std::wstring(Find(L"InfoText")->GetText()).find(L"Member joined"));
    monitor.dwEncrypt = 3;
    Send(WM_CONF_INFO_CHANGED);
    Shot(L"ConfStatusBar");
    pVideo->OnNoticeTimer();
    EXPECT_EQ(L"", std::wstring(Find(L"InfoText")->GetText()));

    // Calling: no name, and neither the encryption flags nor the number.
    logic.SetNotifyState(1, L"Weekly review");
    Send(WM_NOTIFY_STATE_CHANGED);
    EXPECT_EQ(L"", std::wstring(Find(L"ConfName")->GetText()));
    for (const wchar_t* psz : {L"AesEncryptFlag", L"GmEncryptFlag", L"ConfNum"})
        EXPECT_FALSE(Shown(psz)) << Narrow(psz);
    logic.SetNotifyState(0, L"");
    logic.SetConfDuration(0);
}

TEST_F(VideoControls, TheInfoButtonOpensOneNoticeWindow)
{
    CConfNoticeLog::Instance().Clear();
    // The button lies in the status bar's own window.
    const HWND hBar = Find(L"BtnInfo")->GetManager()->GetPaintWindow();
    conftest::ClickAt(hBar, conftest::CentreOf(Find(L"BtnInfo")));
    ASSERT_TRUE(PumpUntil([] { return CInfoDlg::GetOpen() && IsWindowVisible(CInfoDlg::GetOpen()->GetHWND()); }, 3000));
    const HWND hFirst = CInfoDlg::GetOpen()->GetHWND();
    conftest::ClickAt(hBar, conftest::CentreOf(Find(L"BtnInfo")));
    PumpFor(50);
    EXPECT_EQ(hFirst, CInfoDlg::GetOpen()->GetHWND());
    DestroyWindow(hFirst);
}

// The snapshot looks for its file once, on the page's own window half a second later: the picture is shown, or
// the failure notice pops up; either way the look is not repeated.
TEST_F(VideoControls, TheSnapshotLooksOnceForItsFileOnTheVideoContainer)
{
    struct TCase
    {
        const char* pszName;
        bool bWrite;
    };
    const TCase kCases[] = {{"the camera wrote the picture", true}, {"no picture came", false}};
    CMainLogic mainLogic;
    g_pMainLogic = &mainLogic;
    CScratchFolder scratch(L"viewsnap");
    CSnapShotDlg::SetUserDirForTest(scratch.Path().c_str());
    barConf.bMConf = 1;
    CPaintManagerUI* pm = wnd.GetPaintManagerPtr();
    CControlUI* pContainer = Find(L"BtnVideoContainer");
    ASSERT_NE(nullptr, pContainer);
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        mainLogic.ClearPopNotices();
        cam.calls.clear();
        cam.pfnSavePic = c.bWrite ? conftest::WriteTestJpegUtf8 : nullptr;
        // The timer is the window's, with the page's id, on the container.
        pVideo->OpenSnapshot();
        EXPECT_TRUE(pm->KillTimer(pContainer, CChildVideoWnd::kSnapshotTimerId));
        // Asked again, it takes a fresh picture and looks on the timer's tick.
        pVideo->OpenSnapshot();
        EXPECT_EQ(2, cam.Count("savepic"));
        CSnapShotDlg* pDlg = CSnapShotDlg::GetInstance();
        ASSERT_NE(nullptr, pDlg);
        const bool bDone = PumpUntil(
            [&] { return IsWindowVisible(pDlg->GetHWND()) || !mainLogic.GetPopNotices().empty(); }, 3000);
        EXPECT_TRUE(bDone);
        PumpFor(700);
        EXPECT_FALSE(pm->KillTimer(pContainer, CChildVideoWnd::kSnapshotTimerId));
        if (c.bWrite)
        {
            EXPECT_TRUE(IsWindowVisible(pDlg->GetHWND()));
            EXPECT_TRUE(pDlg->GetPicture()->HasPicture());
            EXPECT_TRUE(mainLogic.GetPopNotices().empty());
        }
        else
        {
            EXPECT_FALSE(IsWindowVisible(pDlg->GetHWND()));
            ASSERT_EQ(1u, mainLogic.GetPopNotices().size());
            const CMainLogic::TPopNotice& t = mainLogic.GetPopNotices()[0];
            EXPECT_EQ(std::wstring(LangText(L"STRING_SNAPSHOT_FAILED_FOR_NO_VIDEO")),
                      static_cast<const wchar_t*>(t.strText));
            EXPECT_EQ(std::wstring(LangText(L"STRING_SYS_MSG")), static_cast<const wchar_t*>(t.strTitle));
            EXPECT_EQ(2, t.nPopType);
            EXPECT_EQ(3000, t.nStayMs);
        }
        CSnapShotDlg::Destroy();
    }
    cam.pfnSavePic = nullptr;
    CSnapShotDlg::SetUserDirForTest(CUIString());
    g_pMainLogic = nullptr;
}
