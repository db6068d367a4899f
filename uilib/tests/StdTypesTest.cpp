/*
 * Pins down the behaviour of the library's basic types: pointer and value arrays, the string, the
 * string-to-pointer map, small geometry helpers and the event source. No window is needed, and
 * each test builds its own objects. Much of the checking is about edges: where storage grows or
 * moves, what an index out of range returns, and what happens to duplicates.
 */
#include <gtest/gtest.h>
#include "UIlib.h"

using namespace LumoraCore;

// The array grows while one slot is still free. Ten items leave one of the eleven slots spare; the
// eleventh would use it, so the space doubles to 22 first. The stored pointers are plain numbers
// and are never followed.
TEST(StdPtrArray, GrowsFromElevenSlotsAndKeepsASpare) {
    CStdPtrArray a;
    EXPECT_EQ(a.GetAllocated(), 0);
    a.Add(reinterpret_cast<void*>(1));
    EXPECT_EQ(a.GetAllocated(), 11);
    for (int i = 2; i <= 10; i++) a.Add(reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    EXPECT_EQ(a.GetAllocated(), 11);
    a.Add(reinterpret_cast<void*>(11));
    EXPECT_EQ(a.GetAllocated(), 22);
    EXPECT_EQ(a.GetSize(), 11);
    for (int i = 0; i < 11; i++) EXPECT_EQ(a.GetAt(i), reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)));
    EXPECT_EQ(a.GetAt(11), nullptr);
    EXPECT_EQ(a.GetAt(-1), nullptr);
}

TEST(StdPtrArray, InsertRemoveAndFindKeepOrder) {
    CStdPtrArray a;
    void* p[5];
    for (int i = 0; i < 5; i++) {
        p[i] = reinterpret_cast<void*>(static_cast<intptr_t>(100 + i));
        a.Add(p[i]);
    }
    EXPECT_FALSE(a.InsertAt(-1, p[0]));
    EXPECT_FALSE(a.InsertAt(6, p[0]));
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_TRUE(a.InsertAt(5, p[1]));  // appends
    EXPECT_EQ(a.GetAt(5), p[1]);
    EXPECT_TRUE(a.Remove(5));
    EXPECT_TRUE(a.InsertAt(0, p[4]));
    EXPECT_EQ(a.GetAt(0), p[4]);
    EXPECT_EQ(a.GetAt(1), p[0]);
    EXPECT_TRUE(a.Remove(0));

    EXPECT_TRUE(a.Remove(1, 2));  // leaves 0, 3, 4
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.GetAt(0), p[0]);
    EXPECT_EQ(a.GetAt(1), p[3]);
    EXPECT_EQ(a.GetAt(2), p[4]);
    // The form with a count refuses a range that reaches the end: 2 + 1 and 0 + 3 both equal the
    // size of 3. The form with one argument does remove the last item, as Remove(5) did above with
    // six items.
    EXPECT_FALSE(a.Remove(2, 1));
    EXPECT_FALSE(a.Remove(0, 3));
    EXPECT_FALSE(a.Remove(3));
    EXPECT_EQ(a.Find(p[3]), 1);
    EXPECT_EQ(a.Find(p[1]), -1);
    EXPECT_FALSE(a.SetAt(3, p[1]));

    CStdPtrArray other;
    other.Add(p[1]);
    other.Add(p[2]);
    EXPECT_TRUE(a.InsertAt(1, other));
    ASSERT_EQ(a.GetSize(), 5);
    for (int i = 0; i < 5; i++) EXPECT_EQ(a.GetAt(i), p[i]);

    CStdPtrArray copy(a);
    a.Empty();
    EXPECT_EQ(copy.GetSize(), 5);
    EXPECT_EQ(copy.GetAt(4), p[4]);
}

TEST(StdValArray, CopiesElementsByValue) {
    CStdValArray a(sizeof(RECT));
    RECT r = {1, 2, 3, 4};
    for (int i = 0; i < 12; i++) {
        r.left = i;
        ASSERT_TRUE(a.Add(&r));
    }
    // Changing the source after the adds must not reach the stored elements.
    r.left = 99;
    EXPECT_EQ(a.GetSize(), 12);
    EXPECT_EQ(static_cast<RECT*>(a.GetAt(11))->left, 11);
    EXPECT_TRUE(a.Remove(0));
    EXPECT_EQ(static_cast<RECT*>(a.GetAt(0))->left, 1);
    EXPECT_EQ(a.GetAt(11), nullptr);
    a.Empty();
    EXPECT_TRUE(a.IsEmpty());
}

// Fifteen characters and the terminator fill the inline space of sixteen; one more character moves
// the text to the heap. The switch works both ways, as assigning the short text shows.
TEST(StdString, SwitchesBetweenInlineAndHeapAtSixteen) {
    CStdString s;
    s = L"123456789012345";
    EXPECT_TRUE(s.IsInline());
    s = L"1234567890123456";
    EXPECT_FALSE(s.IsInline());
    EXPECT_STREQ(s, L"1234567890123456");
    s = L"abc";
    EXPECT_TRUE(s.IsInline());
    EXPECT_STREQ(s, L"abc");

    CStdString a(L"abc");
    a.Append(L"def");
    EXPECT_STREQ(a, L"abcdef");
    CStdString b(L"abc");
    b.Append(L"0123456789012");
    EXPECT_FALSE(b.IsInline());
    EXPECT_STREQ(b, L"abc0123456789012");

    // A heap string shortened in place moves back inline when the result fits.
    CStdString c(L"12345678901234567890");
    c.SetAt(5, L'\0');
    // Append measures up to the new terminator, so the result is 5 + 3 = 8 characters and not 20 +
    // 3.
    c.Append(L"xyz");
    EXPECT_TRUE(c.IsInline());
    EXPECT_STREQ(c, L"12345xyz");

    CStdString d(L"0123456789");
    // The source is the string's own inline buffer, and the 20 characters of the result no longer
    // fit there, so the text must be copied before that buffer is given up.
    d.Append(d);  // appending itself
    EXPECT_STREQ(d, L"01234567890123456789");
    CStdString utf8("\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_STREQ(utf8, L"\x4F60\x597D");
}

// Counts that are too large are cut to the text, and a count of -1 in Mid means up to the end.
// Find gives -1 for a start before or past the text, even when the character exists.
TEST(StdString, SubstringsAndSearches) {
    CStdString s(L"abcdef");
    EXPECT_STREQ(s.Mid(2, -1), L"cdef");
    EXPECT_STREQ(s.Mid(4, 10), L"ef");
    EXPECT_STREQ(s.Mid(9, 1), L"");
    EXPECT_STREQ(s.Left(-3), L"");
    EXPECT_STREQ(s.Left(99), L"abcdef");
    EXPECT_STREQ(s.Right(2), L"ef");
    EXPECT_EQ(s.Find(L'c'), 2);
    EXPECT_EQ(s.Find(L"de", 1), 3);
    EXPECT_EQ(s.Find(L"de", 7), -1);
    EXPECT_EQ(s.Find(L'a', -1), -1);
    EXPECT_EQ(CStdString(L"abca").ReverseFind(L'a'), 3);

    CStdString r(L"aXa");
    // Inserted text is not searched again; otherwise replacing a with aa would never end.
    EXPECT_EQ(r.Replace(L"a", L"aa"), 2);
    EXPECT_STREQ(r, L"aaXaa");
    EXPECT_EQ(r.Replace(L"q", L"z"), 0);

    CStdString span(L"abcab");
    EXPECT_STREQ(span.SpanIncluding(L"ab"), L"ab");
    EXPECT_STREQ(span.GetAllSpanIncluding(L"ab"), L"abab");
    EXPECT_STREQ(span.SpanExcluding(L"c"), L"ab");
    EXPECT_STREQ(span.GetAllSpanExcluding(L"a"), L"bcb");

    CStdString del(L"abcdef");
    // A negative start counts as 0, and the return value is the new length, not the number of
    // characters removed.
    EXPECT_EQ(del.Delete(-2, 2), 4);
    EXPECT_STREQ(del, L"cdef");
    EXPECT_EQ(del.Delete(2, 99), 2);
    EXPECT_STREQ(del, L"cd");

    EXPECT_LT(CStdString(L"ABC").Compare(L"abc"), 0);
    EXPECT_EQ(CStdString(L"ABC").CompareNoCase(L"abc"), 0);
}

TEST(StdString, TrimRemovesEveryBlankIncludingTheFirstCharacter) {
    struct Case {
        const wchar_t* in;
        const wchar_t* left;
        const wchar_t* right;
        const wchar_t* both;
    } cases[] = {
        {L"  ", L"", L"", L""},
        {L" ", L"", L"", L""},
        {L" a ", L"a ", L" a", L"a"},
        {L"a\t\r\n", L"a\t\r\n", L"a", L"a"},
        {L"                    x                    ", L"x                    ",
         L"                    x", L"x"},
    };
    for (const Case& c : cases) {
        CStdString l(c.in), r(c.in), b(c.in);
        l.TrimLeft();
        r.TrimRight();
        b.Trim();
        EXPECT_STREQ(l, c.left) << "[" << c.in << "]";
        EXPECT_STREQ(r, c.right) << "[" << c.in << "]";
        EXPECT_STREQ(b, c.both) << "[" << c.in << "]";
    }
}

// Output that is too long is cut, and the number of characters kept is returned instead of an
// error: 1024 for Format and 63 for SmallFormat.
TEST(StdString, FormatNeverOverrunsItsBuffer) {
    CStdString s;
    EXPECT_EQ(s.Format(L"%d-%s", 42, L"x"), 4);
    EXPECT_STREQ(s, L"42-x");
    std::wstring big(3000, L'q');
    int n = s.Format(L"%s", big.c_str());
    EXPECT_EQ(n, 1024);
    EXPECT_EQ(s.GetLength(), 1024);
    n = s.SmallFormat(L"%s", big.c_str());
    EXPECT_EQ(n, 63);
    EXPECT_EQ(s.GetLength(), 63);
}

TEST(StdStringPtrMap, InsertFindSetRemove) {
    CStdStringPtrMap m(83);
    // This is 98 * 33 + 97, so the hash takes the last character first.
    EXPECT_EQ(CStdStringPtrMap::HashKey(L"ab"), 3331u);
    int v1 = 1, v2 = 2;
    EXPECT_TRUE(m.Insert(L"key", &v1));
    EXPECT_FALSE(m.Insert(L"key", &v2));
    EXPECT_EQ(m.Find(L"key"), &v1);
    EXPECT_EQ(m.Find(L"KEY"), nullptr);
    // Set stores a new key and returns null, while for a known key it replaces the value and
    // returns the old one. Insert never replaces.
    EXPECT_EQ(m.Set(L"absent", &v2), nullptr);
    EXPECT_EQ(m.Find(L"absent"), &v2);
    EXPECT_EQ(m.Set(L"key", &v2), &v1);
    EXPECT_EQ(m.Find(L"key"), &v2);
    EXPECT_FALSE(m.Remove(L"nothing"));
    EXPECT_TRUE(m.Remove(L"key"));
    EXPECT_EQ(m.Find(L"key"), nullptr);
    EXPECT_EQ(m.GetSize(), 1);
    EXPECT_STREQ(m.GetAt(0), L"absent");
    EXPECT_EQ(m.GetAt(1), nullptr);
}

// The map starts with 16 buckets for 500 keys, so many keys must share one. Only the addresses of
// values are stored, so the array needs no contents.
TEST(StdStringPtrMap, ManyKeysSurviveResizeAndCollisions) {
    CStdStringPtrMap m(16);
    int values[500];
    for (int i = 0; i < 500; i++) {
        CStdString k;
        k.SmallFormat(L"name%d", i);
        ASSERT_TRUE(m.Insert(k, &values[i]));
    }
    EXPECT_EQ(m.GetSize(), 500);
    for (int i = 0; i < 500; i += 7) {
        CStdString k;
        k.SmallFormat(L"name%d", i);
        EXPECT_EQ(m.Find(k), &values[i]);
    }
    // Size 0 drops every key and leaves nowhere to store one. Set then returns the very pointer it
    // was given, which tells this apart from the null for a newly stored key.
    m.Resize(0);
    EXPECT_EQ(m.Find(L"name1"), nullptr);
    EXPECT_FALSE(m.Insert(L"name1", &values[1]));
    int x = 0;
    EXPECT_EQ(m.Set(L"name1", &x), &x);  // nothing stored
    EXPECT_FALSE(m.Remove(L"name1"));
    m.Resize(83);
    EXPECT_TRUE(m.Insert(L"name1", &values[1]));
}

TEST(Geometry, RectPointAndSizeHelpers) {
    CDirectRect r(10, 20, 5, 8);
    r.Normalize();
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.top, 8);
    EXPECT_EQ(r.bottom, 20);
    r.ResetOffset();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.GetWidth(), 5);
    CDirectRect j(0, 0, 0, 0);
    // The zero rectangle counts as the point 0,0 and is not skipped as empty, which is why top
    // stays 0 and does not become 3.
    j.Join(RECT{-5, 3, 2, 9});
    EXPECT_EQ(j.left, -5);
    EXPECT_EQ(j.top, 0);
    EXPECT_EQ(j.bottom, 9);
    CDirectPoint p(MAKELPARAM(-3, 7));
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 7);
    CDirectSize sz(RECT{1, 2, 11, 22});
    EXPECT_EQ(sz.cx, 10);
    EXPECT_EQ(sz.cy, 20);
    EXPECT_TRUE(STRINGorID(5u).IsId());
    EXPECT_FALSE(STRINGorID(L"x").IsId());
}

namespace {
int g_calls = 0;
bool CountCall(void*) {
    g_calls++;
    return true;
}
bool Refuse(void*) { return false; }
struct Listener {
    int n = 0;
    bool On(void*) {
        n++;
        return true;
    }
};
}  // namespace

// Delegates with the same object and method are equal, and adding one again changes nothing, so
// three additions give a count of 2. With Refuse last, On and CountCall still run before the call
// returns false, making n 2 and g_calls 2. Once Refuse and On are removed, CountCall alone brings
// g_calls to 3.
TEST(EventSource, KeepsOneCopyOfEachDelegateAndStopsAtFalse) {
    CEventSource src;
    EXPECT_TRUE(src(nullptr));  // empty source
    Listener l;
    src += MakeDelegate(&l, &Listener::On);
    src += MakeDelegate(&l, &Listener::On);
    src += CountCall;
    EXPECT_EQ(src.GetCount(), 2);
    g_calls = 0;
    EXPECT_TRUE(src(nullptr));
    EXPECT_EQ(l.n, 1);
    EXPECT_EQ(g_calls, 1);
    src += Refuse;
    src += MakeDelegate(&l, &Listener::On);
    EXPECT_FALSE(src(nullptr));
    EXPECT_EQ(l.n, 2);
    src -= Refuse;
    src -= MakeDelegate(&l, &Listener::On);
    EXPECT_EQ(src.GetCount(), 1);
    EXPECT_TRUE(src(nullptr));
    EXPECT_EQ(g_calls, 3);
}
