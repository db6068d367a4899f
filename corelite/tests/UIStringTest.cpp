/*
 * Checks a reference-counted wide string whose characters sit directly behind a header holding the
 * count, the length and the capacity. Copies share one buffer until one of them is written, and
 * the tests watch this by comparing character pointers and reading the header. A count of -1 marks
 * a buffer outside the counting: the static empty text, or one locked by LockBuffer. Further tests
 * cover clamping of positions, capacity after each kind of edit, conversion through the ANSI code
 * page, formatting and copying on two threads.
 */
#include "UIString.h"

#include "TestPrint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// A string converts to a pointer to its first character, so stepping back by one CUIStringData
// reaches the header. The pointer is good only until the string is changed or destroyed.
const CUIStringData* Header(const CUIString& s)
{
    return reinterpret_cast<const CUIStringData*>(static_cast<const wchar_t*>(s)) - 1;
}

// Reaches the protected conversion helpers.
struct StringProbe : CUIString
{
    using CUIString::_ANSIToUnicode;
    using CUIString::_UnicodeToANSI;
};

// An empty string points at the shared empty text, so its address serves as the reference for "no
// buffer of its own". The object is static so that it still exists after the return.
const wchar_t* EmptyChars()
{
    static CUIString empty;
    return empty;
}

} // namespace

TEST(UIString, EmptyStringsShareOneStaticRepresentation)
{
    CUIString def;
    CUIString fromNull(static_cast<const wchar_t*>(nullptr));
    // Windows keeps the first 64 KB of the address space unmapped, so a pointer such as 0x1234
    // cannot be read as text. The constructor has to give an empty string without following it.
    CUIString fromLowPointer(reinterpret_cast<const wchar_t*>(0x1234));
    CUIString fromEmpty(L"");
    CUIString released(L"text");
    released.Empty();
    CUIString narrowNull(static_cast<const char*>(nullptr));
    CUIString repeatNone(L'x', 0);

    for (const CUIString* s : {&def, &fromNull, &fromLowPointer, &fromEmpty, &released, &narrowNull, &repeatNone}) {
        EXPECT_EQ(static_cast<const wchar_t*>(*s), EmptyChars());
        EXPECT_EQ(Header(*s)->nRefs, -1);
        EXPECT_EQ(Header(*s)->nDataLength, 0);
        EXPECT_EQ(Header(*s)->nAllocLength, 0);
        EXPECT_STREQ(static_cast<const wchar_t*>(*s), L"");
    }
}

TEST(UIString, CopiesShareUntilOneIsWritten)
{
    CUIString a(L"hello");
    CUIString b;
    b = a;
    EXPECT_EQ(static_cast<const wchar_t*>(a), static_cast<const wchar_t*>(b));
    EXPECT_EQ(Header(a)->nRefs, 2);

    // Writing to b first gives it a buffer of its own, so a keeps its text and both counts fall to
    // 1.
    b.MakeUpper();
    EXPECT_STREQ(a, L"hello");
    EXPECT_STREQ(b, L"HELLO");
    EXPECT_EQ(Header(a)->nRefs, 1);
    EXPECT_EQ(Header(b)->nRefs, 1);
    EXPECT_EQ(b.GetAllocLength(), 5);   // the private copy is sized exactly
}

TEST(UIString, LockedBufferIsCopiedInsteadOfShared)
{
    CUIString locked(L"abc");
    // The caller holds a raw pointer into a locked buffer. Sharing it would let writes through
    // that pointer show up in other strings, so copies and assignments duplicate the text until
    // UnlockBuffer sets the count back to 1.
    wchar_t* p = locked.LockBuffer();
    EXPECT_EQ(Header(locked)->nRefs, -1);

    CUIString copy(locked);
    CUIString assigned;
    assigned = locked;
    EXPECT_NE(static_cast<const wchar_t*>(copy), p);
    EXPECT_NE(static_cast<const wchar_t*>(assigned), p);
    EXPECT_EQ(Header(copy)->nRefs, 1);
    EXPECT_EQ(Header(locked)->nRefs, -1);

    // Assigning into a locked string keeps its buffer.
    locked = CUIString(L"xy");
    EXPECT_EQ(static_cast<const wchar_t*>(locked), p);
    EXPECT_STREQ(locked, L"xy");

    locked.UnlockBuffer();
    EXPECT_EQ(Header(locked)->nRefs, 1);
    CUIString shared(locked);
    EXPECT_EQ(static_cast<const wchar_t*>(shared), p);
}

TEST(UIString, AppendingToItselfDoublesTheText)
{
    // With capacity 2 the append needs a new buffer of 4, and the source is the very text being
    // replaced. The old buffer must stay alive until its characters have been copied.
    CUIString exact(L"ab");
    exact += exact;
    EXPECT_STREQ(exact, L"abab");
    EXPECT_EQ(exact.GetAllocLength(), 4);

    CUIString spare(L"ab");
    // GetBuffer raises the capacity to 10 and ReleaseBuffer measures the length again up to the
    // terminator, which gives 2. The doubled text of 4 then fits without moving.
    spare.GetBuffer(10);
    spare.ReleaseBuffer();
    const wchar_t* before = spare;
    spare += spare;
    EXPECT_STREQ(spare, L"abab");
    EXPECT_EQ(static_cast<const wchar_t*>(spare), before);   // appended in place

    CUIString shared(L"ab");
    CUIString other(shared);
    // The append must leave the shared buffer untouched, because other still reads it.
    shared += L"c";
    EXPECT_STREQ(other, L"ab");
    EXPECT_STREQ(shared, L"abc");
}

TEST(UIString, ExtractionClampsPositions)
{
    const CUIString s(L"abcdef");
    // A negative start counts as 0, a start at or past the end gives empty text, and a count too
    // large is cut to what remains. Mid(2, 1000) on six characters therefore returns the last
    // four.
    struct Case { CUIString got; const wchar_t* want; } cases[] = {
        {s.Mid(-5, 3), L"abc"}, {s.Mid(2, 1000), L"cdef"}, {s.Mid(7), L""}, {s.Mid(6), L""},
        {s.Mid(1, -2), L""}, {s.Left(-1), L""}, {s.Left(2), L"ab"}, {s.Right(2), L"ef"},
        {s.SpanIncluding(L"bca"), L"abc"}, {s.SpanExcluding(L"dx"), L"abc"},
        {s.SpanIncluding(nullptr), L""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.got, c.want);

    // When the result would be the whole text, the source buffer is shared instead of copied. A
    // true part gets its own buffer of exactly its length, as Mid(1, 2) shows.
    EXPECT_EQ(static_cast<const wchar_t*>(s.Right(10)), static_cast<const wchar_t*>(s));
    EXPECT_EQ(static_cast<const wchar_t*>(s.Left(6)), static_cast<const wchar_t*>(s));
    EXPECT_EQ(static_cast<const wchar_t*>(s.Mid(0)), static_cast<const wchar_t*>(s));
    EXPECT_EQ(s.Mid(1, 2).GetAllocLength(), 2);
}

TEST(UIString, InsertAndDeleteReturnTheDocumentedLengths)
{
    CUIString d(L"abcdef");
    EXPECT_EQ(d.Delete(2, 100), 6);   // the length before the deletion
    EXPECT_STREQ(d, L"ab");
    // A negative index counts as 0, so this removes the "a". An index past the end, as in the next
    // call, removes nothing and still returns the length.
    EXPECT_EQ(d.Delete(-4, 1), 2);
    EXPECT_STREQ(d, L"b");
    EXPECT_EQ(d.Delete(5, 1), 1);
    EXPECT_STREQ(d, L"b");

    CUIString i(L"abcdef");
    // Insert returns the new length, while Delete returns the old one. Positions are clamped to
    // the text, so -3 puts the new characters in front and 99 puts them at the end.
    EXPECT_EQ(i.Insert(-3, L"x"), 7);
    EXPECT_STREQ(i, L"xabcdef");
    EXPECT_EQ(i.Insert(99, L"yz"), 9);
    EXPECT_STREQ(i, L"xabcdefyz");
    EXPECT_EQ(i.GetAllocLength(), 9);
    EXPECT_EQ(i.Insert(3, static_cast<const wchar_t*>(nullptr)), 9);
    EXPECT_EQ(i.Insert(100, L'!'), 10);
    EXPECT_EQ(i.Insert(0, L'<'), 11);
    EXPECT_STREQ(i, L"<xabcdefyz!");

    // Inserting a string's own text into itself.
    CUIString self(L"ab");
    // The source pointer lies inside the buffer being edited, so growing or shifting that buffer
    // must not disturb the text before it is read. Putting "ab" after the first "a" gives "a" +
    // "ab" + "b".
    self.Insert(1, static_cast<const wchar_t*>(self));
    EXPECT_STREQ(self, L"aabb");
}

TEST(UIString, SearchFollowsStartRules)
{
    const CUIString s(L"abcabc");
    // A start equal to the length is still allowed: an empty search text is found there, at 6,
    // while any other search gives -1. From 7 on even the empty text is not found. A negative
    // start counts as 0.
    struct Case { int got; int want; } cases[] = {
        {s.Find(L'c'), 2}, {s.Find(L'c', 3), 5}, {s.Find(L'c', 6), -1}, {s.Find(L'z'), -1},
        {s.Find(L"bc"), 1}, {s.Find(L"bc", 2), 4}, {s.Find(L""), 0}, {s.Find(L"", 6), 6},
        {s.Find(L"c", 6), -1}, {s.Find(L"", 7), -1}, {s.Find(L"a", -3), 0},
        {s.ReverseFind(L'a'), 3}, {s.ReverseFind(L'q'), -1}, {s.FindOneOf(L"xc"), 2},
        {s.FindOneOf(L"xyz"), -1}, {CUIString().Find(L'a'), -1},
    };
    for (size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k)
        EXPECT_EQ(cases[k].got, cases[k].want) << "case " << k;
}

TEST(UIString, ReplaceAndRemoveCountOccurrences)
{
    CUIString s(L"ababx");
    EXPECT_EQ(s.Replace(L"ab", L""), 2);
    EXPECT_STREQ(s, L"x");
    EXPECT_EQ(s.GetLength(), 1);

    CUIString t(L"ababx");
    // An empty or null search text matches nothing and gives 0. Treating the empty text as a match
    // would find one at every position.
    EXPECT_EQ(t.Replace(L"", L"q"), 0);
    EXPECT_EQ(t.Replace(static_cast<const wchar_t*>(nullptr), L"q"), 0);
    EXPECT_EQ(t.Replace(L"zz", L"q"), 0);
    EXPECT_STREQ(t, L"ababx");

    CUIString shared(L"ababx");
    CUIString other(shared);
    // Replacing a character by itself is recognised as no change, so the shared buffer is not
    // copied. The next call changes the text and therefore detaches first.
    EXPECT_EQ(shared.Replace(L'a', L'a'), 0);
    EXPECT_EQ(Header(shared)->nRefs, 2);   // still shared
    EXPECT_EQ(shared.Replace(L'a', L'A'), 2);
    EXPECT_STREQ(shared, L"AbAbx");
    EXPECT_STREQ(other, L"ababx");

    CUIString grow(L"a.b.c");
    EXPECT_EQ(grow.Replace(L".", L"--"), 2);
    EXPECT_STREQ(grow, L"a--b--c");
    // Two matches each grow by one character, so 5 becomes 7 and the new buffer is sized exactly.
    // Remove further down shortens the text in place and keeps its capacity of 6.
    EXPECT_EQ(grow.GetAllocLength(), 7);

    CUIString removed(L"a-b-c-");
    EXPECT_EQ(removed.Remove(L'-'), 3);
    EXPECT_STREQ(removed, L"abc");
    EXPECT_EQ(removed.GetAllocLength(), 6);

    // Each run between embedded zeros is searched on its own and the zeros survive.
    CUIString embedded(L"ab\0ab", 5);
    EXPECT_EQ(embedded.Replace(L"ab", L"xyz"), 2);
    ASSERT_EQ(embedded.GetLength(), 7);
    // A comparison up to the terminator would stop at the embedded zero, so all seven characters
    // are compared as memory.
    EXPECT_EQ(0, memcmp(static_cast<const wchar_t*>(embedded), L"xyz\0xyz", 7 * sizeof(wchar_t)));
}

TEST(UIString, TrimKeepsCapacityAndIgnoresNullSets)
{
    CUIString s(L"  mid  ");
    // The text moves within its buffer, so the capacity stays at the original 7 although only 3
    // characters remain.
    s.Trim();
    EXPECT_STREQ(s, L"mid");
    EXPECT_EQ(s.GetAllocLength(), 7);

    CUIString n(L"xxaxx");
    CUIString shared(n);
    // A null set trims nothing and does not even detach: the count is still 2 afterwards. The
    // first call that really removes characters makes the private copy.
    n.TrimLeft(static_cast<const wchar_t*>(nullptr));
    n.TrimRight(static_cast<const wchar_t*>(nullptr));
    EXPECT_STREQ(n, L"xxaxx");
    EXPECT_EQ(Header(n)->nRefs, 2);
    n.TrimLeft(L'x');
    EXPECT_STREQ(n, L"axx");
    n.TrimRight(L"yx");
    EXPECT_STREQ(n, L"a");
    EXPECT_STREQ(shared, L"xxaxx");

    CUIString tabs(L"\t a b \r\n");
    tabs.TrimRight();
    EXPECT_STREQ(tabs, L"\t a b");
    tabs.TrimLeft();
    EXPECT_STREQ(tabs, L"a b");
}

TEST(UIString, BufferAccessSetsLengthsAndCapacity)
{
    CUIString s;
    wchar_t* p = s.GetBuffer(10);
    EXPECT_EQ(s.GetAllocLength(), 10);
    wcscpy(p, L"abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);

    s.Empty();   // a private text gives its buffer back
    EXPECT_EQ(static_cast<const wchar_t*>(s), EmptyChars());

    s.GetBuffer(10);
    s.ReleaseBuffer(0);
    s.Empty();   // length 0 with spare capacity stays as it is
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetAllocLength(), 10);
    EXPECT_NE(static_cast<const wchar_t*>(s), EmptyChars());

    CUIString t(L"abcdef");
    // The text is cut by setting the length, while the capacity of 6 remains until FreeExtra moves
    // the text to a buffer of exactly 2.
    t.GetBufferSetLength(2);
    EXPECT_STREQ(t, L"ab");
    EXPECT_EQ(t.GetAllocLength(), 6);
    t.FreeExtra();
    EXPECT_EQ(t.GetAllocLength(), 2);
    EXPECT_STREQ(t, L"ab");

    CUIString shared(L"xyz");
    CUIString other(shared);
    // A requested size of 0 still returns a writable private buffer holding the whole text.
    // Without that detachment the write to w[0] would change other as well.
    wchar_t* w = shared.GetBuffer(0);
    w[0] = L'Q';
    shared.ReleaseBuffer();
    EXPECT_STREQ(other, L"xyz");
    EXPECT_STREQ(shared, L"Qyz");

    CUIString zeros;
    wchar_t* z = zeros.GetBuffer(4);
    z[0] = L'a';
    z[1] = 0;
    z[2] = L'b';
    // The length is passed because measuring it would stop at the zero in z[1] and give 1.
    // AllocSysString then copies by length and keeps all three characters.
    zeros.ReleaseBuffer(3);
    BSTR b = zeros.AllocSysString();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(b[2], L'b');
    // SetSysString replaces the BSTR through its address, so b must be a valid BSTR beforehand.
    // The caller still owns the result and frees it once.
    CUIString("xy").SetSysString(&b);
    EXPECT_EQ(SysStringLen(b), 2u);
    EXPECT_STREQ(b, L"xy");
    SysFreeString(b);
}

TEST(UIString, ComparisonsAreOrdinal)
{
    EXPECT_TRUE(CUIString(L"B") < CUIString(L"a"));
    EXPECT_TRUE(CUIString(L"ab") < CUIString(L"abc"));
    EXPECT_TRUE(CUIString(L"\x00e9") > L"z");   // code units compare unsigned
    // As a signed 16-bit value 0xFF01 would be negative and sort below 0x0101, so this fails if
    // units are compared signed.
    EXPECT_TRUE(CUIString(L"\xff01") > CUIString(L"\x0101"));
    // The texts differ only behind an embedded zero, and they compare equal: comparison ends at
    // the first zero, whatever the stored length.
    EXPECT_TRUE(CUIString(L"ab\0x", 4) == CUIString(L"ab\0y", 4));
    EXPECT_TRUE(L"abc" == CUIString(L"abc"));
    EXPECT_TRUE(CUIString(L"abc") != L"abd");
    EXPECT_TRUE(CUIString(L"a") <= L"a");
    EXPECT_TRUE(L"b" >= CUIString(L"a"));
    // Compare is held to exactly -1, 0 or 1. For CompareNoCase only the sign of an unequal result
    // is checked.
    EXPECT_EQ(CUIString(L"abc").Compare(L"abd"), -1);
    EXPECT_EQ(CUIString(L"abd").Compare(L"abc"), 1);
    EXPECT_EQ(CUIString(L"abc").Compare(L"abc"), 0);
    EXPECT_EQ(CUIString(L"ABC").CompareNoCase(L"abc"), 0);
    EXPECT_LT(CUIString(L"abc").CompareNoCase(L"ABD"), 0);
}

// ANSI texts follow the machine's code page; the suite runs under 936, 932 and 1252.
TEST(UIString, AnsiTextConvertsThroughTheMachinesCodePage)
{
    struct Expect {
        UINT codePage;
        const char* ansi;
        const wchar_t* wide;
        // The same two bytes form one character in the double-byte pages 936 and 932, but two in
        // 1252.
        const wchar_t* firstTwoBytes;
    };
    const Expect table[] = {
        {936, "\xD6\xD0\xCE\xC4ok", L"\x4E2D\x6587ok", L"\x4E2D"},    // 中文ok
        {932, "\x92\x86\x95\xB6ok", L"\x4E2D\x6587ok", L"\x4E2D"},
        {1252, "\xE9t\xE9ok", L"\x00E9t\x00E9ok", L"\x00E9t"},        // étéok
    };
    const Expect* e = nullptr;
    for (const Expect& x : table)
        if (x.codePage == GetACP())
            e = &x;
    ASSERT_NE(e, nullptr) << "no expectations for code page " << GetACP();
    const int bytes = static_cast<int>(strlen(e->ansi));

    CUIString s(e->ansi);
    EXPECT_STREQ(s, e->wide);
    EXPECT_EQ(s.GetLength(), static_cast<int>(wcslen(e->wide)));
    // A byte yields at most one wide unit here, so reserving the byte count is enough before
    // converting. Under 936 the six bytes produce four units and leave two spare.
    EXPECT_EQ(s.GetAllocLength(), bytes);   // the byte count, not the units produced

    CUIString assigned(L"previous text");
    assigned = e->ansi;
    EXPECT_STREQ(assigned, e->wide);

    CUIString counted(e->ansi, 2);
    EXPECT_STREQ(counted, e->firstTwoBytes);

    char back[16];
    // The returned count includes the terminator, hence the plus one. With room for 0 bytes
    // nothing can be written and the result is 0.
    EXPECT_EQ(StringProbe::_UnicodeToANSI(back, e->wide, sizeof(back)), bytes + 1);
    EXPECT_STREQ(back, e->ansi);
    EXPECT_EQ(StringProbe::_UnicodeToANSI(back, L"x", 0), 0);
    wchar_t wide[3];
    StringProbe::_ANSIToUnicode(wide, "abcdef", 3);
    EXPECT_EQ(wide[2], 0);   // always terminated, even when cut
}

TEST(UIString, SingleByteCharactersWiden)
{
    CUIString s;
    s = 'a';
    s += 'b';
    EXPECT_STREQ(s + 'c', L"abc");
    EXPECT_STREQ('z' + s, L"zab");
    EXPECT_STREQ(L'<' + s + L'>', L"<ab>");
    EXPECT_STREQ(L"[" + s + L"]", L"[ab]");
}

TEST(UIString, FormatTakesWideTextsAndReservesByEstimate)
{
    CUIString s;
    s.Format(L"%s=%d", L"\x4E2D\x6587", 42);
    EXPECT_STREQ(s, L"\x4E2D\x6587=42");

    CUIString nullText;
    nullText.Format(L"[%s]", static_cast<const wchar_t*>(nullptr));
    // Two brackets plus six characters for "(null)" make 8, so the estimate has to allow for the
    // text printed in place of a null pointer.
    EXPECT_EQ(nullText.GetAllocLength(), 8);   // six characters kept for the null text
    EXPECT_STREQ(nullText, L"[(null)]");

    CUIString estimate;
    estimate.Format(L"%d|%s", 7, L"abc");
    // The capacity is the estimate, 36, and not the 5 characters produced, because Format does not
    // shrink the buffer afterwards.
    EXPECT_EQ(estimate.GetAllocLength(), 32 + 1 + 3);   // integers reserve 32 characters
    EXPECT_STREQ(estimate, L"7|abc");

    CUIString big;
    big.Format(L"%.2f", 1e300);
    // 1e300 has 301 digits before the point, and ".00" adds three. The estimate must follow the
    // size of the number, as a fixed allowance like the one for integers would be too small.
    EXPECT_EQ(big.GetLength(), 304);
    EXPECT_EQ(big.Left(2), L"10");
    EXPECT_EQ(big.Right(3), L".00");

    CUIString mixed;
    // The %I64d argument takes eight bytes. Stepping over it with the wrong size would make the
    // following %s read a wrong pointer.
    mixed.Format(L"%I64d %s", 12345678901234LL, L"tail");
    EXPECT_STREQ(mixed, L"12345678901234 tail");

    CUIString narrow;
    narrow.Format(L"%S|%hs|%ls|%c", "ab", "cd", L"ef", L'g');
    EXPECT_STREQ(narrow, L"ab|cd|ef|g");

    CUIString lone;
    // A single percent sign at the end has no conversion to introduce and is dropped.
    lone.Format(L"100%");
    EXPECT_STREQ(lone, L"100");
    lone.Format(L"%%%5s|%-3d|", L"ab", 7);
    EXPECT_STREQ(lone, L"%   ab|7  |");
    // The width comes from the argument list and exceeds the 32 characters reserved for an
    // integer, so the estimate must read it too.
    lone.Format(L"%*d", 40, 1);
    EXPECT_EQ(lone.GetLength(), 40);
    lone.Format(L"%.3s", L"abcdef");
    EXPECT_STREQ(lone, L"abc");
}

TEST(UIString, FormatMessageUsesNumberedInserts)
{
    CUIString s;
    s.FormatMessageW(L"%2 before %1", L"one", L"two");
    EXPECT_STREQ(s, L"two before one");
    // An insert is taken as text unless a printf format stands between exclamation marks, as !d!
    // does here.
    s.FormatMessageW(L"%1!d! items", 3);
    EXPECT_STREQ(s, L"3 items");
}

TEST(UIString, CopiesOnTwoThreadsKeepTheCountExact)
{
    CUIString shared(L"shared text");
    // Both threads only read the string object itself, but each pass adds two references to its
    // buffer and drops them again. If the count were not changed atomically, an update could be
    // lost and the final value would not be 1.
    auto work = [&shared] {
        for (int i = 0; i < 20000; ++i) {
            CUIString copy(shared);
            CUIString other;
            other = copy;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(Header(shared)->nRefs, 1);
}

TEST(UIString, ValidityChecks)
{
    wchar_t buf[4] = L"abc";
    // The array holds three letters and a terminator, so a length of 3 stays within it. Null and
    // an address in the unmapped low range such as 0x10 must answer false, not crash.
    EXPECT_TRUE(IsValidString(buf, 3));
    EXPECT_FALSE(IsValidString(nullptr, 3));
    EXPECT_TRUE(IsValidAddress(buf, sizeof(buf), TRUE));
    EXPECT_FALSE(IsValidAddress(nullptr, 4, FALSE));
    EXPECT_FALSE(IsValidAddress(reinterpret_cast<const void*>(0x10), 4, FALSE));
}
