#pragma once
// CInputEditWnd: the capture's text box, an edit the user may drag about
// inside the selection; what it holds becomes a text mark.
#include <string>

#include "WindowWnd.h"

class CInputEditWnd : public LumoraCore::CWindowWnd
{
public:
    CInputEditWnd();
    ~CInputEditWnd();
    CInputEditWnd(const CInputEditWnd&) = delete;
    CInputEditWnd& operator=(const CInputEditWnd&) = delete;

    // Created once per capture, hidden.
    bool CreateIn(HWND hParent);
    void SetLimitRect(const RECT& rc) { m_rcLimit = rc; }
    const RECT& GetLimitRect() const { return m_rcLimit; }
    HFONT GetFont() const { return m_hFont; }
    // The text line by line, each line ended by "\r\n"; empty when the box is blank.
    std::wstring GetCommitText() const;
    // The colour messages and edit notifications, handed on by the parent.
    HBRUSH OnCtlColor(HDC hdc);
    void OnTextChanged();
    void OnTextUpdated();

protected:
    LPCWSTR GetWindowClassName() const override { return L"CInputEditWnd"; }
    LPCWSTR GetSuperClassName() const override { return L"Edit"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    SIZE GlyphSize() const;
    void FollowPointer();

    HWND m_hParent = nullptr;
    HFONT m_hFont = nullptr;
    HBRUSH m_hBkBrush = nullptr;
    RECT m_rcLimit = {};
    bool m_bDragging = false;
    // Pointer to left, to top, right to pointer, bottom to pointer at the press.
    RECT m_rcDragOffset = {};
};
