// The whiteboard window in a real data conference on the simulated platform:
// this process as inkalice (8001) with the library's message sink and the
// engine, wb_peer.exe as inkbob (8002). Closing asks what the conference role
// calls for and ends or leaves it through the SDK; the request dialog lists
// the peer's request and grants it.
#include "DcsPeerFixture.h"
#include "WbWorldTest.h"

#include <algorithm>
#include <memory>
#include <string>

#include "InkCore.h"
#include "OptionUI.h"
#include "SdkMsgHandleWnd.h"
#include "WbShell.h"
#include "WbTestSupport.h"
#include "board/WbFileNames.h"
#include "board/WhiteboardDlg.h"
#include "notice/WbMessageBoxDlg.h"
#include "notice/WbPopContainerDlg.h"
#include "request/OperReqAnswerDlg.h"
#include "toolbar/DrawBarV.h"
#include "ZqvSim.h"

using namespace LumoraCore;

namespace
{
const char* const kHere = "inkpanelalice";
const char* const kPeer = "inkpanelbob";
const char* const kCarol = "inkpanelcarol";
const char* const kDave = "inkpaneldave";

std::wstring g_strChosenFile;
std::wstring g_strProposed;
bool ChooseSaveFile(OPENFILENAMEW* pofn, DWORD* pdwError)
{
    g_strProposed = pofn->lpstrFile;
    *pdwError = 0;
    if (g_strChosenFile.empty())
        return false;
    wcsncpy(pofn->lpstrFile, g_strChosenFile.c_str(), pofn->nMaxFile - 1);
    return true;
}
bool NoScreenSaver() { return false; }
// The folder browser's answer: the folder, or none chosen when empty.
std::wstring g_strBrowsed;
int g_nBrowsed = 0;
bool BrowseFolder(HWND, const wchar_t*, std::wstring* pstrFolder)
{
    ++g_nBrowsed;
    *pstrFolder = g_strBrowsed;
    return !g_strBrowsed.empty();
}
std::wstring g_strOpenedFolder;
bool OpenFolder(const wchar_t* psz)
{
    g_strOpenedFolder = psz;
    return true;
}

std::string CallsText(size_t nFrom)
{
    std::string s;
    for (const std::string& c : TestSupport::SimCalls(nFrom, "ZqvMt_DCS"))
        s += c + "\n";
    return s;
}
}  // namespace

class WbConfDialog : public DcsPeerFixtureOf<WbWorldTest>
{
protected:
    WbConfDialog() : DcsPeerFixtureOf<WbWorldTest>(L"wb_peer.exe") {}
    const char* HereAccount() const override { return kHere; }

    void SetUp() override
    {
        DcsPeerFixtureOf<WbWorldTest>::SetUp();
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        ASSERT_NE(nullptr, WbResourceLibrary());
        CPaintManagerUI::SetResourceDll(WbResourceLibrary());
        CPaintManagerUI::SetResourceIndexFileName(L"..\\..\\bin\\res\\resource.ini");
        if (ITranslator* p = WbTranslator())
        {
            p->Init(VELMORA_TEST_DATA L"\\", L"chinese");
            p->SetLanguage(L"english");
        }
        TWbShell shell = {OpenFolder, NoScreenSaver};
        shell.pfnGetSaveFileName = ChooseSaveFile;
        shell.pfnBrowseFolder = BrowseFolder;
        WbSetShell(&shell);
        g_strBrowsed.clear();
        g_nBrowsed = 0;
        g_strChosenFile.clear();
        g_strProposed.clear();
        g_strOpenedFolder.clear();
    }
    void TearDown() override
    {
        if (CWhiteboardDlg* p = WbLib().pDialog)
        {
            WbSetClosing(1);
            if (IsWindow(p->GetHWND()))
                DestroyWindow(p->GetHWND());
            else
                delete p;
        }
        if (HWND h = WbOperReqHolder().hWnd)
            DestroyWindow(h);
        CWbPopContainerDlg::Destroy(0);
        CWbPopContainerDlg::Destroy(1);
        Pump();
        SetSdkP2PVideoConf(0);
        QuitWbSdk();
        DestroyMsgDispatchWnd();
        if (m_pSink && IsWindow(m_pSink->GetHWND()))
            DestroyWindow(m_pSink->GetHWND());
        m_pSink.reset();
        WbLib().hNotifyWnd = nullptr;
        WbSetShell(nullptr);
        WbSetClosing(0);
        DcsPeerFixtureOf<WbWorldTest>::TearDown();
    }

    // Logged in with the engine started as the library starts it, its messages to the sink.
    void StartHere()
    {
        LoadWorldJson(DcsSession::WorldJson({{kHere, "Alice-pw1", "8001"},
                                              {kPeer, "Bob-pw1", "8002"},
                                              {kCarol, "Carol-pw1", "8003"},
                                              {kDave, "Dave-pw1", "8004"}}, m_wPort));
        ASSERT_TRUE(DcsSession::LogIn(kHere, "Alice-pw1")) << TestSupport::LoginFailure();
        ASSERT_EQ(1, InitWbSdk(0));
        SetWbSdkVeradeType(1);
        SetSdkMultiVideoConf(1);
        SetWbMsgCbWndToVerade();
        m_pSink.reset(new CSdkMsgHandleWnd());
        ASSERT_NE(nullptr, m_pSink->Create(nullptr, L"CSdkMsgHandleWnd", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0));
        SetSdkMsgCbWnd(m_pSink->GetHWND());
        m_hHost = m_host.Make();
        WbLib().hNotifyWnd = m_hHost;
    }
    // The data conference made or joined from here: the window it opens.
    CWhiteboardDlg* Join(const char* pszNumber)
    {
        std::unique_ptr<tagTDCSCreateConf_Api> c(new tagTDCSCreateConf_Api());
        memset(c.get(), 0, sizeof(*c));
        c->emConfType = 1;
        strcpy(c->achConfE164, pszNumber);
        strcpy(c->achConfName, pszNumber);
        CreateDcsConf(*c);
        PumpUntil([] { return WbLib().pDialog && IsWindow(WbLib().pDialog->GetHWND()); }, 60000);
        return WbLib().pDialog;
    }
    // A pencil stroke dragged over the canvas; true once the conference's echo made the board need saving.
    bool DrawStroke(CWhiteboardDlg* p, int y)
    {
        HWND hCanvas = p->GetCanvas()->GetHWND();
        if (!PumpUntil([] { return CCanvasWnd::IsDrawingAllowed(); }, 30000))
            return false;
        PostMessageW(hCanvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, y));
        for (int x = 320; x <= 500; x += 20)
            PostMessageW(hCanvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(hCanvas, WM_LBUTTONUP, 0, MAKELPARAM(500, y));
        int bMore = 0;
        CUIString strTab;
        return PumpUntil([&] { return IsWbNeedSave(bMore, strTab) != 0; }, 30000);
    }
    // A second board made from the tab bar, selected, with a stroke of its own: two boards need saving.
    bool DrawOnSecondBoard(CWhiteboardDlg* p)
    {
        const CUIString strFirst = GetCurTabId();
        p->GetHeaderBar()->NewWhiteboard();
        if (!PumpUntil([&] { return p->GetHeaderBar()->GetTabCount() == 2 && GetCurTabId() != strFirst; }, 30000))
            return false;
        if (!DrawStroke(p, 350))
            return false;
        int bMore = 0;
        CUIString strTab;
        return PumpUntil([&] { return IsWbNeedSave(bMore, strTab) != 0 && bMore != 0; }, 30000);
    }
    // The close answered box by box where the window stays: the boxes seen, none when the close did not end.
    std::vector<TBoxSeen> CloseAndStay(CWhiteboardDlg* p, std::vector<TBoxAnswer> answers)
    {
        CBoxAnswerer boxes(std::move(answers));
        ClickControl(p->GetHWND(), L"BtnClose");
        if (!PumpUntil([&] { return boxes.Done() && !p->IsCloseInProgress(); }))
            return {};
        return boxes.seen;
    }
    bool WaitGone(HWND h) { return PumpUntil([&] { return !IsWindow(h); }, 30000); }
    // As the manager, the peer joining and asking for the right until it hears the
    // answer's message: the request dialog open with the one request.
    void PeerAsks(const std::string& strNumber, const std::string& strAnswer, std::wstring& strReport)
    {
        StartHere();
        SetSdkVideoConfManager(1);
        ASSERT_NE(nullptr, Join(strNumber.c_str()));
        strReport = StartPeer(kPeer, "Bob-pw1",
                              "create " + strNumber + "\nwait 29101\napply\nwait " + strAnswer + "\nreport\n");
        ASSERT_TRUE(PumpUntil([] { return WbOperReqHolder().hWnd != nullptr; }, 60000))
            << DcsSession::ReadText(strReport);
        auto* pReq = WindowObject<COperReqAnswerDlg>(WbOperReqHolder().hWnd);
        ASSERT_NE(nullptr, pReq);
        ASSERT_EQ(1, pReq->GetItemCount());
    }

    // The request dialog's row of an account number, null when it lists none.
    static COperatorReqContainerUI* RowOf(COperReqAnswerDlg* pReq, const char* pszNumber)
    {
        for (int i = 0; i < pReq->GetItemCount(); ++i)
            if (std::wstring(static_cast<LPCWSTR>(pReq->ItemAt(i)->m_strAccount)) == DcsWide(pszNumber))
                return pReq->ItemAt(i);
        return nullptr;
    }
    static std::string RowsText(COperReqAnswerDlg* pReq)
    {
        std::string s;
        for (int i = 0; i < pReq->GetItemCount(); ++i)
        {
            const std::wstring w = static_cast<LPCWSTR>(pReq->ItemAt(i)->m_strAccount);
            s += std::string(w.begin(), w.end()) + " ";
        }
        return s;
    }
    static std::string AskScript(const std::string& strNumber, const std::string& strAnswer)
    {
        return "create " + strNumber + "\nwait 29101\napply\nwait " + strAnswer + "\nreport\n";
    }

    struct THostWindow
    {
        std::vector<UINT> seen;
        static LRESULT CALLBACK Proc(HWND h, UINT u, WPARAM w, LPARAM l)
        {
            auto* p = reinterpret_cast<THostWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
            if (p && u >= 9217 && u <= 9229)
            {
                p->seen.push_back(u);
                return 0;
            }
            return DefWindowProcW(h, u, w, l);
        }
        HWND Make()
        {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"WbConfDialogHost";
            RegisterClassW(&wc);
            HWND h = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                     nullptr);
            SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            return h;
        }
        bool Saw(UINT u) const { return std::find(seen.begin(), seen.end(), u) != seen.end(); }
    };

    std::unique_ptr<CSdkMsgHandleWnd> m_pSink;
    THostWindow m_host;
    HWND m_hHost = nullptr;
};

// The maker manages the conference: asked to quit or end, then about the one
// unsaved board by its name; End and Don't save end the conference, and the
// window goes once the engine reports it.
TEST_F(WbConfDialog, TheManagerEndsTheConferenceAfterTheSaveQuestion)
{
    StartHere();
    // The chair of the video conference manages its data conference.
    SetSdkVideoConfManager(1);
    CWhiteboardDlg* p = Join("7100");
    ASSERT_NE(nullptr, p);
    HWND hDlg = p->GetHWND();
    ASSERT_EQ(1, p->GetHeaderBar()->GetTabCount());
    ASSERT_TRUE(DrawStroke(p, 300));
    SaveWindowShot(hDlg, L"wb_dialog_conf");
    const std::wstring strName = static_cast<const wchar_t*>(GetTabPageName(GetCurTabId()));

    const size_t nCalls = TestSupport::SimCallCount();
    auto chooseEnd = [](HWND hBox) {
        static_cast<COptionUI*>(Ctl(WindowObject<CWbMessageBoxDlg>(hBox), L"ckEnd"))->Selected(true);
    };
    CBoxAnswerer boxes({{L"BtnLeft", chooseEnd}, {L"BtnMid", nullptr}});
    ClickControl(hDlg, L"BtnClose");
    ASSERT_TRUE(WaitGone(hDlg)) << boxes.seen.size() << " boxes, the first of type " << (boxes.seen.empty() ? -1 : boxes.seen[0].nType)
                                 << ", one shown: " << (FindShownBox() != nullptr) << "; calls:\n" << CallsText(nCalls);
    ASSERT_EQ(2u, boxes.seen.size());
    EXPECT_EQ(WB_BOX_QUIT_OR_END, boxes.seen[0].nType);
    EXPECT_EQ(WbText(L"STRING_YOU_HOPE_AFTER_CLOSING"), boxes.seen[0].strText);
    EXPECT_EQ(WB_BOX_SAVE, boxes.seen[1].nType);
    EXPECT_EQ(WbFillText(WbText(L"STRING_WB_SAVE_CONFIRM"), {strName}), boxes.seen[1].strText);
    EXPECT_NE(std::string::npos, CallsText(nCalls).find("ZqvMt_DCSReleaseConfReq")) << CallsText(nCalls);
    EXPECT_EQ(std::string::npos, CallsText(nCalls).find("ZqvMt_DCSQuitConfReq"));
    EXPECT_TRUE(PumpUntil([&] { return m_host.Saw(9227); })) << "the host hears of the end";
    EXPECT_EQ(nullptr, WbLib().pDialog);
}

// The ink a board starts with is the tool bar's first colour that shows on
// its white paper: a first stroke is seen, in red, and the bar and the colour
// selector both show red.
TEST_F(WbConfDialog, TheFirstStrokeShowsInTheBarsFirstColourThatDiffersFromThePaper)
{
    StartHere();
    SetSdkVideoConfManager(1);
    CWhiteboardDlg* p = Join("7150");
    ASSERT_NE(nullptr, p);
    HWND hCanvas = p->GetCanvas()->GetHWND();
    // The pixels of the stroke's row, as the canvas window shows them.
    auto redInRow = [&](int y) {
        RedrawWindow(hCanvas, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
        HDC hdc = GetDC(hCanvas);
        int nRed = 0;
        for (int x = 300; x <= 500; ++x)
        {
            const COLORREF c = GetPixel(hdc, x, y);
            nRed += GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
        }
        ReleaseDC(hCanvas, hdc);
        return nRed;
    };
    ASSERT_TRUE(PumpUntil([] { return CCanvasWnd::IsDrawingAllowed(); }, 30000));
    EXPECT_EQ(0, redInRow(300)) << "blank paper";
    ASSERT_TRUE(DrawStroke(p, 300));
    EXPECT_TRUE(PumpUntil([&] { return redInRow(300) > 100; }, 10000)) << redInRow(300) << " red pixels";
    SaveWindowShot(p->GetHWND(), L"wb_first_stroke");
    unsigned nColour = 0;
    GetClrParam(emArgColor, nColour);
    EXPECT_EQ(255u, nColour);

    CDrawBarV* pBar = p->GetCanvas()->GetDrawBar();
    auto* pColour = dynamic_cast<COptionUI*>(Ctl(pBar, L"BtnColor"));
    ASSERT_NE(nullptr, pColour);
    EXPECT_NE(std::wstring::npos, std::wstring(pColour->GetBkImage()).find(L"'IDB_BTN_WB_TOOL_COLOR_RED'"));
    SetForegroundWindow(p->GetHWND());
    ClickControl(pBar->GetHWND(), L"BtnColor");
    HWND hSel = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (hSel = FindThreadWindow(L"CColorSelWnd")) != nullptr; }));
    SaveWindowShot(hSel, L"wb_first_ink_selector");
    auto* pSel = WindowObject<CAppWindow>(hSel);
    for (const wchar_t* psz : {L"White", L"Red", L"Custom"})
    {
        auto* pOption = dynamic_cast<COptionUI*>(Ctl(pSel, psz));
        ASSERT_NE(nullptr, pOption) << psz;
        EXPECT_EQ(std::wstring(psz) == L"Red", pOption->IsSelected()) << psz;
    }
    DestroyWindow(hSel);
    Pump();
}

// Save, then a cancelled file dialog: nothing is left; a save the engine
// cannot write tells so and stays too; a written one leaves the conference.
TEST_F(WbConfDialog, AQuitWaitsForARealSave)
{
    StartHere();
    CWhiteboardDlg* p = Join("7101");
    ASSERT_NE(nullptr, p);
    HWND hDlg = p->GetHWND();
    ASSERT_TRUE(SetTabPageName(GetCurTabId(), L"..\\%s%n"));
    ASSERT_TRUE(DrawStroke(p, 300));
    const size_t nCalls = TestSupport::SimCallCount();

    // A member with something to save is asked only that; Save opens the file dialog.
    {
        const std::vector<TBoxSeen> seen = CloseAndStay(p, {{L"BtnLeft", nullptr}});
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(WB_BOX_SAVE, seen[0].nType);
    }
    EXPECT_EQ(L"whiteboard.png", g_strProposed) << "a safe name, inside the chosen folder";
    EXPECT_TRUE(IsWindowVisible(hDlg));
    EXPECT_EQ(1, IsInDcsConf());

    g_strChosenFile = Folder() + L"missing\\folder\\board.png";
    {
        const std::vector<TBoxSeen> seen = CloseAndStay(p, {{L"BtnLeft", nullptr}, {L"BtnRight", nullptr}});
        ASSERT_EQ(2u, seen.size());
        EXPECT_EQ(WbText(L"STRING_WB_SAVE_FAIL"), seen[1].strText);
    }
    EXPECT_TRUE(IsWindowVisible(hDlg));
    EXPECT_EQ(1, IsInDcsConf());
    EXPECT_EQ(std::string::npos, CallsText(nCalls).find("QuitConfReq")) << CallsText(nCalls);
    EXPECT_EQ(std::string::npos, CallsText(nCalls).find("ReleaseConfReq")) << CallsText(nCalls);

    g_strChosenFile = Folder() + L"board.png";
    CBoxAnswerer boxes({{L"BtnLeft", nullptr}});
    ClickControl(hDlg, L"BtnClose");
    ASSERT_TRUE(WaitGone(hDlg)) << CallsText(nCalls);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(g_strChosenFile.c_str()));
    EXPECT_NE(std::string::npos, CallsText(nCalls).find("ZqvMt_DCSQuitConfReq")) << CallsText(nCalls);
}

// The conference's end with automatic saving: the pictures go into the save
// folder and the 30-second notice says where, with View; no question is asked.
TEST_F(WbConfDialog, TheEndWithAutoSaveWritesThePicturesAndTellsWhere)
{
    StartHere();
    CWhiteboardDlg* p = Join("7102");
    ASSERT_NE(nullptr, p);
    HWND hDlg = p->GetHWND();
    ASSERT_TRUE(DrawStroke(p, 300));
    const std::wstring strFolder = static_cast<const wchar_t*>(p->GetSaveFolder());
    ASSERT_FALSE(strFolder.empty());
    const std::wstring strName = static_cast<const wchar_t*>(GetTabPageName(GetCurTabId()));
    SetNeedAutoSave(1);
    SendMessageW(hDlg, WM_WB_CONF_END_NTF, 0, 0);
    EXPECT_EQ(nullptr, FindShownBox());
    ASSERT_TRUE(WaitGone(hDlg));
    const std::wstring strPicture = strFolder + L"\\" + WbPictureFileName(strName);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(strPicture.c_str())) << strPicture;
    CWbPopContainerDlg* pNotice = CWbPopContainerDlg::Current(1);
    ASSERT_NE(nullptr, pNotice);
    EXPECT_EQ(30000, pNotice->GetStayTime());
    pNotice->OpenFolder();
    EXPECT_EQ(strFolder, g_strOpenedFolder);
    DeleteFileW(strPicture.c_str());
}

// The peer asks for the right: the request dialog lists it, Complete grants
// it, and the peer hears that it became an operator.
TEST_F(WbConfDialog, TheManagerGrantsThePeersRequest)
{
    std::wstring bob;
    ASSERT_NO_FATAL_FAILURE(PeerAsks("7103", "29041", bob));
    HWND hReq = WbOperReqHolder().hWnd;
    auto* pReq = WindowObject<COperReqAnswerDlg>(hReq);
    COperatorReqContainerUI* pItem = pReq->ItemAt(0);
    EXPECT_TRUE(pItem->Accept()->IsSelected());
    EXPECT_FALSE(pItem->Refuse()->IsSelected());
    EXPECT_STREQ(L"AcceptRefuse1", pItem->Accept()->GetGroup());
    CControlUI* pName = pReq->GetPaintManagerPtr()->FindSubControlByName(pItem, L"OperRequester");
    ASSERT_NE(nullptr, pName);
    EXPECT_FALSE(std::wstring(static_cast<LPCWSTR>(pName->GetText())).empty());
    SaveWindowShot(hReq, L"wb_oper_request");

    const size_t nCalls = TestSupport::SimCallCount();
    ClickControl(hReq, L"BtnOk");
    ASSERT_TRUE(WaitGone(hReq));
    EXPECT_EQ(nullptr, WbOperReqHolder().hWnd);
    ASSERT_TRUE(WaitReport(bob, "done")) << DcsSession::ReadText(bob);
    EXPECT_NE(std::string::npos, DcsSession::ReadText(bob).find("msg 29041 ")) << DcsSession::ReadText(bob);
    EXPECT_EQ(std::string::npos, CallsText(nCalls).find("RejectOperator")) << CallsText(nCalls);
    EXPECT_EQ(0u, PeerExit(0));
}

// Closing the request dialog any other way refuses what it lists, even a row
// left on Accept, and the peer hears the refusal.
TEST_F(WbConfDialog, ClosingTheRequestDialogRefusesItsRequests)
{
    std::wstring bob;
    ASSERT_NO_FATAL_FAILURE(PeerAsks("7104", "29043", bob));
    HWND hReq = WbOperReqHolder().hWnd;
    auto* pReq = WindowObject<COperReqAnswerDlg>(hReq);
    EXPECT_TRUE(pReq->ItemAt(0)->Accept()->IsSelected());
    const size_t nCalls = TestSupport::SimCallCount();
    ClickControl(hReq, L"BtnClose");
    ASSERT_TRUE(WaitGone(hReq));
    EXPECT_EQ(nullptr, WbOperReqHolder().hWnd);
    ASSERT_TRUE(WaitReport(bob, "done")) << DcsSession::ReadText(bob);
    EXPECT_NE(std::string::npos, DcsSession::ReadText(bob).find("msg 29043 ")) << DcsSession::ReadText(bob);
    EXPECT_NE(std::string::npos, CallsText(nCalls).find("RejectOperator")) << CallsText(nCalls);
    EXPECT_EQ(std::string::npos, CallsText(nCalls).find("AddOperator")) << CallsText(nCalls);
    EXPECT_EQ(0u, PeerExit(0));
}

// In a point-to-point call the first question is End or Cancel, whatever the
// role: Cancel keeps the conference, End goes on to the save question and ends it.
TEST_F(WbConfDialog, APointToPointCallIsAskedToEnd)
{
    StartHere();
    SetSdkVideoConfManager(1);
    CWhiteboardDlg* p = Join("7105");
    ASSERT_NE(nullptr, p);
    HWND hDlg = p->GetHWND();
    ASSERT_TRUE(DrawStroke(p, 300));
    SetSdkP2PVideoConf(1);
    const size_t nCalls = TestSupport::SimCallCount();
    {
        const std::vector<TBoxSeen> seen = CloseAndStay(p, {{L"BtnRight", nullptr}});
        ASSERT_EQ(1u, seen.size()) << "Cancel asks nothing more";
        EXPECT_EQ(WB_BOX_END, seen[0].nType);
        EXPECT_EQ(WbText(L"STRING_WB_END_CONFIRM"), seen[0].strText);
    }
    Pump();
    EXPECT_TRUE(IsWindowVisible(hDlg));
    EXPECT_EQ(1, IsInDcsConf());
    EXPECT_EQ(std::string::npos, CallsText(nCalls).find("ConfReq")) << CallsText(nCalls);

    CBoxAnswerer boxes({{L"BtnLeft", nullptr}, {L"BtnMid", nullptr}});
    ClickControl(hDlg, L"BtnClose");
    ASSERT_TRUE(WaitGone(hDlg)) << CallsText(nCalls);
    ASSERT_EQ(2u, boxes.seen.size());
    EXPECT_EQ(WB_BOX_END, boxes.seen[0].nType);
    EXPECT_EQ(WB_BOX_SAVE, boxes.seen[1].nType);
    EXPECT_NE(std::string::npos, CallsText(nCalls).find("ZqvMt_DCSReleaseConfReq")) << CallsText(nCalls);
    EXPECT_EQ(std::string::npos, CallsText(nCalls).find("ZqvMt_DCSQuitConfReq"));
}

namespace
{
std::vector<std::wstring> PicturesIn(const std::wstring& strFolder)
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW fd = {};
    HANDLE h = FindFirstFileW((strFolder + L"\\*.png").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return found;
    do
        found.push_back(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return found;
}
}  // namespace

// Two boards to save: Save all asks for a folder. None chosen, or one that is
// not there, keeps the conference (the latter says so); a real folder gets a
// picture of each board and the conference is left.
TEST_F(WbConfDialog, SaveAllWritesEveryBoardIntoTheChosenFolder)
{
    StartHere();
    CWhiteboardDlg* p = Join("7106");
    ASSERT_NE(nullptr, p);
    HWND hDlg = p->GetHWND();
    ASSERT_TRUE(DrawStroke(p, 300));
    ASSERT_TRUE(DrawOnSecondBoard(p));
    const size_t nCalls = TestSupport::SimCallCount();

    const struct
    {
        std::wstring strFolder;
        size_t nBoxes;
    } kRefused[] = {{L"", 1u}, {Folder() + L"no such folder", 2u}};
    for (const auto& c : kRefused)
    {
        g_strBrowsed = c.strFolder;
        const int nBrowsed = g_nBrowsed;
        // Save all, then the OK of the box that tells why not.
        std::vector<TBoxAnswer> answers = {{L"BtnLeft", nullptr}, {L"BtnRight", nullptr}};
        answers.resize(c.nBoxes);
        const std::vector<TBoxSeen> seen = CloseAndStay(p, answers);
        ASSERT_EQ(c.nBoxes, seen.size()) << c.strFolder.size();
        EXPECT_EQ(WB_BOX_SAVE_ALL, seen[0].nType) << "a member with boards to save is asked only that";
        EXPECT_EQ(WbText(L"STRING_WB_SAVE_ALL_CONFIRM"), seen[0].strText);
        if (c.nBoxes > 1)
            EXPECT_EQ(WbText(L"STRING_WB_SAVE_PATH_NOT_EXIST"), seen[1].strText);
        EXPECT_EQ(nBrowsed + 1, g_nBrowsed);
        Pump();
        EXPECT_EQ(nullptr, FindShownBox());
        EXPECT_TRUE(IsWindowVisible(hDlg));
        EXPECT_EQ(1, IsInDcsConf());
    }
    EXPECT_EQ(std::string::npos, CallsText(nCalls).find("ConfReq")) << CallsText(nCalls);

    g_strBrowsed = Folder() + L"boards";
    ASSERT_TRUE(CreateDirectoryW(g_strBrowsed.c_str(), nullptr));
    // A second answer only so that a wrong box cannot hold the test.
    CBoxAnswerer boxes({{L"BtnLeft", nullptr}, {L"BtnRight", nullptr}});
    ClickControl(hDlg, L"BtnClose");
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hDlg) || (boxes.Done() && !p->IsCloseInProgress()); }));
    ASSERT_LE(1u, boxes.seen.size());
    ASSERT_EQ(1u, boxes.seen.size()) << "then: " << std::string(boxes.seen[1].strText.begin(), boxes.seen[1].strText.end());
    ASSERT_TRUE(WaitGone(hDlg)) << CallsText(nCalls);
    EXPECT_EQ(2u, PicturesIn(g_strBrowsed).size());
    EXPECT_NE(std::string::npos, CallsText(nCalls).find("ZqvMt_DCSQuitConfReq")) << CallsText(nCalls);
}

// A choice survives the rebuild a further request makes, and the new row is on
// Accept; Complete then grants the accepted and refuses the rest, each peer
// hearing its own answer.
TEST_F(WbConfDialog, ChoicesSurviveAFurtherRequestAndCompleteAnswersEach)
{
    StartHere();
    SetSdkVideoConfManager(1);
    ASSERT_NE(nullptr, Join("7107"));
    const std::wstring bob = StartPeer(kPeer, "Bob-pw1", AskScript("7107", "29043"));
    const std::wstring carol = StartPeer(kCarol, "Carol-pw1", AskScript("7107", "29041"));
    auto listed = [](int n) {
        COperReqAnswerDlg* p = WbOperReqHolder().hWnd ? WindowObject<COperReqAnswerDlg>(WbOperReqHolder().hWnd) : nullptr;
        return p && p->GetItemCount() == n;
    };
    ASSERT_TRUE(PumpUntil([&] { return listed(2); }, 90000)) << DcsSession::ReadText(bob) << DcsSession::ReadText(carol);
    HWND hReq = WbOperReqHolder().hWnd;
    auto* pReq = WindowObject<COperReqAnswerDlg>(hReq);
    ASSERT_NE(nullptr, RowOf(pReq, "8002")) << RowsText(pReq);
    RowOf(pReq, "8002")->Refuse()->Selected(true);

    const std::wstring dave = StartPeer(kDave, "Dave-pw1", AskScript("7107", "29041"));
    ASSERT_TRUE(PumpUntil([&] { return listed(3); }, 90000)) << DcsSession::ReadText(dave);
    ASSERT_EQ(hReq, WbOperReqHolder().hWnd) << "one dialog, rebuilt";
    const struct
    {
        const char* pszNumber;
        bool bAccept;
    } kRows[] = {{"8002", false}, {"8003", true}, {"8004", true}};
    for (const auto& r : kRows)
    {
        COperatorReqContainerUI* pRow = RowOf(pReq, r.pszNumber);
        ASSERT_NE(nullptr, pRow) << r.pszNumber << " in " << RowsText(pReq);
        EXPECT_EQ(r.bAccept, pRow->Accept()->IsSelected()) << r.pszNumber;
        EXPECT_EQ(!r.bAccept, pRow->Refuse()->IsSelected()) << r.pszNumber;
    }
    SaveWindowShot(hReq, L"wb_oper_requests");

    const size_t nCalls = TestSupport::SimCallCount();
    ClickControl(hReq, L"BtnOk");
    ASSERT_TRUE(WaitGone(hReq));
    const struct
    {
        const std::wstring& strReport;
        const char* pszHeard;
    } kHeard[] = {{bob, "msg 29043 "}, {carol, "msg 29041 "}, {dave, "msg 29041 "}};
    for (const auto& h : kHeard)
    {
        ASSERT_TRUE(WaitReport(h.strReport, "done")) << DcsSession::ReadText(h.strReport);
        EXPECT_NE(std::string::npos, DcsSession::ReadText(h.strReport).find(h.pszHeard)) << DcsSession::ReadText(h.strReport);
    }
    EXPECT_NE(std::string::npos, CallsText(nCalls).find("AddOperator")) << CallsText(nCalls);
    EXPECT_NE(std::string::npos, CallsText(nCalls).find("RejectOperator")) << CallsText(nCalls);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(0u, PeerExit(i)) << i;
}
