/*
 * Looks up display texts through a translator object that is either set by the program or fetched
 * from lexora.dll on first use. TranslateKey and GetLanguage both go through Get, which shares the
 * pointer and the lookup flag with SetTranslator. Without a translator, keys come back as they
 * are.
 */
#include "LumoraLanguage.h"
#include "PaintManagerUI.h"
#include <wchar.h>

namespace LumoraCore {

namespace {
ITranslator* g_pTranslator = nullptr;
bool g_bLooked = false;
}  // namespace

void CLumoraLanguage::SetTranslator(ITranslator* pTranslator) {
    g_pTranslator = pTranslator;
    // Null clears the flag, so the next Get searches again.
    g_bLooked = pTranslator != nullptr;
}

ITranslator* CLumoraLanguage::Get() {
#if defined(LUMORA_HAVE_LEXORA)
    if (!g_bLooked) {
        // Set before the search, so a failed one is not repeated at each text.
        g_bLooked = true;
        HMODULE hLexora = ::GetModuleHandleW(L"lexora.dll");
        if (!hLexora) {
            // Only from the program's own folder, never from the search path.
            CStdString sPath = CPaintManagerUI::GetInstancePath();
            if (!sPath.IsEmpty()) {
                // Nothing is put in between, so the instance path has to end with a separator.
                sPath += L"lexora.dll";
                hLexora = ::LoadLibraryExW(sPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
            }
        }
        if (hLexora) {
            typedef ITranslator* (*GetLanPtrFn)();
            // The factory function is fetched by ordinal 1, so the DLL must keep that export
            // number.
            GetLanPtrFn pfn = reinterpret_cast<GetLanPtrFn>(
                reinterpret_cast<void*>(::GetProcAddress(hLexora, MAKEINTRESOURCEA(1))));
            if (pfn) g_pTranslator = pfn();
        }
    }
#endif
    return g_pTranslator;
}

CStdString CLumoraLanguage::TranslateKey(LPCWSTR pstrText) {
    if (!pstrText || !wcsstr(pstrText, L"STRING_")) return CStdString(pstrText);
#if defined(LUMORA_HAVE_LEXORA)
    ITranslator* p = Get();
    if (p) {
        const wchar_t* t = p->GetText(pstrText);
        // A key unknown to the translator (null) falls through and is shown as it stands.
        if (t) return CStdString(t);
    }
#endif
    return CStdString(pstrText);
}

CStdString CLumoraLanguage::GetLanguage() {
#if defined(LUMORA_HAVE_LEXORA)
    ITranslator* p = Get();
    if (p) {
        const wchar_t* l = p->GetLanguage();
        if (l) return CStdString(l);
    }
#endif
    return CStdString();
}

}  // namespace LumoraCore
