// How the library reaches the language component: through its translator
// object, found at run time so that the static library needs no lexora.
#pragma once
#include "StdString.h"

#if defined(LUMORA_HAVE_LEXORA)
#include "ITranslator.h"
#else
class ITranslator;
#endif

namespace LumoraCore {

class CLumoraLanguage {
public:
    // The whole text taken as a key, translated when it contains "STRING_" and a
    // translator is there; any other text comes back unchanged.
    static CStdString TranslateKey(LPCWSTR pstrText);
    // Current language name, empty without a translator.
    static CStdString GetLanguage();
    // Points the library at a translator (null: find lexora.dll again).
    static void SetTranslator(ITranslator* pTranslator);

private:
    static ITranslator* Get();
};

}  // namespace LumoraCore
