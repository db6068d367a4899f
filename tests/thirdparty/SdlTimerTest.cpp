/*
 * Checks that an SDL timer repeats while its callback returns an interval and stops once it
 * returns 0. The callback counts on SDL's timer thread and sets an event the test waits for.
 */
#include <gtest/gtest.h>
#include <SDL.h>
#include <windows.h>

namespace {
struct Ticks {
    HANDLE done;
    LONG count;
};
Uint32 OnTick(Uint32 interval, void* param) {
    auto* t = static_cast<Ticks*>(param);
    if (InterlockedIncrement(&t->count) == 3) {
        SetEvent(t->done);
        return 0;  // stop after the third tick
    }
    return interval;
}
}  // namespace

TEST(SdlTimer, PeriodicTimerFiresAndStops) {
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0) << SDL_GetError();
    Ticks t{CreateEventW(nullptr, TRUE, FALSE, nullptr), 0};
    SDL_TimerID id = SDL_AddTimer(10, OnTick, &t);
    ASSERT_NE(id, 0);
    EXPECT_EQ(WaitForSingleObject(t.done, 10000), WAIT_OBJECT_0);
    // Time for about five more 10 ms ticks, which would show in the count.
    Sleep(50);
    EXPECT_EQ(t.count, 3);  // a timer that returned 0 is not called again
    SDL_RemoveTimer(id);
    CloseHandle(t.done);
    SDL_Quit();
}
