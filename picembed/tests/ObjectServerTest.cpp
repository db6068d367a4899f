#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <string>
#include "IGifAnimator.h"
#include "Iatcontact.h"
#include "Ilinkole.h"
#include "PicembedIds.h"

using namespace Picembed;

namespace {

typedef HRESULT(WINAPI* InstallFn)(BOOL, LPCWSTR);
typedef HRESULT(WINAPI* CanUnloadFn)();
typedef HRESULT(WINAPI* GetClassObjectFn)(REFCLSID, REFIID, LPVOID*);
typedef HRESULT(WINAPI* RegisterFn)();

std::wstring KeyValue(HKEY root, const std::wstring& path, const wchar_t* name = nullptr) {
    wchar_t buf[MAX_PATH * 2] = {};
    DWORD size = sizeof(buf);
    if (::RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS) return L"<none>";
    return buf;
}

std::wstring ClsidKey(const CLSID& clsid) {
    wchar_t buf[40];
    ::StringFromGUID2(clsid, buf, 40);
    return std::wstring(L"Software\\Classes\\CLSID\\") + buf;
}

std::wstring ModulePath(HMODULE h) {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(h, path, MAX_PATH);
    return path;
}

// The server registered in the test prefix, as the installer does.
class ObjectServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::OleInitialize(nullptr);
        module = ::LoadLibraryW(VELMORA_BIN_DIR L"\\picembed.dll");
        ASSERT_NE(module, nullptr);
        auto reg = reinterpret_cast<RegisterFn>(::GetProcAddress(module, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK);
    }
    static void TearDownTestSuite() {
        reinterpret_cast<RegisterFn>(::GetProcAddress(module, "DllUnregisterServer"))();
        ::CoFreeUnusedLibraries();
        ::OleUninitialize();
    }
    HRESULT CanUnload() { return reinterpret_cast<CanUnloadFn>(::GetProcAddress(module, "DllCanUnloadNow"))(); }
    static HMODULE module;
};
HMODULE ObjectServer::module = nullptr;

}  // namespace

TEST_F(ObjectServer, RegistersEachClassWithItsScript) {
    std::wstring path = ModulePath(module);
    struct Case {
        const CLSID* clsid;
        const wchar_t* name;
        const wchar_t* bitmap;
    } cases[] = {{&CLSID_GifAnimator, L"GifAnimator Class", L", 106"},
                 {&CLSID_linkole, L"linkole Class", L", 109"},
                 {&CLSID_atcontact, L"atcontact Class", L", 111"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        std::wstring key = ClsidKey(*c.clsid);
        EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, key), c.name);
        EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, key + L"\\InprocServer32"), path);
        EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, key + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
        EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, key + L"\\MiscStatus\\1"), L"131473");
        EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, key + L"\\ToolboxBitmap32"), path + c.bitmap);
    }
    EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, L"Software\\Classes\\picembed.GifAnimator\\CurVer"),
              L"picembed.GifAnimator.1");
    CLSID byProgId = {};
    EXPECT_EQ(::CLSIDFromProgID(L"picembed.GifAnimator", &byProgId), S_OK);
    EXPECT_TRUE(IsEqualCLSID(byProgId, CLSID_GifAnimator));
    // Only the picture class carries program ids.
    EXPECT_EQ(KeyValue(HKEY_LOCAL_MACHINE, ClsidKey(CLSID_linkole) + L"\\ProgID"), L"<none>");
}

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
        EXPECT_EQ(ext.cx, 5080);
        for (const IID* other : {&IID_IViewObject2, &IID_IDataObject, &IID_IDispatch}) {
            IUnknown* q = nullptr;
            EXPECT_EQ(p->QueryInterface(*other, reinterpret_cast<void**>(&q)), S_OK);
            if (q) q->Release();
        }
        ole->Release();
        p->Release();
        EXPECT_EQ(CanUnload(), S_OK);
    }
    auto get = reinterpret_cast<GetClassObjectFn>(::GetProcAddress(module, "DllGetClassObject"));
    IClassFactory* f = nullptr;
    EXPECT_EQ(get(IID_IGifAnimator, IID_IClassFactory, reinterpret_cast<void**>(&f)), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(get(CLSID_linkole, IID_IClassFactory, nullptr), E_POINTER);
    ASSERT_EQ(get(CLSID_linkole, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
    f->LockServer(TRUE);
    EXPECT_EQ(CanUnload(), S_FALSE);
    f->LockServer(FALSE);
    EXPECT_EQ(CanUnload(), S_OK);
    f->Release();
}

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

TEST_F(ObjectServer, PictureLoadsDrawsAndHandsOutItsBitmap) {
    IGifAnimator* gif = nullptr;
    ASSERT_EQ(::CoCreateInstance(CLSID_GifAnimator, nullptr, CLSCTX_INPROC_SERVER, IID_IGifAnimator,
                                 reinterpret_cast<void**>(&gif)), S_OK);
    BSTR missing = ::SysAllocString(VELMORA_TEST_DATA L"\\none.png");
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
    long scale = -1;
    gif->GetScale(&scale);
    EXPECT_EQ(scale, 0);  // no host: natural size

    IDataObject* data = nullptr;
    ASSERT_EQ(gif->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), S_OK);
    FORMATETC fmt = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    STGMEDIUM med = {};
    ASSERT_EQ(data->GetData(&fmt, &med), S_OK);
    BITMAP bm = {};
    ::GetObjectW(med.hBitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 24);
    EXPECT_EQ(bm.bmHeight, 16);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, med.hBitmap);
    EXPECT_EQ(::GetPixel(dc, 5, 5), RGB(255, 0, 0));
    ::SelectObject(dc, old);
    ::ReleaseStgMedium(&med);
    FORMATETC emf = {CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    ASSERT_EQ(data->GetData(&emf, &med), S_OK);
    EXPECT_NE(med.hEnhMetaFile, nullptr);
    ::ReleaseStgMedium(&med);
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
    int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX), dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(ext.cx, ::MulDiv(96, 2540, dpiX));
    EXPECT_EQ(ext.cy, ::MulDiv(48, 2540, dpiY));
    ole->Release();
    link->Release();
    at->Release();
}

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
        std::wstring copy = std::wstring(temp) + c.name;
        ASSERT_TRUE(::CopyFileW(ModulePath(module).c_str(), copy.c_str(), FALSE));
        HMODULE h = ::LoadLibraryW(copy.c_str());
        ASSERT_NE(h, nullptr);
        auto install = reinterpret_cast<InstallFn>(::GetProcAddress(h, "DllInstall"));
        ASSERT_EQ(install(TRUE, c.cmd), S_OK);
        std::wstring key = ClsidKey(CLSID_atcontact) + L"\\InprocServer32";
        EXPECT_EQ(KeyValue(c.root, key), ModulePath(h));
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
