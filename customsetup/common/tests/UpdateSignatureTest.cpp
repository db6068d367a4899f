/*
 * Checks the two decisions an update rests on: whether a signature belongs to exactly these bytes
 * and this key, and whether one version is newer than another. The signature test makes its own
 * keys, signs a short text, then changes one input at a time and expects a refusal. The version
 * test runs a table through Compare and IsNewer together so that they cannot drift apart.
 */
#include <gtest/gtest.h>

#include "SetupVersion.h"
#include "UpdateSignature.h"

namespace {

TEST(UpdateSignatureTest, OnlyTheKeysSignatureOfTheSameBytesVerifies)
{
    std::string priv, pub, otherPriv, otherPub;
    ASSERT_TRUE(UpdateSignature::MakeKeyPair(priv, pub));
    ASSERT_TRUE(UpdateSignature::MakeKeyPair(otherPriv, otherPub));
    std::string derived;
    ASSERT_TRUE(UpdateSignature::PublicOf(priv, derived));
    EXPECT_EQ(pub, derived);

    const std::string text = "velmora-manifest 1 5.2.0.4\nabc 3 Velmora.exe\n";
    std::string sig;
    ASSERT_TRUE(UpdateSignature::Sign(priv, text, sig));
    EXPECT_EQ(256u, sig.size());
    EXPECT_TRUE(UpdateSignature::Verify(pub.data(), pub.size(), text, sig));

    std::string altered = text;
    altered[20] = '5';
    EXPECT_FALSE(UpdateSignature::Verify(pub.data(), pub.size(), altered, sig));
    EXPECT_FALSE(UpdateSignature::Verify(otherPub.data(), otherPub.size(), text, sig));
    std::string flipped = sig;
    flipped[100] ^= 1;
    EXPECT_FALSE(UpdateSignature::Verify(pub.data(), pub.size(), text, flipped));
    EXPECT_FALSE(UpdateSignature::Verify(pub.data(), pub.size(), text, std::string()));
    // A private blob, or bytes that are no key at all, are never taken as the public key.
    EXPECT_FALSE(UpdateSignature::Verify(priv.data(), priv.size(), text, sig));
    // As long as a real public key, so a check of the length alone would not refuse it.
    const std::string junk(pub.size(), 'k');
    EXPECT_FALSE(UpdateSignature::Verify(junk.data(), junk.size(), text, sig));
}

TEST(SetupVersionTest, DottedPartsCompareAsNumbers)
{
    struct TCase
    {
        const wchar_t* a;
        const wchar_t* b;
        int nCompare;
    } cases[] = {
        {L"5.10.2", L"5.2.9", 1},
        {L"5.2.0.4.0.20190301", L"5.2.0.3.0.20181011", 1},
        {L"5.2", L"5.2.0", 0},
        {L"5.2.0.3", L"5.2.0.10", -1},
        {L"1.0", L"1.0.0.1", -1},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(c.nCompare, SetupVersion::Compare(c.a, c.b)) << c.a << L" " << c.b;
        EXPECT_EQ(c.nCompare > 0, SetupVersion::IsNewer(c.a, c.b)) << c.a;
    }
    std::vector<uint32_t> parts;
    ASSERT_TRUE(SetupVersion::Parse(L"5.10.2", parts));
    EXPECT_EQ((std::vector<uint32_t>{5, 10, 2}), parts);
    // The ten-digit part is refused although 1234567890 would fit in 32 bits, so the parser's
    // limit is tighter than the type's.
    for (const wchar_t* bad : {L"", L"5..2", L".5", L"5.", L"5.a", L"1234567890.1", L"5 .2", L"-5.2"})
    {
        EXPECT_FALSE(SetupVersion::Parse(bad, parts)) << bad;
        // An unreadable version makes IsNewer false on either side, so it can neither offer an
        // update nor be replaced by one through this test.
        EXPECT_FALSE(SetupVersion::IsNewer(L"9.9", bad)) << bad;
        EXPECT_FALSE(SetupVersion::IsNewer(bad, L"1.0")) << bad;
    }
}

}  // namespace
