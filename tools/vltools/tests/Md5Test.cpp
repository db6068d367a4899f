// The streaming digest against the RFC 1321 test suite, in pieces and from files.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "Md5.h"
#include "TestFolder.h"

namespace {

// Hashes str in steps of cbPiece bytes and returns lower-case hex for comparison with the tables.
// cbPiece must not be zero, since the loop advances by it. An empty string makes no Update call,
// so Final then runs on a fresh CMd5.
std::string HexOf(const std::string& str, size_t cbPiece)
{
    CMd5 md5;
    // The last piece is cut to what remains: 62 bytes in pieces of 3 give twenty full pieces and
    // one of 2 at i = 60.
    for (size_t i = 0; i < str.size(); i += cbPiece)
        md5.Update(str.data() + i, str.size() - i < cbPiece ? str.size() - i : cbPiece);
    uint8_t digest[16];
    md5.Final(digest);
    // 16 digest bytes make 32 hex digits, plus the terminator.
    char sz[33];
    Md5Hex(digest, sz);
    return sz;
}

struct TVector
{
    const char* pszInput;
    const char* pszDigest;
};
const TVector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// MD5 works on 64-byte blocks, so 63, 64 and 65 end a piece just before, on and after a block
// edge. The 80-byte vector in pieces of 63 arrives as 63 and 17, filling its first block in the
// second call; 1024 passes each vector whole.
TEST(Md5, KnownVectorsWholeAndInEveryPieceSize)
{
    for (const TVector& v : kVectors)
        for (size_t cbPiece : {size_t(1), size_t(3), size_t(63), size_t(64), size_t(65), size_t(1024)})
            EXPECT_EQ(v.pszDigest, HexOf(v.pszInput, cbPiece)) << '"' << v.pszInput << "\" in pieces of " << cbPiece;
}

class Md5File : public ::testing::Test
{
protected:
    void SetUp() override { m_strDir = VelmoraTest::MakeScratchFolder(L"vltools_md5"); }
    void TearDown() override { VelmoraTest::RemoveFolderTree(m_strDir); }
    std::wstring Write(const wchar_t* pszName, const std::string& str)
    {
        // The name is appended with no separator, so m_strDir must end in one for the file to land
        // inside the folder.
        const std::wstring strPath = m_strDir + pszName;
        VelmoraTest::WriteFileBytes(strPath, str);
        return strPath;
    }
    std::wstring m_strDir;
};

TEST_F(Md5File, FilesAcrossBlockEdgesDigestAsTheirBytes)
{
    // A million "a" is the suite's long vector; the lengths around 1,024 cross the read blocks.
    EXPECT_EQ("7707d6ae4e027c70eea2a935c2296f21", [&] {
        char sz[33];
        Md5FileHex(Write(L"million", std::string(1000000, 'a')).c_str(), sz, nullptr);
        return std::string(sz);
    }());
    // 2048 + 55 leaves a tail of 55 bytes, the longest that still shares its block with the
    // padding: 55 + 1 marker byte + 8 length bytes = 64.
    for (size_t cb : {size_t(0), size_t(1023), size_t(1024), size_t(1025), size_t(2048 + 55)})
    {
        std::string str;
        // The bytes run 3, 10, 17 and so on, cut to eight bits; i = 219 gives 1536, a zero byte,
        // so the longer inputs also show that zeros do not end the data.
        for (size_t i = 0; i < cb; ++i)
            str.push_back(static_cast<char>(i * 7 + 3));
        char sz[33];
        ASSERT_TRUE(Md5FileHex(Write(L"block", str).c_str(), sz, nullptr)) << cb;
        EXPECT_EQ(HexOf(str, str.size() ? str.size() : 1), sz) << cb;
    }
}

TEST_F(Md5File, UnreadableFileFailsWithTheRuntimeError)
{
    // Both outputs start with values the checks reject, so the call itself must empty sz and set
    // nErr.
    char sz[33] = "x";
    int nErr = 0;
    EXPECT_FALSE(Md5FileHex((m_strDir + L"absent.dll").c_str(), sz, &nErr));
    EXPECT_EQ(ENOENT, nErr);
    EXPECT_STREQ("", sz);
}

}  // namespace
