// The live player's full-screen keys as the frame's keyboard hook meets them: a key's down, the repeats of
// a held key and its up toggle once, only the keys that leave full screen count, and each press counts.
#include <gtest/gtest.h>

#include <vector>

#include "mainframe/FullScreenKeys.h"

namespace {

struct TKeyEvent
{
    WPARAM wMsg;
    DWORD dwVk;
    bool bAlt, bCtrl, bWin;
};

int Toggles(CFullScreenKeys& keys, std::vector<TKeyEvent> events)
{
    int n = 0;
    for (const TKeyEvent& e : events)
        n += keys.OnKey(e.wMsg, e.dwVk, e.bAlt, e.bCtrl, e.bWin) ? 1 : 0;
    return n;
}

}  // namespace

TEST(FullScreenKeys, APressTogglesOnceWhateverItsRepeatsAndRelease)
{
    struct TCase
    {
        const char* pszWhat;
        std::vector<TKeyEvent> events;
        int nToggles;
    };
    const TCase cases[] = {
        {"Esc down and up", {{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}}, 1},
        {"Esc held", {{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}}, 1},
        {"Esc twice", {{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}}, 2},
        {"Alt+Tab", {{WM_SYSKEYDOWN, VK_TAB, true}, {WM_SYSKEYUP, VK_TAB, true}}, 1},
        {"Tab alone", {{WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}}, 0},
        {"Ctrl+W", {{WM_KEYDOWN, 'W', false, true}, {WM_KEYUP, 'W', false, true}}, 1},
        {"W alone", {{WM_KEYDOWN, 'W'}, {WM_KEYUP, 'W'}}, 0},
        {"Win+D", {{WM_KEYDOWN, 'D', false, false, true}, {WM_KEYUP, 'D', false, false, true}}, 1},
        {"an up without its down", {{WM_KEYUP, VK_ESCAPE}}, 0},
        {"a key held while Esc is pressed", {{WM_KEYDOWN, 'A'}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE},
                                            {WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}}, 1},
    };
    for (const TCase& c : cases)
    {
        CFullScreenKeys keys;
        EXPECT_EQ(c.nToggles, Toggles(keys, c.events)) << c.pszWhat;
    }
}
