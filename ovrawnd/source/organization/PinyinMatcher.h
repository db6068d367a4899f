#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "UIString.h"

// Matches what the user types against names: with '*' and '?' as wildcards
// and without regard to case, a key matches a text that contains it, or whose
// pinyin initials or full pinyin contain it. A character with several
// readings matches any of their initials. One instance, created on first use
// and released by the shut-down; the UI thread's only.
class CPinyinMatcher
{
public:
    static CPinyinMatcher* Instance();
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }

    bool IsMatch(const CUIString& strText, const CUIString& strKey);
    // The key as the regular expression the match follows.
    static CUIString BuildPattern(const CUIString& strKey);
    // Initials of the first 1,023 characters; a character of several initials
    // as U+0007, its letters separated by U+0008, U+0007.
    CUIString GetPinyinInitials(const CUIString& strText) const;
    // Syllables of the text's GB 2312 characters, ASCII kept, "?" for the rest.
    static CUIString GetFullPinyin(const CUIString& strText);
    static const char* PinyinOfCode(int nCode);
    std::vector<wchar_t> GetInitialsOfChar(wchar_t ch) const;
    bool LoadPinyinTable();
    // Loads a table file of the plain form (FF FE, then a line per letter).
    bool LoadPlainTable(const wchar_t* pszPath);
    static bool UnscrambleFile(const wchar_t* pszSource, const wchar_t* pszTarget);
    static uint8_t ScrambleByte(uint8_t b) { return static_cast<uint8_t>(b ^ 0xA5); }

    size_t GetTableSize() const { return m_nTableChars; }
    // Forgets the table and the worked-out names, for a reload.
    void ClearTable();
    // Forgets only the worked-out initials and full pinyin of names.
    void ForgetNames();

    // A text as the matcher walks it: one unit per character; a unit of
    // initials carries the letters of its character as bits.
    struct TUnit
    {
        wchar_t ch;
        uint32_t dwLetters;
    };
    // A compiled key: ch 0 is '*', ch 1 is '?'.
    typedef std::vector<wchar_t> TKey;

    // IsMatch in two halves, for a caller that keeps the forms of its names
    // itself: the text alone, then the forms AppendNameForms gave.
    bool IsTextMatch(const wchar_t* pText, size_t nText, const CUIString& strKey);
    bool IsFormsMatch(const TUnit* pInitials, size_t nInitials, const TUnit* pFull, size_t nFull,
                      const CUIString& strKey);
    // The same with the full pinyin as bytes: it is ASCII alone.
    bool IsFormsMatch(const TUnit* pInitials, size_t nInitials, const unsigned char* pFull, size_t nFull,
                      const CUIString& strKey);
    // Appends the name's initials, then its full pinyin, without keeping
    // them; returns the number of initials.
    size_t AppendNameForms(const wchar_t* pText, size_t nText, std::vector<TUnit>& out);
    // Changes whenever the table does: forms worked out before are stale.
    static uint32_t GetTableGeneration() { return s_dwTableGeneration; }

private:
    CPinyinMatcher();
    ~CPinyinMatcher() = default;
    CPinyinMatcher(const CPinyinMatcher&) = delete;
    CPinyinMatcher& operator=(const CPinyinMatcher&) = delete;

    // Where a name's initials lie in m_vecUnits, its full pinyin in m_vecFull.
    struct TNameForms
    {
        uint32_t nInitials, nInitialsLen, nFull, nFullLen;
        // Letters each form holds anywhere, as bits: a key needing a letter
        // a form lacks cannot match it.
        uint32_t dwTextLetters, dwInitialLetters, dwFullLetters;
    };
    // The name's index in m_vecNames, worked out now if it is not yet.
    size_t NameOf(const wchar_t* pText, size_t nText);
    const TKey& CompiledKey(const CUIString& strKey);
    // The syllable of a character's GB 2312 code, nullptr for a character
    // without one; worked out once a character.
    const char* SyllableOf(wchar_t ch);
    void AppendFullPinyin(const wchar_t* pText, size_t nText, std::vector<TUnit>& out);

    // Letters of each character's initials as bits, indexed by the character.
    std::vector<uint32_t> m_vecLetters;
    size_t m_nTableChars = 0;
    std::vector<const char*> m_vecSyllables;
    // The worked-out names in the order first asked for, their texts in
    // m_vecTexts. A search asks for the same names in the same order each
    // keystroke, so the name after the last one found is tried first: memory
    // read in order, where the hash table's probe would miss the cache.
    struct TName
    {
        uint32_t nText, nTextLen;
        TNameForms forms;
        // The key that last found the name no match (0: none).
        uint32_t nMissKey;
    };
    std::vector<TName> m_vecNames;
    // Open-addressed index of m_vecNames by hash, at most half full.
    struct TSlot
    {
        uint32_t dwHash;
        uint32_t nName;  // UINT32_MAX: free
    };
    std::vector<TSlot> m_vecSlots;
    size_t m_nNextName = 0;
    std::vector<wchar_t> m_vecTexts;
    std::vector<TUnit> m_vecUnits;
    // The names' full pinyin, indexed by TNameForms::nFull.
    std::vector<unsigned char> m_vecFull;
    std::wstring m_strLastKey;
    TKey m_tLastKey;
    bool m_bKeyCompiled = false;
    bool m_bKeyBeyondAscii = false;
    uint32_t m_dwKeyLetters = 0;
    // The letters of a key that is plain text between its stars, else empty.
    std::string m_strKeyBytes;
    // Keys are numbered as they change. Typing on narrows a search: a key
    // that only adds to one ending in a star matches no name that one did
    // not, so the misses of every key since m_nMissValidFrom still hold.
    uint32_t m_nKeyId = 1;
    uint32_t m_nMissValidFrom = 1;

    static CPinyinMatcher* s_pInstance;
    static uint32_t s_dwTableGeneration;
};
