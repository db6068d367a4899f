/*
 * The effect of a translator on fonts and texts is tested with a fake one, and the tests are
 * compiled only if LUMORA_HAVE_LEXORA is defined. The fake is registered in a static place for the
 * length of a test; fonts then depend on its language and texts on its table.
 */
#include <gtest/gtest.h>
#include "UIlib.h"
#include "LumoraLanguage.h"

using namespace LumoraCore;

#if defined(LUMORA_HAVE_LEXORA)
namespace {
// A translator with one language and a fixed table.
class FakeTranslator : public ITranslator {
public:
    bool Init(const wchar_t*, const wchar_t*) override { return true; }
    bool SetLanguage(const wchar_t* l) override {
        lang = l;
        return true;
    }
    const wchar_t* GetLanguage() override { return lang.c_str(); }
    // An unknown key comes back as the same pointer, so the result lives no longer than the
    // caller's string.
    const wchar_t* GetText(const wchar_t* key) override {
        if (wcscmp(key, L"STRING_OK") == 0) return L"Okay";
        return key;
    }
    std::wstring lang = L"chinese";
};

// Declare it after the translator: it is then destroyed first and unregisters the pointer while
// the translator still exists.
struct UseTranslator {
    explicit UseTranslator(ITranslator* p) { CLumoraLanguage::SetTranslator(p); }
    ~UseTranslator() { CLumoraLanguage::SetTranslator(NULL); }
};
}  // namespace

TEST(Language, EnglishAndJapaneseFontsAreTwoPixelsSmaller) {
    FakeTranslator tr;
    UseTranslator use(&tr);
    for (const wchar_t* lang : {L"English", L"JAPANESE", L"chinese"}) {
        tr.lang = lang;
        // A new manager per language, so that the font is created under that language and has
        // index 0.
        CPaintManagerUI pm;
        HFONT h = pm.AddFont(L"Arial", 14, false, false, false);
        LOGFONTW lf = {};
        ::GetObjectW(h, sizeof(lf), &lf);
        bool smaller = wcscmp(lang, L"chinese") != 0;
        // A negative lfHeight is the character height in pixels: 14 - 2 = 12 gives -12. The
        // language names match in differing letter case.
        EXPECT_EQ(lf.lfHeight, smaller ? -12 : -14) << lang;
        EXPECT_EQ(pm.GetFontInfo(0)->iSize, smaller ? 12 : 14) << lang;
        // Lookup goes by the size asked for, 14, even where the font was made with 12.
        EXPECT_EQ(pm.GetFont(L"Arial", 14, false, false, false), h) << lang;
    }
}

TEST(Language, KeysAreTranslatedWholeAndOtherTextsKept) {
    FakeTranslator tr;
    UseTranslator use(&tr);
    EXPECT_STREQ(CLumoraLanguage::TranslateKey(L"STRING_OK"), L"Okay");
    EXPECT_STREQ(CLumoraLanguage::TranslateKey(L"plain"), L"plain");
    EXPECT_STREQ(CLumoraLanguage::TranslateKey(L"x STRING_OK"), L"x STRING_OK");  // the whole text is the key
}
#endif
