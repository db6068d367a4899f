#pragma once
#include "Markup.h"
#include "STRINGorID.h"
#include "IDialogBuilderCallback.h"

namespace LumoraCore {

class CControlUI;
class CPaintManagerUI;

// Builds a control tree from a layout held in the resource module, a file, a
// skin archive entry or a text.
class LUMORA_API CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();

    CControlUI* Create(STRINGorID xml, LPCWSTR type = NULL, IDialogBuilderCallback* pCallback = NULL,
                       CPaintManagerUI* pManager = NULL, CControlUI* pParent = NULL);
    CControlUI* Create(IDialogBuilderCallback* pCallback = NULL, CPaintManagerUI* pManager = NULL,
                       CControlUI* pParent = NULL);

    CMarkup* GetMarkup();
    void GetLastErrorMessage(LPWSTR pstrMessage, SIZE_T cchMax) const;
    void GetLastErrorLocation(LPWSTR pstrSource, SIZE_T cchMax) const;

    // Layouts nested deeper than this are cut off below it.
    enum { MAX_NESTING = 256 };

    static CControlUI* CreateControlByName(LPCWSTR pstrClass);

private:
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;
    CControlUI* _Parse(CMarkupNode* parent, CControlUI* pParent, CPaintManagerUI* pManager, int nDepth);

    CMarkup m_xml;
    IDialogBuilderCallback* m_pCallback;
    LPCWSTR m_pstrtype;
};

}  // namespace LumoraCore
