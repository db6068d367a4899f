/*
 * Builds a small PNG in memory with zlib, decodes it with stb_image and compares every pixel, then
 * checks that a cut-off copy is refused. This macro has to stand before the include: it makes the
 * header emit its function bodies here, which only one source file of a program may do.
 */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <gtest/gtest.h>
#include <zlib.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {
// Appends the highest byte first, as PNG stores its numbers: 0x11223344 becomes 11 22 33 44.
void PutBE32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xFF));
}
// The length field counts the data alone, while the checksum covers the type and the data but not
// the length.
void Chunk(std::string& png, const char type[4], const std::string& data) {
    PutBE32(png, (uint32_t)data.size());
    std::string body = std::string(type, 4) + data;
    png += body;
    PutBE32(png, (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size()));
}
// A truecolour-with-alpha PNG, unfiltered rows, made here with zlib.
std::string MakePng(int w, int h, const std::vector<uint32_t>& rgba) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // Each row starts with its filter type, 0 for none. The 3 by 2 test image thus gives 2 *
        // (1 + 3 * 4) = 26 raw bytes.
        raw.push_back(0);
        for (int x = 0; x < w; ++x) PutBE32(raw, rgba[y * w + x]);
    }
    // Room for the worst case; compress then sets zlen to the size really written, and the string
    // is cut to it.
    uLongf zlen = compressBound((uLong)raw.size());
    std::string z(zlen, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &zlen, reinterpret_cast<const Bytef*>(raw.data()), (uLong)raw.size());
    z.resize(zlen);
    std::string ihdr;
    PutBE32(ihdr, w);
    PutBE32(ihdr, h);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return png;
}
}  // namespace

TEST(StbImage, DecodesPngPixelsAndRejectsGarbage) {
    std::vector<uint32_t> px = {0xFF000080, 0x00FF00FF, 0x0000FFFF, 0x11223344, 0xFFFFFF00, 0x80808080};
    std::string png = MakePng(3, 2, px);
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels in the output, while n receives the number the file
    // itself has.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), (int)png.size(), &w, &h,
                                                &n, 4);
    ASSERT_NE(data, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(n, 4);
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t got = uint32_t(data[i * 4]) << 24 | uint32_t(data[i * 4 + 1]) << 16 | uint32_t(data[i * 4 + 2]) << 8 |
                       data[i * 4 + 3];
        EXPECT_EQ(got, px[i]) << "pixel " << i;
    }
    stbi_image_free(data);

    // Half the file still begins with the PNG signature, so the refusal comes from the PNG
    // decoder.
    std::string truncated = png.substr(0, png.size() / 2);
    EXPECT_EQ(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(truncated.data()), (int)truncated.size(), &w, &h,
                                    &n, 4),
              nullptr);
}
