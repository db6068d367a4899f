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
