/*
 * Checks the ActiveX host control against a test module, lumora_axtest.dll, that sits beside the
 * test program and counts what is done to its controls. The fixture loads and registers the module
 * before a test and unregisters it afterwards, so lookups by program id or class id go through the
 * real registry. Most tests build a window from layout text with Open, then compare what the host
 * control reports with the module's counters, the pixels in the window or the log text. The
 * counters belong to the module and keep adding up within a test, so reset is called where earlier
 * activity would blur the figures.
 */
#include <gtest/gtest.h>
#include <string>
#include "ActiveXUI.h"
#include "AxTestControls.h"
#include "ControlsTestSupport.h"
#include "LumoraLogPrint.h"
#include "TestWindow.h"

using namespace LumoraCore;
using namespace LumoraTest;

namespace {

// Keeps the trailing backslash so that a file name can be appended directly: C:\t\a.exe gives
// C:\t\. If there is no backslash, rfind returns npos, npos + 1 wraps round to 0 and the result is
// an empty string.
std::wstring TestProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, path, MAX_PATH);
    std::wstring s(path);
    return s.substr(0, s.rfind(L'\\') + 1);
}

// Exposes the creation step, whose result the control otherwise keeps to itself.
class CProbeActiveXUI : public CActiveXUI {
public:
    // Runs the creation step at once, without a window, a manager or a placement. CreateControl
    // has to be called first, since that is what chooses the class.
    bool Create() { return DoCreateControl(); }
};

// Takes a snapshot of the control at the moment showactivex arrives. Once the call that triggered
// it has returned, the host window exists as well and the order of events can no longer be seen.
class ShowRecorder : public INotifyUI {
public:
    bool Notify(TNotifyUI& msg) override {
        if (msg.sType == L"showactivex") {
            shown++;
            CActiveXUI* p = static_cast<CActiveXUI*>(msg.pOrigSender);
            IOleObject* pObject = NULL;
            // A successful GetControl hands over a reference, so it is released here and only the
            // fact that the object exists is kept.
            if (p && SUCCEEDED(p->GetControl(IID_IOleObject, reinterpret_cast<LPVOID*>(&pObject)))) {
                objectAtShow = true;
                pObject->Release();
            }
            hostAtShow = p && p->GetHostWindow() != NULL;
        }
        return false;
    }
    int shown = 0;
    // hostAtShow starts as true, the opposite of what the test expects, so a notification that
    // never arrives cannot pass for one that came before activation.
    bool objectAtShow = false, hostAtShow = true;
};

// SetUp and TearDown mirror each other: OLE is started first and ended last, and the window with
// the hosted control goes before the module is freed, because the control's code lives in that
// module.
struct ActiveXFixture : public ::testing::Test {
    void SetUp() override {
        // OleInitialize answers S_FALSE if the thread was initialized before. SUCCEEDED accepts
        // that, and such a call needs its matching OleUninitialize too.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
        module = ::LoadLibraryW((TestProgramFolder() + L"lumora_axtest.dll").c_str());
        ASSERT_NE(module, nullptr);
        typedef HRESULT(WINAPI * RegFn)();
        RegFn reg = reinterpret_cast<RegFn>(::GetProcAddress(module, "DllRegisterServer"));
        getStats = reinterpret_cast<AxTestGetStatsFn>(::GetProcAddress(module, "AxTest_GetStats"));
        reset = reinterpret_cast<AxTestResetFn>(::GetProcAddress(module, "AxTest_Reset"));
        ASSERT_NE(reg, nullptr);
        ASSERT_NE(getStats, nullptr);
        ASSERT_EQ(reg(), S_OK);
        reset();
        // The log goes to a temporary folder made for this test, so text found through Log()
        // cannot stem from an earlier one.
        logs.reset(new TempDir);
        CLumoraLogPrint::SetLogFolder(logs->Path().c_str());
    }
    // GoogleTest runs this even after a fatal failure in SetUp, hence the checks for a missing
    // window, module or export.
    void TearDown() override {
        if (wnd) {
            ::DestroyWindow(wnd->GetHWND());
            delete wnd;
        }
        // The logger is given another setting before the TempDir is destroyed, so it does not hold
        // on to the path of a folder whose owner is gone.
        CLumoraLogPrint::SetLogFolder(L"");
        logs.reset();
        if (module) {
            typedef HRESULT(WINAPI * RegFn)();
            RegFn unreg = reinterpret_cast<RegFn>(::GetProcAddress(module, "DllUnregisterServer"));
            if (unreg) unreg();
            ::FreeLibrary(module);
        }
        ::OleUninitialize();
    }
    // Opens a 300 by 200 window with a single ActiveX element floating at 20,20,120,80, which
    // makes it 100 by 60 pixels; attrs is pasted into the element's tag. The result is null if the
    // window cannot be created. The wnd pointer is simply overwritten, so a test that opens a
    // second window has to destroy and delete the first one itself.
    CActiveXUI* Open(const std::wstring& attrs) {
        // The text is a member rather than a local, so the pointer passed to CTestWindow stays
        // valid after Open has returned.
        layout = L"<Window size=\"300,200\"><VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
                 L"<ActiveX name=\"ax\" float=\"true\" pos=\"20,20,120,80\" " +
                 attrs + L" /></VerticalLayout></Window>";
        wnd = new CTestWindow(layout.c_str());
        if (wnd->CreateShown(300, 200) == NULL) return nullptr;
        return static_cast<CActiveXUI*>(wnd->Find(L"ax"));
    }
    AxTestStats Stats() {
        AxTestStats s = {};
        getStats(&s);
        return s;
    }
    // Skips two leading bytes, the place of a byte order mark, and takes the rest as 16-bit
    // characters: 10 bytes give (10 - 2) / 2 = 4 of them. An odd last byte is dropped by the
    // division.
    std::wstring Log() {
        CStdString path = CLumoraLogPrint::GetLogFilePath();
        if (path.IsEmpty()) return L"";
        std::string bytes = ReadFileBytes(path.GetData());
        if (bytes.size() < 2) return L"";
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    }
    // Takes client coordinates and returns a COLORREF, which has red in its lowest byte, so
    // results are compared with RGB() values.
    unsigned WindowPixel(int x, int y) {
        HDC dc = ::GetDC(wnd->GetHWND());
        COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(wnd->GetHWND(), dc);
        return c;
    }
    HMODULE module = NULL;
    AxTestGetStatsFn getStats = nullptr;
    AxTestResetFn reset = nullptr;
    std::unique_ptr<TempDir> logs;
    std::wstring layout;
    // Owned by the fixture. TearDown destroys and deletes it, so a test that does so earlier must
    // set it back to null.
    CTestWindow* wnd = nullptr;
};

}  // namespace

// Follows a windowless control from lookup to pixels: the program id has to lead to the expected
// class id, and the control's colour has to appear inside its rectangle but not beside it.
TEST_F(ActiveXFixture, WindowlessControlByProgramIdPaintsInTheWindow) {
    CActiveXUI* ax = Open(L"clsid=\"" AXTEST_WINDOWLESS_PROGID L"\"");
    ASSERT_NE(ax, nullptr);
    EXPECT_TRUE(ax->IsCreated()) << "made at its first placement";
    IOleObject* pObject = NULL;
    ASSERT_EQ(ax->GetControl(IID_IOleObject, reinterpret_cast<LPVOID*>(&pObject)), S_OK);
    pObject->Release();
    CLSID expected = {};
    ::CLSIDFromString(const_cast<LPOLESTR>(AXTEST_WINDOWLESS_CLSID_TEXT), &expected);
    EXPECT_TRUE(ax->GetClisd() == expected);
    EXPECT_EQ(ax->GetHostWindow(), nullptr) << "windowless: no window of its own";
    AxTestStats s = Stats();
    EXPECT_EQ(s.windowlessActivations, 1);
    // With no host window in between, the object gets its place in the main window's client
    // coordinates, so left 20 and bottom 80 come straight from the pos attribute.
    EXPECT_EQ(s.lastObjectRect.left, 20);
    EXPECT_EQ(s.lastObjectRect.bottom, 80);
    // 100 x 60 pixels in HIMETRIC at the screen's resolution.
    HDC dc = ::GetDC(NULL);
    // An inch has 2540 HIMETRIC units. At 96 dpi, 100 pixels make 2646 and 60 pixels make 1587.5,
    // which MulDiv rounds up to 1588.
    int dpiX = ::GetDeviceCaps(dc, LOGPIXELSX), dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(NULL, dc);
    EXPECT_EQ(s.extentCx, ::MulDiv(100, 2540, dpiX));
    EXPECT_EQ(s.extentCy, ::MulDiv(60, 2540, dpiY));

    wnd->Layout();
    EXPECT_GT(Stats().draws, 0);
    // 70,50 is the centre of the control's rectangle; 150,50 lies 30 pixels to the right of it, on
    // the white background of the layout.
    EXPECT_EQ(WindowPixel(70, 50), static_cast<unsigned>(AXTEST_WINDOWLESS_COLOUR));
    EXPECT_EQ(WindowPixel(150, 50), static_cast<unsigned>(RGB(255, 255, 255)));
}

// Messages go to the main window, which has to filter them by the control's rectangle and by the
// hit area that the object itself claims. Keys depend on the focus, and here that comes from a
// click inside the hit area.
TEST_F(ActiveXFixture, MouseOnlyOverTheHitAreaKeysOnlyWhileFocused) {
    CActiveXUI* ax = Open(L"clsid=\"" AXTEST_WINDOWLESS_CLSID_TEXT L"\"");
    ASSERT_NE(ax, nullptr);
    HWND h = wnd->GetHWND();
    // The counters are not cleared again in this test, so the figures below are running totals.
    reset();
    ::SendMessageW(h, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(Stats().keyMessages, 0) << "not focused yet";
    // The control claims the left half of its 100 pixels.
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(100, 50));
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    // The claimed half covers client x 20 to 70. The point 100,50 is inside the control but
    // outside that half, and 200,150 is outside the control altogether.
    EXPECT_EQ(Stats().mouseMessages, 0) << "outside the hit area";
    ::SendMessageW(h, WM_KEYDOWN, 'A', 0);
    // The click at 100,50 must not have given the control the focus either.
    EXPECT_EQ(Stats().keyMessages, 0);

    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(40, 50));
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 50));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(40, 50));
    EXPECT_EQ(Stats().mouseMessages, 3);
    EXPECT_TRUE(ax->IsFocused()) << "the control asked for the focus";
    ::SendMessageW(h, WM_KEYDOWN, 'A', 0);
    ::SendMessageW(h, WM_KEYUP, 'A', 0);
    EXPECT_EQ(Stats().keyMessages, 2);

    // The point that worked a moment ago is used again, so the mouse setting is the one thing that
    // has changed.
    ax->SetMouseEnabled(false);
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 50));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(40, 50));
    EXPECT_EQ(Stats().mouseMessages, 3) << "a control without the mouse gets none";
}

// The windows are nested: the main window holds the host window, and the host holds the control's
// own window. The test follows the host through placing, hiding, moving and replacement.
TEST_F(ActiveXFixture, WindowedControlLivesInAHostWindowThatFollowsTheControl) {
    CActiveXUI* ax = Open(L"clsid=\"" AXTEST_WINDOWED_PROGID L"\" delaycreate=\"true\"");
    ASSERT_NE(ax, nullptr);
    HWND host = ax->GetHostWindow();
    ASSERT_NE(host, nullptr);
    WCHAR cls[32] = {}, title[32] = {};
    ::GetClassNameW(host, cls, 32);
    ::GetWindowTextW(host, title, 32);
    EXPECT_STREQ(cls, L"ActiveXWnd");
    EXPECT_STREQ(title, L"UIActiveX");
    EXPECT_EQ(::GetParent(host), wnd->GetHWND());
    // GetWindowRect answers in screen coordinates. Mapped as two points, the rectangle turns into
    // client coordinates of the main window and can be compared with the pos attribute.
    RECT rc = {};
    ::GetWindowRect(host, &rc);
    ::MapWindowPoints(HWND_DESKTOP, wnd->GetHWND(), reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, 20);
    EXPECT_EQ(rc.top, 20);
    EXPECT_EQ(rc.right, 120);
    EXPECT_EQ(rc.bottom, 80);
    AxTestStats s = Stats();
    EXPECT_EQ(s.windowedActivations, 1);
    ASSERT_NE(s.windowedChild, nullptr);
    EXPECT_EQ(::GetParent(s.windowedChild), host);
    // The host already stands at 20,20, so the object inside it starts at 0 and ends at 120 - 20 =
    // 100.
    EXPECT_EQ(s.lastObjectRect.left, 0) << "placed relative to its host";
    EXPECT_EQ(s.lastObjectRect.right, 100);

    ax->SetVisible(false);
    EXPECT_FALSE(::IsWindowVisible(host));
    ax->SetVisible(true);
    EXPECT_TRUE(::IsWindowVisible(host));

    ax->SetPos(RECT{30, 40, 90, 100});
    ::GetWindowRect(host, &rc);
    ::MapWindowPoints(HWND_DESKTOP, wnd->GetHWND(), reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, 30);
    EXPECT_EQ(rc.bottom, 100);

    // A new class id replaces the control at the next placement, host window and all.
    EXPECT_EQ(Stats().objects, 1);
    // With delayed creation on, this call only takes note of the new class, and the exchange waits
    // for SetPos. The rectangle passed there is the one already in use, so the exchange must not
    // depend on a change of position.
    ASSERT_TRUE(ax->CreateControl(AXTEST_WINDOWED_CLSID_TEXT));
    EXPECT_FALSE(ax->IsCreated());
    ax->SetPos(RECT{30, 40, 90, 100});
    EXPECT_FALSE(::IsWindow(host));
    EXPECT_NE(ax->GetHostWindow(), nullptr);
    // objects counts living objects while windowedActivations is a running total, so after the
    // exchange they stand at 1 and 2.
    EXPECT_EQ(Stats().objects, 1) << "the old one is gone";
    EXPECT_EQ(Stats().windowedActivations, 2);
}

TEST_F(ActiveXFixture, ShowActiveXComesBeforeActivation) {
    ShowRecorder recorder;
    CActiveXUI* ax = Open(L"");
    ASSERT_NE(ax, nullptr);
    wnd->PM().AddNotifier(&recorder);
    // With delayed creation off, CreateControl makes and activates the object within the call. The
    // recorder therefore has to be registered beforehand, and the notification has arrived by the
    // time the call returns.
    ax->SetDelayCreate(false);
    ASSERT_TRUE(ax->CreateControl(AXTEST_WINDOWED_PROGID));
    EXPECT_EQ(recorder.shown, 1);
    EXPECT_TRUE(recorder.objectAtShow);
    EXPECT_FALSE(recorder.hostAtShow) << "not yet in place";
    EXPECT_NE(ax->GetHostWindow(), nullptr);
    // The recorder lives on the stack, while the window is destroyed later in TearDown, so it must
    // be off the manager's list before the test returns.
    wnd->PM().RemoveNotifier(&recorder);
}

// The class used here is known to the module but not to the registry, so an object proves that the
// module was used, and a missing object proves the refusal.
TEST_F(ActiveXFixture, ModuleNameLoadsOnlyFromTheProgramFolder) {
    // A class no registry knows, served by the module beside the program.
    CActiveXUI* ax = Open(L"modulename=\"lumora_axtest.dll\" clsid=\"" AXTEST_MODULEONLY_CLSID_TEXT L"\"");
    ASSERT_NE(ax, nullptr);
    IOleObject* pObject = NULL;
    EXPECT_EQ(ax->GetControl(IID_IOleObject, reinterpret_cast<LPVOID*>(&pObject)), S_OK);
    if (pObject) pObject->Release();
    EXPECT_EQ(Stats().windowlessActivations, 1);
    ::DestroyWindow(wnd->GetHWND());
    delete wnd;
    wnd = nullptr;

    // The same file anywhere else is refused; without a registered class the control stays empty.
    TempDir elsewhere;
    std::wstring copy = elsewhere.Path() + L"lumora_axtest.dll";
    ASSERT_TRUE(::CopyFileW((TestProgramFolder() + L"lumora_axtest.dll").c_str(), copy.c_str(), FALSE));
    // An absolute path, a relative path that climbs out of the folder and a network path. The
    // first names a real copy of the module, so its refusal cannot be put down to a missing file.
    const std::wstring refused[] = {copy, L"..\\bin\\lumora_axtest.dll", L"\\\\server\\share\\lumora_axtest.dll"};
    for (const std::wstring& name : refused) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        reset();
        CProbeActiveXUI probe;
        probe.SetModuleName(name.c_str());
        // The class id is well formed and therefore accepted here; the failure shows up in Create.
        ASSERT_TRUE(probe.CreateControl(AXTEST_MODULEONLY_CLSID_TEXT));
        EXPECT_FALSE(probe.Create());
        EXPECT_EQ(probe.GetControl(IID_IOleObject, reinterpret_cast<LPVOID*>(&pObject)), E_PENDING);
        EXPECT_EQ(Stats().objects, 0);
    }
    EXPECT_NE(Log().find(L"refused"), std::wstring::npos);
    // GetModuleHandleW loads nothing itself, and given a full path it does not match the module of
    // the same name that was loaded from the program folder.
    EXPECT_EQ(::GetModuleHandleW(copy.c_str()), nullptr) << "the copy was never loaded";

    // A registered class with a refused module still comes from the registry.
    CProbeActiveXUI registered;
    registered.SetModuleName(copy.c_str());
    ASSERT_TRUE(registered.CreateControl(AXTEST_WINDOWLESS_CLSID_TEXT));
    registered.Create();
    // The last round of the loop cleared the counters and left no object behind, so this one comes
    // from the registered probe.
    EXPECT_EQ(Stats().objects, 1);
}

// The two kinds of id fail at different points: a program id is looked up by CreateControl and
// refused there, while an unregistered class id is accepted and fails when the object is to be
// made.
TEST_F(ActiveXFixture, UnknownClassesLeaveTheControlEmptyAndLogged) {
    CProbeActiveXUI byName;
    EXPECT_FALSE(byName.CreateControl(L"LumoraTest.NoSuchControl")) << "an unknown program id names nothing";
    EXPECT_NE(Log().find(L"LumoraTest.NoSuchControl"), std::wstring::npos);

    const wchar_t kUnregistered[] = L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
    CActiveXUI* ax = Open(std::wstring(L"clsid=\"") + kUnregistered + L"\"");
    ASSERT_NE(ax, nullptr);
    // IsCreated tells that creation was attempted, not that it worked. That there is no object
    // shows in GetControl, which answers E_PENDING.
    EXPECT_TRUE(ax->IsCreated()) << "tried once";
    IOleObject* pObject = NULL;
    EXPECT_EQ(ax->GetControl(IID_IOleObject, reinterpret_cast<LPVOID*>(&pObject)), E_PENDING);
    EXPECT_EQ(ax->GetHostWindow(), nullptr);
    std::wstring log = Log();
    EXPECT_NE(log.find(kUnregistered), std::wstring::npos) << "the log names the class";
    EXPECT_NE(log.find(L"hr=0x80040154"), std::wstring::npos) << "and the failure: class not registered";
    wnd->Layout();  // an empty control paints nothing and does not fault
    CProbeActiveXUI probe;
    ASSERT_TRUE(probe.CreateControl(kUnregistered));
    EXPECT_FALSE(probe.Create());
}

// Wine's own browser class is made and activated in a host window, but without
// an HTML engine it never puts a document there; elsewhere it may not be made at
// all. Either way the host must stay sound: a live control has its window, a
// failed one is empty and logged.
TEST_F(ActiveXFixture, BrowserClassIsHostedOrLeftEmptyNeverBroken) {
    // Both ids name the same browser control, once as a program id and once as a class id, so both
    // ways of lookup are covered.
    const wchar_t* ids[] = {L"Shell.Explorer.2", L"{8856F961-340A-11D0-A96B-00C04FD705A2}"};
    for (const wchar_t* id : ids) {
        SCOPED_TRACE(std::string(id, id + wcslen(id)));
        CActiveXUI* ax = Open(std::wstring(L"clsid=\"") + id + L"\"");
        ASSERT_NE(ax, nullptr);
        IOleObject* pObject = NULL;
        HRESULT hr = ax->GetControl(IID_IOleObject, reinterpret_cast<LPVOID*>(&pObject));
        if (pObject) pObject->Release();
        if (SUCCEEDED(hr)) {
            ASSERT_NE(ax->GetHostWindow(), nullptr);
            EXPECT_TRUE(::IsWindowVisible(ax->GetHostWindow()));
            ax->SetVisible(false);
            EXPECT_FALSE(::IsWindowVisible(ax->GetHostWindow()));
        } else {
            EXPECT_EQ(ax->GetHostWindow(), nullptr);
            EXPECT_NE(Log().find(L"hr=0x"), std::wstring::npos);
        }
        wnd->Layout();
        ::DestroyWindow(wnd->GetHWND());
        // Open overwrites wnd, so the window of this round has to go before the next one is made.
        // The null also keeps TearDown from deleting it a second time.
        delete wnd;
        wnd = nullptr;
    }
}
