#pragma once
#include "ListUI.h"

// The members of an audio-only multipoint conference as two rows of four square blocks, each with the
// member's picture and name along its foot.
class CAudioBlockListUI : public LumoraCore::CListUI
{
public:
    static const int kPerRow = 4;
    static const int kNameHeight = 39;

    LPCWSTR GetClass() const override { return L"AudioBlockList"; }
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void SetPos(RECT rc) override;
    // True only for an item that holds a member; an empty item is added as an empty block.
    bool Add(LumoraCore::CControlUI* pControl) override;
    void LayoutBlocks();

    int GetBlockWidth() const { return m_nBlockWidth; }
    int GetBlockHeight() const { return m_nBlockHeight; }
    int GetItemLength() const { return m_nItemLength; }
    void SetItemLength(int n) { m_nItemLength = n; }
    // The area the blocks fill inside the rectangle, for an item length.
    static RECT BlockArea(const RECT& rc, int nItemLength);

private:
    int m_nBlockWidth = 0;
    int m_nBlockHeight = 0;
    int m_nItemLength = 0;
};
