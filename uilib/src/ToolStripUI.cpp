/*
 * Names the tool strip and its button for class queries and hands out each by its own interface
 * name, passing other names on to the horizontal layout or the option control.
 */
#include "ToolStripUI.h"
#include "ToolStripButtonUI.h"

namespace LumoraCore {

LPCWSTR CToolStripUI::GetClass() const { return L"ToolStripUI"; }

LPVOID CToolStripUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"ToolStrip") == 0) return static_cast<CToolStripUI*>(this);
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

LPCWSTR CToolStripButtonUI::GetClass() const { return L"ToolStripButtonUI"; }

LPVOID CToolStripButtonUI::GetInterface(LPCWSTR pstrName) {
    if (wcscmp(pstrName, L"ToolStripButton") == 0) return static_cast<CToolStripButtonUI*>(this);
    return COptionUI::GetInterface(pstrName);
}

}  // namespace LumoraCore
