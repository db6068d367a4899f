/*
 * Checks the shipped translation files against one another, against the keys used in the source
 * tree and against the DLL that serves them. The fixture parses the three languages once into a
 * shared map, and the tests compare the entries by key and by printf conversion. A scanner walks
 * the source tree, decodes each file of a listed type and collects the keys it finds, which are
 * then looked up in the same map. The last test loads the built DLL and expects from it the text
 * that the fixture read.
 */
#include "XmlDocument.h"

#include "../../platform/lexora/include/ITranslator.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each name serves as the file name, the expected root element and the argument of SetLanguage.
// The placeholder test has its own list, without English.
const wchar_t* const kLanguages[] = {L"chinese", L"english", L"japanese"};

std::wstring I18nPath(const std::wstring& file) { return std::wstring(VELMORA_BIN_DIR) + L"\\i18n\\" + file; }

// After a bad entry reading goes on, so texts may be partly filled while ok is false; problem then
// names the faults.
struct LanguageFile
{
    bool ok = false;
    std::string problem;
    std::map<std::wstring, std::wstring> texts;
};

// A shipped language file as the component must find it: UTF-16LE with its
// mark, the root named after the language, one text element per key.
LanguageFile ReadLanguage(const std::wstring& language)
{
    LanguageFile f;
    std::string bytes = ReadFileBytes(I18nPath(language + L".xml"));
    // An empty or one-byte string also differs from the two-byte mark, so it ends here before
    // anything is decoded.
    if (bytes.compare(0, 2, "\xFF\xFE") != 0) {
        f.problem = "missing, or not UTF-16LE with a byte order mark";
        return f;
    }
    std::wstring text;
    CXmlDocument doc;
    if (!CXmlDocument::Decode(bytes, text) || !doc.Parse(text)) {
        f.problem = Narrow(doc.Error());
        return f;
    }
    if (doc.Root().name != language) {
        f.problem = "root element is <" + Narrow(doc.Root().name) + ">";
        return f;
    }
    // Faults are gathered instead of returned at the first, so one run shows every bad entry. When
    // a key is defined twice, emplace keeps the first text.
    for (const auto& e : doc.Root().children) {
        std::string where = Narrow(e.name) + " at line " + std::to_string(e.line);
        if (e.name.compare(0, 7, L"STRING_") != 0 || !e.children.empty() || !e.attributes.empty())
            f.problem += where + " is not a plain STRING_ text; ";
        else if (e.text.find_first_not_of(L" \t\r\n") == std::wstring::npos)
            f.problem += where + " has no text; ";
        else if (!f.texts.emplace(e.name, e.text).second)
            f.problem += where + " is defined twice; ";
    }
    f.ok = f.problem.empty();
    return f;
}

class LanguageFiles : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The tests share the result, so none of them
    // may change it.
    static void SetUpTestSuite()
    {
        for (const wchar_t* language : kLanguages)
            files[language] = ReadLanguage(language);
    }
    static std::map<std::wstring, LanguageFile> files;
};

std::map<std::wstring, LanguageFile> LanguageFiles::files;

TEST_F(LanguageFiles, EachIsAWellFormedListOfTexts)
{
    for (const wchar_t* language : kLanguages) {
        const LanguageFile& f = files[language];
        EXPECT_TRUE(f.ok) << Narrow(language) << ".xml: " << f.problem;
        EXPECT_FALSE(f.texts.empty()) << Narrow(language);
    }
}

TEST_F(LanguageFiles, LangInfoNamesTheThreeLanguages)
{
    std::wstring text;
    CXmlDocument doc;
    ASSERT_TRUE(CXmlDocument::Decode(ReadFileBytes(I18nPath(L"langinfo.xml")), text));
    ASSERT_TRUE(doc.Parse(text)) << Narrow(doc.Error());
    std::set<std::wstring> named;
    for (const auto& e : doc.Root().children) {
        named.insert(e.name);
        EXPECT_FALSE(e.text.empty()) << Narrow(e.name) << " has no display name";
    }
    // Comparing sets makes both a missing and an extra name fail, while the order in the file does
    // not matter.
    EXPECT_EQ(std::set<std::wstring>(std::begin(kLanguages), std::end(kLanguages)), named);
}

// A key added to one language only shows as its raw name in the others.
TEST_F(LanguageFiles, AllLanguagesHoldTheSameKeys)
{
    // The union of all languages is built first, so a key that English lacks is reported too. A
    // key held by English alone gives "chinese, japanese".
    std::set<std::wstring> all;
    for (const auto& f : files)
        for (const auto& t : f.second.texts)
            all.insert(t.first);
    std::ostringstream report;
    for (const auto& key : all) {
        std::string lacking;
        for (const wchar_t* language : kLanguages)
            if (!files[language].texts.count(key))
                lacking += (lacking.empty() ? "" : ", ") + Narrow(language);
        if (!lacking.empty())
            report << "  " << Narrow(key) << ": no text in " << lacking << "\n";
    }
    EXPECT_TRUE(report.str().empty()) << "keys missing from some languages:\n" << report.str();
}

// The callers format these texts with printf: a translation whose
// conversions differ from the English ones reads the wrong argument.
std::string Conversions(const std::wstring& text)
{
    // Conversions are kept whole and in order: "%d of %5.1f%%" gives "%d %5.1f ". Swapped
    // arguments or another width therefore count as a difference.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%')
            continue;
        size_t j = i + 1;
        // A doubled percent sign takes no argument. Both characters are skipped, or the second
        // would start a conversion of its own.
        if (j < text.size() && text[j] == L'%') {
            i = j;
            continue;
        }
        // Skips flags, width, precision and length, so "%I64u" is followed through to its u. A
        // space is a flag as well: "100% of" yields "% o".
        while (j < text.size() && wcschr(L"-+ #0123456789.*lhI", text[j]))
            ++j;
        if (j < text.size() && wcschr(L"diouxXcsSfeEgGpn", text[j]))
            out += Narrow(text.substr(i, j - i + 1)) + " ";
        i = j;
    }
    return out;
}

TEST_F(LanguageFiles, TranslationsKeepTheEnglishPlaceholders)
{
    std::ostringstream report;
    for (const auto& english : files[L"english"].texts) {
        std::string want = Conversions(english.second);
        for (const wchar_t* language : {L"chinese", L"japanese"}) {
            auto it = files[language].texts.find(english.first);
            // A key that the translation lacks is passed over here, because
            // AllLanguagesHoldTheSameKeys reports it.
            if (it != files[language].texts.end() && Conversions(it->second) != want)
                report << "  " << Narrow(english.first) << " (" << Narrow(language) << "): \""
                       << Conversions(it->second) << "\" where English has \"" << want << "\"\n";
        }
    }
    EXPECT_TRUE(report.str().empty()) << report.str();
}

// ---- keys the code and the layouts use -------------------------------------

bool IsKeyChar(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_'; }
bool IsIdentChar(wchar_t c) { return IsKeyChar(c) || (c >= L'a' && c <= L'z'); }

// Keys in a text. A match ending in "_" or followed by a printf conversion is
// a pattern the code completes at run time ("STRING_ERROR_" and a number,
// "STRING_FACE%d_TIP"), not a key.
void FindKeys(const std::wstring& text, const std::wstring& file, std::map<std::wstring, std::wstring>& used)
{
    static const std::wstring kPrefix = L"STRING_";
    // The search resumes one character after the last match, so it also meets a prefix inside a
    // longer name. In STRING_MYSTRING_X the second match follows a Y and is refused by the check
    // below.
    for (size_t pos = text.find(kPrefix); pos != std::wstring::npos; pos = text.find(kPrefix, pos + 1)) {
        if (pos > 0 && IsIdentChar(text[pos - 1]))
            continue;
        size_t end = pos + kPrefix.size();
        while (end < text.size() && IsKeyChar(text[end]))
            ++end;
        // STRING_Lower stops after the L and is dropped because a lower-case letter follows; a
        // bare STRING_ is dropped because nothing follows the prefix.
        if (end == pos + kPrefix.size() || text[end - 1] == L'_' ||
            (end < text.size() && (IsIdentChar(text[end]) || text[end] == L'%')))
            continue;
        // emplace keeps the first file found for a key, so a report names one user of it.
        used.emplace(text.substr(pos, end - pos), file);
    }
}

// The list must end with a null pointer and hold lower-case extensions with their dot, since only
// the file's own extension is lowered.
bool HasExtension(const std::wstring& name, const wchar_t* const* list)
{
    size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return false;
    std::wstring ext = name.substr(dot);
    for (auto& c : ext)
        c = static_cast<wchar_t>(towlower(c));
    for (; *list; ++list)
        if (ext == *list)
            return true;
    return false;
}

// Sources, resource scripts, layouts and shipped ini files of the tree; build
// folders (they hold a CMakeCache.txt), hidden folders, tests and the
// language files themselves are left out.
void ScanTree(const std::wstring& root, const std::wstring& rel, std::map<std::wstring, std::wstring>& used)
{
    static const wchar_t* const kExtensions[] = {L".cpp", L".cc", L".c", L".h", L".hpp", L".inl",
                                                 L".rc", L".xml", L".ini", nullptr};
    // root must end with a backslash, and rel must be empty or end with one. root stays fixed
    // during the recursion, so reported paths are relative to it.
    std::wstring dir = root + rel;
    if (GetFileAttributesW((dir + L"CMakeCache.txt").c_str()) != INVALID_FILE_ATTRIBUTES)
        return;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = fd.cFileName;
        // This also drops the "." and ".." entries, without which the recursion would not end.
        if (name[0] == L'.')
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            std::wstring sub = rel + name + L"\\";
            // A folder named tests is skipped at any depth, the language folder only at this one
            // path.
            if (name != L"tests" && sub != L"resource\\i18n\\")
                ScanTree(root, sub, used);
        } else if (HasExtension(name, kExtensions)) {
            std::wstring text;
            if (CXmlDocument::Decode(ReadFileBytes(dir + name), text))
                FindKeys(text, rel + name, used);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

TEST(LanguageKeyScan, FindsWholeKeysOnly)
{
    std::map<std::wstring, std::wstring> used;
    FindKeys(L"a(L\"STRING_TIP\"); MAX_STRING_LEN; L\"STRING_ERROR_%d\"; text=\"STRING_OK_WITH_SPACE\" "
             L"STRING_; STRING_Lower; xSTRING_NOT; L\"STRING_FACE%d_TIP\"",
             L"f", used);
    std::set<std::wstring> keys;
    for (const auto& u : used)
        keys.insert(u.first);
    EXPECT_EQ((std::set<std::wstring>{L"STRING_TIP", L"STRING_OK_WITH_SPACE"}), keys);
}

TEST_F(LanguageFiles, EveryKeyTheTreeUsesHasATextInEveryLanguage)
{
    std::map<std::wstring, std::wstring> used;  // key -> first file using it
    ScanTree(std::wstring(VELMORA_SOURCE_DIR) + L"\\", L"", used);
    // A wrong source folder would give an empty scan, and the comparison below would then pass
    // without testing anything.
    ASSERT_TRUE(used.count(L"STRING_TIP")) << "the scan found none of the layouts' keys";

    std::ostringstream report;
    size_t missing = 0;
    for (const auto& u : used) {
        std::string lacking;
        for (const wchar_t* language : kLanguages)
            if (!files[language].texts.count(u.first))
                lacking += (lacking.empty() ? "" : ", ") + Narrow(language);
        if (!lacking.empty()) {
            report << "  " << Narrow(u.first) << ": no text in " << lacking << " (used in " << Narrow(u.second)
                   << ")\n";
            ++missing;
        }
    }
    EXPECT_EQ(0u, missing) << missing << " keys lack texts; add them to resource/i18n:\n" << report.str();
}

// The component reads the shipped files: each language can be made current
// and gives its own text.
TEST_F(LanguageFiles, LanguageComponentReadsTheShippedFiles)
{
    HMODULE dll = LoadLibraryW((std::wstring(VELMORA_BIN_DIR) + L"\\lexora.dll").c_str());
    ASSERT_NE(nullptr, dll);
    // The function is looked up by ordinal 1, and nothing checks the cast, so the signature
    // written here must match the export.
    auto getLanPtr = reinterpret_cast<ITranslator* (*)()>(GetProcAddress(dll, MAKEINTRESOURCEA(1)));
    ASSERT_NE(nullptr, getLanPtr);
    ITranslator* tr = getLanPtr();
    ASSERT_TRUE(tr->Init((std::wstring(VELMORA_BIN_DIR) + L"\\i18n\\").c_str(), L"chinese"));
    for (const wchar_t* language : kLanguages) {
        ASSERT_TRUE(tr->SetLanguage(language)) << Narrow(language);
        EXPECT_STREQ(language, tr->GetLanguage());
        auto it = files[language].texts.find(L"STRING_TIP");
        ASSERT_NE(files[language].texts.end(), it);
        EXPECT_EQ(it->second, tr->GetText(L"STRING_TIP")) << Narrow(language);
    }
    // tr comes from this DLL, so it must not be used after the DLL is released.
    FreeLibrary(dll);
}

}  // namespace
