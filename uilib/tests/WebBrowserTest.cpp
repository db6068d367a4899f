/*
 * Hosts a CWebBrowserUI in a test window and checks both directions of its COM link to the
 * browser. The browser is usually a control from lumora_axtest.dll, which counts navigations,
 * event connections, key messages and live objects. The fixture loads that DLL, Open builds a
 * window around the element and Close takes it down again. Events, host queries and commands are
 * called on the control's own interfaces, first without a handler to see the defaults and then
 * with a CRecordingHandler to see what is passed on.
 */
#include <gtest/gtest.h>
#include <exdispid.h>
#include <string>
#include <vector>
#include "AxTestControls.h"
#include "ControlsTestSupport.h"
#include "MenuElementUI.h"
#include "MenuUI.h"
#include "MenuWnd.h"
#include "TestWindow.h"
#include "WebBrowserUI.h"

using namespace LumoraCore;
using namespace LumoraTest;

// Inside a namespace of their own: exdisp.h names the browser's class WebBrowser too.
namespace WebBrowserTests {

// The control answers the script error command in this group; the next group is sent the same
// command to show that the group is checked too.
const GUID kCgidDocHost = {0xF38BC242, 0xB950, 0x11D1, {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};
const GUID kCgidMshtml = {0xDE4BA900, 0x59CA, 0x11CF, {0x95, 0x92, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// Serves as both the service id and the interface id when a test asks the control for its download
// manager.
const GUID kIidDownloadManager = {0x988934A4, 0x064B, 0x11D3, {0xBB, 0x80, 0x00, 0x10, 0x4B, 0x35, 0xE7, 0xF9}};

// Records what the control hands on.
class CRecordingHandler : public CWebBrowserEventHandler {
public:
    // Records a question mark if the address is missing or not a string, so a wrong argument shows
    // up in the list instead of crashing the test. Setting cancel lets the caller see that the
    // write reaches its own variable.
    void BeforeNavigate2(IDispatch*, VARIANT*& url, VARIANT*&, VARIANT*&, VARIANT*&, VARIANT*&, VARIANT_BOOL*& cancel) override {
        calls.push_back(L"BeforeNavigate2 " + std::wstring(url && url->vt == VT_BSTR ? url->bstrVal : L"?"));
        if (cancel) *cancel = VARIANT_TRUE;
    }
    void NavigateError(IDispatch*, VARIANT*&, VARIANT*&, VARIANT*&, VARIANT_BOOL*&) override { calls.push_back(L"NavigateError"); }
    void NavigateComplete2(IDispatch*, VARIANT*&) override { calls.push_back(L"NavigateComplete2"); }
    void NewWindow3(IDispatch**, VARIANT_BOOL*&, DWORD, BSTR, BSTR url) override {
        calls.push_back(L"NewWindow3 " + std::wstring(url ? url : L""));
    }
    void CommandStateChange(long command, bool enable) override {
        calls.push_back(L"CommandStateChange " + std::to_wstring(command) + (enable ? L" on" : L" off"));
    }
    // S_OK differs from the S_FALSE that the control gives by itself, so the result alone tells
    // who answered.
    HRESULT ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_OK; }
    // E_ABORT differs from the S_OK of a control without a handler and so proves that the
    // handler's result is passed back.
    HRESULT Download(IMoniker*, IBindCtx*, DWORD, LONG, BINDINFO*, LPCOLESTR, LPCOLESTR, UINT) override {
        calls.push_back(L"Download");
        return E_ABORT;
    }
    std::vector<std::wstring> calls;
};

// Holds at most one window at a time: Open overwrites the pointer, so a test that opens several
// has to call Close in between.
struct WebBrowser : public ::testing::Test {
    // A failed ASSERT here skips the test body, yet TearDown still runs, which is why it checks
    // module and Close checks wnd.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(NULL, path, MAX_PATH);
        std::wstring dir(path);
        // Loads the DLL from the folder of the test program instead of relying on the search path.
        // The text is cut after the last backslash, so C:\t\a.exe gives C:\t\. Without a
        // backslash, npos + 1 wraps to 0 and the bare file name is used.
        module = ::LoadLibraryW((dir.substr(0, dir.rfind(L'\\') + 1) + L"lumora_axtest.dll").c_str());
        ASSERT_NE(module, nullptr);
        getStats = reinterpret_cast<AxTestGetStatsFn>(::GetProcAddress(module, "AxTest_GetStats"));
        reset = reinterpret_cast<AxTestResetFn>(::GetProcAddress(module, "AxTest_Reset"));
        ASSERT_NE(getStats, nullptr);
        // The counters live in the DLL; clearing them keeps calls made earlier out of this test's
        // numbers.
        reset();
    }
    // The order matters: the window holds a browser object whose code lies in the DLL, so it goes
    // before the library, and OLE is closed down last.
    void TearDown() override {
        Close();
        if (module) ::FreeLibrary(module);
        ::OleUninitialize();
    }
    // Does nothing without a window, so a test may close early and TearDown can call it again. The
    // native window is destroyed while its C++ object still exists to receive the last messages.
    void Close() {
        if (!wnd) return;
        ::DestroyWindow(wnd->GetHWND());
        delete wnd;
        wnd = nullptr;
    }
    // A layout with a WebBrowser element whose browser is the test control.
    CWebBrowserUI* Open(const std::wstring& attrs, bool bTestBrowser = true) {
        // This local text hides the fixture's library handle of the same name. Without the two
        // attributes the element falls back to the system's browser class.
        const std::wstring module = bTestBrowser ? L"modulename=\"lumora_axtest.dll\" clsid=\"" AXTEST_BROWSER_CLSID_TEXT L"\" " : L"";
        // Kept in a member, so the pointer given to CTestWindow stays valid after Open returns,
        // until the next Open assigns a new text.
        layout = L"<Window size=\"300,200\"><VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">"
                 L"<WebBrowser name=\"web\" float=\"true\" pos=\"10,10,290,190\" " + module + attrs +
                 L" /></VerticalLayout></Window>";
        wnd = new CTestWindow(layout.c_str());
        // On failure wnd is already set, so TearDown still frees it. Callers get null here or for
        // a missing element and have to check before use.
        if (wnd->CreateShown(300, 200) == NULL) return nullptr;
        CControlUI* p = wnd->Find(L"web");
        return p ? static_cast<CWebBrowserUI*>(p->GetInterface(L"WebBrowser")) : nullptr;
    }
    // Returns a copy of the counters at this moment; call it again after each step that should
    // change them.
    AxTestStats Stats() {
        AxTestStats s = {};
        getStats(&s);
        return s;
    }
    HMODULE module = NULL;
    AxTestGetStatsFn getStats = nullptr;
    AxTestResetFn reset = nullptr;
    std::wstring layout;
    CTestWindow* wnd = nullptr;
};

// Navigation needs both a home page and autonavi set to true. Either one alone, or autonavi set to
// false, leaves the count at 0.
TEST_F(WebBrowser, AutoNavigationGoesToTheHomePageOnceAndOnlyWhenAsked) {
    struct TCase {
        const wchar_t* pszAttrs;
        LONG nNavigations;
    } cases[] = {
        {L"homepage=\"http://127.0.0.1:8080/notes.html\" autonavi=\"true\"", 1},
        {L"homepage=\"http://127.0.0.1:8080/notes.html\" autonavi=\"false\"", 0},
        {L"homepage=\"http://127.0.0.1:8080/notes.html\"", 0},
        {L"autonavi=\"true\"", 0},
    };
    for (const TCase& c : cases) {
        // Narrows character by character, which is enough because the attribute texts are plain
        // ASCII.
        SCOPED_TRACE(std::string(c.pszAttrs, c.pszAttrs + wcslen(c.pszAttrs)));
        // Runs before Open, because the connection and the navigation counted below happen while
        // the window is being built.
        reset();
        CWebBrowserUI* web = Open(c.pszAttrs);
        ASSERT_NE(web, nullptr);
        EXPECT_STREQ(L"WebBrowserUI", web->GetClass());
        ASSERT_NE(web->GetWebBrowser2(), nullptr);
        EXPECT_EQ(c.nNavigations, Stats().navigations);
        if (c.nNavigations) EXPECT_STREQ(L"http://127.0.0.1:8080/notes.html", Stats().lastUrl);
        // The control listens to the browser's events until it goes.
        EXPECT_EQ(1, Stats().advises);
        // The cast selects the IDispatch base; with several interface bases its address may differ
        // from that of web itself.
        EXPECT_EQ(static_cast<IDispatch*>(web), Stats().sink);
        Close();
        // The DLL is still loaded after Close, so its counters can be read. No objects left means
        // that the control released every reference it held.
        EXPECT_EQ(1, Stats().unadvises);
        EXPECT_EQ(0, Stats().objects);
    }
}

// Calls Invoke the way a browser would, with one argument block per event. Events fall into three
// groups: five go to the handler, the status text is acknowledged without reaching it, and others
// are reported as unknown members.
TEST_F(WebBrowser, TheEventSinkHandsOnItsFiveEventsAndRefusesTheRest) {
    CWebBrowserUI* web = Open(L"");
    ASSERT_NE(web, nullptr);
    IDispatch* sink = static_cast<IDispatch*>(web);
    // With seven arguments the first parameter, the dispatch pointer, stands at index 6, the
    // address at 5 and the cancel flag at 0.
    VARIANT args[7];
    for (VARIANT& v : args) ::VariantInit(&v);
    VARIANT url;
    url.vt = VT_BSTR;
    url.bstrVal = ::SysAllocString(L"http://127.0.0.1/a");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // Arguments stand in reverse order: the last one first.
    args[6].vt = VT_DISPATCH;
    args[6].pdispVal = nullptr;
    args[5].vt = VT_BYREF | VT_VARIANT;
    args[5].pvarVal = &url;
    // The handler ignores these four, but they still need the right type, as the sink may unpack
    // them before it calls.
    for (int i = 1; i <= 4; ++i) {
        args[i].vt = VT_BYREF | VT_VARIANT;
        args[i].pvarVal = &url;
    }
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = &cancel;
    DISPPARAMS seven = {args, nullptr, 7, 0};

    // Without a handler every known event is only acknowledged.
    EXPECT_EQ(S_OK, sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &seven, nullptr, nullptr, nullptr));
    // The interface id argument of Invoke is reserved and has to be IID_NULL. Another id is
    // refused even though the arguments are the same good ones.
    EXPECT_EQ(E_INVALIDARG, sink->Invoke(DISPID_BEFORENAVIGATE2, IID_IDispatch, 0, DISPATCH_METHOD, &seven, nullptr,
                                         nullptr, nullptr));

    CRecordingHandler handler;
    web->SetWebBrowserEventHandler(&handler);
    EXPECT_EQ(S_OK, sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &seven, nullptr, nullptr, nullptr));
    // The handler wrote through the pointer in args[0], so its decision arrives in the caller's
    // variable.
    EXPECT_EQ(VARIANT_TRUE, cancel);
    DISPPARAMS five = {args + 2, nullptr, 5, 0};
    args[6].vt = VT_DISPATCH;
    // Same reversed layout with five arguments: the dispatch pointer at 4, the cancel flag at 0
    // and three variants between them.
    VARIANT navError[5];
    for (VARIANT& v : navError) {
        v.vt = VT_BYREF | VT_VARIANT;
        v.pvarVal = &url;
    }
    navError[4].vt = VT_DISPATCH;
    navError[4].pdispVal = nullptr;
    navError[0].vt = VT_BYREF | VT_BOOL;
    navError[0].pboolVal = &cancel;
    five.rgvarg = navError;
    EXPECT_EQ(S_OK, sink->Invoke(DISPID_NAVIGATEERROR, IID_NULL, 0, DISPATCH_METHOD, &five, nullptr, nullptr, nullptr));
    VARIANT complete[2];
    complete[1].vt = VT_DISPATCH;
    complete[1].pdispVal = nullptr;
    complete[0].vt = VT_BYREF | VT_VARIANT;
    complete[0].pvarVal = &url;
    DISPPARAMS two = {complete, nullptr, 2, 0};
    EXPECT_EQ(S_OK, sink->Invoke(DISPID_NAVIGATECOMPLETE2, IID_NULL, 0, DISPATCH_METHOD, &two, nullptr, nullptr, nullptr));
    // The new window pointer is at 4, cancel at 3, the flags at 2, the opener's address at 1 and
    // the target address at 0. The handler records the last of these.
    VARIANT window[5];
    IDispatch* newWindow = nullptr;
    window[4].vt = VT_BYREF | VT_DISPATCH;
    window[4].ppdispVal = &newWindow;
    window[3].vt = VT_BYREF | VT_BOOL;
    window[3].pboolVal = &cancel;
    window[2].vt = VT_I4;
    window[2].lVal = 0;
    window[1].vt = VT_BSTR;
    // Both slots borrow the string owned by url. They must not be cleared with VariantClear, since
    // the string is freed once at the end of the test.
    window[1].bstrVal = url.bstrVal;
    window[0].vt = VT_BSTR;
    window[0].bstrVal = url.bstrVal;
    DISPPARAMS fiveW = {window, nullptr, 5, 0};
    EXPECT_EQ(S_OK, sink->Invoke(DISPID_NEWWINDOW3, IID_NULL, 0, DISPATCH_METHOD, &fiveW, nullptr, nullptr, nullptr));
    VARIANT state[2];
    state[1].vt = VT_I4;
    state[1].lVal = CSC_NAVIGATEBACK;
    state[0].vt = VT_BOOL;
    state[0].boolVal = VARIANT_TRUE;
    DISPPARAMS twoS = {state, nullptr, 2, 0};
    EXPECT_EQ(S_OK, sink->Invoke(DISPID_COMMANDSTATECHANGE, IID_NULL, 0, DISPATCH_METHOD, &twoS, nullptr, nullptr, nullptr));
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    // Succeeds even with no arguments and adds nothing to the recorded calls.
    EXPECT_EQ(S_OK, sink->Invoke(DISPID_STATUSTEXTCHANGE, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
    // The argument block is well formed, so the refusal is due to the event id alone.
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
              sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &two, nullptr, nullptr, nullptr));
    // An event short of its arguments is refused before anything is read.
    EXPECT_EQ(DISP_E_BADPARAMCOUNT,
              sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &two, nullptr, nullptr, nullptr));

    // BeforeNavigate2 appears once although it was invoked four times: the first two calls came
    // before the handler was set, and the last was short of arguments. CSC_NAVIGATEBACK has the
    // value 2, hence the text of the last entry.
    const std::vector<std::wstring> expected = {L"BeforeNavigate2 http://127.0.0.1/a", L"NavigateError",
                                                L"NavigateComplete2", L"NewWindow3 http://127.0.0.1/a",
                                                L"CommandStateChange 2 on"};
    EXPECT_EQ(expected, handler.calls);
    // Starts at 5 so that the zero below must have been written by the call, although it reports
    // E_NOTIMPL.
    UINT n = 5;
    EXPECT_EQ(E_NOTIMPL, sink->GetTypeInfoCount(&n));
    EXPECT_EQ(0u, n);
    // The handler is a local object while the control lives until TearDown, so it is detached
    // before it goes out of scope.
    web->SetWebBrowserEventHandler(nullptr);
    ::SysFreeString(url.bstrVal);
}

// Fixes the answer of every IDocHostUIHandler method when nobody has set a handler. S_FALSE and
// E_NOTIMPL are not interchangeable here, as the browser reads them as different answers.
TEST_F(WebBrowser, TheDocumentHostAnswersItsDefaultsWithoutAHandler) {
    CWebBrowserUI* web = Open(L"");
    ASSERT_NE(web, nullptr);
    IDocHostUIHandler* host = nullptr;
    // QueryInterface hands out a counted reference, which the Release at the end of the test gives
    // back.
    ASSERT_EQ(S_OK, static_cast<IDispatch*>(web)->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&host)));
    DOCHOSTUIINFO info = {sizeof info};
    MSG msg = {};
    EXPECT_EQ(S_FALSE, host->ShowContextMenu(0, nullptr, nullptr, nullptr));
    EXPECT_EQ(E_NOTIMPL, host->GetHostInfo(&info));
    EXPECT_EQ(S_OK, host->ShowUI(0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(S_OK, host->HideUI());
    EXPECT_EQ(S_OK, host->UpdateUI());
    EXPECT_EQ(E_NOTIMPL, host->EnableModeless(TRUE));
    EXPECT_EQ(E_NOTIMPL, host->OnDocWindowActivate(TRUE));
    EXPECT_EQ(E_NOTIMPL, host->OnFrameWindowActivate(TRUE));
    EXPECT_EQ(E_NOTIMPL, host->ResizeBorder(nullptr, nullptr, TRUE));
    EXPECT_EQ(S_FALSE, host->TranslateAccelerator(&msg, nullptr, 0));
    LPOLESTR key = nullptr;
    EXPECT_EQ(E_NOTIMPL, host->GetOptionKeyPath(&key, 0));
    IDropTarget* drop = reinterpret_cast<IDropTarget*>(1);
    EXPECT_EQ(S_FALSE, host->GetDropTarget(nullptr, &drop));
    IDispatch* external = nullptr;
    EXPECT_EQ(S_FALSE, host->GetExternal(&external));
    // A pointer value that is not null shows whether the method clears its output even when it
    // declines. The data object below is checked the same way.
    OLECHAR* out = reinterpret_cast<OLECHAR*>(1);
    EXPECT_EQ(E_NOTIMPL, host->TranslateUrl(0, const_cast<OLECHAR*>(L"http://x/"), &out));
    EXPECT_EQ(nullptr, out);
    IDataObject* data = reinterpret_cast<IDataObject*>(1);
    EXPECT_EQ(E_NOTIMPL, host->FilterDataObject(nullptr, &data));
    EXPECT_EQ(nullptr, data);
    // A handler takes over.
    CRecordingHandler handler;
    web->SetWebBrowserEventHandler(&handler);
    EXPECT_EQ(S_OK, host->ShowContextMenu(0, nullptr, nullptr, nullptr));
    web->SetWebBrowserEventHandler(nullptr);

    // Each of the four faces answers the four, and nothing else.
    for (REFIID iid : {IID_IDocHostUIHandler, IID_IDispatch, IID_IServiceProvider, IID_IOleCommandTarget}) {
        IUnknown* p = nullptr;
        // All four queries start from the same interface, and each success adds a reference that
        // has to be released at once.
        EXPECT_EQ(S_OK, host->QueryInterface(iid, reinterpret_cast<void**>(&p)));
        if (p) p->Release();
    }
    // COM requires a refused query to set the output to null, so it starts out as something else.
    IUnknown* p = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(E_NOINTERFACE, host->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&p)));
    EXPECT_EQ(nullptr, p);
    host->Release();
}

// Follows two requests a browser makes of its host: a download manager, obtained through the
// service provider, and the script error command, sent through the command target.
TEST_F(WebBrowser, DownloadsGoToTheHandlerAndScriptErrorsAreSuppressed) {
    CWebBrowserUI* web = Open(L"");
    ASSERT_NE(web, nullptr);
    IServiceProvider* services = static_cast<IServiceProvider*>(web);
    IDownloadManager* download = nullptr;
    ASSERT_EQ(S_OK, services->QueryService(kIidDownloadManager, kIidDownloadManager, reinterpret_cast<void**>(&download)));
    ASSERT_NE(nullptr, download);
    // Without a handler the download is simply acknowledged; with one, the same object returns the
    // handler's result. It looks the handler up per call, since it was obtained before the handler
    // was set.
    EXPECT_EQ(S_OK, download->Download(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0));
    CRecordingHandler handler;
    web->SetWebBrowserEventHandler(&handler);
    EXPECT_EQ(E_ABORT, download->Download(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(std::vector<std::wstring>{L"Download"}, handler.calls);
    web->SetWebBrowserEventHandler(nullptr);
    download->Release();
    void* other = reinterpret_cast<void*>(1);
    // An interface that the control does implement is still refused as a service, so QueryService
    // is no second way into QueryInterface.
    EXPECT_EQ(E_NOINTERFACE, services->QueryService(IID_IOleCommandTarget, IID_IOleCommandTarget, &other));
    EXPECT_EQ(nullptr, other);

    IOleCommandTarget* commands = static_cast<IOleCommandTarget*>(web);
    OLECMD cmd = {OLECMDID_SHOWSCRIPTERROR, 0};
    // QueryStatus declines even the command that Exec accepts below.
    EXPECT_EQ(OLECMDERR_E_NOTSUPPORTED, commands->QueryStatus(&kCgidDocHost, 1, &cmd, nullptr));
    VARIANT out;
    ::VariantInit(&out);
    // S_OK marks the error as handled, so the browser need not show its own dialog, and the true
    // value tells it to go on running scripts.
    EXPECT_EQ(S_OK, commands->Exec(&kCgidDocHost, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, &out));
    EXPECT_EQ(VT_BOOL, out.vt);
    EXPECT_EQ(VARIANT_TRUE, out.boolVal);
    // The next three calls change one thing each, the command, a null group and a foreign group,
    // to show that both parts must match.
    EXPECT_EQ(OLECMDERR_E_NOTSUPPORTED, commands->Exec(&kCgidDocHost, 41, 0, nullptr, &out));
    EXPECT_EQ(OLECMDERR_E_NOTSUPPORTED, commands->Exec(nullptr, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, &out));
    EXPECT_EQ(OLECMDERR_E_NOTSUPPORTED, commands->Exec(&kCgidMshtml, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, &out));
}

// The deciding factor is which window has the focus, not the window the message is addressed to:
// the same key message is refused first and accepted later.
TEST_F(WebBrowser, KeysReachTheBrowserOnlyWhileItsHostHasTheFocus) {
    CWebBrowserUI* web = Open(L"");
    ASSERT_NE(web, nullptr);
    ASSERT_NE(nullptr, web->GetHostWindow());
    MSG key = {wnd->GetHWND(), WM_KEYDOWN, VK_TAB, 0};
    ::SetFocus(wnd->GetHWND());
    EXPECT_EQ(S_FALSE, web->TranslateAccelerator(&key));
    EXPECT_EQ(0, Stats().accelerators);
    ::SetFocus(web->GetHostWindow());
    // SetFocus can fail, for instance for a hidden window. Stopping here keeps that from looking
    // like a fault in key handling.
    ASSERT_EQ(web->GetHostWindow(), ::GetFocus());
    EXPECT_EQ(S_OK, web->TranslateAccelerator(&key));
    EXPECT_EQ(1, Stats().accelerators);
    // The focus is still on the host, so the refusal is due to the kind of message.
    MSG mouse = {wnd->GetHWND(), WM_LBUTTONDOWN, 0, 0};
    EXPECT_EQ(S_FALSE, web->TranslateAccelerator(&mouse));
    // Through the window's own accelerator chain, too.
    EXPECT_TRUE(wnd->PM().TranslateAccelerator(&key));
    // One for the direct call and one for the chain; the unfocused key and the mouse message added
    // none.
    EXPECT_EQ(2, Stats().accelerators);
    // Without a browser there is nothing to hand keys to.
    CWebBrowserUI bare;
    // E_NOTIMPL tells the missing browser apart from the S_FALSE of a browser without the focus.
    EXPECT_EQ(E_NOTIMPL, bare.TranslateAccelerator(&key));
}

TEST_F(WebBrowser, TheSystemBrowserClassIsHostedAndReleasedWithoutACrash) {
    CWebBrowserUI* web = Open(L"homepage=\"about:blank\" autonavi=\"true\"", false);
    ASSERT_NE(web, nullptr);
    // Whether this system provides the browser or not, the control stays usable.
    IWebBrowser2* browser = web->GetWebBrowser2();
    if (browser) {
        VARIANT_BOOL busy = VARIANT_FALSE;
        // The answer does not matter; the call shows that the pointer leads to a live object.
        browser->get_Busy(&busy);
    }
    // Closes inside the body so that releasing the system browser is part of what is tested.
    Close();
    SUCCEED();
}

TEST_F(WebBrowser, TheMenuBuilderTakesTagsInAnyCase) {
    CMenuBuilderCallback builder;
    struct TCase {
        const wchar_t* pszTag;
        const wchar_t* pszInterface;
    } cases[] = {{L"Menu", L"Menu"}, {L"menu", L"Menu"}, {L"MenuElement", L"MenuElement"},
                 {L"menuelement", L"MenuElement"}, {L"MENUELEMENT", L"MenuElement"}};
    for (const TCase& c : cases) {
        CControlUI* p = builder.CreateControl(c.pszTag);
        ASSERT_NE(nullptr, p) << c.pszTag;
        // Asks for the interface by name, since a non-null pointer alone would not show which of
        // the two controls was built.
        EXPECT_NE(nullptr, p->GetInterface(c.pszInterface)) << c.pszTag;
        // The created control has no parent here, so the caller owns it.
        delete p;
    }
    // Other tags yield null, including one that merely begins with a known tag, so the whole name
    // has to match.
    EXPECT_EQ(nullptr, builder.CreateControl(L"Button"));
    EXPECT_EQ(nullptr, builder.CreateControl(L"MenuElements"));
}

}  // namespace WebBrowserTests
