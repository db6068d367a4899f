/*
 * Decides whether a typed key with wildcards matches a name as written, by its pinyin initials or
 * by its full pinyin. IsMatch first has CompiledKey turn the key into lower-case units, a letter
 * mask and, for plain keys, a byte string, then has NameOf find or work out the name's forms, and
 * tries the text, the initials and the full pinyin in that order. The initials depend on a table
 * file loaded at construction, the full pinyin on syllable tables compiled in. The last key, the
 * cached names and their miss marks are shared state that these calls change without a lock, and a
 * change of table has to drop the cached names.
 */
#include "organization/PinyinMatcher.h"

#include <windows.h>
#include <wctype.h>

#include <algorithm>
#include <new>

#include "CorvaneString.h"

namespace {

// A stretch of consecutive codes with one syllable. No end is stored: a run lasts until the next
// entry's nFirst, so the table must stay sorted.
struct TPinyinRun
{
    int nFirst;
    const char* pszSyllable;
};
// One code with a syllable of its own. PinyinOfCode looks here before the runs, so an entry
// overrides the run around it; the table must be sorted by nCode for the binary search.
struct TPinyinCode
{
    int nCode;
    const char* pszSyllable;
};
#include "PinyinSyllables.inc"

// Limits the initials alone; the full pinyin is limited by its bytes in code page 936.
const size_t kMaxTextChars = 1023;
const int kAnsiBufferBytes = 1024;
// Names and units worked out before the cache starts again.
const size_t kMaxCachedNames = 250000;
// Applied to m_vecUnits and m_vecFull separately, and tested before a name is added, so the last
// name may go past it.
const size_t kMaxCachedUnits = 6000000;
// One entry for each 16-bit unit, so a wchar_t indexes the per-character tables without a range
// check.
const size_t kCharCount = 0x10000;

// GetPinyinInitials writes these two marks and BuildPattern looks for the first, so both sides
// must keep the same values.
const wchar_t kGroupMark = 0x07;
const wchar_t kGroupSeparator = 0x08;
// The wildcards share the key with ordinary characters. CompiledKey replaces a typed character 0
// or 1, which would otherwise act as a wildcard.
const wchar_t kKeyStar = 0;
const wchar_t kKeyAny = 1;

wchar_t Lower(wchar_t c)
{
    if (c >= L'A' && c <= L'Z')
        return static_cast<wchar_t>(c - L'A' + L'a');
    return c < 128 ? c : static_cast<wchar_t>(towlower(c));
}

// Names and keys are a few units long: a loop beats the runtime's call.
bool SameUnits(const wchar_t* a, const wchar_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// 'a' is bit 0 and 'z' bit 25, so 'C' gives 1 << 2 = 4. A digit or sign gives 0 and so never rules
// a form out.
uint32_t LetterBit(wchar_t c)
{
    c = Lower(c);
    return c >= L'a' && c <= L'z' ? 1u << (c - L'a') : 0;
}

// Wildcard match of the whole text of nText units: '*' any run of units,
// '?' one unit; fnMatches(t, k) says whether unit t matches key letter k.
template <class FnMatches>
bool MatchWild(const CPinyinMatcher::TKey& key, size_t nText, FnMatches fnMatches)
{
    // starK is the last star met and starT the text position its run currently ends at; SIZE_MAX
    // means no star yet. With key "*an*" and text "aan", 'a' matches at 0, 'n' fails at 1, the
    // star takes one unit more, and "an" then matches from 1.
    size_t k = 0, t = 0, starK = SIZE_MAX, starT = 0;
    while (t < nText)
    {
        // The star has to be tested before fnMatches: its value 0 equals the ch of a unit with
        // several initials, which would pass for a match.
        if (k < key.size() && key[k] == kKeyStar)
        {
            starK = k++;
            starT = t;
        }
        else if (k < key.size() && (key[k] == kKeyAny || fnMatches(t, key[k])))
        {
            ++k;
            ++t;
        }
        else if (starK != SIZE_MAX)
        {
            // Going back to the last star alone is enough: the part before it was matched as early
            // as possible, which leaves the most text for the rest.
            k = starK + 1;
            t = ++starT;
        }
        else
            return false;
    }
    // The text is used up, so what remains of the key may only be stars, which match an empty run.
    while (k < key.size() && key[k] == kKeyStar)
        ++k;
    return k == key.size();
}

bool MatchUnits(const CPinyinMatcher::TKey& key, const CPinyinMatcher::TUnit* pUnits, size_t n)
{
    // A unit with several initials has ch 0 and matches through its bits; a unit with one
    // character has no bits and matches through ch.
    return MatchWild(key, n, [pUnits](size_t t, wchar_t k) {
        return pUnits[t].ch == k || (pUnits[t].dwLetters & LetterBit(k)) != 0;
    });
}

// The key with the stars a plain key gets: a contains test.
std::wstring WithStars(const CUIString& strKey)
{
    std::wstring s(static_cast<const wchar_t*>(strKey), static_cast<size_t>(strKey.GetLength()));
    // "li" becomes "*li*", but "?li" becomes "?li*" and "li?" becomes "*li?": a wildcard typed at
    // an end fixes that end. A lone "?" stays as it is and matches texts of one unit. An empty key
    // stays empty, for the callers to replace with "*".
    if (!s.empty() && s[0] != L'*' && s[0] != L'?')
        s.insert(s.begin(), L'*');
    if (s.size() > 1 && s.back() != L'*' && s.back() != L'?')
        s.push_back(L'*');
    return s;
}

}  // namespace

CPinyinMatcher* CPinyinMatcher::s_pInstance = nullptr;
// Static, so that it goes on counting when the instance is destroyed and created again; forms a
// caller kept from the earlier instance are then seen to be stale.
uint32_t CPinyinMatcher::s_dwTableGeneration = 0;

CPinyinMatcher* CPinyinMatcher::Instance()
{
    // The first call also reads the table file. If the allocation fails the result is nullptr, and
    // the next call tries again.
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CPinyinMatcher();
    return s_pInstance;
}

void CPinyinMatcher::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CPinyinMatcher::CPinyinMatcher()
{
    // The load may fail without harm to the other forms: characters beyond ASCII then have no
    // initials, while the text and the full pinyin still match.
    ++s_dwTableGeneration;
    LoadPinyinTable();
}

void CPinyinMatcher::ClearTable()
{
    // With m_nTableChars at 0, LoadPinyinTable reads the file again instead of returning early.
    // m_vecSyllables stays, since it does not depend on the loaded table.
    m_vecLetters.clear();
    m_nTableChars = 0;
    ++s_dwTableGeneration;
    ForgetNames();
}

void CPinyinMatcher::ForgetNames()
{
    // These go together: slots hold indexes into m_vecNames, and names hold offsets into the
    // texts, units and bytes. Clearing one alone would leave the others pointing at wrong data.
    m_vecSlots.clear();
    m_vecNames.clear();
    m_nNextName = 0;
    m_vecTexts.clear();
    m_vecUnits.clear();
    m_vecFull.clear();
}

CUIString CPinyinMatcher::BuildPattern(const CUIString& strKey)
{
    // The passes must keep this order: the wildcards and the frame bring in '.', '^' and '$',
    // which the escaping would spoil if it came later.
    const std::wstring starred = WithStars(strKey);
    std::wstring escaped;
    for (wchar_t c : starred)
    {
        // wcschr also finds the terminating null of its list, so a null character is excluded by
        // the second test.
        if (wcschr(L"\\^$+{}|()[].", c) && c)
            escaped.push_back(L'\\');
        escaped.push_back(c);
    }
    if (escaped.empty())
        escaped = L"*";
    std::wstring wild = L"^";
    for (wchar_t c : escaped)
        if (c == L'*')
            wild += L".*";
        else if (c == L'?')
            wild += L".";
        else
            wild.push_back(c);
    wild += L"$";
    std::wstring out;
    for (wchar_t c : wild)
    {
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'))
        {
            // A letter matches itself or a marked group that holds it, so 'c' also matches a
            // character with the initials c and z.
            const wchar_t group[] = {L'(', c, L'|', kGroupMark, L'.', L'*', c, L'.', L'*', kGroupMark, L')', 0};
            out += group;
        }
        else
            out.push_back(c);
    }
    return CUIString(out.c_str(), static_cast<int>(out.size()));
}

// The returned reference is to m_tLastKey and is overwritten by the next call with another key.
// The key's other members are set here too, so callers read them only after this call.
const CPinyinMatcher::TKey& CPinyinMatcher::CompiledKey(const CUIString& strKey)
{
    const wchar_t* pKey = strKey;
    const size_t nKey = static_cast<size_t>(strKey.GetLength());
    // Called once a name with the same key: compared in place, not copied.
    if (m_bKeyCompiled && m_strLastKey.size() == nKey && SameUnits(m_strLastKey.data(), pKey, nKey))
        return m_tLastKey;
    // Worked out before the old key is overwritten. "li" followed by "lin" narrows "*li*" to
    // "*lin*"; "li?" followed by "li?a" does not, since "*li?" fixes the end of the text and may
    // have missed names that the longer key matches.
    const bool bNarrows = m_bKeyCompiled && !m_tLastKey.empty() && m_tLastKey.back() == kKeyStar &&
                          m_strLastKey.size() < nKey && SameUnits(m_strLastKey.data(), pKey, m_strLastKey.size());
    // The number has wrapped round. 0 is kept for "no miss", and old marks could look current
    // beside the small new numbers, so they are wiped.
    if (++m_nKeyId == 0)
    {
        for (TName& name : m_vecNames)
            name.nMissKey = 0;
        m_nKeyId = 1;
        m_nMissValidFrom = 1;
    }
    // If "l" is key 2 and "li" key 3, the start stays at 2 and a name missed by "l" is skipped for
    // "li". A following "wa" is key 4 and moves the start to 4, which voids both.
    if (!bNarrows)
        m_nMissValidFrom = m_nKeyId;
    m_strLastKey.assign(pKey, nKey);
    m_bKeyCompiled = true;
    m_bKeyBeyondAscii = false;
    m_tLastKey.clear();
    std::wstring starred = WithStars(strKey);
    // An empty key becomes one star and matches any text that is not empty.
    if (starred.empty())
        starred = L"*";
    for (wchar_t c : starred)
    {
        if (c == L'*')
        {
            // Neighbouring stars mean the same as one; merging them also lets the plain-text test
            // below see a simple key.
            if (m_tLastKey.empty() || m_tLastKey.back() != kKeyStar)
                m_tLastKey.push_back(kKeyStar);
        }
        else if (c == L'?')
            m_tLastKey.push_back(kKeyAny);
        else if (c == 0 || c == kKeyAny)
            m_tLastKey.push_back(0xFFFF);  // matches no unit: text units are never U+FFFF here
        else
            m_tLastKey.push_back(Lower(c));
        if (m_tLastKey.back() >= 128)
            m_bKeyBeyondAscii = true;
    }
    // "li" sets bits 11 and 8. Digits, signs and wildcards add nothing, so the mask can reject a
    // form but not prove a match.
    m_dwKeyLetters = 0;
    for (wchar_t k : m_tLastKey)
        m_dwKeyLetters |= k < 128 ? LetterBit(k) : 0;
    // Most keys are plain text looked for anywhere: the full pinyin is then
    // searched for those letters without the wildcard walk.
    m_strKeyBytes.clear();
    const bool bContains = m_tLastKey.size() >= 3 && m_tLastKey.front() == kKeyStar && m_tLastKey.back() == kKeyStar;
    // "*li*" leaves "li" here, while "*l?i*" meets a wildcard and leaves the string empty, which
    // tells IsMatch to take the wildcard walk.
    for (size_t i = 1; bContains && i + 1 < m_tLastKey.size(); ++i)
    {
        const wchar_t k = m_tLastKey[i];
        if (k == kKeyStar || k == kKeyAny || k >= 128)
        {
            m_strKeyBytes.clear();
            break;
        }
        m_strKeyBytes.push_back(static_cast<char>(k));
    }
    return m_tLastKey;
}

const char* CPinyinMatcher::SyllableOf(wchar_t ch)
{
    // The address of this variable marks a character not yet asked for. It has to differ from
    // nullptr, which is the remembered answer for a character without a code.
    static const char s_chUnknown = 0;
    if (m_vecSyllables.empty())
        m_vecSyllables.assign(kCharCount, &s_chUnknown);
    const char*& pszSyllable = m_vecSyllables[ch];
    if (pszSyllable == &s_chUnknown)
    {
        char ach[4] = {0};
        const int n = WideCharToMultiByte(936, 0, &ch, 1, ach, sizeof(ach), nullptr, nullptr);
        const unsigned char b0 = static_cast<unsigned char>(ach[0]), b1 = static_cast<unsigned char>(ach[1]);
        // The bytes B0 A1 give (0xB0 - 0xA0) * 100 + (0xA1 - 0xA0) = 1601. A pair with a byte
        // below A1 lies outside GB 2312, though code page 936 has it.
        pszSyllable = n == 2 && b0 >= 0xA1 && b1 >= 0xA1 ? PinyinOfCode((b0 - 0xA0) * 100 + (b1 - 0xA0)) : nullptr;
    }
    return pszSyllable;
}

// GetFullPinyin's result, lower case, without converting the whole text each
// time: characters of one byte or of a GB 2312 code are worked out from the
// per-character codes, anything else goes the long way.
void CPinyinMatcher::AppendFullPinyin(const wchar_t* p, size_t n, std::vector<TUnit>& out)
{
    // out already holds the name's initials, so giving up must cut back to this point and not
    // clear the vector.
    const size_t nFirst = out.size();
    size_t nBytes = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const wchar_t c = p[i];
        if (c < 0x80)
        {
            ++nBytes;
            out.push_back({Lower(c), 0});
            continue;
        }
        const char* pszSyllable = SyllableOf(c);
        if (!pszSyllable)
        {
            // What was appended so far is dropped, because GetFullPinyin converts the text as a
            // whole.
            out.resize(nFirst);
            const CUIString strFull = GetFullPinyin(CUIString(p, static_cast<int>(n)));
            for (int j = 0; j < strFull.GetLength(); ++j)
                out.push_back({Lower(strFull[j]), 0});
            return;
        }
        // Counts what the conversion would write: 511 such characters take 1022 bytes and fit, 512
        // take 1024 and get no full pinyin.
        nBytes += 2;
        for (const char* s = pszSyllable; *s; ++s)
            out.push_back({Lower(static_cast<wchar_t>(*s)), 0});
    }
    // Too long for the conversion buffer: no full pinyin, as GetFullPinyin.
    if (nBytes > static_cast<size_t>(kAnsiBufferBytes - 1))
        out.resize(nFirst);
}

size_t CPinyinMatcher::AppendNameForms(const wchar_t* p, size_t nText, std::vector<TUnit>& out)
{
    const size_t nFirst = out.size();
    // Only the initials are cut here; AppendFullPinyin below gets the whole text and applies its
    // own limit.
    const size_t n = std::min(nText, kMaxTextChars);
    for (size_t i = 0; i < n; ++i)
    {
        const wchar_t c = p[i];
        if (c <= 127)
        {
            out.push_back({Lower(c), 0});
            continue;
        }
        const uint32_t dwBits = m_vecLetters.empty() ? 0 : m_vecLetters[c];
        // A character without initials leaves no unit, so the initials on either side of it become
        // neighbours and a key can match across it.
        if (dwBits == 0)
            continue;
        // True when exactly one bit is set: 0x800 & 0x7FF is 0, and its 11 trailing zeros give
        // 'l'. Several bits stay together in one unit with ch 0.
        if ((dwBits & (dwBits - 1)) == 0)
            out.push_back({static_cast<wchar_t>(L'a' + __builtin_ctz(dwBits)), 0});
        else
            out.push_back({0, dwBits});
    }
    // Taken before the full pinyin is appended; callers use the count to find where that begins.
    const size_t nInitials = out.size() - nFirst;
    AppendFullPinyin(p, nText, out);
    return nInitials;
}

namespace {

uint32_t HashOf(const wchar_t* p, size_t n)
{
    uint32_t dwHash = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        dwHash = (dwHash ^ p[i]) * 16777619u;
    return dwHash;
}

uint32_t LettersOf(const CPinyinMatcher::TUnit* p, size_t n)
{
    uint32_t dw = 0;
    for (size_t i = 0; i < n; ++i)
        dw |= p[i].dwLetters | (p[i].ch < 128 ? LetterBit(p[i].ch) : 0);
    return dw;
}

}  // namespace

// Returns an index and not a pointer, since adding a name can move the vector. An index holds
// until ForgetNames, which this call may itself run.
size_t CPinyinMatcher::NameOf(const wchar_t* p, size_t nText)
{
    // Equal hashes do not prove equal names, so the text is compared as well. Case counts: "Li"
    // and "li" are separate entries.
    auto fnSame = [this, p, nText](const TName& name) {
        return name.nTextLen == nText && SameUnits(m_vecTexts.data() + name.nText, p, nText);
    };
    if (m_nNextName < m_vecNames.size() && fnSame(m_vecNames[m_nNextName]))
        return m_nNextName++;
    const uint32_t dwHash = HashOf(p, nText);
    if (!m_vecSlots.empty())
    {
        // The size starts at 1024 and only doubles, so it is a power of two and the mask replaces
        // a division. The probe ends because at least half the slots are free.
        const size_t nMask = m_vecSlots.size() - 1;
        for (size_t i = dwHash & nMask; m_vecSlots[i].nName != UINT32_MAX; i = (i + 1) & nMask)
        {
            const TSlot& slot = m_vecSlots[i];
            if (slot.dwHash == dwHash && fnSame(m_vecNames[slot.nName]))
            {
                m_nNextName = slot.nName + 1;
                return slot.nName;
            }
        }
    }
    // Done before anything is added, so that the new name's offsets start in the emptied vectors.
    // The emptied slot table is then set up again just below. The text bound keeps offsets within
    // 32 bits.
    if (m_vecNames.size() >= kMaxCachedNames || m_vecUnits.size() >= kMaxCachedUnits ||
        m_vecFull.size() >= kMaxCachedUnits ||
        m_vecTexts.size() + nText >= UINT32_MAX)
        ForgetNames();
    // The 512th name still fits 1024 slots; the 513th gives 2 * 513 = 1026 and doubles them to
    // 2048.
    if (2 * (m_vecNames.size() + 1) > m_vecSlots.size())
    {
        m_vecSlots.assign(std::max<size_t>(1024, 2 * m_vecSlots.size()), TSlot{0, UINT32_MAX});
        const size_t nMask = m_vecSlots.size() - 1;
        for (size_t n = 0; n < m_vecNames.size(); ++n)
        {
            const TName& name = m_vecNames[n];
            // assign has wiped the old slots with their hashes, so each hash is worked out again
            // from the stored text.
            const uint32_t h = HashOf(m_vecTexts.data() + name.nText, name.nTextLen);
            size_t i = h & nMask;
            while (m_vecSlots[i].nName != UINT32_MAX)
                i = (i + 1) & nMask;
            m_vecSlots[i] = TSlot{h, static_cast<uint32_t>(n)};
        }
    }
    TNameForms forms = {};
    forms.nInitials = static_cast<uint32_t>(m_vecUnits.size());
    forms.nInitialsLen = static_cast<uint32_t>(AppendNameForms(p, nText, m_vecUnits));
    // Both forms are first written to the end of m_vecUnits; from this index on lies the full
    // pinyin, which moves to m_vecFull and is then cut off. The letter masks must be taken before
    // that cut.
    const size_t nFullUnits = forms.nInitials + forms.nInitialsLen;
    forms.nFull = static_cast<uint32_t>(m_vecFull.size());
    forms.nFullLen = static_cast<uint32_t>(m_vecUnits.size() - nFullUnits);
    forms.dwInitialLetters = LettersOf(m_vecUnits.data() + forms.nInitials, forms.nInitialsLen);
    forms.dwFullLetters = LettersOf(m_vecUnits.data() + nFullUnits, forms.nFullLen);
    // The full pinyin is ASCII alone: kept as bytes, the names a search walks
    // take an eighth of the memory and stay in the cache.
    for (size_t i = nFullUnits; i < m_vecUnits.size(); ++i)
        m_vecFull.push_back(static_cast<unsigned char>(m_vecUnits[i].ch));
    m_vecUnits.resize(nFullUnits);
    for (size_t i = 0; i < nText; ++i)
        forms.dwTextLetters |= p[i] < 128 ? LetterBit(p[i]) : 0;
    // Probed afresh: the table may have been emptied or enlarged since the lookup above, so
    // neither its mask nor its free slot still holds.
    const size_t nMask = m_vecSlots.size() - 1;
    size_t i = dwHash & nMask;
    while (m_vecSlots[i].nName != UINT32_MAX)
        i = (i + 1) & nMask;
    m_vecSlots[i] = TSlot{dwHash, static_cast<uint32_t>(m_vecNames.size())};
    // The text's offset is the size of m_vecTexts before the text is appended, so this line must
    // come before the insert. The final 0 says no key has missed the name yet.
    m_vecNames.push_back(TName{static_cast<uint32_t>(m_vecTexts.size()), static_cast<uint32_t>(nText), forms, 0});
    m_vecTexts.insert(m_vecTexts.end(), p, p + nText);
    m_nNextName = m_vecNames.size();
    return m_vecNames.size() - 1;
}

namespace {

bool MatchFullBytes(const CPinyinMatcher::TKey& key, const unsigned char* p, size_t n)
{
    // Plain equality will do, since the stored bytes and the compiled key are both lower case.
    return MatchWild(key, n, [p](size_t t, wchar_t k) { return p[t] == k; });
}

// strKey must not be empty, as its first byte is read at once; IsMatch sees to that.
bool ContainsBytes(const unsigned char* p, size_t n, const std::string& strKey)
{
    const size_t m = strKey.size();
    const unsigned char c0 = static_cast<unsigned char>(strKey[0]);
    // Written as a sum because n - m would wrap round for a key longer than the text: with n = 2
    // and m = 3 the loop does not run.
    for (size_t t = 0; t + m <= n; ++t)
    {
        if (p[t] != c0)
            continue;
        size_t i = 1;
        while (i < m && p[t + i] == static_cast<unsigned char>(strKey[i]))
            ++i;
        if (i == m)
            return true;
    }
    return false;
}

bool MatchText(const CPinyinMatcher::TKey& key, const wchar_t* p, size_t n)
{
    return MatchWild(key, n, [p](size_t t, wchar_t k) {
        // towlower is a call into the runtime: only a key letter beyond ASCII needs it.
        const wchar_t c = p[t];
        return c == k || (c < 128 ? Lower(c) == k : k >= 128 && Lower(c) == k);
    });
}

}  // namespace

bool CPinyinMatcher::IsTextMatch(const wchar_t* p, size_t n, const CUIString& strKey)
{
    // An empty text matches nothing, not even "*".
    return n != 0 && MatchText(CompiledKey(strKey), p, n);
}

bool CPinyinMatcher::IsMatch(const CUIString& strText, const CUIString& strKey)
{
    const wchar_t* p = strText;
    const size_t nText = static_cast<size_t>(strText.GetLength());
    if (nText == 0)
        return false;
    const TKey& key = CompiledKey(strKey);
    // Initials and full pinyin are ASCII letters alone: a key letter beyond
    // them matches neither, and the name's forms need not be looked up. Nor
    // those of an ASCII text (a jid, a mail, a number): both forms are the
    // text itself, and kept they would push the names out of the cache.
    bool bAscii = true;
    for (size_t i = 0; i < nText && bAscii; ++i)
        bAscii = p[i] < 128;
    if (bAscii || m_bKeyBeyondAscii)
        return MatchText(key, p, nText);
    const size_t nName = NameOf(p, nText);
    // This reference is good to the end of the method, since nothing below adds names.
    TName& name = m_vecNames[nName];
    // A new name has 0 here and m_nMissValidFrom is at least 1, so it is not skipped by mistake.
    if (name.nMissKey >= m_nMissValidFrom)
        return false;
    const TNameForms& forms = name.forms;
    const uint32_t dwNeeded = m_dwKeyLetters;
    const TUnit* pUnits = m_vecUnits.data();
    // Each mask test asks whether the key needs a letter the form lacks: a key "lx" skips a form
    // without an x before any walk. The byte search can replace the wildcard walk because
    // m_strKeyBytes is filled only when a star stands at both ends.
    const bool bMatch =
        ((dwNeeded & ~forms.dwTextLetters) == 0 && MatchText(key, p, nText)) ||
        (forms.nInitialsLen && (dwNeeded & ~forms.dwInitialLetters) == 0 &&
         MatchUnits(key, pUnits + forms.nInitials, forms.nInitialsLen)) ||
        (forms.nFullLen && (dwNeeded & ~forms.dwFullLetters) == 0 &&
         (m_strKeyBytes.empty() ? MatchFullBytes(key, m_vecFull.data() + forms.nFull, forms.nFullLen)
                                : ContainsBytes(m_vecFull.data() + forms.nFull, forms.nFullLen, m_strKeyBytes)));
    // Only misses are kept: a longer key can still lose a name that matched, so a match has to be
    // tested again.
    if (!bMatch)
        name.nMissKey = m_nKeyId;
    return bMatch;
}

namespace {

bool MatchFull(const CPinyinMatcher::TKey& key, const CPinyinMatcher::TUnit* pFull, size_t nFull)
{
    return MatchUnits(key, pFull, nFull);
}

bool MatchFull(const CPinyinMatcher::TKey& key, const unsigned char* pFull, size_t nFull)
{
    return MatchFullBytes(key, pFull, nFull);
}

template <class TFull>
bool MatchForms(const CPinyinMatcher::TKey& key, const CPinyinMatcher::TUnit* pInitials, size_t nInitials,
                const TFull* pFull, size_t nFull)
{
    // An empty form is passed over, since a key of a single star would match it.
    if (nInitials && MatchUnits(key, pInitials, nInitials))
        return true;
    return nFull && MatchFull(key, pFull, nFull);
}

}  // namespace

bool CPinyinMatcher::IsFormsMatch(const TUnit* pInitials, size_t nInitials, const TUnit* pFull, size_t nFull,
                                  const CUIString& strKey)
{
    // Must come before m_bKeyBeyondAscii is read, as it sets it. Unlike IsMatch, this uses neither
    // letter masks nor miss marks, so the caller's forms are walked on each call.
    const TKey& key = CompiledKey(strKey);
    return !m_bKeyBeyondAscii && MatchForms(key, pInitials, nInitials, pFull, nFull);
}

bool CPinyinMatcher::IsFormsMatch(const TUnit* pInitials, size_t nInitials, const unsigned char* pFull, size_t nFull,
                                  const CUIString& strKey)
{
    // The bytes must be lower case, as AppendNameForms gives them: they are compared without
    // folding.
    const TKey& key = CompiledKey(strKey);
    return !m_bKeyBeyondAscii && MatchForms(key, pInitials, nInitials, pFull, nFull);
}

CUIString CPinyinMatcher::GetPinyinInitials(const CUIString& strText) const
{
    // Gives the text form that goes with BuildPattern. ASCII keeps its case here, where
    // AppendNameForms lowers it.
    std::wstring out;
    const size_t n = std::min(static_cast<size_t>(strText.GetLength()), kMaxTextChars);
    for (size_t i = 0; i < n; ++i)
    {
        const wchar_t c = strText[static_cast<int>(i)];
        if (c <= 127)
        {
            out.push_back(c);
            continue;
        }
        const std::vector<wchar_t> letters = GetInitialsOfChar(c);
        if (letters.size() == 1)
            out.push_back(letters[0]);
        else if (letters.size() > 1)
        {
            out.push_back(kGroupMark);
            for (size_t j = 0; j < letters.size(); ++j)
            {
                // Separators go between letters only: initials c and z come out as U+0007, c,
                // U+0008, z, U+0007.
                if (j)
                    out.push_back(kGroupSeparator);
                out.push_back(letters[j]);
            }
            out.push_back(kGroupMark);
        }
    }
    return CUIString(out.c_str(), static_cast<int>(out.size()));
}

std::vector<wchar_t> CPinyinMatcher::GetInitialsOfChar(wchar_t ch) const
{
    std::vector<wchar_t> out;
    const uint32_t dwBits = m_vecLetters.empty() ? 0 : m_vecLetters[ch];
    for (int i = 0; i < 26; ++i)
        if (dwBits & (1u << i))
            out.push_back(static_cast<wchar_t>(L'a' + i));
    return out;
}

CUIString CPinyinMatcher::GetFullPinyin(const CUIString& strText)
{
    // The codes are GB 2312's, whatever the machine's own code page.
    char achBuf[kAnsiBufferBytes];
    const int nLen = strText.GetLength();
    // WideCharToMultiByte treats a length of 0 as an error, so the empty text is answered here.
    if (nLen == 0)
        return CUIString();
    // With an explicit length no terminator is written, so the loop below goes by nBytes. A text
    // that does not fit gives 0 and thus an empty result, not a shortened one.
    const int nBytes = WideCharToMultiByte(936, 0, strText, nLen, achBuf, kAnsiBufferBytes - 1, nullptr, nullptr);
    if (nBytes <= 0)
        return CUIString();
    std::wstring out;
    for (int i = 0; i < nBytes; ++i)
    {
        const unsigned char b = static_cast<unsigned char>(achBuf[i]);
        if (b < 0x80)
        {
            out.push_back(static_cast<wchar_t>(b));
            continue;
        }
        if (i + 1 < nBytes && b >= 0xA1 && static_cast<unsigned char>(achBuf[i + 1]) >= 0xA1)
        {
            const int nCode = (b - 0xA0) * 100 + (static_cast<unsigned char>(achBuf[i + 1]) - 0xA0);
            for (const char* p = PinyinOfCode(nCode); *p; ++p)
                out.push_back(static_cast<wchar_t>(*p));
            // The pair's second byte has been used and must not be read as a character of its own.
            ++i;
        }
    }
    return CUIString(out.c_str(), static_cast<int>(out.size()));
}

const char* CPinyinMatcher::PinyinOfCode(int nCode)
{
    // The last two digits are the cell within a row, which runs from 1 to 94.
    if (nCode % 100 < 1 || nCode % 100 > 94)
        return "?";
    // Searched first because its range overlaps the runs from 3432 to 5589, where a single entry
    // must win. Codes above 5589 are found here or not at all.
    if (nCode >= 3432 && nCode <= 8794)
    {
        const TPinyinCode* pEnd = s_atExplicitCodes + sizeof(s_atExplicitCodes) / sizeof(s_atExplicitCodes[0]);
        const TPinyinCode* p = std::lower_bound(s_atExplicitCodes, pEnd, nCode,
                                                [](const TPinyinCode& e, int c) { return e.nCode < c; });
        if (p != pEnd && p->nCode == nCode)
            return p->pszSyllable;
    }
    if (nCode >= 1601 && nCode <= 5589)
    {
        const TPinyinRun* pEnd = s_atLevel1Runs + sizeof(s_atLevel1Runs) / sizeof(s_atLevel1Runs[0]);
        // Finds the first run that starts after the code, so the one before it holds the code. If
        // runs started at 1601 and 1610, code 1605 would stop at the second and step back to the
        // first.
        const TPinyinRun* p = std::upper_bound(s_atLevel1Runs, pEnd, nCode,
                                               [](int c, const TPinyinRun& e) { return c < e.nFirst; });
        if (p != s_atLevel1Runs)
            return (p - 1)->pszSyllable;
    }
    return "?";
}

bool CPinyinMatcher::UnscrambleFile(const wchar_t* pszSource, const wchar_t* pszTarget)
{
    HANDLE hSource = CreateFileW(pszSource, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hSource == INVALID_HANDLE_VALUE)
        return false;
    HANDLE hTarget = CreateFileW(pszTarget, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hTarget == INVALID_HANDLE_VALUE)
    {
        CloseHandle(hSource);
        return false;
    }
    LARGE_INTEGER size = {};
    GetFileSizeEx(hSource, &size);
    unsigned long long qwRead = 0;
    BYTE buf[1024];
    for (;;)
    {
        DWORD dwRead = 0, dwWritten = 0;
        if (!ReadFile(hSource, buf, sizeof(buf), &dwRead, nullptr) || dwRead == 0)
            break;
        qwRead += dwRead;
        // XOR with a fixed byte undoes itself, so the same pass scrambles a plain file too.
        for (DWORD i = 0; i < dwRead; ++i)
            buf[i] = ScrambleByte(buf[i]);
        if (!WriteFile(hTarget, buf, dwRead, &dwWritten, nullptr) || dwWritten < dwRead)
            break;
    }
    CloseHandle(hSource);
    CloseHandle(hTarget);
    return qwRead == static_cast<unsigned long long>(size.QuadPart);
}

// Adds to whatever table is loaded and does not clear it first. Each line holds a letter, a space
// and then the characters that have this letter as an initial.
bool CPinyinMatcher::LoadPlainTable(const wchar_t* pszPath)
{
    HANDLE h = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BYTE mark[2] = {};
    DWORD dwRead = 0;
    if (!ReadFile(h, mark, 2, &dwRead, nullptr) || dwRead != 2 || mark[0] != 0xFF || mark[1] != 0xFE)
    {
        CloseHandle(h);
        return false;
    }
    // The letter only moves forward: a line that starts with an earlier letter, or with something
    // beyond 'z', counts for the letter before it.
    wchar_t chLetter = L'a';
    // Both flags live outside the read loop, so a line may run across two blocks.
    bool bLineStart = true, bAfterSpace = false;
    BYTE buf[2000];
    size_t nCarry = 0;
    for (;;)
    {
        if (!ReadFile(h, buf + nCarry, static_cast<DWORD>(sizeof(buf) - nCarry), &dwRead, nullptr) || dwRead == 0)
            break;
        const size_t nBytes = nCarry + dwRead;
        const size_t nUnits = nBytes / 2;
        for (size_t i = 0; i < nUnits; ++i)
        {
            const wchar_t c = static_cast<wchar_t>(buf[2 * i] | (buf[2 * i + 1] << 8));
            if (c == 13 || c == 10)
            {
                bLineStart = true;
                bAfterSpace = false;
            }
            else if (c == 32)
                bAfterSpace = true;
            else if (bLineStart)
            {
                // The first character of a line is used up here even if it is no valid letter, so
                // it does not enter the table.
                bLineStart = false;
                if (c >= chLetter && c <= L'z')
                    chLetter = c;
            }
            else if (bAfterSpace)
            {
                // Allocated with the first character, so an empty vector means no table, which is
                // what the lookups test.
                if (m_vecLetters.empty())
                    m_vecLetters.assign(kCharCount, 0);
                // Tested before the bit is added, so a character listed under several letters is
                // counted once.
                if (m_vecLetters[c] == 0)
                    ++m_nTableChars;
                // Added and not assigned: a character on the c line and the z line ends with both
                // bits.
                m_vecLetters[c] |= LetterBit(chLetter);
            }
        }
        // A unit split between two blocks is read with the next one.
        nCarry = nBytes % 2;
        // After 7 bytes, three units are read and the seventh byte moves to the front, where the
        // next read continues behind it.
        if (nCarry)
            buf[0] = buf[nBytes - 1];
    }
    CloseHandle(h);
    // Initials worked out from the earlier table are now wrong, both in this cache and with
    // callers that compare the generation.
    ++s_dwTableGeneration;
    ForgetNames();
    return true;
}

bool CPinyinMatcher::LoadPinyinTable()
{
    if (m_nTableChars)
        return true;
    const CUIString strTable = GetModuleFullPath() + L"pytable.txt";
    if (GetFileAttributesW(strTable) == INVALID_FILE_ATTRIBUTES)
        return false;
    wchar_t achTempDir[MAX_PATH + 1] = {0};
    wchar_t achTemp[MAX_PATH + 1] = {0};
    // With 0 as its number GetTempFileNameW creates the file itself, so it has to be deleted
    // whether or not the load succeeds.
    if (!GetTempPathW(MAX_PATH, achTempDir) || !GetTempFileNameW(achTempDir, L"", 0, achTemp))
        return false;
    bool bLoaded = false;
    if (UnscrambleFile(strTable, achTemp))
        bLoaded = LoadPlainTable(achTemp);
    // The plain copy goes at once: left behind, each start would use up
    // one of the folder's 65,535 unique names.
    DeleteFileW(achTemp);
    // Leaves the count at 0, so a later call tries the file again.
    if (!bLoaded)
        ClearTable();
    return bLoaded;
}
