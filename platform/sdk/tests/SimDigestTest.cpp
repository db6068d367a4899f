// The servers' SHA-256: the published answers, messages ending on and around
// a block's padding boundary, and input given in uneven pieces; and the
// password hash the accounts of a world are checked with.
#include <gtest/gtest.h>

#include <string>

#include "SimDigest.h"
#include "ZqvSimLogin.h"

namespace
{
std::string HexOf(const std::string& message)
{
    std::string hex;
    EXPECT_TRUE(SimSha256Hex(message.data(), message.size(), hex));
    return hex;
}
}

TEST(SimDigest, KnownAnswersAcrossTheBlockBoundaries)
{
    const struct
    {
        std::string message;
        const char* pszHex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // 55 bytes leave room for the length in their block, 56 do not, 64 fill it.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pszHex, HexOf(c.message)) << c.message.size() << " bytes";
}

TEST(SimDigest, PiecesGiveTheDigestOfTheWhole)
{
    // A million 'a's in pieces of 1 to 97 bytes, never aligned to a block.
    const std::string piece(97, 'a');
    CSimSha256 sha;
    size_t nLeft = 1000000, nStep = 1;
    while (nLeft)
    {
        const size_t n = nStep < nLeft ? nStep : nLeft;
        sha.Update(piece.data(), n);
        nLeft -= n;
        nStep = nStep % 97 + 1;
    }
    uint8_t digest[32];
    sha.Final(digest);
    std::string hex;
    for (uint8_t b : digest)
    {
        hex += "0123456789abcdef"[b >> 4];
        hex += "0123456789abcdef"[b & 15];
    }
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0", hex);
}

TEST(SimDigest, ThePasswordHashIsTheDigestOfSaltBytesAndPassword)
{
    char szHash[65] = {};
    ASSERT_EQ(1, ZqvSim_HashPassword("a1b2", "pw", szHash));
    EXPECT_STREQ("a1caf77de67e5fd78084ea8bca24827b65ddf12b42544e1cc7de0f71033dc9b2", szHash);
    // The demo world's first account, as its file keeps it.
    ASSERT_EQ(1, ZqvSim_HashPassword("5566778899aabbcc", "Demo-123", szHash));
    EXPECT_STREQ("b175dae3eb01cec856ec187430249889e9a2dca5ff8c82c094faea56bb0304a8", szHash);
    // A salt that is not hex is refused, not hashed as something else.
    EXPECT_EQ(0, ZqvSim_HashPassword("a1b", "pw", szHash));
    EXPECT_EQ(0, ZqvSim_HashPassword("zz", "pw", szHash));
}
