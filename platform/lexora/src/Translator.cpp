/*
 * Keeps the texts of several languages and answers lookups by key in the current one. Init reads
 * the list of names and the first usable file; SetLanguage has Load read another file on first
 * demand, then makes that language current. The language list, the current pointer and the unknown
 * keys are shared between threads and used under m_lock, while files are read outside it. Before
 * Init there are no languages, so SetLanguage fails and GetText returns the key.
 */
#include "Translator.h"

#include "LangFile.h"

#include <cwctype>

namespace {

// Used when "langinfo.xml" is missing or unreadable.
const wchar_t* const kBuiltInLanguages[] = {L"chinese", L"english", L"japanese"};
const size_t kMaxLanguageName = 32;

class CLock
{
public:
    explicit CLock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~CLock() { LeaveCriticalSection(&m_cs); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

std::wstring Lower(const wchar_t* s)
{
    std::wstring out(s ? s : L"");
    for (auto& c : out)
        c = static_cast<wchar_t>(towlower(c));
    return out;
}

}  // namespace

CTranslator::CTranslator() { InitializeCriticalSection(&m_lock); }

CTranslator::~CTranslator() { DeleteCriticalSection(&m_lock); }

std::wstring CTranslator::Unescape(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // At the last character next is 0, so a trailing backslash is kept as it is.
        wchar_t next = i + 1 < text.size() ? text[i + 1] : 0;
        if (text[i] == L'\\' && (next == L'n' || next == L'r')) {
            out += next == L'n' ? L'\n' : L'\r';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A language name becomes part of a file name: only lower-case letters, so a
// damaged langinfo.xml cannot point outside the folder.
bool CTranslator::IsLanguageName(const std::wstring& name)
{
    if (name.empty() || name.size() > kMaxLanguageName)
        return false;
    for (wchar_t c : name)
        if (c < L'a' || c > L'z')
            return false;
    return true;
}

// Takes the element names of langinfo.xml and ignores their texts. Their order is kept because
// Init tries the languages in it when the default fails.
std::vector<std::wstring> CTranslator::ReadLanguageNames(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    CLangFile info;
    if (info.Load((folder + L"langinfo.xml").c_str())) {
        for (const auto& e : info.Entries()) {
            std::wstring name = Lower(e.name.c_str());
            if (!IsLanguageName(name))
                continue;
            bool seen = false;
            for (const auto& n : names)
                seen = seen || n == name;
            if (!seen)
                names.push_back(name);
        }
    }
    // Also reached when the file was read but held no usable name, so the list is never empty.
    if (names.empty())
        names.assign(std::begin(kBuiltInLanguages), std::end(kBuiltInLanguages));
    return names;
}

// The caller must hold m_lock, and the pointer lasts until Init replaces the list. A null name
// becomes an empty one, which matches no language.
CTranslator::Language* CTranslator::Find(const wchar_t* name) const
{
    std::wstring wanted = Lower(name);
    for (const auto& language : m_languages)
        if (language->name == wanted)
            return language.get();
    return nullptr;
}

bool CTranslator::ReadTexts(const std::wstring& path, std::unordered_map<std::wstring, std::wstring>& texts)
{
    CLangFile file;
    if (!file.Load(path.c_str()))
        return false;
    for (const auto& e : file.Entries())
        texts.emplace(e.name, Unescape(e.text));  // the first definition wins
    return true;
}

bool CTranslator::Load(const wchar_t* name)
{
    std::wstring path;
    {
        CLock lock(m_lock);
        Language* language = Find(name);
        // A file that failed once is not tried again until the next Init.
        if (!language || language->broken)
            return false;
        if (language->loaded)
            return true;
        path = m_folder + language->name + L".xml";
    }
    // Read outside the lock: the current language's texts stay readable meanwhile.
    std::unordered_map<std::wstring, std::wstring> texts;
    const bool ok = ReadTexts(path, texts);
    CLock lock(m_lock);
    // Looked up afresh, because Init may have replaced the list while the lock was free and freed
    // the object found before.
    Language* language = Find(name);
    if (!language || language->broken)
        return false;
    // Another thread may have loaded the same language meanwhile. Its table is kept, since GetText
    // may already have handed out pointers into it.
    if (!language->loaded) {
        if (!ok) {
            language->broken = true;
            return false;
        }
        language->texts = std::move(texts);
        language->loaded = true;
    }
    return true;
}

CTranslator::Language* CTranslator::FindLoaded(const wchar_t* name) const
{
    Language* language = Find(name);
    return language && language->loaded ? language : nullptr;
}

bool CTranslator::Init(const wchar_t* folder, const wchar_t* defaultLanguage)
{
    std::wstring dir(folder ? folder : L"");
    if (!dir.empty() && dir.back() != L'\\' && dir.back() != L'/')
        dir += L'\\';

    // Built and read without the lock; readers keep the old tables until the swap below.
    std::vector<std::unique_ptr<Language>> languages;
    for (const auto& name : ReadLanguageNames(dir)) {
        std::unique_ptr<Language> language(new Language);
        language->name = name;
        languages.push_back(std::move(language));
    }
    // The default, or without it the first language that can be read.
    const std::wstring wanted = Lower(defaultLanguage);
    // With "japanese" wanted from chinese, english, japanese, the order is japanese, chinese,
    // english. The loop below stops at the first success and leaves the rest neither loaded nor
    // broken, for Load to read later.
    std::vector<Language*> order;
    for (const auto& language : languages)
        if (language->name == wanted)
            order.push_back(language.get());
    for (const auto& language : languages)
        if (language->name != wanted)
            order.push_back(language.get());
    Language* current = nullptr;
    for (Language* language : order) {
        language->loaded = ReadTexts(dir + language->name + L".xml", language->texts);
        language->broken = !language->loaded;
        if (language->loaded) {
            current = language;
            break;
        }
    }

    CLock lock(m_lock);
    m_folder = dir;
    // Frees the old languages, so pointers into their texts end here. The new current stays valid,
    // as moving the vector does not move the Language objects.
    m_languages = std::move(languages);
    m_unknownKeys.clear();
    m_current = current;
    return current && current->name == wanted;
}

bool CTranslator::SetLanguage(const wchar_t* language)
{
    if (!Load(language))
        return false;
    CLock lock(m_lock);
    // Init may have run since Load returned, so the language is looked up again.
    Language* found = FindLoaded(language);
    if (!found)
        return false;
    m_current = found;
    return true;
}

const wchar_t* CTranslator::GetLanguage()
{
    CLock lock(m_lock);
    return m_current ? m_current->name.c_str() : L"";
}

const wchar_t* CTranslator::GetText(const wchar_t* key)
{
    if (!key)
        return L"";
    CLock lock(m_lock);
    if (m_current) {
        auto it = m_current->texts.find(key);
        if (it != m_current->texts.end())
            return it->second.c_str();
    }
    // A repeated key finds the element already stored and gives the same pointer; adding other
    // keys does not move it.
    return m_unknownKeys.insert(key).first->c_str();
}

extern "C" ITranslator* GetLanPtr()
{
    static CTranslator translator;
    return &translator;
}
