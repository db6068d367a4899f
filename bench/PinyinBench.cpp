// Name search over 100,000 names of two or three GB 2312 characters: each
// keystroke of a key matched against every name, once with no name worked
// out yet (cold) and once again (warm).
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
    for (const wchar_t* key : keys)
    {
        std::vector<double> cold, warm;
        size_t matched = 0;
        const std::wstring full(key);
        for (size_t n = 1; n <= full.size(); ++n)
        {
            const CUIString typed(full.substr(0, n).c_str());
            for (int pass = 0; pass < 2; ++pass)
            {
                if (pass == 0)
                    m->ForgetNames();
                matched = 0;
                const double t0 = BenchNowMs();
                for (const CUIString& name : names)
                    matched += m->IsMatch(name, typed) ? 1 : 0;
                (pass == 0 ? cold : warm).push_back(BenchNowMs() - t0);
            }
        }
        std::printf("pinyin key \"%ls\" over 100000 names: cold median %.1f ms max %.1f ms, warm median %.1f ms "
                    "max %.1f ms per keystroke (%zu matched at the last)\n",
                    key, Median(cold), *std::max_element(cold.begin(), cold.end()), Median(warm),
                    *std::max_element(warm.begin(), warm.end()), matched);
    }
    return 0;
}
