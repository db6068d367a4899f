#pragma once
#include "LabelUI.h"

namespace LumoraCore {

// A label for longer, wrapping or markup text whose links can be clicked.
class LUMORA_API CTextUI : public CLabelUI {
public:
    enum { MAX_LINK = 8 };

    CTextUI();
    ~CTextUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    void SetText(LPCWSTR pstrText) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void PaintText(HDC hDC) override;

    // Null outside 0 ... link count - 1.
    CStdString* GetLinkContent(int iIndex);
    int GetLinkCount() const { return m_nLinks; }
    const RECT& GetLinkRect(int iIndex) const { return m_rcLinks[iIndex]; }
    int GetHoverLink() const { return m_nHoverLink; }
    void SetMultiCenter(bool bMulti);
    bool IsMultiCenter() const;
    // The natural size of the text for the fixed width.
    SIZE EstimateTextSize();

protected:
    int LinkAt(POINT pt) const;
    SIZE Measure(int cxWidth);

    int m_nLinks;
    RECT m_rcLinks[MAX_LINK];
    CStdString m_sLinks[MAX_LINK];
    int m_nHoverLink;
    bool m_bMultiCenter;
};

}  // namespace LumoraCore
