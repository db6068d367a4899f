// Name search over 100,000 names of two or three GB 2312 characters: each
// keystroke of a key matched against every name, once with no name worked
// out yet (cold), once with the names known but the key new (warm), and once
// just after the key one letter shorter, as a user types (typing on).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "organization/PinyinMatcher.h"

namespace {

std::vector<CUIString> MakeNames(size_t n)
{
    std::mt19937 rng(2026);
    std::vector<CUIString> names;
    names.reserve(n);
    for (size_t i = 0; i < n; ++i)
    {
        char gb[8] = {0};
        const int len = 2 + static_cast<int>(rng() % 2);
        for (int c = 0; c < len; ++c)
        {
            // Level 1 (zones 16 to 55) mostly, as names are.
            const int zone = 16 + static_cast<int>(rng() % 40);
            const int pos = 1 + static_cast<int>(rng() % (zone == 55 ? 89 : 94));
            gb[2 * c] = static_cast<char>(0xA0 + zone);
            gb[2 * c + 1] = static_cast<char>(0xA0 + pos);
        }
        wchar_t w[8] = {0};
        MultiByteToWideChar(936, 0, gb, -1, w, 8);
        names.emplace_back(w);
    }
    return names;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main()
{
    CPinyinMatcher* m = CPinyinMatcher::Instance();
    wchar_t temp[MAX_PATH] = {0}, plain[MAX_PATH] = {0};
    GetTempPathW(MAX_PATH, temp);
    GetTempFileNameW(temp, L"", 0, plain);
    if (!CPinyinMatcher::UnscrambleFile(BenchProgramPath(L"pytable.txt").c_str(), plain) ||
        !m->LoadPlainTable(plain))
    {
        std::printf("pinyin_bench: no pinyin table beside the program\n");
        DeleteFileW(plain);
        return 1;
    }
    DeleteFileW(plain);
    const std::vector<CUIString> names = MakeNames(100000);
    const wchar_t* keys[] = {L"zhangsan", L"zs", L"z*s", L"ang"};
    auto fnMatchAll = [&](const CUIString& typed) {
        size_t matched = 0;
        for (const CUIString& name : names)
            matched += m->IsMatch(name, typed) ? 1 : 0;
        return matched;
    };
    // What no matcher goes below: reading each name's characters once.
    {
        std::vector<double> walks;
        unsigned sum = 0;
        for (int i = 0; i < 5; ++i)
        {
            const double t0 = BenchNowMs();
            for (const CUIString& name : names)
            {
                const wchar_t* p = name;
                for (int c = 0; c < name.GetLength(); ++c)
                    sum += p[c];
            }
            walks.push_back(BenchNowMs() - t0);
        }
        std::printf("reading the 100000 names' characters alone: median %.1f ms (sum %u)\n", Median(walks), sum);
    }
    for (const wchar_t* key : keys)
    {
        std::vector<double> cold, warm, typing;
        size_t matched = 0;
        const std::wstring full(key);
        for (size_t n = 1; n <= full.size(); ++n)
        {
            const CUIString typed(full.substr(0, n).c_str());
            // Cold: no name worked out yet.
            m->ForgetNames();
            double t0 = BenchNowMs();
            matched = fnMatchAll(typed);
            cold.push_back(BenchNowMs() - t0);
            // Warm: the names worked out, the key new to the matcher (pasted,
            // or a letter taken back), after a key that shares nothing with it.
            fnMatchAll(CUIString(L"#"));
            t0 = BenchNowMs();
            if (fnMatchAll(typed) != matched)
                std::printf("pinyin_bench: the warm search found other names than the cold one\n");
            warm.push_back(BenchNowMs() - t0);
            // Typing on: the key before this keystroke was the last searched.
            fnMatchAll(CUIString(full.substr(0, n - 1).c_str()));
            t0 = BenchNowMs();
            if (fnMatchAll(typed) != matched)
                std::printf("pinyin_bench: typing on found other names than the cold search\n");
            typing.push_back(BenchNowMs() - t0);
        }
        std::printf("pinyin key \"%ls\" over 100000 names: cold median %.1f ms max %.1f ms, warm median %.1f ms "
                    "max %.1f ms, typing on median %.1f ms max %.1f ms per keystroke (%zu matched at the last)\n",
                    key, Median(cold), *std::max_element(cold.begin(), cold.end()), Median(warm),
                    *std::max_element(warm.begin(), warm.end()), Median(typing),
                    *std::max_element(typing.begin(), typing.end()), matched);
    }
    return 0;
}
