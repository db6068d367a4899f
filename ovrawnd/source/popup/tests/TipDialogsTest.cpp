// The message box's types, results and count-downs, the three functions
// around it and the fixed-purpose tips, driven as windows.
#include <gtest/gtest.h>

#include <string>

#include "CheckBoxUI.h"
#include "ControlUI.h"
#include "IMtcConfig.h"
#include "ITranslator.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "conference/ConfLogic.h"
#include "mainframe/DialogList.h"
#include "mainframe/ToolLibrary.h"
#include "popup/FireWallTipDlg.h"
#include "popup/InfoTipDlg.h"
#include "popup/MessageBoxDlg.h"
#include "popup/QuitConfOrLiveTipDlg.h"
#include "popup/SelfFolderOverFlowTipDlg.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

// GoogleTest calls SetUp once before all tests and TearDown once after them, so the configuration
// and the translator are available throughout.
class TipMiddleware : public ::testing::Environment
{
public:
    void SetUp() override { InitVerAde(); }
    void TearDown() override { FreeVerAde(); }
};
// GoogleTest owns the registered environment and deletes it. The initialiser runs before main, in
// time for the first test.
const ::testing::Environment* const g_pTipMiddleware = ::testing::AddGlobalTestEnvironment(new TipMiddleware);

// Falls back to the key when there is no translator.
std::wstring English(const wchar_t* pszKey) { return GetLanPtr() ? GetLanPtr()->GetText(pszKey) : pszKey; }

// Handles this thread's messages for about the given time, and at least once even for 0. The
// unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFFF0 and a count of
// 0x10 give 32 ms.
void Pump(DWORD dwMs)
{
    const DWORD dwStart = GetTickCount();
    do
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - dwStart < dwMs);
}

// Relies on the window keeping its CWindowWnd pointer in the user data, so it may be used only on
// windows of this library; other user data would be read as an object. The dynamic_cast gives null
// when the window belongs to another class.
template <class T>
T* WindowObject(HWND hWnd)
{
    return dynamic_cast<T*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)));
}

// Carries the search into the EnumWindows callback through its LPARAM and brings the found window
// back.
struct TFindClass
{
    const wchar_t* pszClass;
    HWND hSkip;
    HWND hFound;
};
BOOL CALLBACK FindClassProc(HWND hWnd, LPARAM lParam)
{
    auto* p = reinterpret_cast<TFindClass*>(lParam);
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    wchar_t szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    // The process check keeps out a window of the same class that belongs to another running
    // program, and hSkip lets a caller look past a box it already knows.
    if (dwPid == GetCurrentProcessId() && hWnd != p->hSkip && wcscmp(szClass, p->pszClass) == 0 &&
        IsWindowVisible(hWnd))
    {
        p->hFound = hWnd;
        // FALSE ends the enumeration, so the first match is the one reported.
        return FALSE;
    }
    return TRUE;
}
HWND FindBox(const wchar_t* pszClass, HWND hSkip = nullptr)
{
    TFindClass find = {pszClass, hSkip, nullptr};
    // The return value is of no use here: it is FALSE both on an error and when the callback stops
    // early, so hFound alone tells whether there was a match.
    EnumWindows(FindClassProc, reinterpret_cast<LPARAM>(&find));
    return find.hFound;
}

void Click(CAppWindow* pWnd, const wchar_t* pszName)
{
    CPaintManagerUI* pm = pWnd->GetPaintManagerPtr();
    if (CControlUI* p = pm->FindControl(pszName))
        pm->SendNotify(p, L"click");
}

class TipDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceDll(GetResourceModule());
        if (ITranslator* p = GetLanPtr())
            p->Init(VELMORA_BIN_DIR L"\\i18n", L"english");
        CreateDialogList();
        // A bare visible window that the tests use as owner, to see whether a box disables it and
        // enables it again.
        m_hOwner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    void TearDown() override
    {
        // Removes boxes that a failed test left open. Each round destroys the window it found, so
        // the loop ends when no visible box remains.
        while (HWND h = FindBox(L"CMessageBoxDlg"))
            DestroyWindow(h);
        DestroyWindow(m_hOwner);
        // Lets messages left over from the destroyed windows run out before the next test starts.
        Pump(10);
    }
    HWND m_hOwner = nullptr;
};

}  // namespace

TEST_F(TipDialogsTest, WhiteboardTypesAnswerSaveAllSaveAndNotSave)
{
    // In types 3 and 4 the OK_Center button means "do not save", while in types 0 and 9 it is a
    // plain OK. A null pszOkKey marks the rows whose captions are not checked.
    struct
    {
        int nType;
        const wchar_t* pszButton;
        UINT nResult;
        const wchar_t* pszOkKey;
    } cases[] = {
        {3, L"OK", MSGBOX_RESULT_WB_SAVE, L"STRING_WB_SAVE"},
        {3, L"OK_Center", MSGBOX_RESULT_WB_NOT_SAVE, L"STRING_WB_SAVE"},
        {3, L"Cancel", MSGBOX_RESULT_CANCEL, L"STRING_WB_SAVE"},
        {4, L"OK", MSGBOX_RESULT_WB_SAVE_ALL, L"STRING_WB_SAVE_ALL"},
        {4, L"OK_Center", MSGBOX_RESULT_WB_NOT_SAVE, L"STRING_WB_SAVE_ALL"},
        {0, L"Close", MSGBOX_RESULT_CANCEL, nullptr},
        {9, L"OK_Center", MSGBOX_RESULT_OK, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.nType);
        CMessageBoxDlg box;
        box.SetMessage(L"text", L"title", nullptr, c.nType);
        ASSERT_NE(nullptr, box.Create(nullptr, L"box", WS_POPUP, WS_EX_TOOLWINDOW));
        CPaintManagerUI* pm = box.GetPaintManagerPtr();
        if (c.pszOkKey)
        {
            EXPECT_EQ(English(c.pszOkKey), pm->FindControl(L"OK")->GetText().GetData());
            EXPECT_EQ(English(L"STRING_WB_NOT_SAVE"), pm->FindControl(L"OK_Center")->GetText().GetData());
        }
        if (c.nType == 9)
            for (const wchar_t* pszName : {L"OK", L"OK_Center", L"Cancel"})
                EXPECT_TRUE(pm->FindControl(pszName)->IsVisible()) << "an unknown type keeps the layout's buttons";
        // The click comes before the modal loop, and ShowModal must still return its result.
        Click(&box, c.pszButton);
        EXPECT_EQ(c.nResult, box.ShowModal());
    }
}

namespace {
// Ends a box without an answer. The timer is stopped first, so the close message is posted only
// once.
void CALLBACK CloseFromOutside(HWND hWnd, UINT, UINT_PTR idEvent, DWORD)
{
    KillTimer(hWnd, idEvent);
    PostMessageW(hWnd, WM_CLOSE, 0, 0);
}
}  // namespace

TEST_F(TipDialogsTest, CountDownClosesByTypeAndShowsWhatIsLeft)
{
    // When the time runs out, a box with only an OK button answers OK, and those that offer Cancel
    // answer Cancel.
    struct
    {
        int nType;
        UINT nSeconds;
        UINT nResult;
    } cases[] = {{0, 2, MSGBOX_RESULT_OK}, {1, 1, MSGBOX_RESULT_CANCEL}, {4, 1, MSGBOX_RESULT_CANCEL}};
    for (const auto& c : cases)
    {
        CMessageBoxDlg box;
        box.SetMessage(L"text", L"title", nullptr, c.nType);
        box.SetCountdown(c.nSeconds);
        ASSERT_NE(nullptr, box.Create(nullptr, L"box", WS_POPUP, WS_EX_TOOLWINDOW));
        CControlUI* pTimer = box.GetPaintManagerPtr()->FindControl(L"timer");
        ASSERT_NE(nullptr, pTimer);
        EXPECT_TRUE(pTimer->IsVisible());
        wchar_t szExpected[200];
        // The language text is itself the format here and takes the seconds left, which at
        // creation are the full count.
        swprintf(szExpected, 200, English(L"STRING_TIP_TIMER_AUTO_CLOSE").c_str(), static_cast<int>(c.nSeconds));
        EXPECT_STREQ(szExpected, pTimer->GetText().GetData());
        const DWORD dwStart = GetTickCount();
        EXPECT_EQ(c.nResult, box.ShowModal()) << "type " << c.nType;
        // Allows 300 ms for coarse timers and tick counts: a count-down of 2 seconds passes from
        // 1700 ms on.
        EXPECT_GE(GetTickCount() - dwStart, c.nSeconds * 1000 - 300);
        EXPECT_EQ(c.nSeconds, box.GetElapsed());
    }

    // A count-down of 0 changes nothing: ten seconds, nothing shown, nothing running.
    CMessageBoxDlg box;
    box.SetMessage(L"text", L"title", nullptr, 0);
    box.SetCountdown(0);
    EXPECT_EQ(10u, box.GetCountdownLength());
    ASSERT_NE(nullptr, box.Create(nullptr, L"box", WS_POPUP, WS_EX_TOOLWINDOW));
    EXPECT_FALSE(box.GetPaintManagerPtr()->FindControl(L"timer")->IsVisible());
    // The close comes after 1300 ms, longer than one second, so a count-down that ran by mistake
    // would already have raised the elapsed time checked below.
    SetTimer(box.GetHWND(), 1, 1300, CloseFromOutside);
    EXPECT_EQ(static_cast<UINT>(MSGBOX_RESULT_NONE), box.ShowModal());
    EXPECT_EQ(0u, box.GetElapsed());
}

namespace {
// A timer callback gets no pointer of the caller's, so the two callbacks below hand their findings
// to the test through these globals.
UINT g_nSecondResult = 999;
HWND g_hFirstBox = nullptr;
bool g_bFirstGoneBeforeSecondEnded = false;

// Fires every 100 ms until the second box is visible, then stops its timer, notes whether the
// first window is already gone, and clicks OK. The note has to come before the click, while the
// second box is still open.
void CALLBACK ClickSecond(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hSecond = FindBox(L"CMessageBoxDlg", g_hFirstBox);
    if (!hSecond)
        return;
    KillTimer(nullptr, idEvent);
    g_bFirstGoneBeforeSecondEnded = !IsWindow(g_hFirstBox);
    if (auto* pBox = WindowObject<CMessageBoxDlg>(hSecond))
        Click(pBox, L"OK");
}

// Runs inside the first box's modal loop and opens the second box from there, so the first call
// can return only after the second has ended.
void CALLBACK OpenSecond(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    g_hFirstBox = FindBox(L"CMessageBoxDlg");
    if (!g_hFirstBox)
        return;
    // Stopped before the nested loop starts, which would otherwise dispatch this timer again and
    // open further boxes.
    KillTimer(nullptr, idEvent);
    // Has to be set before ShowModalMsgBox, which does not return until the box has been answered.
    SetTimer(nullptr, 0, 100, ClickSecond);
    g_nSecondResult = ShowModalMsgBox(L"second", L"title", 1, nullptr);
}
}  // namespace

TEST_F(TipDialogsTest, SecondModalBoxClosesTheFirstWhichAnswersNothing)
{
    SetTimer(nullptr, 0, 100, OpenSecond);
    const UINT nFirst = ShowModalMsgBox(L"first", L"title", 1, m_hOwner);
    EXPECT_EQ(static_cast<UINT>(MSGBOX_RESULT_NONE), nFirst);
    EXPECT_EQ(static_cast<UINT>(MSGBOX_RESULT_OK), g_nSecondResult);
    EXPECT_TRUE(g_bFirstGoneBeforeSecondEnded);
    // The second call returns first and clears its own entry. The first then finds no live window
    // registered and leaves the entry null.
    EXPECT_EQ(nullptr, CConfLogic::GetActivePopup());
    EXPECT_TRUE(IsWindowEnabled(m_hOwner));
}

TEST_F(TipDialogsTest, TipBoxDisablesItsOwnerUntilItCloses)
{
    HWND hBox = ShowTipMsgBox(L"note", m_hOwner);
    ASSERT_TRUE(IsWindow(hBox));
    EXPECT_TRUE(IsWindowVisible(hBox));
    // The call has already returned, yet the owner is disabled: the box blocks its owner without a
    // modal loop.
    EXPECT_FALSE(IsWindowEnabled(m_hOwner));
    EXPECT_EQ(0u, GetDialogList()->GetDialogCount()) << "a tip stays out of the list";
    CMessageBoxDlg* pBox = WindowObject<CMessageBoxDlg>(hBox);
    ASSERT_NE(nullptr, pBox);
    EXPECT_EQ(English(L"STRING_TIP"), pBox->GetPaintManagerPtr()->FindControl(L"title")->GetText().GetData());
    EXPECT_EQ(0, pBox->GetButtonType());
    // The box frees itself when it closes, so pBox must not be used from here on; the checks below
    // use only the window handle.
    Click(pBox, L"OK_Center");
    Pump(50);
    EXPECT_FALSE(IsWindow(hBox));
    EXPECT_TRUE(IsWindowEnabled(m_hOwner));
}

TEST_F(TipDialogsTest, ModalBoxIsListedWhileUpAndATallTextBecomesTheTooltip)
{
    // Long enough to outgrow the text control, which is when the whole text must also appear as
    // its tooltip.
    const std::wstring strLong(1500, L'w');
    for (const std::wstring& strText : {std::wstring(L"short"), strLong})
    {
        CMessageBoxDlg box;
        box.SetMessage(strText.c_str(), L"title", nullptr, 1);
        ASSERT_NE(nullptr, box.Create(m_hOwner, L"box", WS_POPUP, WS_EX_TOOLWINDOW));
        // The box is in the list as soon as it is created, before ShowModal runs.
        EXPECT_EQ(1u, GetDialogList()->GetDialogCount());
        EXPECT_FALSE(IsWindowEnabled(m_hOwner));
        CControlUI* pNote = box.GetPaintManagerPtr()->FindControl(L"note");
        EXPECT_EQ(strText == strLong ? strText : std::wstring(), pNote->GetToolTip().GetData());
        // Closes the box through the list, before its loop starts. ShowModal must then return at
        // once with no answer and leave the list empty and the owner enabled.
        GetDialogList()->CloseAllDialogs();
        EXPECT_EQ(static_cast<UINT>(MSGBOX_RESULT_NONE), box.ShowModal());
        EXPECT_EQ(0u, GetDialogList()->GetDialogCount());
        EXPECT_TRUE(IsWindowEnabled(m_hOwner));
    }
}

namespace {
// One way of answering the dialog and what must come of it. A null pszButton closes the window by
// message instead of by a click.
struct TInfoTipCase
{
    bool bShowCheck;
    bool bTick;
    const wchar_t* pszButton;
    UINT nResult;
    bool bNoTip;
};
// The row being played, for AnswerInfoTip, which has no parameter to receive it. It points into
// the test's own array and is valid only while that test runs.
const TInfoTipCase* g_pInfoCase = nullptr;

void CALLBACK AnswerInfoTip(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hDlg = FindBox(L"CInfoTipDlg");
    if (!hDlg)
        return;
    KillTimer(nullptr, idEvent);
    auto* pDlg = WindowObject<CInfoTipDlg>(hDlg);
    CPaintManagerUI* pm = pDlg->GetPaintManagerPtr();
    auto* pCheck = dynamic_cast<CCheckBoxUI*>(pm->FindControl(L"CheckNoTip"));
    if (pCheck && g_pInfoCase->bTick)
    {
        // SetCheck changes the box, and the notification then tells the dialog of a click on it.
        pCheck->SetCheck(true);
        pm->SendNotify(pCheck, L"click");
    }
    if (g_pInfoCase->pszButton)
        Click(pDlg, g_pInfoCase->pszButton);
    else
        PostMessageW(hDlg, WM_CLOSE, 0, 0);
}
}  // namespace

TEST_F(TipDialogsTest, InfoTipTellsWhetherDontRemindWasTicked)
{
    // The tick is reported after Cancel as well as after OK. In the fourth row the check box was
    // not asked for, so a tick on it must not count.
    const TInfoTipCase cases[] = {
        {true, true, L"BtnOk", 1, true},    {true, false, L"BtnOk", 1, false}, {true, true, L"BtnCancel", 2, true},
        {false, true, L"BtnClose", 2, false}, {true, false, nullptr, 0, false},
    };
    for (const auto& c : cases)
    {
        g_pInfoCase = &c;
        SetTimer(nullptr, 0, 100, AnswerInfoTip);
        // Starts as true, so the rows that expect false show that the function writes the value
        // itself.
        bool bNoTip = true;
        EXPECT_EQ(c.nResult, ShowInfoTipDlg(L"question", L"title", c.bShowCheck, bNoTip, m_hOwner));
        EXPECT_EQ(c.bNoTip, bNoTip);
        EXPECT_EQ(0u, GetDialogList()->GetDialogCount());
    }
}

TEST_F(TipDialogsTest, FirewallTipStoresDontRemindOnlyWithOk)
{
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    const int nOld = pConfig->GetFireWallTipMode();
    // The setting lives in the user's config.ini, which exists only once a
    // user is known; without it only the answers can be checked.
    pConfig->SetFireWallTipMode(0);
    // Tells whether the 0 written above was kept; without that, the stored mode is not compared.
    const bool bStored = pConfig->GetFireWallTipMode() == 0;
    struct
    {
        bool bTick;
        const wchar_t* pszButton;
        int nMode;
    } cases[] = {{true, L"BtnOk", 0}, {false, L"BtnOk", 1}, {true, L"BtnClose", 1}};
    for (const auto& c : cases)
    {
        // Each row starts from 1, so a 0 afterwards can come only from this dialog. That needs
        // both the tick and OK; a tick followed by BtnClose must leave the 1.
        pConfig->SetFireWallTipMode(1);
        CFireWallTipDlg dlg(false);
        dlg.SetInfo(English(L"STRING_FIREWALL_CLOSED_TIP").c_str(), English(L"STRING_TIP").c_str());
        ASSERT_NE(nullptr, dlg.Create(nullptr, L"tip", WS_POPUP, WS_EX_TOOLWINDOW));
        CPaintManagerUI* pm = dlg.GetPaintManagerPtr();
        EXPECT_EQ(English(L"STRING_FIREWALL_CLOSED_TIP"), pm->FindControl(L"TextNote")->GetText().GetData());
        if (c.bTick)
            dynamic_cast<CCheckBoxUI*>(pm->FindControl(L"CheckNoTip"))->SetCheck(true);
        Click(&dlg, c.pszButton);
        EXPECT_EQ(wcscmp(c.pszButton, L"BtnOk") == 0 ? 1u : 2u, dlg.ShowModal());
        if (bStored)
            EXPECT_EQ(c.nMode, pConfig->GetFireWallTipMode()) << c.pszButton << " ticked " << c.bTick;
    }
    pConfig->SetFireWallTipMode(nOld);
}

TEST_F(TipDialogsTest, QuitConfirmationTextsFollowTheTipType)
{
    // Type 0 has no row in the dialog's table, so the layout's own title and button must remain;
    // its null pszTip skips the question's text.
    struct
    {
        int nType;
        const wchar_t* pszTitle;
        const wchar_t* pszTip;
        const wchar_t* pszButton;
    } cases[] = {
        {1, L"STRING_QUIT_CONF", L"STRING_CONFIRM_QUIT_CONF", L"STRING_QUIT_WITH_SPACE"},
        {2, L"STRING_END_CONF", L"STRING_CONFIRM_END_CONF", L"STRING_END_WITH_SPACE"},
        {3, L"STRING_QUIT_LIVE", L"STRING_CONFIRM_QUIT_LIVE", L"STRING_QUIT_WITH_SPACE"},
        {4, L"STRING_QUIT_PLAY_PRG", L"STRING_QUIT_VOD_PLAY", L"STRING_QUIT_WITH_SPACE"},
        {0, L"STRING_TIP", nullptr, L"STRING_OK_WITH_SPACE"},
    };
    for (const auto& c : cases)
    {
        CQuitConfOrLiveTipDlg dlg;
        dlg.SetTipType(c.nType);
        HWND hWnd = dlg.Create(nullptr, L"CQuitConfDlg", WS_POPUP, WS_EX_TOOLWINDOW);
        ASSERT_NE(nullptr, hWnd);
        wchar_t szClass[32] = {};
        GetClassNameW(hWnd, szClass, 32);
        EXPECT_STREQ(L"CQuitConfDlg", szClass);
        CPaintManagerUI* pm = dlg.GetPaintManagerPtr();
        EXPECT_EQ(English(c.pszTitle), pm->FindControl(L"LbTitle")->GetText().GetData()) << c.nType;
        if (c.pszTip)
            EXPECT_EQ(English(c.pszTip), pm->FindControl(L"LabTip")->GetText().GetData());
        EXPECT_EQ(English(c.pszButton), pm->FindControl(L"BtnOK")->GetText().GetData());
        // Only type 2 is confirmed, which covers result 1; the other types are cancelled and give
        // 2.
        Click(&dlg, c.nType == 2 ? L"BtnOK" : L"BtnCancel");
        EXPECT_EQ(c.nType == 2 ? 1u : 2u, dlg.ShowModal());
    }
}

namespace {

typedef int (*PFN_CLEAR_SHOWN)();

// Asks the settings library how often its clear dialog has been opened, or gives -1 when the
// library lacks the test export. It goes through the same Settings() object as the warning's
// button, so both reach the same library.
int ClearFolderDialogsShown()
{
    HMODULE hMirvo = CToolLibrary::Settings().LoadFrom((std::wstring(VELMORA_BIN_DIR) + L"\\").c_str());
    auto pfn = reinterpret_cast<PFN_CLEAR_SHOWN>(
        reinterpret_cast<void*>(GetProcAddress(hMirvo, "MirvoTest_GetClearFolderShown")));
    return pfn ? pfn() : -1;
}

}  // namespace

// The warning deletes itself with its window: a test sees only the window.
TEST_F(TipDialogsTest, FolderWarningNamesTheLimitAndItsButtonsCloseOrKeepTheReminder)
{
    IMtcConfig* pConfig = GetConfigPtr();
    ASSERT_NE(nullptr, pConfig);
    // This first call also loads the library from the program folder, before the clear button
    // needs it.
    ASSERT_GE(ClearFolderDialogsShown(), 0) << "the settings library's test export";
    const int nOldNotify = pConfig->GetClearFolderNotify();
    // The setting lives in the user's config.ini, which exists only once a
    // user is known; without it only the answers can be checked.
    pConfig->SetClearFolderNotify(0);
    const bool bStored = pConfig->GetClearFolderNotify() == 0;
    pConfig->SetClearFolderNotify(1);

    struct
    {
        const wchar_t* pszButton;
        int nClearDialogs;  // how often the settings library's clear dialog opened
    } cases[] = {{L"IDC_BTN_CLOSE", 0}, {L"IDC_BTN_CANCEL", 0}, {L"IDC_BTN_CLEAR_NOW", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszButton, c.pszButton + wcslen(c.pszButton)));
        // Not deleted here and not put on the stack, because the warning deletes itself when its
        // window ends.
        auto* pWarn = new CSelfFolderOverFlowTipDlg();
        HWND hWarn = pWarn->Create(m_hOwner, L"", 0x80CC0000, WS_EX_TOOLWINDOW);
        ASSERT_NE(nullptr, hWarn);
        CPaintManagerUI* pm = pWarn->GetPaintManagerPtr();
        std::wstring strExpected = English(L"STRING_CLEAR_DIR_TEXT");
        const size_t nAt = strExpected.find(L"%d");
        ASSERT_NE(std::wstring::npos, nAt);
        // The same replacement that Init makes, so the expected text follows whatever limit is
        // configured.
        strExpected.replace(nAt, 2, std::to_wstring(pConfig->GetFolderSize()));
        EXPECT_EQ(strExpected, pm->FindControl(L"IDC_TEXT_TIP")->GetText().GetData());
        EXPECT_EQ(English(L"STRING_CLEAR_DIR_TIP"), pm->FindControl(L"Title")->GetText().GetData());

        // The check box writes the reminder at each click and leaves the warning up.
        auto* pCheck = dynamic_cast<CCheckBoxUI*>(pm->FindControl(L"IDC_CHECKBOX_NOTIP"));
        ASSERT_NE(nullptr, pCheck);
        EXPECT_FALSE(pCheck->GetCheck());
        pCheck->Activate();
        EXPECT_TRUE(pCheck->GetCheck());
        if (bStored)
            EXPECT_EQ(0, pConfig->GetClearFolderNotify());
        pCheck->Activate();
        if (bStored)
            EXPECT_EQ(1, pConfig->GetClearFolderNotify());
        // Gives a close that might have been posted the time to take effect, so the next line
        // proves that the ticks left the window open.
        Pump(20);
        ASSERT_TRUE(IsWindow(hWarn));

        // The library's count goes on across the rows, so only the difference made by this click
        // is compared.
        const int nBefore = ClearFolderDialogsShown();
        // After this click the warning and its controls may be gone, so only the window handle and
        // the library's count are used below.
        Click(pWarn, c.pszButton);
        Pump(50);
        EXPECT_FALSE(IsWindow(hWarn)) << "the button closes the warning";
        EXPECT_EQ(nBefore + c.nClearDialogs, ClearFolderDialogsShown());
    }
    // Puts back the reminder setting that was in force before the test.
    pConfig->SetClearFolderNotify(nOldNotify);
}
