#pragma once

// Matches typed pinyin against the names of the organisation and the contacts.
// One instance, created on first use and released by the shut-down.
class CPinyinMatcher
{
public:
    static CPinyinMatcher* Instance();
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }

private:
    CPinyinMatcher() = default;
    ~CPinyinMatcher() = default;
    CPinyinMatcher(const CPinyinMatcher&) = delete;
    CPinyinMatcher& operator=(const CPinyinMatcher&) = delete;

    static CPinyinMatcher* s_pInstance;
};
