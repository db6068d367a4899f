// The global hot keys on a real main window and the three capture entries
// over a capture that writes a picture into the folder and ends as a test
// chooses.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ContainerUI.h"
#include "FrameFixture.h"
#include "ThreadWindows.h"
#include "HotKeyTestConfig.h"
#include "RichEditUI.h"
#include "SplitterUI.h"
#include "VerAde.h"
#include "capture/CaptureSeam.h"
#include "capture/CaptureSteps.h"
#include "chat/SendPic2BlogDlg.h"
#include "chat/ChatDlgWnd.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatDlg.h"
#include "log/StandInLog.h"
#include "mainframe/HotkeyLogic.h"
#include "mainpanel/ImBottomMoreDlg.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"
#include "popup/PopContainerDlg.h"
#include "popup/PopPages.h"
#include "setting/IniSettings.h"

using namespace LumoraCore;

namespace {

const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0x64, 0x60, 0xF8, 0x5F, 0x0F, 0x00, 0x02, 0x87, 0x01, 0x80,
    0xEB, 0x47, 0xBA, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Saves a picture into the folder it is given and ends with the chosen quit type.
class CFakeCapture : public ICaptureSeam
{
public:
    // The order matters to the tests: the flag is sampled, the callback runs, the file is written,
    // and only then may the exception come.
    void DoSnapgrab(const wchar_t* pszPicDir) override
    {
        ++m_nRuns;
        // Sampled inside the run, since the caller clears the flag again before a test could look
        // at it.
        m_bFlagDuring = g_pMainLogic && g_pMainLogic->IsSnapgrabStarted();
        m_strDir = pszPicDir ? pszPicDir : L"";
        if (m_fnDuring)
            m_fnDuring();
        // Forgets the file of an earlier run, so a capture that ends without a picture reports
        // none.
        m_strSaved.clear();
        // Only quit types 2, 3 and 6 leave a picture; with the others, such as 0, 5, 7 and 8,
        // nothing is written.
        if (m_nQuit == 2 || m_nQuit == 6 || m_nQuit == 3)
        {
            CreateDirectoryW(m_strDir.c_str(), nullptr);
            // No separator is added, so the folder passed in must end with a backslash.
            m_strSaved = m_strDir + L"capture1.png";
            HANDLE h = CreateFileW(m_strSaved.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD n = 0;
            WriteFile(h, kPng, sizeof(kPng), &n, nullptr);
            CloseHandle(h);
        }
        // Thrown after the file is written, so a test that sets m_bThrow has to delete the picture
        // itself.
        if (m_bThrow)
            throw std::runtime_error("capture failed");
    }
    int GetQuitType() override { return m_nQuit; }
    int IsPicFileSaved() override { return m_strSaved.empty() ? 0 : 1; }
    int GetPicFileSavedPath(wchar_t* pszBuffer, int nChars) override
    {
        // The terminator needs a place too: with nChars of 260, a path of 259 characters fits and
        // one of 260 is turned down with 0, leaving the buffer untouched.
        if (m_strSaved.empty() || static_cast<int>(m_strSaved.size()) >= nChars)
            return 0;
        wcscpy(pszBuffer, m_strSaved.c_str());
        return 1;
    }

    int m_nQuit = 2;
    int m_nRuns = 0;
    bool m_bFlagDuring = false;
    bool m_bThrow = false;
    // Runs in the middle of a capture, where a test can look at the windows or close one.
    std::function<void()> m_fnDuring;
    std::wstring m_strDir;
    std::wstring m_strSaved;
};

// One registration as the logic asked for it, kept in call order so that ids and modifiers can be
// compared.
struct TRegisterCall
{
    int nId;
    UINT fsModifiers;
    UINT vk;
};
// The two recorders are plain functions passed as pointers and have no object to keep state in, so
// their records and switches are globals that SetUp resets for each test.
std::vector<TRegisterCall> g_registered;
std::vector<int> g_unregistered;
bool g_bRefuse = false;
bool g_bReal = false;

// Records the call before deciding its result, so refused keys are listed as well. g_bReal goes
// first: when it is set, the system answers and g_bRefuse has no effect.
BOOL WINAPI RecordRegister(HWND hWnd, int nId, UINT fs, UINT vk)
{
    g_registered.push_back({nId, fs, vk});
    if (g_bReal)
        return ::RegisterHotKey(hWnd, nId, fs, vk);
    return g_bRefuse ? FALSE : TRUE;
}

BOOL WINAPI RecordUnregister(HWND hWnd, int nId)
{
    g_unregistered.push_back(nId);
    return g_bReal ? ::UnregisterHotKey(hWnd, nId) : TRUE;
}


// Collects the note text of each message box open on this thread; a box without a note control
// adds nothing, so an empty result means that no tip text is showing.
std::vector<std::wstring> TipTexts()
{
    std::vector<std::wstring> texts;
    for (HWND h : ThreadWindows(L"CMessageBoxDlg"))
        if (CMessageBoxDlg* p = WindowObject<CMessageBoxDlg>(h))
            if (CControlUI* pNote = p->GetPaintManagerPtr()->FindControl(L"note"))
                texts.push_back(pNote->GetText().GetData());
    return texts;
}

void CloseWindowsOf(const wchar_t* pszClass)
{
    // The windows get an ordinary WM_CLOSE and so run their own closing code; the pumping
    // afterwards handles what that code posts.
    for (HWND h : ThreadWindows(pszClass))
        SendMessageW(h, WM_CLOSE, 0, 0);
    PumpFor(20);
}

// The rich edit's picture objects, registered for the run as the installer
// does, and left so: the registration is the prefix's, and the programs
// beside this one in the shared lane's prefix make those objects too. Taken
// away at this program's end, a picture another one inserted then was lost.
class CPictureObjects : public ::testing::Environment
{
public:
    void SetUp() override { Call("DllRegisterServer"); }

private:
    bool Call(const char* pszExport)
    {
        typedef HRESULT(WINAPI * PFN)();
        // Loaded on first use and never freed.
        if (!m_hModule)
            m_hModule = LoadLibraryW(VELMORA_BIN_DIR L"\\picembed.dll");
        // The cast goes through void* because a direct cast between unrelated function pointer
        // types draws a warning from some compilers. A library or export that is missing gives
        // null and makes Call return false.
        auto pfn = m_hModule ? reinterpret_cast<PFN>(reinterpret_cast<void*>(GetProcAddress(m_hModule, pszExport)))
                             : nullptr;
        return pfn && pfn() == S_OK;
    }
    HMODULE m_hModule = nullptr;
};
const ::testing::Environment* const g_pPictureObjects = ::testing::AddGlobalTestEnvironment(new CPictureObjects);

// True for folders as well as files, since only the attributes are asked for.
bool Exists(const std::wstring& strPath) { return GetFileAttributesW(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

class HotkeyCaptureTest : public FrameEventsTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it creates the main window and g_pMainLogic, which the
        // lines below use.
        FrameEventsTest::SetUp();
        // The hot-key logic is a singleton that outlives the test, while m_config is a member of
        // it; TearDown therefore has to take the pointer back.
        CHotkeyLogic::SetSettings(&m_config);
        CHotkeyLogic::SetRegisterFunctions(RecordRegister, RecordUnregister);
        CHotkeyLogic::Instance().SetWnd(m_hFrame);
        g_registered.clear();
        g_unregistered.clear();
        g_bRefuse = false;
        g_bReal = false;
        m_pOldCapture = SetCaptureSeam(&m_capture);
        // Called after the base has redirected the data folder, so the pictures land in the
        // scratch folder.
        g_pMainLogic->InitUserPicDir();
        g_pMainLogic->SetSnapgrabStarted(0);
        CIniSettings::Instance().SetCutScreenHideChatDlg(true);
        // The keys act on platform 3; on platform 1 the frame ignores them, as the message-key
        // test checks.
        m_seam.m_nPlatform = 3;
        PutUtf8Jid("demo1@demo.velmora");
    }
    void TearDown() override
    {
        // Message boxes, share dialogs and chats are closed while the main frame they belong to
        // still exists; the base destroys it at the end.
        CloseWindowsOf(L"CMessageBoxDlg");
        CloseWindowsOf(L"CSendPic2BlogDlg");
        CChatDialogContainer::Instance().CloseAllChat();
        PumpFor(30);
        // The earlier seam goes back before m_capture is destroyed with the fixture.
        SetCaptureSeam(m_pOldCapture);
        CHotkeyLogic::SetRegisterFunctions(nullptr, nullptr);
        CHotkeyLogic::SetSettings(nullptr);
        // The conflict notice belongs to the singleton and is used again by later tests, so it is
        // hidden here and not destroyed.
        if (CPopContainerDlg* pPop = CHotkeyLogic::Instance().GetConflictPop())
            pPop->HidePop();
        g_pMainLogic->SetSnapgrabStarted(0);
        FrameEventsTest::TearDown();
    }
    void PutUtf8Jid(const char* pszJid)
    {
        memset(m_seam.m_self.achJid, 0, sizeof(m_seam.m_self.achJid));
        // Copies one byte less than the field holds. With the memset before it, the text stays
        // terminated however long the jid is.
        strncpy(m_seam.m_self.achJid, pszJid, sizeof(m_seam.m_self.achJid) - 1);
    }
    // A chat window in front, as the user has it when pressing the key.
    HWND OpenChat(const wchar_t* pszJid)
    {
        CChatDialogContainer::Instance().CreateChat(pszJid);
        PumpFor(100);
        CChatDlgWnd* pWnd = CChatDialogContainer::Instance().FindChatDlgWnd(pszJid);
        if (!pWnd)
            return nullptr;
        ::ShowWindow(pWnd->GetHWND(), SW_SHOWNORMAL);
        SetForegroundWindow(pWnd->GetHWND());
        // Waits up to two seconds for the window to reach the front but returns its handle either
        // way, so a test that depends on the foreground has to check it again.
        PumpUntil([&] { return GetForegroundWindow() == pWnd->GetHWND(); }, 2000);
        return pWnd->GetHWND();
    }
    // The path ends with a backslash, and the tests append file names to it directly.
    std::wstring PicDir() const { return static_cast<const wchar_t*>(g_pMainLogic->GetUserPicDir()); }

    CHotKeyConfig m_config;
    CFakeCapture m_capture;
    ICaptureSeam* m_pOldCapture = nullptr;
};

TEST_F(HotkeyCaptureTest, RegistrationWritesEachKeysStateAndReportsConflictsOnce)
{
    // The states written back are 0 for a registered key, 1 for one that was refused and 2 for one
    // without settings. A key of the last kind must not reach the register function at all, so
    // 60000 is absent from the ids of the second row.
    struct
    {
        const char* pszWhat;
        int nMsgVk, nMsgSys;
        bool bRefuse;
        int nRemind;
        std::vector<int> ids;
        int nState[3];
        bool bNotice;
    } const kCases[] = {
        {"the defaults", 90, 6, false, 1, {60000, 60001, 60003}, {0, 0, 0}, false},
        {"no message key", 0, 0, false, 1, {60001, 60003}, {2, 0, 0}, false},
        {"all held elsewhere", 90, 6, true, 1, {60000, 60001, 60003}, {1, 1, 1}, true},
        {"held, no reminding", 90, 6, true, 0, {60000, 60001, 60003}, {1, 1, 1}, false},
    };
    for (const auto& c : kCases)
    {
        // Sets the states back to -1, so a value left by the previous row cannot pass for this
        // row's result.
        m_config.Reset();
        m_config.m_msg.nVk = c.nMsgVk;
        m_config.m_msg.nSys = c.nMsgSys;
        m_config.m_nRemind = c.nRemind;
        g_bRefuse = c.bRefuse;
        g_registered.clear();
        // The notice window is shared by the rows; hidden here, it can only be showing later if
        // this registration brought it up.
        if (CPopContainerDlg* pPop = CHotkeyLogic::Instance().GetConflictPop())
            pPop->HidePop();
        CHotkeyLogic::Instance().RegisterHotKeys();
        std::vector<int> ids;
        for (const TRegisterCall& r : g_registered)
        {
            ids.push_back(r.nId);
            // The settings hold 6 in the hot-key control's flags, Ctrl 2 and Alt 4. RegisterHotKey
            // counts Alt as 1 and Shift as 4, so an unconverted 6 would register Ctrl+Shift.
            EXPECT_EQ(static_cast<UINT>(MOD_CONTROL | MOD_ALT), r.fsModifiers) << c.pszWhat;
        }
        EXPECT_EQ(c.ids, ids) << c.pszWhat;
        EXPECT_EQ(c.nState[0], m_config.m_msg.nState) << c.pszWhat;
        EXPECT_EQ(c.nState[1], m_config.m_call.nState) << c.pszWhat;
        EXPECT_EQ(c.nState[2], m_config.m_snap.nState) << c.pszWhat;
        CPopContainerDlg* pPop = CHotkeyLogic::Instance().GetConflictPop();
        auto Shown = [&] { return pPop && pPop->GetSlideState() != CPopContainerDlg::STATE_HIDDEN; };
        // An expected notice is waited for up to two seconds. Where none is expected, the messages
        // run for 100 ms first, so that one coming late would still be caught.
        const bool bShown = c.bNotice ? PumpUntil(Shown, 2000) : (PumpFor(100), Shown());
        EXPECT_EQ(c.bNotice, bShown) << c.pszWhat;
        if (c.bNotice && pPop)
        {
            EXPECT_EQ(12, pPop->GetPopType());
            ASSERT_NE(nullptr, pPop->GetPage());
            CUIString strExpected;
            // The text names how many keys were refused: all three in this row.
            strExpected.Format(LangText(L"STRING_HOTKEY_OCCUPIED_TIP"), 3, L"Velmora");
            EXPECT_EQ(std::wstring(strExpected), std::wstring(pPop->GetPage()->GetText())) << c.pszWhat;
            EXPECT_EQ(LangText(L"STRING_HOTKEY_CONFLICT"),
                      std::wstring(pPop->GetPaintManagerPtr()->FindControl(L"LbTitle")->GetText()));
        }
    }
    // The conflict notice is one window, kept and used again.
    CPopContainerDlg* pFirst = CHotkeyLogic::Instance().GetConflictPop();
    g_bRefuse = true;
    m_config.Reset();
    CHotkeyLogic::Instance().RegisterHotKeys();
    EXPECT_EQ(pFirst, CHotkeyLogic::Instance().GetConflictPop());
    // The flags of the hot-key control become the registration's.
    EXPECT_EQ(static_cast<UINT>(MOD_SHIFT), CHotkeyLogic::ToRegisterModifiers(HOTKEYF_SHIFT | HOTKEYF_EXT));
    // 7 holds Shift 1, Ctrl 2 and Alt 4. Ctrl keeps its value and the other two swap theirs, which
    // a single flag such as the line above shows and all three together cannot. The extended-key
    // flag has no counterpart and is dropped.
    EXPECT_EQ(static_cast<UINT>(MOD_ALT | MOD_CONTROL | MOD_SHIFT), CHotkeyLogic::ToRegisterModifiers(7));
}

// Each state written is a whole-file edit of the user's settings: a login
// whose outcome the settings already hold writes none, a changed one only its own.
TEST_F(HotkeyCaptureTest, OnlyAStateThatChangedIsWritten)
{
    g_bRefuse = false;
    m_config.Reset();
    CHotkeyLogic::Instance().RegisterHotKeys();
    // The states start at -1, so each of the three keys changes to 0 and is written.
    EXPECT_EQ(3, m_config.m_nStateWrites) << "the first registration";
    // Unregistering must leave the stored states at 0. Were they reset, the next registration
    // would write three times again.
    CHotkeyLogic::Instance().UnRegisterHotKeys();

    m_config.m_nStateWrites = 0;
    CHotkeyLogic::Instance().RegisterHotKeys();
    EXPECT_EQ(0, m_config.m_nStateWrites) << "the same outcome again";
    CHotkeyLogic::Instance().UnRegisterHotKeys();

    m_config.m_call.nVk = 0;
    m_config.m_call.nSys = 0;
    CHotkeyLogic::Instance().RegisterHotKeys();
    // Only the call key changes, from 0 to 2; the two others are registered again with the state
    // they already had.
    EXPECT_EQ(1, m_config.m_nStateWrites) << "the call key removed";
    EXPECT_EQ(2, m_config.m_call.nState);
    EXPECT_EQ(0, m_config.m_msg.nState);
    CHotkeyLogic::Instance().UnRegisterHotKeys();
}

TEST_F(HotkeyCaptureTest, TheDefaultsAreRegisteredForRealAndReleased)
{
    // From here the recorders pass on to the system, so the result depends on no other program
    // holding Ctrl+Alt with Z, X or C.
    g_bReal = true;
    CHotkeyLogic::Instance().RegisterHotKeys();
    EXPECT_EQ(0, m_config.m_msg.nState);
    EXPECT_EQ(0, m_config.m_call.nState);
    EXPECT_EQ(0, m_config.m_snap.nState);
    // An ASSERT, because the next lines index the three records.
    ASSERT_EQ(3u, g_registered.size());
    EXPECT_EQ(static_cast<UINT>('Z'), g_registered[0].vk);
    EXPECT_EQ(static_cast<UINT>('X'), g_registered[1].vk);
    EXPECT_EQ(static_cast<UINT>('C'), g_registered[2].vk);
    // The call key loses its settings while it is still registered, so the release that follows
    // passes it over.
    m_config.m_call.nVk = 0;
    m_config.m_call.nSys = 0;
    CHotkeyLogic::Instance().UnRegisterHotKeys();
    EXPECT_EQ((std::vector<int>{60000, 60003}), g_unregistered) << "a key without settings is not released";
    // What was released can be registered again; the unreleased one cannot be released twice.
    EXPECT_TRUE(::RegisterHotKey(m_hFrame, 60000, MOD_CONTROL | MOD_ALT, 'Z'));
    // That registration could only succeed because the key had been released; it is undone here so
    // that it is not left held.
    EXPECT_TRUE(::UnregisterHotKey(m_hFrame, 60000));
    // Success shows that 60001 was still registered, and gives the key back to the system.
    EXPECT_TRUE(::UnregisterHotKey(m_hFrame, 60001));
}

TEST_F(HotkeyCaptureTest, TheMessageKeyBringsTheMainWindowBack)
{
    const struct
    {
        const char* pszWhat;
        int nShow;
    } kCases[] = {{"minimised", SW_MINIMIZE}, {"hidden", SW_HIDE}};
    for (const auto& c : kCases)
    {
        ::ShowWindow(m_hFrame, c.nShow);
        PumpFor(30);
        // lParam is packed as the system does it, with the modifiers in the low word and the key
        // in the high word.
        SendMessageW(m_hFrame, WM_HOTKEY, CHotkeyLogic::HOTKEY_RECEIVE_MESSAGE, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'Z'));
        PumpFor(30);
        EXPECT_TRUE(IsWindowVisible(m_hFrame)) << c.pszWhat;
        EXPECT_FALSE(IsIconic(m_hFrame)) << c.pszWhat;
    }
    // On the older platform the keys do nothing.
    m_seam.m_nPlatform = 1;
    ::ShowWindow(m_hFrame, SW_MINIMIZE);
    // The window was minimised just before, so staying an icon shows that the key was ignored.
    SendMessageW(m_hFrame, WM_HOTKEY, CHotkeyLogic::HOTKEY_RECEIVE_MESSAGE, 0);
    PumpFor(30);
    EXPECT_TRUE(IsIconic(m_hFrame));
    SendMessageW(m_hFrame, WM_HOTKEY, CHotkeyLogic::HOTKEY_SNAPGRAB, 0);
    EXPECT_EQ(0, m_capture.m_nRuns);
    ::ShowWindow(m_hFrame, SW_RESTORE);
}

TEST_F(HotkeyCaptureTest, TheCaptureKeyMinimisesTheChatInFrontAndHandsItThePicture)
{
    HWND hChat = OpenChat(L"demo2@demo.velmora");
    ASSERT_NE(nullptr, hChat);
    // OpenChat does not promise the foreground, and the capture key acts on the chat in front.
    ASSERT_EQ(hChat, GetForegroundWindow());
    // The user was dragging the pane's splitter: the capture must not keep it dragging.
    CChatDlg* pDlg = CChatDialogContainer::Instance().FindChatDlg(L"demo2@demo.velmora");
    ASSERT_NE(nullptr, pDlg);
    auto* pSplitter = dynamic_cast<CSplitterUI*>(pDlg->GetRootContainer()->FindSubControl(L"DlgSplitter"));
    ASSERT_NE(nullptr, pSplitter);
    const RECT rcSplit = pSplitter->GetPos();
    // Mouse messages carry client coordinates, as the control's position does, so the middle of
    // the splitter can be used without conversion.
    const LPARAM lpSplit = MAKELPARAM((rcSplit.left + rcSplit.right) / 2, (rcSplit.top + rcSplit.bottom) / 2);
    SendMessageW(hChat, WM_MOUSEMOVE, 0, lpSplit);
    SendMessageW(hChat, WM_LBUTTONDOWN, MK_LBUTTON, lpSplit);
    // Proves that the drag has begun; otherwise the later check that it has ended would pass
    // without testing anything.
    ASSERT_NE(0u, pSplitter->GetButtonState() & STATE_CAPTURED);
    // Both flags start at the value the test would reject, so a callback that never runs is
    // noticed too.
    bool bMinimisedDuring = false;
    bool bDraggingDuring = true;
    m_capture.m_fnDuring = [&] {
        bMinimisedDuring = IsIconic(hChat) != FALSE;
        bDraggingDuring = (pSplitter->GetButtonState() & STATE_CAPTURED) != 0;
    };
    // SendMessageW returns only after the whole capture, so everything below can be checked at
    // once.
    SendMessageW(m_hFrame, WM_HOTKEY, CHotkeyLogic::HOTKEY_SNAPGRAB, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'C'));
    EXPECT_EQ(1, m_capture.m_nRuns);
    EXPECT_TRUE(m_capture.m_bFlagDuring);
    EXPECT_FALSE(g_pMainLogic->IsSnapgrabStarted());
    EXPECT_EQ(PicDir(), m_capture.m_strDir);
    EXPECT_TRUE(bMinimisedDuring);
    EXPECT_FALSE(bDraggingDuring);
    // The button comes up only now, after the capture has already ended the drag, and must do no
    // harm.
    SendMessageW(hChat, WM_LBUTTONUP, 0, lpSplit);
    EXPECT_FALSE(IsIconic(hChat)) << "restored after the capture";
    MSG msg;
    // The paste request is posted to the chat window and not sent, so it is still in the queue.
    // Taking it out here keeps the chat from acting on it.
    EXPECT_TRUE(PeekMessageW(&msg, hChat, WM_CHAT_PASTE_CAPTURE, WM_CHAT_PASTE_CAPTURE, PM_REMOVE));
    EXPECT_FALSE(Exists(m_capture.m_strSaved)) << "the picture stays only on the clipboard";

    // With the setting off the chat window stays as it is.
    CIniSettings::Instance().SetCutScreenHideChatDlg(false);
    SetForegroundWindow(hChat);
    PumpFor(30);
    SendMessageW(m_hFrame, WM_HOTKEY, CHotkeyLogic::HOTKEY_SNAPGRAB, 0);
    // The callback is still installed and has overwritten the true of the first run.
    EXPECT_FALSE(bMinimisedDuring);

    // A key pressed while a capture runs does nothing.
    g_pMainLogic->SetSnapgrabStarted(1);
    SendMessageW(m_hFrame, WM_HOTKEY, CHotkeyLogic::HOTKEY_SNAPGRAB, 0);
    // Two runs are those from before; the third key press added none.
    EXPECT_EQ(2, m_capture.m_nRuns);
}

TEST_F(HotkeyCaptureTest, APaneCaptureIsRenamedWithTheOwnJidAndInserted)
{
    const CUIString strPeer = L"demo2@demo.velmora";
    HWND hChat = OpenChat(strPeer);
    ASSERT_NE(nullptr, hChat);
    CChatDlg* pDlg = CChatDialogContainer::Instance().FindChatDlg(strPeer);
    ASSERT_NE(nullptr, pDlg);
    ASSERT_NE(nullptr, pDlg->GetInput());
    // The count is only compared with its own earlier value, so whatever the input box holds at
    // the start does not matter.
    auto CountObjects = [&] {
        CStdValArray aPics(sizeof(int32_t));
        pDlg->GetInput()->GetContentText(aPics);
        return static_cast<size_t>(aPics.GetSize());
    };
    const size_t nBefore = CountObjects();
    // The message carries no peer, so the frame must be told beforehand which chat gets the
    // picture. The later sends rely on it still being set.
    m_pFrame->SetSnapgrabPeer(strPeer);
    SendMessageW(m_hFrame, WM_SNAPGRAB_FROM_CHAT, 0, 0);
    EXPECT_EQ(1, m_capture.m_nRuns);
    EXPECT_TRUE(m_capture.m_bFlagDuring);
    EXPECT_FALSE(g_pMainLogic->IsSnapgrabStarted());
    EXPECT_FALSE(Exists(m_capture.m_strSaved));
    // The name is the capture's own, then an underscore and the jid of the logged-in user, not
    // that of the peer.
    const std::wstring strRenamed = PicDir() + L"capture1_demo1@demo.velmora.png";
    EXPECT_TRUE(Exists(strRenamed));
    EXPECT_EQ(nBefore + 1, CountObjects()) << "the picture is in the input box";
    DeleteFileW(strRenamed.c_str());

    // A jid that is no safe name part is encoded, and the picture stays in its folder.
    PutUtf8Jid("..\\x");
    SendMessageW(m_hFrame, WM_SNAPGRAB_FROM_CHAT, 0, 0);
    // An x is followed by four hex digits for each character: the two dots give 002E each, the
    // backslash 005C and the x 0078. No separator is left that could lead out of the folder.
    const std::wstring strEncoded = PicDir() + L"capture1_x002E002E005C0078.png";
    EXPECT_TRUE(Exists(strEncoded));
    EXPECT_EQ(nBefore + 2, CountObjects());
    DeleteFileW(strEncoded.c_str());

    // The chat window closed during the capture: nothing follows.
    m_capture.m_fnDuring = [&] { CChatDialogContainer::Instance().CloseChat(strPeer); };
    SendMessageW(m_hFrame, WM_SNAPGRAB_FROM_CHAT, 0, 0);
    EXPECT_EQ(3, m_capture.m_nRuns);
    // The file keeps its first name, since renaming is also left out when the pane has gone.
    EXPECT_TRUE(Exists(m_capture.m_strSaved)) << "no pane took it";
    DeleteFileW(m_capture.m_strSaved.c_str());

    // An exception in the capture clears the flag; later captures run.
    m_capture.m_fnDuring = nullptr;
    // The previous step closed the chat, so it is opened again to give this capture a pane.
    hChat = OpenChat(strPeer);
    m_capture.m_bThrow = true;
    SendMessageW(m_hFrame, WM_SNAPGRAB_FROM_CHAT, 0, 0);
    // The flag must be cleared on the way out of an exception as well; left set, it would block
    // every later capture.
    EXPECT_FALSE(g_pMainLogic->IsSnapgrabStarted());
    m_capture.m_bThrow = false;
    DeleteFileW(m_capture.m_strSaved.c_str());
}

TEST_F(HotkeyCaptureTest, TheMorePageCaptureLeavesTheChatWindowAlone)
{
    HWND hChat = OpenChat(L"demo2@demo.velmora");
    ASSERT_NE(nullptr, hChat);
    // Starts as true so that only a callback that ran can make it false.
    bool bMinimisedDuring = true;
    m_capture.m_fnDuring = [&] { bMinimisedDuring = IsIconic(hChat) != FALSE; };
    // Called directly, without a message to the main window; this entry does not touch the chat in
    // front.
    CImBottomMoreDlg::OnScreenShot();
    EXPECT_EQ(1, m_capture.m_nRuns);
    EXPECT_TRUE(m_capture.m_bFlagDuring);
    EXPECT_FALSE(bMinimisedDuring);
    EXPECT_FALSE(g_pMainLogic->IsSnapgrabStarted());
    EXPECT_FALSE(Exists(m_capture.m_strSaved));
    MSG msg;
    // No chat is asked to paste, although one is open.
    EXPECT_FALSE(PeekMessageW(&msg, hChat, WM_CHAT_PASTE_CAPTURE, WM_CHAT_PASTE_CAPTURE, PM_REMOVE));
    // The flag is tested: a capture that runs is not overlapped.
    g_pMainLogic->SetSnapgrabStarted(1);
    CImBottomMoreDlg::OnScreenShot();
    // Still the one run from before.
    EXPECT_EQ(1, m_capture.m_nRuns);
    g_pMainLogic->SetSnapgrabStarted(0);
    m_capture.m_bThrow = true;
    // The exception must not leave OnScreenShot, and the flag has to be cleared behind it.
    CImBottomMoreDlg::OnScreenShot();
    EXPECT_FALSE(g_pMainLogic->IsSnapgrabStarted());
    DeleteFileW(m_capture.m_strSaved.c_str());
}

TEST_F(HotkeyCaptureTest, FailuresAndTheMicroblogAsATable)
{
    // Quit types 7 and 8 each have their own tip. Type 3 leads to the share dialog, or to a tip
    // when the account lacks the right. Types 0 and 5 end silently.
    const struct
    {
        int nQuit;
        int bBlogRight;
        const wchar_t* pszTip;
        bool bShareDialog;
    } kCases[] = {
        {7, 1, L"STRING_SCREEN_CATCH_FAIL_FOR_LACK_MEMORY", false},
        {8, 1, L"STRING_SCREEN_CATCH_FAIL_FOR_NULL", false},
        {3, 0, L"STRING_NO_PIVRA_PIC_RIGHT", false},
        {3, 1, nullptr, true},
        {0, 1, nullptr, false},
        {5, 1, nullptr, false},
    };
    for (const auto& c : kCases)
    {
        // Each row runs through both entries, the hot key and the more page, which must end alike.
        for (int nEntry = 0; nEntry < 2; ++nEntry)
        {
            m_capture.m_nQuit = c.nQuit;
            m_seam.m_self.bEnablePivra = c.bBlogRight;
            TakeStandInCalls();
            if (nEntry == 0)
                SendMessageW(m_hFrame, WM_HOTKEY, CHotkeyLogic::HOTKEY_SNAPGRAB, 0);
            else
                CImBottomMoreDlg::OnScreenShot();
            PumpFor(20);
            const std::vector<std::wstring> tips = TipTexts();
            if (c.pszTip)
            {
                // An ASSERT, since the first tip is read next.
                ASSERT_EQ(1u, tips.size()) << c.nQuit << " entry " << nEntry;
                EXPECT_EQ(LangText(c.pszTip), tips[0]) << c.nQuit;
                // The box must be owned by the main window, which keeps it above that window.
                EXPECT_EQ(m_hFrame, GetWindow(ThreadWindows(L"CMessageBoxDlg")[0], GW_OWNER));
            }
            else
                EXPECT_TRUE(tips.empty()) << c.nQuit << " entry " << nEntry;
            std::vector<HWND> shares = ThreadWindows(L"CSendPic2BlogDlg");
            EXPECT_EQ(c.bShareDialog ? 1u : 0u, shares.size()) << c.nQuit << " entry " << nEntry;
            if (c.bShareDialog && !shares.empty())
            {
                CSendPic2BlogDlg* pShare = WindowObject<CSendPic2BlogDlg>(shares[0]);
                ASSERT_NE(nullptr, pShare);
                // The dialog is given the path of the saved file and not a copy, so the picture
                // may be deleted only once the dialog is closed.
                EXPECT_EQ(m_capture.m_strSaved, std::wstring(pShare->GetPicture()));
                EXPECT_EQ(m_hFrame, GetWindow(shares[0], GW_OWNER));
            }
            // Closed in each round; a window left open would be counted in the next one.
            CloseWindowsOf(L"CMessageBoxDlg");
            CloseWindowsOf(L"CSendPic2BlogDlg");
            if (!m_capture.m_strSaved.empty())
                DeleteFileW(m_capture.m_strSaved.c_str());
        }
    }
}

TEST_F(HotkeyCaptureTest, WithoutTheLibraryACaptureEndsAtOnce)
{
    // Without a seam the capture falls back to the library.
    SetCaptureSeam(nullptr);
    // The program folder of the tests holds no capture library.
    CImBottomMoreDlg::OnScreenShot();
    // With no library to ask, the fallback answers 0 to each question, which the callers treat as
    // a capture that ended without a picture.
    EXPECT_EQ(0, GetCaptureSeam().GetQuitType());
    EXPECT_EQ(0, GetCaptureSeam().IsPicFileSaved());
    wchar_t sz[MAX_PATH] = {};
    EXPECT_EQ(0, GetCaptureSeam().GetPicFileSavedPath(sz, MAX_PATH));
    EXPECT_TRUE(TipTexts().empty());
    EXPECT_FALSE(g_pMainLogic->IsSnapgrabStarted());
    // Puts the fake back, so TearDown starts from the state SetUp left.
    SetCaptureSeam(&m_capture);
}

// The login's registration comes after the work already queued; a log-out before then leaves the keys
// unregistered, so the next login does not find them held by itself.
TEST_F(HotkeyCaptureTest, TheLoginsRegistrationFollowsAndALogOutCancelsIt)
{
    g_bRefuse = false;
    m_config.Reset();
    g_registered.clear();
    CHotkeyLogic::Instance().RegisterHotKeysSoon();
    // No message has been handled since the call, so anything recorded here would have been
    // registered inside it.
    EXPECT_TRUE(g_registered.empty()) << "nothing registered at once";
    EXPECT_TRUE(CHotkeyLogic::Instance().IsRegistrationDue());
    ASSERT_TRUE(PumpUntil([&] { return g_registered.size() == 3; }, 2000));
    EXPECT_FALSE(CHotkeyLogic::Instance().IsRegistrationDue());
    EXPECT_EQ(0, m_config.m_msg.nState);
    EXPECT_EQ(0, m_config.m_snap.nState);
    // Keeps the messages running a little longer, so a second registration would show as more than
    // three records.
    PumpFor(100);
    EXPECT_EQ(3u, g_registered.size()) << "registered once";
    CHotkeyLogic::Instance().UnRegisterHotKeys();

    // Cleared so that the three records of the first half cannot hide what happens in the second.
    g_registered.clear();
    CHotkeyLogic::Instance().RegisterHotKeysSoon();
    // Comes before any message is pumped, so the registration is still due and must be withdrawn,
    // not merely undone.
    CHotkeyLogic::Instance().UnRegisterHotKeys();
    EXPECT_FALSE(CHotkeyLogic::Instance().IsRegistrationDue());
    PumpFor(100);
    EXPECT_TRUE(g_registered.empty()) << "a log-out before the registration cancels it";
}
