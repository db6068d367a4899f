/*
 * Checks the lock from two sides: a nested owner keeps another thread out until each entry is
 * undone, and a split read and write of a shared counter loses no update.
 */
#include "UICriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(UICriticalSection, RecursiveHolderMustUnlockEveryEntry)
{
    CUICriticalSection cs;
    std::atomic<int> phase{0};
    std::atomic<bool> entered{false};

    cs.Lock();
    cs.Lock();
    std::thread other([&] {
        phase = 1;
        cs.Lock();
        entered = true;
        cs.Unlock();
    });
    while (phase == 0) std::this_thread::yield();

    cs.Unlock();
    // Gives the waiting thread time to get in, should one Unlock have released both entries.
    Sleep(50);
    EXPECT_FALSE(entered);   // still held once
    cs.Unlock();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(UICriticalSection, GuardsACounterAcrossThreads)
{
    CUICriticalSection cs;
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            cs.Lock();
            long v = counter;
            counter = v + 1;
            cs.Unlock();
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);
}
