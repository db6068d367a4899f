// The component's one translator: the languages of the i18n folder, one of
// them current. A language's file is read when it is first made current: a
// program shows one language, and reading all three held up every start.
#pragma once

#include "ITranslator.h"

#include <windows.h>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CTranslator : public ITranslator
{
public:
    CTranslator();
    CTranslator(const CTranslator&) = delete;
    CTranslator& operator=(const CTranslator&) = delete;
    ~CTranslator();

    bool Init(const wchar_t* folder, const wchar_t* defaultLanguage) override;
    bool SetLanguage(const wchar_t* language) override;
    const wchar_t* GetLanguage() override;
    const wchar_t* GetText(const wchar_t* key) override;

    // Turns the two-character escapes "\n" and "\r" of a stored text into a
    // line feed and a carriage return (some texts end their lines with "\r\n").
    static std::wstring Unescape(const std::wstring& text);

private:
    struct Language
    {
        std::wstring name;
        std::unordered_map<std::wstring, std::wstring> texts;
        bool loaded = false;
        bool broken = false;  // its file was missing or unreadable
    };

    static std::vector<std::wstring> ReadLanguageNames(const std::wstring& folder);
    static bool IsLanguageName(const std::wstring& name);
    static bool ReadTexts(const std::wstring& path, std::unordered_map<std::wstring, std::wstring>& texts);
    Language* Find(const wchar_t* name) const;
    // Reads the language's file unless done before; false when it cannot be read.
    bool Load(const wchar_t* name);
    Language* FindLoaded(const wchar_t* name) const;

    // Texts are read on whichever thread shows them; a language change or a
    // second Init must not swap the tables under a reader.
    CRITICAL_SECTION m_lock;
    std::wstring m_folder;
    std::vector<std::unique_ptr<Language>> m_languages;
    Language* m_current = nullptr;
    // Keys no language knows, kept so the pointer GetText returns for them
    // outlives the caller's own text.
    std::set<std::wstring> m_unknownKeys;
};
