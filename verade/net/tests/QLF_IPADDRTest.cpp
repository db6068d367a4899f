/*
 * Checks the address record at byte level and its conversion to and from text. The first tests
 * cover the setters, getters and copying, including inputs that must leave the old value alone.
 * The table test then runs each text through the parser, compares the raw bytes, formats the
 * result and parses it again, expecting an identical record. Byte comparison works because unused
 * bytes are kept at zero.
 */
#include <gtest/gtest.h>

#include <winsock2.h>
#include <string.h>

#include "tagQLF_IPADDR.h"

namespace {

// Bytes 40 and 41 are passed over because they hold wPort, which the callers check separately.
// Starting at 4 skips dwKind.
bool AllZeroFrom(const tagQLF_IPADDR& a, size_t from)
{
    const uint8_t* p = (const uint8_t*)&a;
    for (size_t i = from; i < sizeof(a); ++i)
        if (p[i] && !(i >= 40 && i < 42))
            return false;
    return true;
}

} // namespace

TEST(QLF_IPADDR, NewAndClearedValuesAreZeroWithKindV4)
{
    tagQLF_IPADDR a;
    EXPECT_EQ(a.dwKind, (uint32_t)QLF_IPADDR_KIND_V4);
    EXPECT_TRUE(AllZeroFrom(a, 4));
    EXPECT_EQ(a.wPort, 0);

    unsigned char v6[16] = {0x20, 0x01, 0x0d, 0xb8};
    // Puts data beyond the first four address bytes, so Clear has to wipe the full array.
    a.SetIpv6Addr(v6, 443);
    a.Clear();
    EXPECT_EQ(a.dwKind, (uint32_t)QLF_IPADDR_KIND_V4);
    EXPECT_TRUE(AllZeroFrom(a, 4));
    EXPECT_EQ(a.wPort, 0);
}

TEST(QLF_IPADDR, SettersKeepTheValueForAnEmptyAddress)
{
    tagQLF_IPADDR a;
    a.SetIpAddr(inet_addr("10.1.2.3"), 5060);
    a.SetIpAddr(0, 0);
    unsigned int addr = 0;
    unsigned short port = 0;
    a.GetIpAddr(&addr, &port);
    EXPECT_EQ(addr, inet_addr("10.1.2.3"));
    EXPECT_EQ(port, 5060);

    // A port alone is stored, with a zero address.
    a.SetIpAddr(0, 80);
    a.GetIpAddr(&addr, &port);
    EXPECT_EQ(addr, 0u);
    EXPECT_EQ(port, 80);

    unsigned char zero[16] = {0};
    // An all-zero IPv6 address without a port is ignored as well, so the kind stays IPv4.
    a.SetIpv6Addr(zero, 0);
    EXPECT_EQ(a.dwKind, (uint32_t)QLF_IPADDR_KIND_V4);
}

TEST(QLF_IPADDR, GettersWriteOnlyForTheirOwnKind)
{
    tagQLF_IPADDR a;
    unsigned char v6[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    a.SetIpv6Addr(v6, 1720);
    EXPECT_EQ(a.dwKind, (uint32_t)QLF_IPADDR_KIND_V6);

    // Marker values: a getter for the wrong kind must leave both as they are.
    unsigned int addr = 0xDEADBEEF;
    unsigned short port = 9;
    a.GetIpAddr(&addr, &port);
    EXPECT_EQ(addr, 0xDEADBEEFu);
    EXPECT_EQ(port, 9);

    unsigned char back[16] = {0};
    a.GetIpv6Addr(back, &port);
    EXPECT_EQ(memcmp(back, v6, 16), 0);
    EXPECT_EQ(port, 1720);

    tagQLF_IPADDR v4;
    v4.SetIpAddr(inet_addr("1.2.3.4"), 1);
    memset(back, 0xAA, sizeof(back));
    v4.GetIpv6Addr(back, &port);
    EXPECT_EQ(back[0], 0xAA);
    // Still the port from the earlier IPv6 read, since the refused call did not write it.
    EXPECT_EQ(port, 1720);
}

TEST(QLF_IPADDR, LoopbackV6WithoutPortIsAnAddress)
{
    // ::1 begins with a zero byte; it must not be taken for "no address".
    unsigned char loop[16] = {0};
    loop[15] = 1;
    tagQLF_IPADDR a;
    a.SetIpv6Addr(loop, 0);
    EXPECT_EQ(a.dwKind, (uint32_t)QLF_IPADDR_KIND_V6);
    EXPECT_EQ(a.abyAddr[15], 1);
}

TEST(QLF_IPADDR, AssignmentCopiesAllBytes)
{
    tagQLF_IPADDR a, b;
    // Fills padding and unused bytes too, so a copy made field by field could fail the comparison.
    memset((void*)&a, 0x5A, sizeof(a));
    b = a;
    EXPECT_EQ(memcmp(&a, &b, sizeof(a)), 0);
    tagQLF_IPADDR c(a);
    EXPECT_EQ(memcmp(&a, &c, sizeof(a)), 0);
}

// One row of the table. When ok is 0 only text is used, because the test returns after checking
// that the record is unchanged.
struct TextCase
{
    const wchar_t* text;
    int ok;
    uint32_t kind;
    const char* bytes;   // hex of the address bytes that matter
    uint16_t port;
    const wchar_t* formatted;
};

class QLF_IPADDRText : public ::testing::TestWithParam<TextCase> {};

TEST_P(QLF_IPADDRText, ParsesAndFormats)
{
    const TextCase& c = GetParam();
    tagQLF_IPADDR a;
    // A known old value: a refused text must keep it, and an accepted one must leave no trace of
    // it.
    a.SetIpAddr(inet_addr("9.9.9.9"), 9);
    tagQLF_IPADDR before = a;
    ASSERT_EQ(QlfIpAddrFromText(c.text, &a), c.ok) << (c.text ? "text" : "null");
    if (!c.ok) {
        EXPECT_EQ(memcmp(&a, &before, sizeof(a)), 0) << "a refused text changed the value";
        return;
    }
    EXPECT_EQ(a.dwKind, c.kind);
    EXPECT_EQ(a.wPort, c.port);
    // Two hex digits stand for one byte: "c0a80114" gives 4 bytes, c0 a8 01 14, which is
    // 192.168.1.20.
    size_t n = strlen(c.bytes) / 2;
    for (size_t i = 0; i < n; ++i) {
        unsigned v = 0;
        sscanf(c.bytes + 2 * i, "%2x", &v);
        EXPECT_EQ(a.abyAddr[i], v) << "byte " << i;
    }
    // Everything after the address must be zero, from byte 8 for IPv4 and from byte 20 for IPv6.
    EXPECT_TRUE(AllZeroFrom(a, 4 + (c.kind == QLF_IPADDR_KIND_V4 ? 4 : 16)));

    wchar_t out[80];
    ASSERT_TRUE(QlfIpAddrToText(&a, out, 80));
    EXPECT_STREQ(out, c.formatted);
    // The formatted text must lead back to the same bytes, port included.
    tagQLF_IPADDR again;
    ASSERT_TRUE(QlfIpAddrFromText(out, &again));
    EXPECT_EQ(memcmp(&a, &again, sizeof(a)), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, QLF_IPADDRText, ::testing::Values(
    TextCase{L"192.168.1.20", 1, 1, "c0a80114", 0, L"192.168.1.20"},
    TextCase{L"10.0.0.1:60080", 1, 1, "0a000001", 60080, L"10.0.0.1:60080"},
    TextCase{L"0.0.0.0:65535", 1, 1, "00000000", 65535, L"0.0.0.0:65535"},
    TextCase{L"::1", 1, 5, "00000000000000000000000000000001", 0, L"::1"},
    TextCase{L"2001:db8::8:800:200c:417a", 1, 5, "20010db80000000000080800200c417a", 0, L"2001:db8::8:800:200c:417a"},
    TextCase{L"[fe80::1]:1720", 1, 5, "fe800000000000000000000000000001", 1720, L"[fe80::1]:1720"},
    TextCase{L"[::ffff:1.2.3.4]", 1, 5, "00000000000000000000ffff01020304", 0, L"::ffff:1.2.3.4"},
    TextCase{nullptr, 0, 0, "", 0, L""},
    TextCase{L"", 0, 0, "", 0, L""},
    TextCase{L"256.1.1.1", 0, 0, "", 0, L""},
    TextCase{L"1.2.3", 0, 0, "", 0, L""},
    TextCase{L"1.2.3.4.5", 0, 0, "", 0, L""},
    TextCase{L"1.2.3.0004", 0, 0, "", 0, L""},
    TextCase{L" 1.2.3.4", 0, 0, "", 0, L""},
    TextCase{L"1.2.3.4:", 0, 0, "", 0, L""},
    TextCase{L"1.2.3.4:65536", 0, 0, "", 0, L""},
    TextCase{L"1.2.3.4:-1", 0, 0, "", 0, L""},
    TextCase{L"1.2.3.4:80x", 0, 0, "", 0, L""},
    TextCase{L"host.example.com", 0, 0, "", 0, L""},
    TextCase{L"1:2:3:4:5:6:7:8:9", 0, 0, "", 0, L""},
    TextCase{L"fe80::1%eth0", 0, 0, "", 0, L""},
    TextCase{L"[fe80::1", 0, 0, "", 0, L""},
    TextCase{L"[fe80::1]80", 0, 0, "", 0, L""},
    TextCase{L"[1.2.3.4]:80", 0, 0, "", 0, L""}));

TEST(QLF_IPADDR, FormatRefusesSmallBuffersAndUnknownKinds)
{
    tagQLF_IPADDR a;
    a.SetIpAddr(inet_addr("192.168.100.200"), 60080);
    wchar_t small[8];
    // The text does not fit in 8 characters; the result is an empty string, not a cut-off address.
    EXPECT_FALSE(QlfIpAddrToText(&a, small, 8));
    EXPECT_EQ(small[0], 0);
    wchar_t exact[22];  // "192.168.100.200:60080" is 21 characters
    EXPECT_TRUE(QlfIpAddrToText(&a, exact, 22));

    // Neither of the two known kinds, so there is no rule for reading the bytes and formatting
    // fails.
    a.dwKind = 7;
    wchar_t out[80];
    EXPECT_FALSE(QlfIpAddrToText(&a, out, 80));
}
