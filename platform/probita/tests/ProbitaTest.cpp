// probita.dll as the main program reaches it: loaded at run time, exports by
// ordinal.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

typedef HWND (*PFN_SHOW)();
typedef void (*PFN_VOID)();

template <class T>
T Proc(HMODULE hDll, int nOrdinal)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hDll, MAKEINTRESOURCEA(nOrdinal))));
}

TEST(Probita, DiagnosisWindowShowsHidesAndIsDestroyed)
{
    HMODULE hDll = LoadLibraryW((std::wstring(VELMORA_BIN_DIR) + L"\\probita.dll").c_str());
    ASSERT_TRUE(hDll);
    auto pfnShow = Proc<PFN_SHOW>(hDll, 3);
    auto pfnDestroy = Proc<PFN_VOID>(hDll, 11);
    auto pfnHide = Proc<PFN_VOID>(hDll, 15);
    ASSERT_TRUE(pfnShow && pfnDestroy && pfnHide);

    HWND hWnd = pfnShow();
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_TRUE(IsWindowVisible(hWnd));
    pfnHide();
    EXPECT_FALSE(IsWindowVisible(hWnd));
    EXPECT_EQ(hWnd, pfnShow()) << "the hidden window is shown again";
    EXPECT_TRUE(IsWindowVisible(hWnd));
    pfnDestroy();
    EXPECT_FALSE(IsWindow(hWnd));
    pfnDestroy();
    pfnHide();  // neither needs a window
    FreeLibrary(hDll);
}

}  // namespace

namespace {

TEST(Probita, OpensByPageAndRecordsTheDeviceListsReloaded)
{
    HMODULE hDll = LoadLibraryW((std::wstring(VELMORA_BIN_DIR) + L"\\probita.dll").c_str());
    ASSERT_TRUE(hDll);
    typedef HWND (*PFN_PAGE)(int);
    typedef void (*PFN_KIND)(int);
    typedef int (*PFN_GET)();
    HWND hWnd = Proc<PFN_PAGE>(hDll, 16)(3);
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_EQ(3, Proc<PFN_GET>(hDll, 40)());
    EXPECT_EQ(hWnd, Proc<PFN_SHOW>(hDll, 3)()) << "one diagnosis window";
    Proc<PFN_GET>(hDll, 41)();
    for (int nKind : {1, 3, 0, 4})
        Proc<PFN_KIND>(hDll, 17)(nKind);
    EXPECT_EQ((1 << 1) | (1 << 3), Proc<PFN_GET>(hDll, 41)()) << "kinds outside 1 to 3 are ignored";
    Proc<PFN_VOID>(hDll, 11)();
    FreeLibrary(hDll);
}

}  // namespace
