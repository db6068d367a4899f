/*
 * Exercises the handle-based file class and the stream-based one on real files, then checks the
 * outcome through plain Win32 reads so that a class is not judged by its own answers. The open
 * flags decide whether a file is made, emptied, kept or appended to, and the two classes differ
 * here: writing without the create flag appends in the stream class. Ownership is the other
 * thread: objects that open a file close it, while objects wrapped around a foreign handle or
 * stream leave it open unless told to close. Inner blocks end an object's life before the file is
 * looked at again.
 */
#include "UIFile.h"
#include "UIStdioFile.h"

#include "TempDir.h"
#include "TestPrint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(UIFile, OpenFlagsChooseCreationAndTruncation)
{
    TempDir dir;
    std::wstring path = dir / L"record.dat";

    CUIFile missing;
    // Without the create flag a missing file is an error, and the handle member stays at its
    // invalid value.
    EXPECT_FALSE(missing.Open(path.c_str(), CUIFile::modeRead));
    EXPECT_EQ(missing.m_hFile, INVALID_HANDLE_VALUE);

    CUIFile created;
    ASSERT_TRUE(created.Open(path.c_str(), CUIFile::modeCreate | CUIFile::modeWrite));
    EXPECT_EQ(created.GetLength(), 0u);
    created.Write("hello world", 11);
    created.Close();
    EXPECT_EQ(dir.Read(L"record.dat"), "hello world");

    CUIFile kept;
    // The no-truncate flag keeps the old bytes and the position starts at 0, so five new bytes
    // replace "hello" and " world" survives.
    ASSERT_TRUE(kept.Open(path.c_str(), CUIFile::modeCreate | CUIFile::modeNoTruncate | CUIFile::modeWrite));
    EXPECT_EQ(kept.GetPosition(), 0u);
    kept.Write("HELLO", 5);
    kept.Close();
    EXPECT_EQ(dir.Read(L"record.dat"), "HELLO world");

    // The same flags without no-truncate empty an existing file.
    CUIFile truncated(path.c_str(), CUIFile::modeCreate | CUIFile::modeWrite);
    EXPECT_EQ(truncated.GetLength(), 0u);
    truncated.Close();

    CUIFile readOnly(path.c_str(), CUIFile::modeRead);
    readOnly.Write("x", 1);   // no write access: nothing is reported, nothing is written
    readOnly.Close();
    EXPECT_EQ(dir.Read(L"record.dat"), "");
}

TEST(UIFile, PositionsReadsAndLength)
{
    TempDir dir;
    dir.Write(L"data.bin", "0123456789");
    CUIFile f;
    ASSERT_TRUE(f.Open((dir / L"data.bin").c_str(), CUIFile::modeReadWrite));
    EXPECT_EQ(f.Seek(4, CUIFile::begin), 4);
    EXPECT_EQ(f.GetLength(), 10u);
    EXPECT_EQ(f.GetPosition(), 4u);   // GetLength puts the position back
    // Zeroed so that three bytes read into it end in a terminator for the string comparison.
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, 3), 3u);
    EXPECT_STREQ(buf, "456");
    // Two back from the end of ten bytes is offset 8, so the 16-byte read that follows gets only
    // the last 2.
    EXPECT_EQ(f.Seek(-2, CUIFile::end), 8);
    EXPECT_EQ(f.Read(buf, 16), 2u);
    EXPECT_EQ(f.Read(buf, 16), 0u);   // end of file
    EXPECT_EQ(f.Read(buf, 0), 0u);
    // A target before the start and an origin that is none of the known ones both report -1.
    EXPECT_EQ(f.Seek(-1, CUIFile::begin), -1);
    EXPECT_EQ(f.Seek(0, 7), -1);
    EXPECT_EQ(f.SeekToEnd(), 10);
    EXPECT_EQ(f.SeekToBegin(), 0);
    // Shortening drops the tail: ten bytes become "0123".
    f.SetLength(4);
    EXPECT_EQ(f.GetLength(), 4u);
    f.Close();
    EXPECT_EQ(dir.Read(L"data.bin"), "0123");
}

TEST(UIFile, SharingModesAndRangeLocks)
{
    TempDir dir;
    dir.Write(L"shared.txt", "abcdef");
    std::wstring path = dir / L"shared.txt";

    CUIFile owner;
    // Windows checks sharing both ways: the first opener must allow the newcomer's access, and the
    // newcomer must allow the access already held. The reader passes both tests; the writer fails
    // the first.
    ASSERT_TRUE(owner.Open(path.c_str(), CUIFile::modeRead | CUIFile::shareDenyWrite));
    CUIFile reader, writer;
    EXPECT_TRUE(reader.Open(path.c_str(), CUIFile::modeRead | CUIFile::shareDenyNone));
    EXPECT_FALSE(writer.Open(path.c_str(), CUIFile::modeWrite | CUIFile::shareDenyNone));
    reader.Close();
    owner.Close();

    CUIFile exclusive;
    ASSERT_TRUE(exclusive.Open(path.c_str(), CUIFile::modeReadWrite | CUIFile::shareExclusive));
    // Sharing everything does not help the newcomer when the existing holder shares nothing.
    EXPECT_FALSE(reader.Open(path.c_str(), CUIFile::modeRead | CUIFile::shareDenyNone));
    exclusive.Close();

    CUIFile a, b;
    ASSERT_TRUE(a.Open(path.c_str(), CUIFile::modeReadWrite | CUIFile::shareDenyNone));
    ASSERT_TRUE(b.Open(path.c_str(), CUIFile::modeReadWrite | CUIFile::shareDenyNone));
    // Covers bytes 0 to 2. Range locks belong to a handle, so a second handle in the same process
    // is refused too, which lets one test play both parts.
    a.LockRange(0, 3);
    EXPECT_FALSE(LockFile(b.m_hFile, 1, 0, 1, 0));   // inside a's range
    EXPECT_TRUE(LockFile(b.m_hFile, 4, 0, 1, 0));    // outside it
    // An unlock must name the same offset and length as the lock it undoes.
    UnlockFile(b.m_hFile, 4, 0, 1, 0);
    a.UnlockRange(0, 3);
    EXPECT_TRUE(LockFile(b.m_hFile, 1, 0, 1, 0));
    UnlockFile(b.m_hFile, 1, 0, 1, 0);
}

TEST(UIFile, HandleOwnershipAndPaths)
{
    TempDir dir;
    dir.Write(L"name.ext", "xyz");
    std::wstring path = dir / L"name.ext";

    HANDLE raw = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(raw, INVALID_HANDLE_VALUE);
    {
        // Wrapping an existing handle does not take ownership of it, so the end of this block must
        // leave it usable.
        CUIFile attached(reinterpret_cast<INT_PTR>(raw));
    }
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(raw, &flags));   // the destructor left it open
    {
        CUIFile attached(reinterpret_cast<INT_PTR>(raw));
        // An explicit Close does close it, wrapped or not.
        attached.Close();
        EXPECT_EQ(attached.m_hFile, INVALID_HANDLE_VALUE);
    }
    EXPECT_FALSE(GetHandleInformation(raw, &flags));   // Close closed the foreign handle

    CUIFile f(path.c_str(), CUIFile::modeRead);
    EXPECT_EQ(f.GetFileName(), L"name.ext");
    CUIString full = f.GetFilePath();
    EXPECT_EQ(full.Right(9), L"\\name.ext");
    EXPECT_EQ(full[1], L':');   // a full path

    // The copy gets its own handle but no path, and the caller deletes it. Duplicated handles
    // share one file position; nothing has been read through the first, so the copy starts at
    // "xyz".
    CUIFile* dup = f.Duplicate();
    ASSERT_NE(dup, nullptr);
    EXPECT_TRUE(dup->GetFilePath().IsEmpty());
    char buf[4] = {};
    EXPECT_EQ(dup->Read(buf, 3), 3u);
    EXPECT_STREQ(buf, "xyz");
    delete dup;
    CUIFile none;
    // With no open file there is nothing to duplicate.
    EXPECT_EQ(none.Duplicate(), nullptr);

    // Only the stored text changes; no such folder needs to exist. The name is what follows the
    // last backslash or drive colon, so a trailing backslash gives an empty name.
    f.SetFilePath(L"C:\\folder\\");
    EXPECT_TRUE(f.GetFileName().IsEmpty());
    f.SetFilePath(L"D:file.txt");
    EXPECT_EQ(f.GetFileName(), L"file.txt");
    f.Abort();
    EXPECT_TRUE(f.GetFilePath().IsEmpty());
    EXPECT_TRUE(f.m_bCloseOnDelete);   // Abort leaves the flag as it was
}

TEST(UIFile, StatusReadAndWritten)
{
    TempDir dir;
    dir.Write(L"stat.txt", std::string(1234, 'q'));
    std::wstring path = dir / L"stat.txt";

    CUIFileStatus fromPath;
    ASSERT_TRUE(CUIFile::GetStatus(path.c_str(), fromPath));
    EXPECT_EQ(fromPath.m_size, 1234u);
    EXPECT_EQ(CUIString(fromPath.m_szFullName).Right(9), L"\\stat.txt");
    EXPECT_NE(fromPath.m_mtime.GetTime(), 0);
    EXPECT_LE(std::abs(static_cast<long long>(fromPath.m_mtime.GetTime() - CUITime::GetTickCount().GetTime())), 60);

    CUIFileStatus missing;
    EXPECT_FALSE(CUIFile::GetStatus((dir / L"nothing.here").c_str(), missing));

    CUIFileStatus closed;
    CUIFile none;
    // A closed object still answers with its stored path and a size of 0 instead of failing.
    none.SetFilePath(L"only\\a\\path");
    ASSERT_TRUE(none.GetStatus(closed));
    EXPECT_STREQ(closed.m_szFullName, L"only\\a\\path");
    EXPECT_EQ(closed.m_size, 0u);

    // Times and attributes written back, then a read-only file keeps both.
    CUIFileStatus wanted = fromPath;
    wanted.m_mtime = CUITime(2019, 6, 1, 10, 0, 0);
    wanted.m_atime = CUITime(0);
    wanted.m_ctime = CUITime(0);
    wanted.m_attribute = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
    CUIFile::SetStatus(path.c_str(), wanted);
    {
        CUIFile open(path.c_str(), CUIFile::modeRead);
        CUIFileStatus st;
        ASSERT_TRUE(open.GetStatus(st));
        EXPECT_EQ(st.m_mtime.GetTime(), wanted.m_mtime.GetTime());
        EXPECT_EQ(st.m_size, 1234u);
        EXPECT_TRUE(st.m_attribute & FILE_ATTRIBUTE_READONLY);
    }
    CUIFileStatus again = wanted;
    again.m_mtime = CUITime(2020, 1, 1, 0, 0, 0);
    again.m_attribute = FILE_ATTRIBUTE_ARCHIVE;
    CUIFile::SetStatus(path.c_str(), again);
    // A fresh status shows whether the second call changed anything: the 2019 time must remain,
    // not the 2020 one, and the read-only bit must still be set.
    CUIFileStatus after;
    ASSERT_TRUE(CUIFile::GetStatus(path.c_str(), after));
    EXPECT_EQ(after.m_mtime.GetTime(), wanted.m_mtime.GetTime());
    EXPECT_TRUE(after.m_attribute & FILE_ATTRIBUTE_READONLY);

    // Windows refuses to delete a read-only file, so the bit is cleared before the file is moved
    // and removed.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    CUIFile::Rename(path.c_str(), (dir / L"moved.txt").c_str());
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    CUIFile::Remove((dir / L"moved.txt").c_str());
    EXPECT_EQ(GetFileAttributesW((dir / L"moved.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(UIStdioFile, ReadStringSplitsLinesOfAnyLength)
{
    TempDir dir;
    std::string longLine(300, 'L');
    // Holds a long line, an empty line and a last line without a line end.
    dir.Write(L"lines.txt", longLine + "\r\n\r\nlast");
    CUIStdioFile f((dir / L"lines.txt").c_str(), CUIFile::modeRead | CUIFile::typeText);
    ASSERT_NE(f.m_pStream, nullptr);

    // The old text must be replaced, not added to.
    CUIString line(L"stale");
    EXPECT_TRUE(f.ReadString(line));
    EXPECT_EQ(line.GetLength(), 300);
    EXPECT_EQ(line, CUIString(L'L', 300));
    // An empty line returns TRUE with empty text, and the end of the file returns FALSE with empty
    // text. Callers must test the result, not the string, to know when to stop.
    EXPECT_TRUE(f.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
    // Text that runs into the end of the file without a line end still counts as a line.
    EXPECT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, L"last");
    EXPECT_FALSE(f.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
    f.Close();
    EXPECT_EQ(f.m_pStream, nullptr);
    EXPECT_FALSE(f.GetFilePath().IsEmpty());   // the path stays after Close
}

TEST(UIStdioFile, ModesTranslateLineEnds)
{
    TempDir dir;
    std::wstring path = dir / L"out.txt";
    {
        CUIStdioFile text;
        // Neither text nor binary is named, and the stream translates as text: each line feed is
        // written as a carriage return and line feed.
        ASSERT_TRUE(text.Open(path.c_str(), CUIFile::modeCreate | CUIFile::modeWrite));
        text.WriteString(L"one\ntwo\n");
        // A stream-based file cannot be duplicated, even while open.
        EXPECT_EQ(text.Duplicate(), nullptr);
    }
    // The block above has ended, so the destructor has closed the stream and its buffered text is
    // on disk.
    EXPECT_EQ(dir.Read(L"out.txt"), "one\r\ntwo\r\n");
    {
        CUIStdioFile binary(path.c_str(), CUIFile::modeRead | CUIFile::typeBinary);
        char buf[16] = {};
        EXPECT_EQ(binary.Read(buf, 5), 5u);
        EXPECT_STREQ(buf, "one\r\n");
        EXPECT_EQ(binary.GetPosition(), 5u);
        // The file holds ten bytes, so four back from the end is offset 6, the "w" of "two".
        EXPECT_EQ(binary.Seek(-4, CUIFile::end), 6);
        wchar_t wide[8] = {};
        ASSERT_NE(binary.ReadString(wide, 8), nullptr);
        // The bytes 0x77 and 0x6F form one little-endian unit, 0x6F77.
        EXPECT_EQ(wide[0], 0x6F77);   // a binary stream reads UTF-16 units: "wo"
    }
    {
        CUIStdioFile append(path.c_str(), CUIFile::modeWrite);   // write without create appends
        append.Write("3\n", 2);
        EXPECT_EQ(append.GetLength(), 13u);   // "3\r\n" after the ten bytes
    }
    EXPECT_EQ(dir.Read(L"out.txt"), "one\r\ntwo\r\n3\r\n");
    {
        // Read and write without create opens the existing file at its start and keeps the
        // contents.
        CUIStdioFile kept(path.c_str(), CUIFile::modeReadWrite);
        wchar_t buf[16];
        ASSERT_NE(kept.ReadString(buf, 16), nullptr);
        EXPECT_STREQ(buf, L"one\n");   // this form keeps the line feed
    }
    CUIStdioFile missing;
    EXPECT_FALSE(missing.Open((dir / L"none.txt").c_str(), CUIFile::modeRead));
    EXPECT_EQ(missing.m_pStream, nullptr);
}

TEST(UIStdioFile, AttachedStreamIsNotOwned)
{
    TempDir dir;
    dir.Write(L"s.txt", "abc");
    FILE* stream = _wfopen((dir / L"s.txt").c_str(), L"rb");
    ASSERT_NE(stream, nullptr);
    {
        CUIStdioFile attached(stream);
        // The object also takes the handle that lies beneath the stream.
        EXPECT_NE(attached.m_hFile, INVALID_HANDLE_VALUE);
        char c = 0;
        EXPECT_EQ(attached.Read(&c, 1), 1u);
        EXPECT_EQ(c, 'a');
    }
    // Object and caller share one stream position, so after "a" the next byte is "b".
    EXPECT_EQ(fgetc(stream), 'b');   // still open after the object is gone
    // The stream stays the test's to close, and that must happen before the folder is removed.
    fclose(stream);
}
