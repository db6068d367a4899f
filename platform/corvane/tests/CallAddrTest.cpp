/*
 * Pins down how CCallAddr judges and formats call addresses: which texts pass as IPv4 or E.164,
 * which type a call string gets, and how a number becomes dotted text. The first two tests run
 * tables of narrow texts and add wide ones for characters beyond ASCII.
 */
#include <gtest/gtest.h>

#include <string.h>
#include <string>

#include "CallAddr.h"

namespace {

TEST(CallAddrTest, IpV4TextsAcceptedAndRejected)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // The rejected texts cover a part above 255, too few or too many parts, empty parts, a leading
    // zero, blanks, a sign and letters.
    const Case cases[] = {
        {"0.0.0.0", true},       {"10.1.2.3", true},     {"255.255.255.255", true}, {"192.168.0.100", true},
        {"256.1.1.1", false},    {"1.2.3", false},       {"1.2.3.4.5", false},      {"1.2.3.", false},
        {".1.2.3", false},       {"1..2.3", false},      {"01.2.3.4", false},       {"1.2.3.4 ", false},
        {" 1.2.3.4", false},     {"-1.2.3.4", false},    {"1.2.3.a", false},        {"1234.1.1.1", false},
        {"", false},             {"www.example.com", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCallAddr::IsValidIpV4(c.text) != FALSE, c.valid) << c.text;
        // The texts are plain ASCII, so widening byte by byte is enough to put the wide overload
        // through the same cases.
        std::wstring w(c.text, c.text + strlen(c.text));
        EXPECT_EQ(CCallAddr::IsValidIpV4(w.c_str()) != FALSE, c.valid) << c.text;
    }
    EXPECT_FALSE(CCallAddr::IsValidIpV4(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(CCallAddr::IsValidIpV4(L"1.2.3.\x0664"));  // a non-ASCII digit
}

TEST(CallAddrTest, CallStringsAreClassified)
{
    struct Case {
        const char* text;
        bool e164;
        int type;
    };
    // 32 digits still count as E.164, while 34 fall back to alias. A "sip:" prefix makes a URI
    // without any @, but an @ with nothing before it does not.
    const Case cases[] = {
        {"", false, emCallStrNone},
        {"0512345678", true, emCallStrE164},
        {"*99#", true, emCallStrE164},
        {"12345678901234567890123456789012", true, emCallStrE164},
        {"1234567890123456789012345678901234", false, emCallStrAlias},
        {"10.0.0.1", false, emCallStrIpV4},
        {"alice@example.com", false, emCallStrUri},
        {"sip:bob", false, emCallStrUri},
        {"@host", false, emCallStrAlias},
        {"meeting room", false, emCallStrAlias},
        {"12 34", false, emCallStrAlias},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCallAddr::IsValidE164(c.text) != FALSE, c.e164) << c.text;
        EXPECT_EQ(CCallAddr::GetCallStrType(c.text), c.type) << c.text;
    }
    EXPECT_EQ(CCallAddr::GetCallStrType(L"\x5F20\x4E09"), emCallStrAlias);  // a Chinese name
    EXPECT_FALSE(CCallAddr::IsValidE164(L"\xFF11\xFF12"));                  // full-width digits
}

TEST(CallAddrTest, IpStrFormatsHostOrder)
{
    // The highest byte is printed first: 0xC0 becomes 192 and 0x64 becomes 100.
    EXPECT_STREQ(CCallAddr::GetIpStr(0xC0A80164u), "192.168.1.100");
    EXPECT_STREQ(CCallAddr::GetIpStr(0u), "0.0.0.0");
    EXPECT_STREQ(CCallAddr::GetIpStr(0xFFFFFFFFu), "255.255.255.255");
    // The longest dotted text has 15 characters, so 16 bytes are enough for any address.
    char buf[16];
    EXPECT_TRUE(CCallAddr::GetIpStr(0x7F000001u, buf, sizeof buf));
    EXPECT_STREQ(buf, "127.0.0.1");
    // Too small for the text: the call must fail and leave an empty string, not a shortened
    // address.
    char small[8];
    EXPECT_FALSE(CCallAddr::GetIpStr(0xC0A80164u, small, sizeof small));
    EXPECT_STREQ(small, "");
}

}  // namespace
