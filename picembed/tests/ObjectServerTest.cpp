/*
 * Checks an in-process COM server from outside: the DLL is loaded, registered through its own
 * export, and then used through COM calls, registry reads, direct export calls and its resources.
 * The suite shares one module handle and one machine-wide registration, set up once and removed at
 * the end. Tests that unregister the server or install a copy of it must therefore put the
 * registration back, because other tests create objects by class id. The module's object count is
 * shared too, so a test that leaks a reference breaks a later check that the DLL can unload.
 * Helpers build registry paths, read a picture's size and pixel, aggregate objects and pack
 * arguments for late-bound calls.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>
#include <vector>
#include <string>
#include "IGifAnimator.h"
#include "Iatcontact.h"
#include "Ilinkole.h"
#include "PicembedIds.h"

using namespace Picembed;

namespace {

// The signatures are applied by reinterpret_cast to what GetProcAddress returns, so the compiler
// cannot catch a mismatch with the exports. RegisterFn serves both DllRegisterServer and
// DllUnregisterServer.
typedef HRESULT(WINAPI* InstallFn)(BOOL, LPCWSTR);
typedef HRESULT(WINAPI* CanUnloadFn)();
typedef HRESULT(WINAPI* GetClassObjectFn)(REFCLSID, REFIID, LPVOID*);
typedef HRESULT(WINAPI* RegisterFn)();

std::wstring KeyValue(HKEY root, const std::wstring& path, const wchar_t* name = nullptr) {
    wchar_t buf[MAX_PATH * 2] = {};
    // RegGetValueW takes and returns the size in bytes, not characters. It also guarantees a
    // terminated string, so buf can be returned as it is.
    DWORD size = sizeof(buf);
    if (::RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS) return L"<none>";
    return buf;
}

// The path is relative to a root key, so the same text serves HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER.
std::wstring ClsidKey(const CLSID& clsid) {
    // A GUID in braces is 38 characters; with the terminator it needs 39, so 40 is enough.
    wchar_t buf[40];
    ::StringFromGUID2(clsid, buf, 40);
    return std::wstring(L"Software\\Classes\\CLSID\\") + buf;
}

// Gives the path as the loader knows it. The tests compare it with what the server wrote about
// itself, exactly for class keys and without regard to case for the type library.
std::wstring ModulePath(HMODULE h) {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(h, path, MAX_PATH);
    return path;
}

// The server registered in the test prefix, as the installer does.
class ObjectServer : public ::testing::Test {
protected:
    // COM must be initialized on this thread before any object is created, and registration must
    // succeed before CoCreateInstance can find the classes. Writing under HKEY_LOCAL_MACHINE needs
    // a process with rights to do so.
    static void SetUpTestSuite() {
        ::OleInitialize(nullptr);
        // The explicit load gives direct access to the exports and holds a reference to the DLL
        // for the whole suite, whether or not COM has loaded it as well.
        module = ::LoadLibraryW(VELMORA_BIN_DIR L"\\picembed.dll");
        ASSERT_NE(module, nullptr);
        auto reg = reinterpret_cast<RegisterFn>(::GetProcAddress(module, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK);
    }
    // The reference taken at setup is still held, so the export can be called here and
    // CoFreeUnusedLibraries cannot unmap the module. Unregistering comes first, while COM is still
    // initialized.
    static void TearDownTestSuite() {
        reinterpret_cast<RegisterFn>(::GetProcAddress(module, "DllUnregisterServer"))();
        ::CoFreeUnusedLibraries();
        ::OleUninitialize();
    }
    // Asks the module itself, whose answer covers all its live objects and server locks. S_FALSE
    // means something still holds it, S_OK means nothing does.
    HRESULT CanUnload() { return reinterpret_cast<CanUnloadFn>(::GetProcAddress(module, "DllCanUnloadNow"))(); }
    static HMODULE module;
};
HMODULE ObjectServer::module = nullptr;

}  // namespace

// Compares the registry with values worked out from the loaded module, so a registration pointing
// at another copy of the DLL fails.
TEST_F(ObjectServer, RegistersEachClassWithItsScript) {
    std::wstring path = ModulePath(module);
    struct Case {
        const CLSID* clsid;
        const wchar_t* name;
        // Completes the icon reference after the module path. The numbers are the bitmap resource
        // ids that the toolbox picture test loads from the same module.
        const wchar_t* bitmap;
    } cases[] = {{&CLSID_GifAnimator, L"GifAnimator Class", L", 106"},
                 {&CLSID_linkole, L"linkole Class", L", 109"},
                 {&CLSID_atcontact, L"atcontact Class", L", 111"}};
    for (const Case& c : cases) {
        // Narrows the name one character at a time for the failure message, which is enough
        // because the names are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        std::wstring key = ClsidKey(*c.clsid);
        EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, key), c.name);
        EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, key + L"\\InprocServer32"), path);
        EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, key + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
        // The registry keeps the flags as decimal text: 131473 is 0x20191, the value GetMiscStatus
        // must return from a live object in the creation test. The two have to change together.
        EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, key + L"\\MiscStatus\\1"), L"131473");
        EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, key + L"\\ToolboxBitmap32"), path + c.bitmap);
    }
    EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, L"Software\\Classes\\picembed.GifAnimator\\CurVer"),
              L"picembed.GifAnimator.1");
    // The lookup goes through COM rather than the raw key, so it also proves that the
    // version-independent id leads to a class id.
    CLSID byProgId = {};
    EXPECT_EQ(::CLSIDFromProgID(L"picembed.GifAnimator", &byProgId), S_OK);
    EXPECT_TRUE(IsEqualCLSID(byProgId, CLSID_GifAnimator));
    // Only the picture class carries program ids.
    EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, ClsidKey(CLSID_linkole) + L"\\ProgID"), L"<none>");
}

// Each round creates one object, checks it and releases both pointers, so the unload answer must
// go from S_FALSE back to S_OK. The last part talks to the class factory directly, without
// CoCreateInstance.
TEST_F(ObjectServer, CreatesEachClassByIdAndHoldsTheModuleWhileOneLives) {
    struct Case {
        const CLSID* clsid;
        const IID* iid;
    } cases[] = {{&CLSID_GifAnimator, &IID_IGifAnimator}, {&CLSID_linkole, &IID_Ilinkole},
                 {&CLSID_atcontact, &IID_Iatcontact}};
    for (const Case& c : cases) {
        IUnknown* p = nullptr;
        ASSERT_EQ(::CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, *c.iid, reinterpret_cast<void**>(&p)),
                  S_OK);
        EXPECT_EQ(CanUnload(), S_FALSE);
        IOleObject* ole = nullptr;
        ASSERT_EQ(p->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole)), S_OK);
        CLSID got = {};
        ole->GetUserClassID(&got);
        EXPECT_TRUE(IsEqualCLSID(got, *c.clsid));
        DWORD misc = 0;
        ole->GetMiscStatus(DVASPECT_CONTENT, &misc);
        EXPECT_EQ(misc, 0x20191u);
        SIZEL ext = {};
        ole->GetExtent(DVASPECT_CONTENT, &ext);
        // Extents are in hundredths of a millimetre, 2540 to the inch, so a new object that was
        // given no size starts 5080 wide, which is two inches.
        EXPECT_EQ(ext.cx, 5080);
        for (const IID* other : {&IID_IViewObject2, &IID_IDataObject, &IID_IDispatch}) {
            IUnknown* q = nullptr;
            EXPECT_EQ(p->QueryInterface(*other, reinterpret_cast<void**>(&q)), S_OK);
            // The reference from each successful query has to go back, or the module would still
            // be held at the unload check below.
            if (q) q->Release();
        }
        ole->Release();
        p->Release();
        EXPECT_EQ(CanUnload(), S_OK);
    }
    auto get = reinterpret_cast<GetClassObjectFn>(::GetProcAddress(module, "DllGetClassObject"));
    IClassFactory* f = nullptr;
    // An interface id is a well-formed GUID but names no class, so it exercises the unknown class
    // answer. The next call asks for a real class with no place to put the result.
    EXPECT_EQ(get(IID_IGifAnimator, IID_IClassFactory, reinterpret_cast<void**>(&f)), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(get(CLSID_linkole, IID_IClassFactory, nullptr), E_POINTER);
    ASSERT_EQ(get(CLSID_linkole, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
    // While f is held, only the lock changes the answer: S_FALSE when locked and S_OK once
    // unlocked. A factory reference by itself therefore does not keep the module loaded, and f is
    // released only after the check.
    f->LockServer(TRUE);
    EXPECT_EQ(CanUnload(), S_FALSE);
    f->LockServer(FALSE);
    EXPECT_EQ(CanUnload(), S_OK);
    f->Release();
}

// The classes differ on purpose in what they return: the picture gives 2, a success code since it
// is not negative, while the other two give E_FAIL. Through Invoke the first becomes S_OK and the
// others DISP_E_EXCEPTION, as the invoke test shows.
TEST_F(ObjectServer, NullSiteIsRefusedAsEachClassAnswers) {
    IGifAnimator* gif = nullptr;
    Ilinkole* link = nullptr;
    Iatcontact* at = nullptr;
    ASSERT_EQ(::CoCreateInstance(CLSID_GifAnimator, nullptr, CLSCTX_INPROC_SERVER, IID_IGifAnimator,
                                 reinterpret_cast<void**>(&gif)), S_OK);
    ASSERT_EQ(::CoCreateInstance(CLSID_linkole, nullptr, CLSCTX_INPROC_SERVER, IID_Ilinkole,
                                 reinterpret_cast<void**>(&link)), S_OK);
    ASSERT_EQ(::CoCreateInstance(CLSID_atcontact, nullptr, CLSCTX_INPROC_SERVER, IID_Iatcontact,
                                 reinterpret_cast<void**>(&at)), S_OK);
    EXPECT_EQ(gif->SetRichEditSite(nullptr), 2);
    EXPECT_EQ(link->SetRichEditSite(nullptr), E_FAIL);
    EXPECT_EQ(at->SetRichEditSite(nullptr), E_FAIL);
    gif->Release();
    link->Release();
    at->Release();
}

// Follows one picture from file to pixels along two routes: the data object, which hands out a
// bitmap or a metafile, and the view object, which draws into a given device context.
TEST_F(ObjectServer, PictureLoadsDrawsAndHandsOutItsBitmap) {
    IGifAnimator* gif = nullptr;
    ASSERT_EQ(::CoCreateInstance(CLSID_GifAnimator, nullptr, CLSCTX_INPROC_SERVER, IID_IGifAnimator,
                                 reinterpret_cast<void**>(&gif)), S_OK);
    BSTR missing = ::SysAllocString(VELMORA_TEST_DATA L"\\none.png");
    // The failing load comes first on the same object, so the next load also shows that a failure
    // does not spoil the object for a good file.
    EXPECT_NE(gif->LoadFromFile(missing, 1), S_OK);
    ::SysFreeString(missing);
    BSTR file = ::SysAllocString(VELMORA_TEST_DATA L"\\red.png");
    ASSERT_EQ(gif->LoadFromFile(file, 1), S_OK);
    BSTR back = nullptr;
    ASSERT_EQ(gif->GetFilePath(&back), S_OK);
    EXPECT_STREQ(back, file);
    ::SysFreeString(back);
    ::SysFreeString(file);
    gif->SetUserId(42);
    long uid = 0;
    gif->GetUserId(&uid);
    EXPECT_EQ(uid, 42);
    // Starts at -1 so that a call which writes nothing cannot pass for the expected 0.
    long scale = -1;
    gif->GetScale(&scale);
    EXPECT_EQ(scale, 0);  // no host: natural size

    IDataObject* data = nullptr;
    ASSERT_EQ(gif->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), S_OK);
    // The -1 index asks for the whole content, and the medium type has to match the format: a GDI
    // handle for a bitmap, TYMED_ENHMF for a metafile.
    FORMATETC fmt = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    STGMEDIUM med = {};
    ASSERT_EQ(data->GetData(&fmt, &med), S_OK);
    BITMAP bm = {};
    ::GetObjectW(med.hBitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 24);
    EXPECT_EQ(bm.bmHeight, 16);
    HDC dc = ::CreateCompatibleDC(nullptr);
    // GetPixel needs the bitmap selected into a device context. It is selected out again before
    // the medium is released, because GDI does not delete a bitmap that is still selected.
    HGDIOBJ old = ::SelectObject(dc, med.hBitmap);
    EXPECT_EQ(::GetPixel(dc, 5, 5), RGB(255, 0, 0));
    ::SelectObject(dc, old);
    ::ReleaseStgMedium(&med);
    FORMATETC emf = {CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    ASSERT_EQ(data->GetData(&emf, &med), S_OK);
    EXPECT_NE(med.hEnhMetaFile, nullptr);
    ::ReleaseStgMedium(&med);
    // Text is not among the formats a picture offers, so the request must be refused rather than
    // answered with an empty medium.
    FORMATETC text = {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(data->GetData(&text, &med), DV_E_FORMATETC);
    data->Release();

    // Drawn through the view object into a white bitmap.
    IViewObject2* view = nullptr;
    ASSERT_EQ(gif->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view)), S_OK);
    HBITMAP target = ::CreateBitmap(40, 40, 1, 32, nullptr);
    old = ::SelectObject(dc, target);
    RECT all = {0, 0, 40, 40};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // The rectangle is 34 - 10 = 24 wide and 26 - 10 = 16 high, the picture's own size. Pixel (20,
    // 20) lies inside it and turns red, while (5, 5) lies outside and must stay white.
    RECTL bounds = {10, 10, 34, 26};
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(::GetPixel(dc, 20, 20), RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(dc, 5, 5), RGB(255, 255, 255));
    ::SelectObject(dc, old);
    ::DeleteObject(target);
    ::DeleteDC(dc);
    view->Release();
    gif->Release();
}

namespace {

// The picture a new object of the file hands out, as a bitmap's size and middle pixel.
bool LoadedPicture(const std::wstring& path, SIZE* pSize, COLORREF* pMiddle) {
    IGifAnimator* gif = nullptr;
    if (::CoCreateInstance(CLSID_GifAnimator, nullptr, CLSCTX_INPROC_SERVER, IID_IGifAnimator,
                           reinterpret_cast<void**>(&gif)) != S_OK)
        return false;
    BSTR file = ::SysAllocString(path.c_str());
    bool ok = gif->LoadFromFile(file, 1) == S_OK;
    ::SysFreeString(file);
    IDataObject* data = nullptr;
    // Each step runs only if the one before it succeeded, and ok carries the first failure down to
    // the common releases at the end.
    if (ok) ok = gif->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)) == S_OK;
    FORMATETC fmt = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    STGMEDIUM med = {};
    if (ok) ok = data->GetData(&fmt, &med) == S_OK;
    if (ok) {
        BITMAP bm = {};
        ::GetObjectW(med.hBitmap, sizeof(bm), &bm);
        *pSize = SIZE{bm.bmWidth, bm.bmHeight};
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, med.hBitmap);
        *pMiddle = ::GetPixel(dc, bm.bmWidth / 2, bm.bmHeight / 2);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::ReleaseStgMedium(&med);
    }
    if (data) data->Release();
    gif->Release();
    return ok;
}

}  // namespace

// A face's decoded picture outlives its last object for the next paste; a
// face set changed under the same file name shows the new picture.
TEST_F(ObjectServer, AFileReplacedUnderItsNameShowsItsNewPicture) {
    wchar_t tmp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, tmp);
    // The process id in the name keeps test runs going on at the same time from replacing each
    // other's file.
    const std::wstring path = std::wstring(tmp) + L"picembed_face_" + std::to_wstring(::GetCurrentProcessId()) + L".png";
    // FALSE lets the copy overwrite an existing file. The later copy of the wide picture depends
    // on this, since it replaces the file under the same name.
    ASSERT_TRUE(::CopyFileW(VELMORA_TEST_DATA L"\\red.png", path.c_str(), FALSE));
    SIZE size = {};
    COLORREF middle = 0;
    ASSERT_TRUE(LoadedPicture(path, &size, &middle));
    EXPECT_EQ(size.cx, 24);
    EXPECT_EQ(middle, RGB(255, 0, 0));
    // Again, with no object of it left in between: the same picture.
    ASSERT_TRUE(LoadedPicture(path, &size, &middle));
    EXPECT_EQ(size.cx, 24);
    EXPECT_EQ(middle, RGB(255, 0, 0));

    SIZE wide = {};
    COLORREF wideMiddle = 0;
    ASSERT_TRUE(LoadedPicture(VELMORA_TEST_DATA L"\\wide.png", &wide, &wideMiddle));
    // Guards the test itself: if both pictures were 24 wide, a stale picture could pass the width
    // check after the replacement.
    ASSERT_NE(wide.cx, 24);
    ASSERT_TRUE(::CopyFileW(VELMORA_TEST_DATA L"\\wide.png", path.c_str(), FALSE));
    ASSERT_TRUE(LoadedPicture(path, &size, &middle));
    EXPECT_EQ(size.cx, wide.cx);
    EXPECT_EQ(size.cy, wide.cy);
    EXPECT_EQ(middle, wideMiddle);
    ::DeleteFileW(path.c_str());
}

// Sets both objects with the same strings and reads back one text from each. Sizes go in as pixels
// through SetRect and come out of GetExtent in hundredths of a millimetre.
TEST_F(ObjectServer, LinkAndMentionKeepTheirTextsAndSize) {
    Ilinkole* link = nullptr;
    Iatcontact* at = nullptr;
    ASSERT_EQ(::CoCreateInstance(CLSID_linkole, nullptr, CLSCTX_INPROC_SERVER, IID_Ilinkole,
                                 reinterpret_cast<void**>(&link)), S_OK);
    ASSERT_EQ(::CoCreateInstance(CLSID_atcontact, nullptr, CLSCTX_INPROC_SERVER, IID_Iatcontact,
                                 reinterpret_cast<void**>(&at)), S_OK);
    BSTR name = ::SysAllocString(L"Open"), id = ::SysAllocString(L"id-7");
    link->SetLinkInfo(name, id, 1);
    at->SetContactInfo(name, id, 0);
    BSTR got = nullptr;
    // The getter hands back a string that the caller must free, which is why got is freed before
    // the variable is used again.
    link->GetName(&got);
    EXPECT_STREQ(got, L"Open");
    ::SysFreeString(got);
    at->GetId(&got);
    EXPECT_STREQ(got, L"id-7");
    ::SysFreeString(got);
    ::SysFreeString(name);
    ::SysFreeString(id);
    EXPECT_EQ(link->SetRect(96, 48), S_OK);
    EXPECT_EQ(at->SetRect(48, 96), S_OK);
    IOleObject* ole = nullptr;
    link->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole));
    SIZEL ext = {};
    ole->GetExtent(DVASPECT_CONTENT, &ext);
    HDC screen = ::GetDC(nullptr);
    // The expected size depends on the screen: at 96 dpi, 96 pixels give 96 * 2540 / 96 = 2540 and
    // 48 pixels give 1270. Reading the real resolution keeps the check valid at other display
    // scales.
    int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX), dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(ext.cx, ::MulDiv(96, 2540, dpiX));
    EXPECT_EQ(ext.cy, ::MulDiv(48, 2540, dpiY));
    ole->Release();
    link->Release();
    at->Release();
}

// The command word is matched without regard to case but in full: "UsEr" installs for the current
// user, while "users" counts as some other word and installs for the machine.
TEST_F(ObjectServer, InstallForUserOnlyWithTheExactWord) {
    // A copy of the library keeps its own per-user switch, away from the registered one.
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    struct Case {
        const wchar_t* name;
        const wchar_t* cmd;
        HKEY root;
    } cases[] = {{L"picembed_user1.dll", L"UsEr", HKEY_CURRENT_USER},
                 {L"picembed_user2.dll", L"users", HKEY_LOCAL_MACHINE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.cmd, c.cmd + wcslen(c.cmd)));
        // Each case has its own file name, so LoadLibraryW maps a separate module with fresh state
        // instead of returning one already loaded.
        std::wstring copy = std::wstring(temp) + c.name;
        ASSERT_TRUE(::CopyFileW(ModulePath(module).c_str(), copy.c_str(), FALSE));
        HMODULE h = ::LoadLibraryW(copy.c_str());
        ASSERT_NE(h, nullptr);
        auto install = reinterpret_cast<InstallFn>(::GetProcAddress(h, "DllInstall"));
        ASSERT_EQ(install(TRUE, c.cmd), S_OK);
        std::wstring key = ClsidKey(CLSID_atcontact) + L"\\InprocServer32";
        // The registered path must be that of the copy, although the suite's own module is
        // registered as well.
        EXPECT_EQ(KeyValue(c.root, key), ModulePath(h));
        // The type library goes with the classes, from the installed copy.
        BSTR tlb = nullptr;
        EXPECT_EQ(::QueryPathOfRegTypeLib(LIBID_PicembedLib, 1, 0, 0x409, &tlb), S_OK);
        // The registered path may differ in letter case from the loader's, hence the comparison
        // without case. A null tlb becomes an empty string, so a failed query shows as a mismatch
        // and not as a crash.
        EXPECT_EQ(lstrcmpiW(tlb ? tlb : L"", ModulePath(h).c_str()), 0);
        ::SysFreeString(tlb);
        // The user install is undone through the copy that made it, before that copy is unloaded
        // and deleted. The machine-wide one is not undone here, as registering the suite's module
        // after the loop overwrites it.
        if (c.root == HKEY_CURRENT_USER) {
            EXPECT_EQ(install(FALSE, c.cmd), S_OK);
            EXPECT_EQ(KeyValue(HKEY_CURRENT_USER, key), L"<none>");
        }
        ::FreeLibrary(h);
        ::DeleteFileW(copy.c_str());
    }
    // The machine-wide install of the copy is put back to the registered library.
    EXPECT_EQ(reinterpret_cast<RegisterFn>(::GetProcAddress(module, "DllRegisterServer"))(), S_OK);
    EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, ClsidKey(CLSID_atcontact) + L"\\InprocServer32"), ModulePath(module));
}

namespace {

// One outer object that aggregates a picture object and counts its references.
class COuter : public IUnknown {
public:
    // Answers IUnknown with itself, which makes it the identity of the pair, and passes other
    // requests to the inner object. Before inner is set there is nobody to ask, so the answer is
    // E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (IsEqualIID(riid, IID_IUnknown)) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Only counts and never deletes, because the object lives on the test's stack.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    // The inner object's own IUnknown, which does not delegate to the outer one, so passing
    // queries to it does not loop. The test must release it by hand.
    IUnknown* inner = nullptr;
    // Starts at 1 for the test's own hold on the object.
    ULONG refs = 1;
};

struct MethodCase {
    const CLSID* clsid;
    const IID* iid;
    const wchar_t* name;
    DISPID id;
};

// The ids restart at 1 for each interface, and equal names need not share an id: GetName is 4 on
// the link and 5 on the mention. The rows per class, 11, 7 and 7, are the method counts that the
// type library test expects.
const MethodCase kMethods[] = {
    {&CLSID_GifAnimator, &IID_IGifAnimator, L"LoadFromFile", 1},
    {&CLSID_GifAnimator, &IID_IGifAnimator, L"GetFilePath", 2},
    {&CLSID_GifAnimator, &IID_IGifAnimator, L"SetRichEditSite", 3},
    {&CLSID_GifAnimator, &IID_IGifAnimator, L"ChangeSize", 4},
    {&CLSID_GifAnimator, &IID_IGifAnimator, L"GetObjectRect", 5},
    {&CLSID_GifAnimator, &IID_IGifAnimator, L"GetScale", 6},
    {&CLSID_GifAnimator, &IID_IGifAnimator, L"SetTextServices", 7},
    {&CLSID_GifAnimator, &IID_IGifAnimator, L"SetTextHost", 8},
    {&CLSID_GifAnimator, &IID_IGifAnimator, L"SetRefreshColor", 9},
    {&CLSID_GifAnimator, &IID_IGifAnimator, L"SetUserId", 10},
    {&CLSID_GifAnimator, &IID_IGifAnimator, L"GetUserId", 11},
    {&CLSID_linkole, &IID_Ilinkole, L"SetLinkInfo", 1},
    {&CLSID_linkole, &IID_Ilinkole, L"SetRichEditSite", 2},
    {&CLSID_linkole, &IID_Ilinkole, L"GetObjectRect", 3},
    {&CLSID_linkole, &IID_Ilinkole, L"GetName", 4},
    {&CLSID_linkole, &IID_Ilinkole, L"GetId", 5},
    {&CLSID_linkole, &IID_Ilinkole, L"SetTextHost", 6},
    {&CLSID_linkole, &IID_Ilinkole, L"SetRect", 7},
    {&CLSID_atcontact, &IID_Iatcontact, L"SetContactInfo", 1},
    {&CLSID_atcontact, &IID_Iatcontact, L"SetRichEditSite", 2},
    {&CLSID_atcontact, &IID_Iatcontact, L"GetObjectRect", 3},
    {&CLSID_atcontact, &IID_Iatcontact, L"GetId", 4},
    {&CLSID_atcontact, &IID_Iatcontact, L"GetName", 5},
    {&CLSID_atcontact, &IID_Iatcontact, L"SetRect", 6},
    {&CLSID_atcontact, &IID_Iatcontact, L"SetTextHost", 7},
};

// Returns null when creation fails, since p is then left unset. Otherwise the caller owns the
// reference.
IDispatch* CreateDispatch(const CLSID& clsid) {
    IDispatch* p = nullptr;
    ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&p));
    return p;
}

// Invokes a method with arguments given first to last.
HRESULT Call(IDispatch* p, DISPID id, std::vector<VARIANT> args, VARIANT* result = nullptr) {
    // DISPPARAMS wants the arguments last to first. A call written as {Text(file), Long(0)} is
    // therefore sent as Long(0), Text(file).
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // No named arguments are passed. The variants are plain copies that are never cleared, so
    // strings and interface pointers inside them still belong to the caller.
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    EXCEPINFO ex = {};
    UINT arg = 0;
    return p->Invoke(id, IID_NULL, 0x409, DISPATCH_METHOD, &params, result, &ex, &arg);
}

// Sets only the type tag; the caller must fill in the matching value before the variant is used.
VARIANT Var(VARTYPE vt) {
    VARIANT x;
    ::VariantInit(&x);
    V_VT(&x) = vt;
    return x;
}
VARIANT Long(long v) {
    VARIANT x = Var(VT_I4);
    V_I4(&x) = v;
    return x;
}
// Borrows the string without copying it, so the caller still frees it after the call.
VARIANT Text(BSTR b) {
    VARIANT x = Var(VT_BSTR);
    V_BSTR(&x) = b;
    return x;
}
// Adds no reference. Null is allowed and stands for an absent site, host or service.
VARIANT UnknownArg(IUnknown* p) {
    VARIANT x = Var(VT_UNKNOWN);
    V_UNKNOWN(&x) = p;
    return x;
}
// An output argument travels as a pointer to the caller's variable, which must outlive the call.
VARIANT RefText(BSTR* pb) {
    VARIANT x = Var(VT_BYREF | VT_BSTR);
    V_BSTRREF(&x) = pb;
    return x;
}
VARIANT RefLong(long* pl) {
    VARIANT x = Var(VT_BYREF | VT_I4);
    V_I4REF(&x) = pl;
    return x;
}

}  // namespace

// Reads the type library straight from the DLL and checks that its description agrees with the ids
// and method counts used elsewhere in these tests.
TEST_F(ObjectServer, TypeLibraryComesFromTheModule) {
    ITypeLib* lib = nullptr;
    // REGKIND_NONE loads the library without registering it, so the test leaves the registry
    // alone.
    ASSERT_EQ(::LoadTypeLibEx(ModulePath(module).c_str(), REGKIND_NONE, &lib), S_OK);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_PicembedLib));
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    EXPECT_EQ(attr->lcid, 0x409u);
    lib->ReleaseTLibAttr(attr);
    BSTR name = nullptr;
    // Index -1 asks for the name of the library itself instead of one of its types.
    lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, L"PicembedLib");
    ::SysFreeString(name);
    const struct { const IID* iid; UINT methods; } ifaces[] = {
        {&IID_IGifAnimator, 11}, {&IID_Ilinkole, 7}, {&IID_Iatcontact, 7}};
    for (const auto& c : ifaces) {
        ITypeInfo* info = nullptr;
        ASSERT_EQ(lib->GetTypeInfoOfGuid(*c.iid, &info), S_OK);
        TYPEATTR* ta = nullptr;
        info->GetTypeAttr(&ta);
        EXPECT_TRUE(ta->wTypeFlags & TYPEFLAG_FDUAL);
        EXPECT_TRUE(ta->wTypeFlags & TYPEFLAG_FNONEXTENSIBLE);
        // The dispatch view lists IUnknown's and IDispatch's seven before the own methods.
        EXPECT_EQ(ta->cFuncs, 7 + c.methods);
        info->ReleaseTypeAttr(ta);
        info->Release();
    }
    // The picture class's default source is its event interface.
    ITypeInfo* coclass = nullptr;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_GifAnimator, &coclass), S_OK);
    TYPEATTR* ta = nullptr;
    coclass->GetTypeAttr(&ta);
    EXPECT_EQ(ta->typekind, TKIND_COCLASS);
    // Index 0 and index 1 are the two interfaces of the class. The second must be marked as both
    // default and source, which is how a client finds the events to connect to.
    EXPECT_EQ(ta->cImplTypes, 2);
    EXPECT_TRUE(ta->wTypeFlags & TYPEFLAG_FCONTROL);
    EXPECT_TRUE(ta->wTypeFlags & TYPEFLAG_FCANCREATE);
    coclass->ReleaseTypeAttr(ta);
    INT flags = 0;
    coclass->GetImplTypeFlags(1, &flags);
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    HREFTYPE ref = 0;
    // A class refers to its interfaces by handle, so reaching the event interface's own
    // description takes two steps, from index to handle and from handle to type info.
    coclass->GetRefTypeOfImplType(1, &ref);
    ITypeInfo* events = nullptr;
    ASSERT_EQ(coclass->GetRefTypeInfo(ref, &events), S_OK);
    events->GetTypeAttr(&ta);
    EXPECT_TRUE(IsEqualGUID(ta->guid, DIID__IGifAnimatorEvents));
    events->ReleaseTypeAttr(ta);
    events->Release();
    coclass->Release();
    lib->Release();
}

// Looks up each name on a new object of its class and compares the id with the table. Late-bound
// callers may store these numbers, so reordering the methods of an interface would break them.
TEST_F(ObjectServer, DispatchIdsFollowEachInterfacesOrder) {
    for (const MethodCase& m : kMethods) {
        SCOPED_TRACE(testing::Message() << std::string(m.name, m.name + wcslen(m.name)));
        IDispatch* p = CreateDispatch(*m.clsid);
        ASSERT_NE(p, nullptr);
        UINT count = 0;
        EXPECT_EQ(p->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 1u);
        LPOLESTR names[] = {const_cast<LPOLESTR>(m.name)};
        DISPID id = 0;
        EXPECT_EQ(p->GetIDsOfNames(IID_NULL, names, 1, 0x409, &id), S_OK);
        EXPECT_EQ(id, m.id);
        p->Release();
    }
    IDispatch* p = CreateDispatch(CLSID_linkole);
    // SetContactInfo belongs to the mention, so the link must not know it: names are resolved
    // within one class only.
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"SetContactInfo")};
    DISPID id = 0;
    EXPECT_EQ(p->GetIDsOfNames(IID_NULL, unknown, 1, 0x409, &id), DISP_E_UNKNOWNNAME);
    p->Release();
}

// Calls the methods by number, with arguments packed as a script would pass them, and reads values
// back to show that each number reaches the right method and the arguments arrive in order.
TEST_F(ObjectServer, InvokeReachesEveryMethod) {
    IDispatch* gif = CreateDispatch(CLSID_GifAnimator);
    ASSERT_NE(gif, nullptr);
    BSTR file = ::SysAllocString(VELMORA_TEST_DATA L"\\red.png");
    EXPECT_EQ(Call(gif, 1, {Text(file), Long(0)}), S_OK);
    BSTR back = nullptr;
    EXPECT_EQ(Call(gif, 2, {RefText(&back)}), S_OK);
    EXPECT_STREQ(back, file);
    ::SysFreeString(back);
    EXPECT_EQ(Call(gif, 3, {UnknownArg(nullptr)}), S_OK);  // 2 is no failure
    EXPECT_EQ(Call(gif, 4, {}), S_OK);
    // Preset to a value the method should not return, so a call that never writes through the
    // reference is noticed.
    long scale = -1;
    EXPECT_EQ(Call(gif, 6, {RefLong(&scale)}), S_OK);
    EXPECT_EQ(scale, 0);
    EXPECT_EQ(Call(gif, 7, {UnknownArg(nullptr)}), S_OK);
    EXPECT_EQ(Call(gif, 8, {UnknownArg(nullptr)}), S_OK);
    // Built by hand because the colour is passed as an unsigned 32-bit value, while Long makes a
    // signed one.
    VARIANT clr = Var(VT_UI4);
    V_UI4(&clr) = 0x00FF00;
    EXPECT_EQ(Call(gif, 9, {clr}), S_OK);
    EXPECT_EQ(Call(gif, 10, {Long(77)}), S_OK);
    long uid = 0;
    EXPECT_EQ(Call(gif, 11, {RefLong(&uid)}), S_OK);
    EXPECT_EQ(uid, 77);
    // 12 is one past the last picture id in kMethods, so no method answers to it.
    EXPECT_EQ(Call(gif, 12, {}), DISP_E_MEMBERNOTFOUND);
    gif->Release();
    ::SysFreeString(file);

    // The same methods at different ids in the link and the mention.
    BSTR name = ::SysAllocString(L"Ann"), id = ::SysAllocString(L"u-9");
    // Each row lists the ids in the order of the fields: the name getter is 4 on the link and 5 on
    // the mention, and the id getter is the reverse. Mixing up the rows would return the wrong
    // text.
    const struct { const CLSID* clsid; DISPID set, site, getName, getId, host, rect; } texts[] = {
        {&CLSID_linkole, 1, 2, 4, 5, 6, 7}, {&CLSID_atcontact, 1, 2, 5, 4, 7, 6}};
    for (const auto& t : texts) {
        IDispatch* p = CreateDispatch(*t.clsid);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Call(p, t.set, {Text(name), Text(id), Long(1)}), S_OK);
        BSTR got = nullptr;
        EXPECT_EQ(Call(p, t.getName, {RefText(&got)}), S_OK);
        EXPECT_STREQ(got, L"Ann");
        ::SysFreeString(got);
        // The string was just freed, so the variable is cleared before its address goes into
        // another call; otherwise the callee would be given a dangling pointer.
        got = nullptr;
        EXPECT_EQ(Call(p, t.getId, {RefText(&got)}), S_OK);
        EXPECT_STREQ(got, L"u-9");
        ::SysFreeString(got);
        EXPECT_EQ(Call(p, t.site, {UnknownArg(nullptr)}), DISP_E_EXCEPTION);  // E_FAIL without a site
        EXPECT_EQ(Call(p, t.host, {UnknownArg(nullptr)}), S_OK);
        EXPECT_EQ(Call(p, t.rect, {Long(30), Long(12)}), S_OK);
        p->Release();
    }
    ::SysFreeString(name);
    ::SysFreeString(id);
}

// Takes the shared registration away and puts it back, checking the type library at each stage and
// a class key while it is gone.
TEST_F(ObjectServer, TypeLibraryIsRegisteredWithTheClasses) {
    BSTR path = nullptr;
    ASSERT_EQ(::QueryPathOfRegTypeLib(LIBID_PicembedLib, 1, 0, 0x409, &path), S_OK);
    EXPECT_EQ(lstrcmpiW(path, ModulePath(module).c_str()), 0);
    ::SysFreeString(path);
    auto unreg = reinterpret_cast<RegisterFn>(::GetProcAddress(module, "DllUnregisterServer"));
    auto reg = reinterpret_cast<RegisterFn>(::GetProcAddress(module, "DllRegisterServer"));
    ASSERT_EQ(unreg(), S_OK);
    path = nullptr;
    // The path stays null if the query fails, and freeing a null string does nothing, so no check
    // is needed after it.
    EXPECT_NE(::QueryPathOfRegTypeLib(LIBID_PicembedLib, 1, 0, 0x409, &path), S_OK);
    ::SysFreeString(path);
    EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, ClsidKey(CLSID_GifAnimator)), L"<none>");
    // Must succeed before the test ends, because the other tests create their objects by class id.
    ASSERT_EQ(reg(), S_OK);
    path = nullptr;
    EXPECT_EQ(::QueryPathOfRegTypeLib(LIBID_PicembedLib, 1, 0, 0x409, &path), S_OK);
    ::SysFreeString(path);
}

// Checks which interfaces each class offers and, just as much, which it does not. Only the link
// and the mention give error and class information, and only the link can be persisted.
TEST_F(ObjectServer, EachClassAnswersItsControlInterfaces) {
    const IID* common[] = {&IID_IOleControl, &IID_IOleObject, &IID_IOleInPlaceActiveObject, &IID_IViewObjectEx,
                           &IID_IViewObject2, &IID_IViewObject, &IID_IOleInPlaceObjectWindowless,
                           &IID_IOleInPlaceObject, &IID_IOleWindow, &IID_IQuickActivate};
    const struct { const CLSID* clsid; bool texts, persist; } classes[] = {
        {&CLSID_GifAnimator, false, false}, {&CLSID_linkole, true, true}, {&CLSID_atcontact, true, false}};
    for (const auto& c : classes) {
        IUnknown* p = nullptr;
        ASSERT_EQ(::CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                     reinterpret_cast<void**>(&p)), S_OK);
        // Tells whether the object answers an interface, and for each one it does answer also
        // checks COM's identity rule. Comparing with p is valid because p was itself obtained as
        // IUnknown.
        auto has = [p](const IID& iid) {
            IUnknown* q = nullptr;
            HRESULT hr = p->QueryInterface(iid, reinterpret_cast<void**>(&q));
            if (q) {
                // Every interface leads back to the one identity.
                IUnknown* id = nullptr;
                q->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&id));
                EXPECT_EQ(id, p);
                if (id) id->Release();
                q->Release();
            }
            return hr == S_OK;
        };
        for (const IID* iid : common) EXPECT_TRUE(has(*iid));
        EXPECT_EQ(has(IID_ISupportErrorInfo), c.texts);
        EXPECT_EQ(has(IID_IProvideClassInfo2), c.texts);
        EXPECT_EQ(has(IID_IPersistStreamInit), c.persist);
        EXPECT_EQ(has(IID_IPersistStorage), c.persist);
        IOleWindow* win = nullptr;
        p->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&win));
        // A non-null starting value shows that the failing call really clears the handle and does
        // not just leave it alone.
        HWND h = reinterpret_cast<HWND>(1);
        EXPECT_EQ(win->GetWindow(&h), E_FAIL);  // windowless
        EXPECT_EQ(h, nullptr);
        win->Release();
        p->Release();
    }
    // A link saves nothing of its texts.
    Ilinkole* link = nullptr;
    ASSERT_EQ(::CoCreateInstance(CLSID_linkole, nullptr, CLSCTX_INPROC_SERVER, IID_Ilinkole,
                                 reinterpret_cast<void**>(&link)), S_OK);
    BSTR name = ::SysAllocString(L"secret"), id = ::SysAllocString(L"id");
    link->SetLinkInfo(name, id, 0);
    ::SysFreeString(name);
    ::SysFreeString(id);
    IPersistStreamInit* ps = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&ps)), S_OK);
    IStream* stream = nullptr;
    // TRUE ties the memory to the stream, so the last Release frees both.
    ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    // Saving must succeed and still write nothing, so the stream stays at 0 bytes even though two
    // texts were set. The object must not call itself dirty afterwards either.
    EXPECT_EQ(ps->Save(stream, TRUE), S_OK);
    STATSTG st = {};
    // STATFLAG_NONAME leaves the name out of the result, so there is no string to free.
    stream->Stat(&st, STATFLAG_NONAME);
    EXPECT_EQ(st.cbSize.QuadPart, 0u);
    EXPECT_EQ(ps->IsDirty(), S_FALSE);
    stream->Release();
    ps->Release();
    link->Release();
}

// Checks the COM aggregation rules for each class: the inner object must be requested as IUnknown,
// and the interfaces it hands out must behave as if they belonged to the outer object.
TEST_F(ObjectServer, ObjectsCanBeAggregated) {
    for (const CLSID* clsid : {&CLSID_GifAnimator, &CLSID_linkole, &CLSID_atcontact}) {
        COuter outer;
        IUnknown* bad = nullptr;
        // Asking for any interface but IUnknown while passing an outer object has to be refused,
        // since the outer object needs the inner one's private IUnknown to control its lifetime.
        EXPECT_EQ(::CoCreateInstance(*clsid, &outer, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&bad)), CLASS_E_NOAGGREGATION);
        ASSERT_EQ(::CoCreateInstance(*clsid, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                     reinterpret_cast<void**>(&outer.inner)), S_OK);
        EXPECT_EQ(CanUnload(), S_FALSE);
        IDispatch* disp = nullptr;
        ASSERT_EQ(outer.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
        // The aggregated interface counts on the outer object and answers its identity.
        const ULONG before = outer.refs;
        disp->AddRef();
        EXPECT_EQ(outer.refs, before + 1);
        disp->Release();
        IUnknown* id = nullptr;
        disp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&id));
        EXPECT_EQ(id, static_cast<IUnknown*>(&outer));
        // The query returned the outer object and added a reference to it, so this release lowers
        // outer.refs, not a count of the inner object.
        if (id) id->Release();
        disp->Release();
        // The outer object never frees its inner one, so this release ends it. It comes after disp
        // is released, because disp points into the same object.
        outer.inner->Release();
        EXPECT_EQ(CanUnload(), S_OK);
    }
}

TEST_F(ObjectServer, CarriesItsToolboxPicturesAndTimerWindowTemplate) {
    // The same ids that registration writes into ToolboxBitmap32; a missing or renumbered bitmap
    // would leave those entries pointing at nothing. The id is added to the message to show which
    // one failed.
    for (int id : {106, 109, 111}) {
        HBITMAP h = ::LoadBitmapW(module, MAKEINTRESOURCEW(id));
        ASSERT_NE(h, nullptr) << id;
        BITMAP bm = {};
        ::GetObjectW(h, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 16) << id;
        EXPECT_EQ(bm.bmHeight, 16) << id;
        ::DeleteObject(h);
    }
    // Only the presence of the template is checked; no dialog is created. The cast lets RT_DIALOG
    // be passed to the wide function in a build without UNICODE as well.
    EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(108), reinterpret_cast<LPCWSTR>(RT_DIALOG)), nullptr);
    // Zeroed first, so a missing string resource leaves an empty name and fails the comparison
    // instead of reading stray memory.
    wchar_t name[32] = {};
    ::LoadStringW(module, 100, name, 32);
    EXPECT_STREQ(name, L"picembed");
}
