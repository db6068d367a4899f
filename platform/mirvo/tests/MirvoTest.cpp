// mirvo.dll as the main program reaches it: loaded at run time, exports by
// ordinal.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

typedef HWND (*PFN_SHOW)();
typedef void (*PFN_VOID)();

class MirvoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hDll = LoadLibraryW((std::wstring(VELMORA_BIN_DIR) + L"\\mirvo.dll").c_str());
        ASSERT_TRUE(m_hDll);
    }
    void TearDown() override
    {
        if (m_hDll)
        {
            Proc<PFN_VOID>(4)();
            Proc<PFN_VOID>(7)();
            FreeLibrary(m_hDll);
        }
    }
    template <class T>
    T Proc(int nOrdinal)
    {
        return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m_hDll, MAKEINTRESOURCEA(nOrdinal))));
    }
    HMODULE m_hDll = nullptr;
};

TEST_F(MirvoTest, EachWindowLivesFromItsShowToItsDestroy)
{
    struct
    {
        int show, destroy;
    } windows[] = {{2, 4} /* server settings */, {5, 7} /* settings */};
    for (const auto& w : windows)
    {
        auto pfnShow = Proc<PFN_SHOW>(w.show);
        auto pfnDestroy = Proc<PFN_VOID>(w.destroy);
        ASSERT_TRUE(pfnShow && pfnDestroy) << w.show;
        HWND hWnd = pfnShow();
        ASSERT_TRUE(IsWindow(hWnd)) << w.show;
        EXPECT_TRUE(IsWindowVisible(hWnd));
        EXPECT_EQ(hWnd, pfnShow()) << "one window of each kind";
        pfnDestroy();
        EXPECT_FALSE(IsWindow(hWnd)) << w.destroy;
        pfnDestroy();  // nothing left to destroy
        HWND hAgain = pfnShow();
        EXPECT_TRUE(IsWindow(hAgain)) << "a new window after the destroy";
        pfnDestroy();
    }
}

TEST_F(MirvoTest, WindowsAreIndependentAndHideKeepsTheWindow)
{
    HWND hServer = Proc<PFN_SHOW>(2)();
    HWND hConfig = Proc<PFN_SHOW>(5)();
    ASSERT_TRUE(IsWindow(hServer) && IsWindow(hConfig));
    EXPECT_NE(hServer, hConfig);
    Proc<PFN_VOID>(6)();
    EXPECT_TRUE(IsWindow(hConfig));
    EXPECT_FALSE(IsWindowVisible(hConfig));
    Proc<PFN_VOID>(7)();
    EXPECT_FALSE(IsWindow(hConfig));
    EXPECT_TRUE(IsWindow(hServer)) << "destroying the settings leaves the server settings";
}

}  // namespace
