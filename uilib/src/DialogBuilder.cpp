/*
 * Builds a tree of controls from XML markup held in a resource, a string or a file. The first
 * Create loads the markup and hands over to the second, which registers images, fonts and default
 * attributes with the paint manager, applies the window attributes and then starts _Parse. _Parse
 * walks the nodes recursively, creating each control, building its children, adding it to its
 * parent and setting its attributes. Include nodes start a fresh builder that runs the same path
 * for another source.
 */
#include "DialogBuilder.h"
#include "AttributeParse.h"
#include "ControlUI.h"
#include "ContainerUI.h"
#include "HorizontalLayoutUI.h"
#include "ScrollBarUI.h"
#include "SpecialHorizontal.h"
#include "SpecialHorizontalEx.h"
#include "TabLayoutUI.h"
#include "TileLayoutUI.h"
#include "VerticalLayoutUI.h"
#include "LabelUI.h"
#include "ButtonUI.h"
#include "OptionUI.h"
#include "CheckBoxUI.h"
#include "ProgressUI.h"
#include "TextUI.h"
#include "ListUI.h"
#include "ListHeaderUI.h"
#include "ListHeaderItemUI.h"
#include "ListLabelElementUI.h"
#include "ListTextElementUI.h"
#include "ListContainerElementUI.h"
#include "EditUI.h"
#include "RichEditUI.h"
#include "VodSliderUI.h"
#include "MenuUI.h"
#include "MenuElementUI.h"
#include "ComboUI.h"
#include "ComboBoxUI.h"
#include "SliderUI.h"
#include "HotKeyUI.h"
#include "IContainerUI.h"
#include "PaintManagerUI.h"
#include "ActiveXUI.h"
#include "WebBrowserUI.h"
#include "AnimCtrlUI.h"
#include "CalendarUI.h"
#include "ControlWndUI.h"
#include "FlashCtrlUI.h"
#include "GifImageUI.h"
#include "SplitterUI.h"
#include "ToolStripButtonUI.h"
#include "ToolStripUI.h"
#include <stdlib.h>
#include <wchar.h>
#include <wctype.h>

namespace LumoraCore {

namespace {
// Text that begins with a digit is taken as the id itself, so "101" gives 101. Other text is
// looked up as a key in the RESOURCEID section of the index file under res. A missing key gives 0,
// which _Parse treats as nothing to include.
UINT ResourceIdOf(LPCWSTR pstrSource) {
    if (iswdigit(*pstrSource)) return static_cast<UINT>(wcstol(pstrSource, NULL, 10));
    CStdString sIndex = CPaintManagerUI::GetInstancePath() + L"res\\" + CPaintManagerUI::GetResourceIndexFileName();
    return ::GetPrivateProfileIntW(L"RESOURCEID", pstrSource, 0, sIndex);
}
}  // namespace

CDialogBuilder::CDialogBuilder() : m_pCallback(NULL), m_pstrtype(NULL) {}
CDialogBuilder::~CDialogBuilder() {}

CMarkup* CDialogBuilder::GetMarkup() { return &m_xml; }
void CDialogBuilder::GetLastErrorMessage(LPWSTR pstrMessage, SIZE_T cchMax) const {
    m_xml.GetLastErrorMessage(pstrMessage, cchMax);
}
void CDialogBuilder::GetLastErrorLocation(LPWSTR pstrSource, SIZE_T cchMax) const {
    m_xml.GetLastErrorLocation(pstrSource, cchMax);
}

// Picks the source from the form of xml: a resource id, literal markup if the text begins with
// '<', or otherwise a file path. A source that cannot be found or loaded gives NULL before any
// control is made.
CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCWSTR type, IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager, CControlUI* pParent) {
    if (xml.IsId()) {
        HINSTANCE hDll = CPaintManagerUI::GetResourceDll();
        HRSRC hResource = ::FindResourceW(hDll, xml.m_lpstr, type);
        if (hResource == NULL) return NULL;
        HGLOBAL hGlobal = ::LoadResource(hDll, hResource);
        if (hGlobal == NULL) return NULL;
        DWORD dwSize = ::SizeofResource(hDll, hResource);
        BYTE* pData = static_cast<BYTE*>(::LockResource(hGlobal));
        if (!pData || dwSize == 0) return NULL;
        m_pCallback = pCallback;
        // Only the pointer is kept, so the type string must outlive the build. A non-null value
        // later tells _Parse that Include sources name resources of this same type and not files.
        m_pstrtype = type;
        // The resource is read-only; parse a copy.
        BYTE* pCopy = static_cast<BYTE*>(malloc(dwSize));
        if (!pCopy) return NULL;
        memcpy(pCopy, pData, dwSize);
        bool ok = m_xml.LoadFromMem(pCopy, dwSize);
        // The copy is released whether or not loading worked, so m_xml must not point into it
        // afterwards.
        free(pCopy);
        if (!ok) return NULL;
    } else if (xml.m_lpstr == NULL) {
        // This test has to come before the next one, which reads the first character.
        return NULL;
    } else if (*xml.m_lpstr == L'<') {
        if (!m_xml.Load(xml.m_lpstr)) return NULL;
    } else {
        if (!m_xml.LoadFromFile(xml.m_lpstr)) return NULL;
    }
    return Create(pCallback, pManager, pParent);
}

// Builds from markup that m_xml already holds, so it relies on an earlier successful load.
// Included sources come through here too, which means their own images, fonts and defaults are
// registered with the same manager.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
    m_pCallback = pCallback;
    CMarkupNode root = m_xml.GetRoot();
    if (!root.IsValid()) return NULL;

    if (pManager) {
        // This pass runs before any control exists, so a Default node takes effect even when it
        // stands after the controls it describes. It looks only at direct children of the root.
        for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
            LPCWSTR pstrClass = node.GetName();
            if (wcscmp(pstrClass, L"Image") == 0) {
                LPCWSTR pImageName = node.GetAttributeValue(L"name");
                LPCWSTR pImageResType = node.GetAttributeValue(L"restype");
                DWORD mask = AttributeParse::ReadColor(node.GetAttributeValue(L"mask"));
                bool bGrey = AttributeParse::IsTrue(node.GetAttributeValue(L"grey"));
                // An entry with no name is ignored, and an empty restype is passed on as NULL, the
                // same as a missing one.
                if (pImageName && *pImageName)
                    pManager->AddImage(pImageName, (pImageResType && *pImageResType) ? pImageResType : NULL, mask, bGrey);
            } else if (wcscmp(pstrClass, L"Font") == 0) {
                LPCWSTR pFontName = node.GetAttributeValue(L"name");
                LPCWSTR pSize = node.GetAttributeValue(L"size");
                // A missing or empty size falls back to 12.
                int size = (pSize && *pSize) ? AttributeParse::ReadInt(pSize) : 12;
                bool bold = AttributeParse::IsTrue(node.GetAttributeValue(L"bold"));
                bool underline = AttributeParse::IsTrue(node.GetAttributeValue(L"underline"));
                bool italic = AttributeParse::IsTrue(node.GetAttributeValue(L"italic"));
                bool defaultfont = AttributeParse::IsTrue(node.GetAttributeValue(L"default"));
                if (pFontName && *pFontName) {
                    pManager->AddFont(pFontName, size, bold, underline, italic);
                    // The font is registered in the ordinary way as well, so a default font can
                    // still be used like the others.
                    if (defaultfont) pManager->SetDefaultFont(pFontName, size, bold, underline, italic);
                }
            } else if (wcscmp(pstrClass, L"Default") == 0) {
                LPCWSTR pControlName = node.GetAttributeValue(L"name");
                LPCWSTR pControlValue = node.GetAttributeValue(L"value");
                if (pControlName && *pControlName) pManager->AddDefaultAttributeList(pControlName, pControlValue);
            }
        }

        // Window settings need a root named Window and a manager that already has its paint
        // window; otherwise these attributes are skipped and the controls are still built.
        if (wcscmp(root.GetName(), L"Window") == 0 && pManager->GetPaintWindow()) {
            using namespace AttributeParse;
            int nAttributes = root.GetAttributeCount();
            // Attributes are applied in the order they are written, and names not listed here are
            // passed over without an error.
            for (int i = 0; i < nAttributes; i++) {
                LPCWSTR pstrName = root.GetAttributeName(i);
                LPCWSTR pstrValue = root.GetAttributeValue(i);
                if (wcscmp(pstrName, L"size") == 0) {
                    SIZE sz = ReadSize(pstrValue);
                    pManager->SetInitSize(sz.cx, sz.cy);
                } else if (wcscmp(pstrName, L"sizebox") == 0) {
                    RECT rc = ReadRect(pstrValue);
                    pManager->SetSizeBox(rc);
                } else if (wcscmp(pstrName, L"caption") == 0) {
                    RECT rc = ReadRect(pstrValue);
                    pManager->SetCaptionRect(rc);
                } else if (wcscmp(pstrName, L"roundcorner") == 0) {
                    SIZE sz = ReadSize(pstrValue);
                    pManager->SetRoundCorner(sz.cx, sz.cy);
                } else if (wcscmp(pstrName, L"mininfo") == 0) {
                    SIZE sz = ReadSize(pstrValue);
                    pManager->SetMinInfo(sz.cx, sz.cy);
                } else if (wcscmp(pstrName, L"maxinfo") == 0) {
                    SIZE sz = ReadSize(pstrValue);
                    pManager->SetMaxInfo(sz.cx, sz.cy);
                } else if (wcscmp(pstrName, L"showdirty") == 0) {
                    pManager->SetShowUpdateRect(IsTrue(pstrValue));
                } else if (wcscmp(pstrName, L"alpha") == 0) {
                    pManager->SetTransparent(ReadInt(pstrValue));
                } else if (wcscmp(pstrName, L"shadow") == 0) {
                    pManager->SetShadow(IsTrue(pstrValue));
                } else if (wcscmp(pstrName, L"waterroutine") == 0) {
                    pManager->UsedWaterRoutine(IsTrue(pstrValue));
                } else if (wcscmp(pstrName, L"bktrans") == 0) {
                    pManager->SetBackgroundTransparent(IsTrue(pstrValue));
                } else if (wcscmp(pstrName, L"disabledfontcolor") == 0) {
                    pManager->SetDefaultDisabledColor(ReadColor(pstrValue));
                } else if (wcscmp(pstrName, L"defaultfontcolor") == 0) {
                    pManager->SetDefaultFontColor(ReadColor(pstrValue));
                } else if (wcscmp(pstrName, L"linkfontcolor") == 0) {
                    pManager->SetDefaultLinkFontColor(ReadColor(pstrValue));
                } else if (wcscmp(pstrName, L"linkhoverfontcolor") == 0) {
                    pManager->SetDefaultLinkHoverFontColor(ReadColor(pstrValue));
                } else if (wcscmp(pstrName, L"selectedcolor") == 0) {
                    pManager->SetDefaultSelectedBkColor(ReadColor(pstrValue));
                }
            }
        }
    }
    // The root node never becomes a control itself; its children are the first nodes to be turned
    // into controls.
    return _Parse(&root, pParent, pManager, 0);
}

// Creates controls for the children of pRoot and returns the first one kept at this level. The
// recursive call ignores that result, because with a parent the controls are attached through Add;
// only the outermost caller needs it.
CControlUI* CDialogBuilder::_Parse(CMarkupNode* pRoot, CControlUI* pParent, CPaintManagerUI* pManager, int nDepth) {
    // The root's children are at depth 0 and each nested level adds one. At the limit the deeper
    // nodes are left out, while the controls above them are still built.
    if (nDepth >= MAX_NESTING) return NULL;
    IContainerUI* pContainer = NULL;
    CControlUI* pReturn = NULL;
    for (CMarkupNode node = pRoot->GetChild(); node.IsValid(); node = node.GetSibling()) {
        LPCWSTR pstrClass = node.GetName();
        // These describe resources and not controls. Create has its own pass for the ones directly
        // under the root; deeper ones are skipped here without being registered.
        if (wcscmp(pstrClass, L"Image") == 0 || wcscmp(pstrClass, L"Font") == 0 || wcscmp(pstrClass, L"Default") == 0)
            continue;

        if (wcscmp(pstrClass, L"Include") == 0) {
            if (!node.HasAttributes()) continue;
            LPCWSTR pCount = node.GetAttributeValue(L"count");
            // A missing or empty count means one copy, and a count of zero or less includes
            // nothing.
            int count = (pCount && *pCount) ? AttributeParse::ReadInt(pCount) : 1;
            WCHAR szValue[500] = {0};
            // The source is copied into a fixed buffer of 500 characters; a node without a usable
            // source is skipped.
            if (!node.GetAttributeValue(L"source", szValue, 500) || szValue[0] == L'\0') continue;
            for (int i = 0; i < count; i++) {
                // Each round loads the source again with a new builder, so a count of 3 gives
                // three separate trees. The new builder also keeps this builder's m_xml untouched
                // while its nodes are still being walked.
                CDialogBuilder builder;
                CControlUI* pIncluded = NULL;
                // An Include is resolved in the same way as the markup that contains it: through a
                // resource id if that came from a resource, otherwise as a file path or literal
                // markup. pParent is passed down, so the nested build adds its controls to the
                // parent and they are not added again here.
                if (m_pstrtype != NULL) {
                    UINT id = ResourceIdOf(szValue);
                    if (id != 0) pIncluded = builder.Create(STRINGorID(id), m_pstrtype, m_pCallback, pManager, pParent);
                } else {
                    pIncluded = builder.Create(STRINGorID(szValue), NULL, m_pCallback, pManager, pParent);
                }
                // Without a parent nothing owns the included tree but this level's result.
                if (pParent == NULL && pIncluded != NULL) {
                    if (pReturn == NULL) pReturn = pIncluded;
                    else delete pIncluded;
                }
            }
            continue;
        }

        // Built-in names are tried first, then the plugins in list order, then the callback, and
        // the first to return a control wins. A plugin or callback therefore cannot replace a
        // built-in control name.
        CControlUI* pControl = CreateControlByName(pstrClass);
        if (pControl == NULL) {
            CStdPtrArray* pPlugins = CPaintManagerUI::GetPlugins();
            for (int i = 0; i < pPlugins->GetSize() && pControl == NULL; i++) {
                LPCREATECONTROL lpCreateControl = reinterpret_cast<LPCREATECONTROL>(pPlugins->GetAt(i));
                if (lpCreateControl) pControl = lpCreateControl(pstrClass);
            }
        }
        if (pControl == NULL && m_pCallback != NULL) pControl = m_pCallback->CreateControl(pstrClass);
        // An unknown tag is dropped together with everything inside it, because the children are
        // parsed only further down.
        if (pControl == NULL) continue;

        // Children are built before this control joins its own parent and before its attributes
        // are set. The tree is thus completed from the inside out, and SetAttribute runs on a
        // control whose children are already present.
        if (node.HasChildren()) _Parse(&node, pControl, pManager, nDepth + 1);

        if (pParent != NULL) {
            // The interface is fetched at the first child and reused for its siblings. It arrives
            // as an untyped pointer, so GetInterface must return exactly an IContainerUI pointer
            // for this cast to be valid.
            if (pContainer == NULL) pContainer = static_cast<IContainerUI*>(pParent->GetInterface(L"IContainer"));
            if (pContainer == NULL) {
                // A parent that is not a container cannot take any child, so the new control is
                // freed and the rest of this level is given up.
                delete pControl;
                return NULL;
            }
            // Until Add succeeds the control still belongs to this loop. A refused control is
            // deleted and the next sibling gets its turn.
            if (!pContainer->Add(pControl)) {
                delete pControl;
                continue;
            }
        }
        if (pManager) {
            // The manager is set before any attribute, so setters that rely on it can find it.
            // Defaults for the tag follow, and the node's own attributes come last so that they
            // override the defaults.
            pControl->SetManager(pManager, pParent, false);
            LPCWSTR pDefaultAttributes = pManager->GetDefaultAttributeList(pstrClass);
            if (pDefaultAttributes) pControl->ApplyAttributeList(pDefaultAttributes);
        }
        int nAttributes = node.GetAttributeCount();
        for (int i = 0; i < nAttributes; i++) pControl->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
        if (pReturn == NULL) pReturn = pControl;
    }
    return pReturn;
}

// Maps a tag to a new control that the caller owns. The match is exact and case-sensitive, so
// "button" does not find Button. A new built-in control needs its header included above and a line
// here.
CControlUI* CDialogBuilder::CreateControlByName(LPCWSTR pstrClass) {
    if (wcscmp(pstrClass, L"Control") == 0) return new CControlUI;
    if (wcscmp(pstrClass, L"Container") == 0) return new CContainerUI;
    if (wcscmp(pstrClass, L"VerticalLayout") == 0) return new CVerticalLayoutUI;
    if (wcscmp(pstrClass, L"HorizontalLayout") == 0) return new CHorizontalLayoutUI;
    if (wcscmp(pstrClass, L"TileLayout") == 0) return new CTileLayoutUI;
    if (wcscmp(pstrClass, L"TabLayout") == 0) return new CTabLayoutUI;
    if (wcscmp(pstrClass, L"ScrollBar") == 0) return new CScrollBarUI;
    if (wcscmp(pstrClass, L"SpecialHorizontal") == 0) return new CSpecialHorizontal;
    if (wcscmp(pstrClass, L"SpecialHorizontalEx") == 0) return new CSpecialHorizontalEx;
    if (wcscmp(pstrClass, L"Label") == 0) return new CLabelUI;
    if (wcscmp(pstrClass, L"Button") == 0) return new CButtonUI;
    if (wcscmp(pstrClass, L"Option") == 0) return new COptionUI;
    if (wcscmp(pstrClass, L"CheckBox") == 0) return new CCheckBoxUI;
    if (wcscmp(pstrClass, L"Progress") == 0) return new CProgressUI;
    if (wcscmp(pstrClass, L"Text") == 0) return new CTextUI;
    if (wcscmp(pstrClass, L"List") == 0) return new CListUI;
    if (wcscmp(pstrClass, L"ListHeader") == 0) return new CListHeaderUI;
    if (wcscmp(pstrClass, L"ListHeaderItem") == 0) return new CListHeaderItemUI;
    if (wcscmp(pstrClass, L"ListLabelElement") == 0) return new CListLabelElementUI;
    if (wcscmp(pstrClass, L"ListTextElement") == 0) return new CListTextElementUI;
    if (wcscmp(pstrClass, L"ListContainerElement") == 0) return new CListContainerElementUI;
    if (wcscmp(pstrClass, L"Edit") == 0) return new CEditUI;
    if (wcscmp(pstrClass, L"RichEdit") == 0) return new CRichEditUI;
    if (wcscmp(pstrClass, L"VodSlider") == 0) return new CVodSliderUI;
    if (wcscmp(pstrClass, L"Menu") == 0) return new CMenuUI;
    if (wcscmp(pstrClass, L"MenuElement") == 0) return new CMenuElementUI;
    if (wcscmp(pstrClass, L"Combo") == 0) return new CComboUI;
    if (wcscmp(pstrClass, L"ComboBox") == 0) return new CComboBoxUI;
    if (wcscmp(pstrClass, L"Slider") == 0) return new CSliderUI;
    if (wcscmp(pstrClass, L"HotKey") == 0) return new CHotKeyUI;
    if (wcscmp(pstrClass, L"Splitter") == 0) return new CSplitterUI;
    if (wcscmp(pstrClass, L"ToolStrip") == 0) return new CToolStripUI;
    if (wcscmp(pstrClass, L"ToolStripButton") == 0) return new CToolStripButtonUI;
    if (wcscmp(pstrClass, L"ControlWnd") == 0) return new CControlWndUI;
    if (wcscmp(pstrClass, L"Calendar") == 0) return new CCalendarUI;
    if (wcscmp(pstrClass, L"AnimCtrl") == 0) return new CAnimCtrlUI;
    if (wcscmp(pstrClass, L"FlashCtrl") == 0) return new CFlashCtrlUI;
    if (wcscmp(pstrClass, L"GifImage") == 0) return new CGifImageUI;
    if (wcscmp(pstrClass, L"ActiveX") == 0) return new CActiveXUI;
    if (wcscmp(pstrClass, L"WebBrowser") == 0) return new CWebBrowserUI;
    // NULL is not an error here; it sends _Parse on to the plugins and the callback.
    return NULL;
}

}  // namespace LumoraCore
