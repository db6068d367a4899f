// The translator of the lexora language component: every user-visible text of
// a program with windows is looked up here by its STRING_ key.
#pragma once

#ifdef LEXORA_EXPORTS
#define LEXORA_API __declspec(dllexport)
#else
#define LEXORA_API __declspec(dllimport)
#endif

// The slot order of the four operations is fixed: programs and libraries built
// apart call them through the table, so nothing may be inserted before them.
// The object belongs to the component; there is no virtual destructor and the
// caller never deletes it.
class ITranslator
{
public:
    // Takes the languages of folder (the program folder + "i18n\", with or
    // without the final backslash) and makes defaultLanguage current; another
    // language's file is read when it is first made current.
    // False when the folder holds no readable file for defaultLanguage; the
    // first language that can be read is then current.
    virtual bool Init(const wchar_t* folder, const wchar_t* defaultLanguage) = 0;

    // Makes a language of the folder current ("chinese", "english", "japanese";
    // the letter case does not matter). False, and nothing changes, for a
    // language the folder does not list or whose file cannot be read.
    virtual bool SetLanguage(const wchar_t* language) = 0;

    // The current language's name in lower case; an empty text before Init.
    virtual const wchar_t* GetLanguage() = 0;

    // The key's text in the current language, with each two-character "\n"
    // turned into a line feed (and "\r" into a carriage return). A key the language lacks gives the key itself,
    // so a missing text is visible rather than blank. Never null; the text
    // stays valid until the next Init.
    virtual const wchar_t* GetText(const wchar_t* key) = 0;

protected:
    ~ITranslator() = default;
};

// Export ordinal 1: the process-wide translator.
extern "C" LEXORA_API ITranslator* GetLanPtr();
