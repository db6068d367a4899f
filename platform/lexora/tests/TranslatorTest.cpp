/*
 * Checks CTranslator against small language folders that the tests write to disk, then checks the
 * built lexora.dll through its exports. The fixture fills a fresh folder with a language list and
 * three language files before a test body runs. A body may then rewrite or delete files, before or
 * after Init, to show which of them are read and when. The last test loads the library instead, so
 * it works on the translator behind the export and not on the fixture's object.
 */
#include "Translator.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <string>

namespace {

// A temporary i18n folder, removed with everything in it.
class TempFolder
{
public:
    // Process id, tick count and a counter together make the name unique. The counter matters when
    // one test makes two folders within the same tick. The path keeps its closing backslash, so
    // file names are appended to it directly.
    TempFolder()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        static LONG serial = 0;
        wchar_t name[MAX_PATH];
        swprintf(name, MAX_PATH, L"%slexora_%lu_%lu_%ld\\", base, GetCurrentProcessId(), GetTickCount(),
                 InterlockedIncrement(&serial));
        m_path = name;
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    // Only plain files are deleted, and RemoveDirectoryW takes only an empty folder, so tests must
    // not create subfolders here. The search handle is closed first, since an open one would hold
    // the folder.
    ~TempFolder()
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((m_path + L"*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((m_path + fd.cFileName).c_str());
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryW(m_path.c_str());
    }
    const std::wstring& Path() const { return m_path; }

    // Written as UTF-16LE with a byte order mark, as the shipped files are.
    void WriteUtf16(const wchar_t* name, const std::wstring& text) const
    {
        std::string bytes("\xFF\xFE");
        // Each 16-bit unit goes out low byte first: 0x7B80 becomes the bytes 80 7B.
        for (wchar_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        WriteBytes(name, bytes);
    }
    void WriteBytes(const wchar_t* name, const std::string& bytes) const
    {
        // CREATE_ALWAYS empties an existing file, which lets a test replace one that SetUp has
        // written.
        HANDLE h = CreateFileW((m_path + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
    }

private:
    std::wstring m_path;
};

class TranslatorTest : public ::testing::Test
{
protected:
    // The data carries the cases the tests need: Chinese defines STRING_TIP twice, STRING_TWO
    // exists in Chinese only and holds a backslash and an n as two characters, and the list names
    // Chinese, English and Japanese in that order.
    void SetUp() override
    {
        dir.WriteUtf16(L"langinfo.xml",
                       L"<langinfo><chinese>\x7B80\x4F53\x4E2D\x6587</chinese><english>English</english>"
                       L"<japanese>\x65E5\x672C\x8A9E</japanese></langinfo>");
        dir.WriteUtf16(L"chinese.xml",
                       L"<chinese><STRING_TIP>\x63D0\x793A</STRING_TIP><STRING_TWO>\x7B2C\x4E00\\n\x7B2C\x4E8C</STRING_TWO>"
                       L"<STRING_TIP>\x91CD\x590D</STRING_TIP></chinese>");
        dir.WriteUtf16(L"english.xml",
                       L"<english><STRING_TIP>Note</STRING_TIP><STRING_FMT>%d of %s</STRING_FMT></english>");
        // Japanese comes as UTF-8 here: the reader takes either.
        dir.WriteBytes(L"japanese.xml", "\xEF\xBB\xBF<japanese><STRING_TIP>\xE3\x83\x92\xE3\x83\xB3\xE3\x83\x88"
                                        "</STRING_TIP></japanese>");
    }

    // Declared before the translator, so it is destroyed after it.
    TempFolder dir;
    CTranslator tr;
};

TEST_F(TranslatorTest, BeforeInitKeysComeBackAsThemselves)
{
    EXPECT_STREQ(L"", tr.GetLanguage());
    EXPECT_STREQ(L"STRING_TIP", tr.GetText(L"STRING_TIP"));
    // english.xml is already on disk here; the refusal comes from the missing Init.
    EXPECT_FALSE(tr.SetLanguage(L"english"));
    EXPECT_STREQ(L"", tr.GetText(nullptr));
}

TEST_F(TranslatorTest, InitMakesTheDefaultCurrentAndSetLanguageSwitches)
{
    ASSERT_TRUE(tr.Init(dir.Path().c_str(), L"chinese"));
    EXPECT_STREQ(L"chinese", tr.GetLanguage());
    EXPECT_STREQ(L"\x63D0\x793A", tr.GetText(L"STRING_TIP"));

    // The names asked for differ in case from the ones reported: "Japanese" goes in and "japanese"
    // comes back.
    struct { const wchar_t* set; const wchar_t* name; const wchar_t* tip; } cases[] = {
        {L"english", L"english", L"Note"},
        {L"Japanese", L"japanese", L"\x30D2\x30F3\x30C8"},
        {L"ENGLISH", L"english", L"Note"},
        {L"CHINESE", L"chinese", L"\x63D0\x793A"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(tr.SetLanguage(c.set));
        EXPECT_STREQ(c.name, tr.GetLanguage());
        EXPECT_STREQ(c.tip, tr.GetText(L"STRING_TIP"));
    }
}

TEST_F(TranslatorTest, UnknownLanguageKeepsTheCurrentOne)
{
    ASSERT_TRUE(tr.Init(dir.Path().c_str(), L"english"));
    EXPECT_FALSE(tr.SetLanguage(L"french"));
    EXPECT_FALSE(tr.SetLanguage(L""));
    EXPECT_FALSE(tr.SetLanguage(nullptr));
    EXPECT_STREQ(L"english", tr.GetLanguage());
}

TEST_F(TranslatorTest, TextsAreUnescapedAndTheFirstDefinitionWins)
{
    // Folder given without its final backslash.
    std::wstring folder = dir.Path().substr(0, dir.Path().size() - 1);
    ASSERT_TRUE(tr.Init(folder.c_str(), L"chinese"));
    // The file's backslash and n come back as one line feed.
    EXPECT_STREQ(L"\x7B2C\x4E00\n\x7B2C\x4E8C", tr.GetText(L"STRING_TWO"));
    EXPECT_STREQ(L"\x63D0\x793A", tr.GetText(L"STRING_TIP"));
    tr.SetLanguage(L"english");
    // GetText leaves format marks as they are; filling them in is the caller's work.
    EXPECT_STREQ(L"%d of %s", tr.GetText(L"STRING_FMT"));
}

TEST_F(TranslatorTest, MissingKeyGivesTheKeyThatOutlivesTheCallersText)
{
    ASSERT_TRUE(tr.Init(dir.Path().c_str(), L"english"));
    std::wstring key = L"STRING_NOT_THERE";
    const wchar_t* text = tr.GetText(key.c_str());
    // Forty characters overwrite or move the caller's buffer, so a pointer into it would no longer
    // read as the key.
    key.assign(40, L'x');
    EXPECT_STREQ(L"STRING_NOT_THERE", text);
    // Compares addresses, not texts: asking again for the same missing key must give the same
    // stored copy.
    EXPECT_EQ(text, tr.GetText(L"STRING_NOT_THERE"));
    // Present in Chinese only: English gives the key, not another language's text.
    EXPECT_STREQ(L"STRING_TWO", tr.GetText(L"STRING_TWO"));
}

TEST_F(TranslatorTest, MissingDefaultFallsBackToTheFirstLoadedLanguage)
{
    DeleteFileW((dir.Path() + L"chinese.xml").c_str());
    // False reports that the wanted default is missing, yet the object stays usable with English,
    // the next name in the list.
    EXPECT_FALSE(tr.Init(dir.Path().c_str(), L"chinese"));
    EXPECT_STREQ(L"english", tr.GetLanguage());
    EXPECT_FALSE(tr.SetLanguage(L"chinese"));
    EXPECT_STREQ(L"Note", tr.GetText(L"STRING_TIP"));
}

TEST_F(TranslatorTest, BrokenFileIsLeftOutAndTheOthersLoad)
{
    // The closing tag does not match the opening one, so the file is not well-formed XML.
    dir.WriteUtf16(L"english.xml", L"<english><STRING_TIP>Note</STRING_OK></english>");
    ASSERT_TRUE(tr.Init(dir.Path().c_str(), L"chinese"));
    EXPECT_FALSE(tr.SetLanguage(L"english"));
    EXPECT_TRUE(tr.SetLanguage(L"japanese"));
}

TEST_F(TranslatorTest, LanguageListComesFromLangInfo)
{
    // Names that are not plain lower-case words never become file names.
    dir.WriteUtf16(L"langinfo.xml", L"<langinfo><english>English</english><a.b>x</a.b></langinfo>");
    // The file exists and is listed, so the refusal below comes from its name and not from a
    // missing file.
    dir.WriteUtf16(L"a.b.xml", L"<a.b><STRING_TIP>bad</STRING_TIP></a.b>");
    ASSERT_TRUE(tr.Init(dir.Path().c_str(), L"english"));
    // chinese.xml is still in the folder; only its entry in the list is gone.
    EXPECT_FALSE(tr.SetLanguage(L"chinese"));
    EXPECT_FALSE(tr.SetLanguage(L"a.b"));

    // With no list at all, a second Init on the same object succeeds and the languages left out
    // before can be chosen.
    DeleteFileW((dir.Path() + L"langinfo.xml").c_str());
    ASSERT_TRUE(tr.Init(dir.Path().c_str(), L"english"));
    EXPECT_TRUE(tr.SetLanguage(L"chinese"));
    EXPECT_TRUE(tr.SetLanguage(L"japanese"));
}

// A start reads only the language it shows; another one is read when it is
// first made current, and once only.
TEST_F(TranslatorTest, OtherLanguagesAreReadWhenFirstMadeCurrent)
{
    ASSERT_TRUE(tr.Init(dir.Path().c_str(), L"chinese"));
    // Written after Init, so reading "Later" proves that English was not loaded at the start.
    dir.WriteUtf16(L"english.xml", L"<english><STRING_TIP>Later</STRING_TIP></english>");
    DeleteFileW((dir.Path() + L"japanese.xml").c_str());
    ASSERT_TRUE(tr.SetLanguage(L"english"));
    EXPECT_STREQ(L"Later", tr.GetText(L"STRING_TIP"));
    // The file vanished before its first use: the switch fails and English stays current.
    EXPECT_FALSE(tr.SetLanguage(L"japanese"));
    EXPECT_STREQ(L"english", tr.GetLanguage());

    // Both languages have been read by now, so neither the new text nor the deletion may show.
    dir.WriteUtf16(L"english.xml", L"<english><STRING_TIP>Again</STRING_TIP></english>");
    DeleteFileW((dir.Path() + L"chinese.xml").c_str());
    ASSERT_TRUE(tr.SetLanguage(L"chinese"));
    EXPECT_STREQ(L"\x63D0\x793A", tr.GetText(L"STRING_TIP"));
    ASSERT_TRUE(tr.SetLanguage(L"english"));
    EXPECT_STREQ(L"Later", tr.GetText(L"STRING_TIP"));
}

TEST_F(TranslatorTest, EmptyFolderLoadsNothing)
{
    TempFolder empty;
    EXPECT_FALSE(tr.Init(empty.Path().c_str(), L"chinese"));
    EXPECT_STREQ(L"", tr.GetLanguage());
    EXPECT_STREQ(L"STRING_TIP", tr.GetText(L"STRING_TIP"));
}

TEST(TranslatorUnescape, TurnsOnlyTheLineEscapesIntoControlCharacters)
{
    // In the source "\\n" is two characters, a backslash and an n; the expected "\n" is one line
    // feed.
    EXPECT_EQ(L"a\nb\n", CTranslator::Unescape(L"a\\nb\\n"));
    EXPECT_EQ(L"\r\nport\r\n", CTranslator::Unescape(L"\\r\\nport\\r\\n"));
    // A tab escape and a lone backslash at the end stay unchanged.
    EXPECT_EQ(L"a\\tb\\", CTranslator::Unescape(L"a\\tb\\"));
    EXPECT_EQ(L"", CTranslator::Unescape(L""));
}

TEST(LexoraDll, FirstExportIsTheOneTranslator)
{
    HMODULE dll = LoadLibraryW((std::wstring(VELMORA_BIN_DIR) + L"\\lexora.dll").c_str());
    ASSERT_NE(nullptr, dll);
    typedef ITranslator* (*GetLanPtrFn)();
    // MAKEINTRESOURCEA(1) passes the ordinal 1 in place of a name, so this also fixes the export's
    // position.
    auto byOrdinal = reinterpret_cast<GetLanPtrFn>(GetProcAddress(dll, MAKEINTRESOURCEA(1)));
    auto byName = reinterpret_cast<GetLanPtrFn>(GetProcAddress(dll, "GetLanPtr"));
    ASSERT_NE(nullptr, byOrdinal);
    EXPECT_EQ(byOrdinal, byName);
    ITranslator* tr = byOrdinal();
    ASSERT_NE(nullptr, tr);
    EXPECT_EQ(tr, byOrdinal());

    TempFolder dir;
    dir.WriteUtf16(L"english.xml", L"<english><STRING_TIP>Note</STRING_TIP></english>");
    EXPECT_TRUE(tr->Init(dir.Path().c_str(), L"english"));
    EXPECT_STREQ(L"Note", tr->GetText(L"STRING_TIP"));
    // The translator's code leaves with the library, so tr must not be used after this.
    FreeLibrary(dll);
}

}  // namespace
