#pragma once
#include "VerticalLayoutUI.h"

namespace LumoraCore {

class CListUI;

// The scrolling body of a list: lays rows out as wide as the header's columns
// and moves the header with horizontal scrolling.
class LUMORA_API CListBodyUI : public CVerticalLayoutUI {
public:
    explicit CListBodyUI(CListUI* pOwner);

    LPCWSTR GetClass() const override;
    void SetScrollPos(SIZE szPos) override;
    void SetPos(RECT rc) override;
    void DoEvent(TEventUI& event) override;

protected:
    void UpdateHorizontalBar(RECT& rcInner, int cxNeeded);

    CListUI* m_pOwner;
};

}  // namespace LumoraCore
