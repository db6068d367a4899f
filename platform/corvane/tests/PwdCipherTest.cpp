#include <gtest/gtest.h>

#include <string.h>
#include <set>
#include <string>

#include "PwdCipher.h"

namespace {

const char* const kPasswords[] = {
    "",
    "p",
    "Secret#2026",
    "\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86\xE7\xA0\x81",  // 密码密码 in UTF-8
    "0123456789abcdef0123456789ABCDEF",                  // the longest allowed, 32 bytes
};

TEST(PwdCipherTest, RoundTripsWithinTheStoredSizes)
{
    for (const char* pwd : kPasswords) {
        char text[PWD_CIPHER_TEXT_MAX];
        memset(text, 'X', sizeof text);
        ASSERT_TRUE(EncryptPwd(pwd, text)) << pwd;
        size_t len = strlen(text);
        EXPECT_LT(len, static_cast<size_t>(PWD_CIPHER_TEXT_MAX));
        EXPECT_EQ('2', text[0]) << "the current form carries its version";
        // Plain 8-bit text an ini value holds: printable ASCII, no ini syntax.
        for (size_t i = 0; i < len; ++i) {
            EXPECT_TRUE(isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-' || text[i] == '_') << text;
        }
        if (strlen(pwd) >= 6) {  // shorter ones may turn up in base64 by chance
            EXPECT_EQ(strstr(text, pwd), nullptr) << "password stored in the clear";
        }
        char back[33];
        ASSERT_TRUE(DecryptPwd(text, back)) << pwd;
        EXPECT_STREQ(back, pwd);
    }
}

TEST(PwdCipherTest, SamePasswordGivesDifferentTexts)
{
    std::set<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        char text[PWD_CIPHER_TEXT_MAX];
        ASSERT_TRUE(EncryptPwd("Secret#2026", text));
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST(PwdCipherTest, ForeignOrChangedTextsGiveAnEmptyPassword)
{
    char text[PWD_CIPHER_TEXT_MAX];
    ASSERT_TRUE(EncryptPwd("Secret#2026", text));
    std::string changed(text);
    // Flip one character of the enciphered part, which sits at the end of
    // the blob (its header names providers that a changed byte may not upset).
    const size_t at = changed.size() - 10;
    changed[at] = changed[at] == 'A' ? 'B' : 'A';
    std::string cut(text, strlen(text) - 2);
    const std::string bad[] = {changed, cut, "", "Secret#2026", "1", "1!!!!", std::string(70, 'A'), "9" + std::string(text + 1),
                               "2" + std::string(PWD_CIPHER_TEXT_MAX, 'A')};
    for (const std::string& t : bad) {
        char back[33] = "stale";
        EXPECT_FALSE(DecryptPwd(t.c_str(), back)) << t;
        EXPECT_STREQ(back, "") << t;
    }
    char back[33] = "stale";
    EXPECT_FALSE(DecryptPwd(nullptr, back));
    EXPECT_STREQ(back, "");
}

TEST(PwdCipherTest, RefusesWhatDoesNotFit)
{
    char text[PWD_CIPHER_TEXT_MAX] = "stale";
    EXPECT_FALSE(EncryptPwd("0123456789abcdef0123456789ABCDEFx", text)) << "33 bytes are more than a password holds";
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(EncryptPwd(nullptr, text));
    char small[20];
    EXPECT_FALSE(EncryptPwd("0123456789abcdef", small, sizeof small));
    EXPECT_STREQ(small, "");

    ASSERT_TRUE(EncryptPwd("0123456789", text));
    char tiny[8];
    EXPECT_FALSE(DecryptPwd(text, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

// Files written before the per-user form keep their passwords readable; the
// next save writes them in the current form.
TEST(PwdCipherTest, TheEarlierPerMachineFormStillDeciphers)
{
    for (const char* pwd : kPasswords) {
        char text[64];
        ASSERT_TRUE(EncryptPwdV1(pwd, text)) << pwd;
        EXPECT_EQ('1', text[0]);
        EXPECT_LE(strlen(text), 63u);
        char back[33];
        ASSERT_TRUE(DecryptPwd(text, back)) << pwd;
        EXPECT_STREQ(back, pwd);
    }
    char text[64];
    ASSERT_TRUE(EncryptPwdV1("Secret#2026", text));
    std::string changed(text);
    changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
    char back[33] = "stale";
    EXPECT_FALSE(DecryptPwd(changed.c_str(), back));
    EXPECT_STREQ(back, "");
}

}  // namespace
