// The tool libraries reached by ordinal from the program's side.
#include <gtest/gtest.h>

#include <string>

#include "mainframe/ToolLibrary.h"

namespace {

// Signature the show exports are called through; the window returned is the one the destroy export
// must remove.
typedef HWND (*PFN_SHOW)();

CUIString BinFolder() { return CUIString((std::wstring(VELMORA_BIN_DIR) + L"\\").c_str()); }

TEST(ToolLibrary, ActsOnlyOnceLoadedAndReachesExportsByOrdinal)
{
    struct
    {
        const wchar_t* file;
        int show, destroy;
    } libs[] = {
        {L"mirvo.dll", MIRVO_SHOW_CONFIG, MIRVO_DESTROY_CONFIG},
        {L"mirvo.dll", MIRVO_SHOW_SERVER_CONFIG, MIRVO_DESTROY_SERVER_CONFIG},
        {L"probita.dll", PROBITA_SHOW_DIAGNOSE, PROBITA_DESTROY_DIAGNOSE},
    };
    // Each row has its own CToolLibrary, so it starts unloaded even where two rows name the same
    // file.
    for (const auto& l : libs)
    {
        CToolLibrary lib(l.file);
        EXPECT_FALSE(lib.CallIfLoaded(l.destroy)) << "nothing to destroy before the load";
        ASSERT_TRUE(lib.LoadFrom(BinFolder())) << l.file;
        auto pfnShow = reinterpret_cast<PFN_SHOW>(reinterpret_cast<void*>(lib.Export(l.show)));
        ASSERT_TRUE(pfnShow);
        HWND hWnd = pfnShow();
        ASSERT_TRUE(IsWindow(hWnd));
        EXPECT_TRUE(lib.CallIfLoaded(l.destroy));
        // No message loop runs in between: the window must be gone when CallIfLoaded returns.
        EXPECT_FALSE(IsWindow(hWnd)) << l.file << " " << l.destroy;
    }
}

TEST(ToolLibrary, MissingLibraryOrExportDoesNothing)
{
    CToolLibrary missing(L"velmora_no_such_tool.dll");
    EXPECT_FALSE(missing.LoadFrom(BinFolder()));
    EXPECT_FALSE(missing.Export(1));
    EXPECT_FALSE(missing.CallIfLoaded(1));

    // A loaded library without the asked ordinal gives a null export and a false call. The last
    // check passes with no window shown before: true means the export was called, not that
    // something was destroyed.
    CToolLibrary tallux(L"tallux.dll");
    ASSERT_TRUE(tallux.LoadFrom(BinFolder()));
    EXPECT_FALSE(tallux.Export(99));
    EXPECT_FALSE(tallux.CallIfLoaded(99));
    EXPECT_TRUE(tallux.CallIfLoaded(TALLUX_DESTROY_STATISTIC));
}

}  // namespace
