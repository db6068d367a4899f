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

namespace {

int g_nCallbackType = -1;
int g_nCallbackValue = -1;
void ConfigCallback(int nType, int* pnValue)
{
    g_nCallbackType = nType;
    g_nCallbackValue = pnValue ? *pnValue : -1;
}

TEST_F(MirvoTest, KeepsWhatItIsGivenAndAnswersThePageItShows)
{
    typedef HWND (*PFN_PAGE)(int);
    typedef int (*PFN_INT_INT)(int);
    typedef void (*PFN_VOID_INT)(int);
    typedef void (*PFN_VOID_HWND)(HWND);
    typedef HWND (*PFN_GET_HWND)();
    typedef int (*PFN_GET)();
    auto pfnIsShown = Proc<PFN_INT_INT>(15);
    ASSERT_TRUE(pfnIsShown);
    EXPECT_EQ(0, pfnIsShown(16)) << "no settings window";

    HWND hPage = Proc<PFN_PAGE>(8)(16);
    ASSERT_TRUE(IsWindow(hPage));
    EXPECT_EQ(1, pfnIsShown(16));
    EXPECT_EQ(1, pfnIsShown(12)) << "the devices page shows the audio devices";
    EXPECT_EQ(0, pfnIsShown(1));
    Proc<PFN_VOID>(6)();
    EXPECT_EQ(0, pfnIsShown(16)) << "a hidden window shows no page";
    EXPECT_EQ(hPage, Proc<PFN_PAGE>(8)(1)) << "one settings window";
    EXPECT_EQ(1, pfnIsShown(1));
    EXPECT_EQ(0, pfnIsShown(12));
    Proc<PFN_VOID>(7)();
    EXPECT_EQ(0, pfnIsShown(1));

    Proc<PFN_VOID_INT>(10)(13);
    EXPECT_EQ(13, Proc<PFN_GET>(42)());
    HWND hOwner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
    Proc<PFN_VOID_HWND>(12)(hOwner);
    EXPECT_EQ(hOwner, Proc<PFN_GET_HWND>(40)());
    Proc<PFN_VOID_INT>(14)(1);
    EXPECT_EQ(1, Proc<PFN_GET>(41)());
    Proc<PFN_VOID_INT>(14)(0);
    EXPECT_EQ(0, Proc<PFN_GET>(41)());

    typedef void (*PFN_SET_CB)(void (*)(int, int*));
    typedef int (*PFN_RAISE)(int, int);
    Proc<PFN_SET_CB>(1)(nullptr);
    EXPECT_EQ(0, Proc<PFN_RAISE>(45)(3, 1)) << "no callback, nothing raised";
    Proc<PFN_SET_CB>(1)(&ConfigCallback);
    EXPECT_EQ(1, Proc<PFN_RAISE>(45)(9, 7));
    EXPECT_EQ(9, g_nCallbackType);
    EXPECT_EQ(7, g_nCallbackValue);
    Proc<PFN_SET_CB>(1)(nullptr);
}

}  // namespace
