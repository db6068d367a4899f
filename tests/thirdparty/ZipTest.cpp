/*
 * Packs a 10,000-byte run of one character into a new archive with minizip, then reopens the file
 * and checks the entry's sizes and contents.
 */
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <string>
#include "TempDir.h"

TEST(Minizip, WritesAndReadsBackAnArchive) {
    TempDir dir;
    const std::string path = dir.FileA("pack.zip");
    const std::string body(10000, 'v');

    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    zip_fileinfo info = {};
    ASSERT_EQ(zipOpenNewFileInZip(zf, "skin/main.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, body.data(), (unsigned)body.size()), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);

    unzFile uf = unzOpen(path.c_str());
    ASSERT_NE(uf, nullptr);
    ASSERT_EQ(unzLocateFile(uf, "skin/main.xml", 0), UNZ_OK);
    unz_file_info fi;
    ASSERT_EQ(unzGetCurrentFileInfo(uf, &fi, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_EQ(fi.uncompressed_size, body.size());
    // A stored entry would take 10,000 bytes, so a size below 1,000 shows that the data was
    // compressed.
    EXPECT_LT(fi.compressed_size, body.size() / 10);  // really deflated
    ASSERT_EQ(unzOpenCurrentFile(uf), UNZ_OK);
    // The 16 spare bytes let an overlong read show up as a count above 10,000 instead of being cut
    // at the expected length.
    std::string back(body.size() + 16, '\0');
    int got = unzReadCurrentFile(uf, back.data(), (unsigned)back.size());
    unzCloseCurrentFile(uf);
    EXPECT_EQ(unzLocateFile(uf, "missing.txt", 0), UNZ_END_OF_LIST_OF_FILE);
    unzClose(uf);
    ASSERT_EQ(got, (int)body.size());
    back.resize(got);
    EXPECT_EQ(back, body);
}
