#pragma once
// The share-a-capture dialog (layout 1480): the capture's preview on the
// left and a comment of at most 140 characters. Its owner stays disabled
// while it is open; it frees itself when its window ends.
#include "AppWindow.h"
#include "IDrawEvent.h"
#include "UIString.h"

class CUIImage;

namespace LumoraCore {
class CContainerUI;
class CRichEditUI;
class CControlUI;
}  // namespace LumoraCore

class CSendPic2BlogDlg : public LumoraCore::CAppWindow, public LumoraCore::IDrawEvent
{
public:
    enum { kLayout = 1480, kMaxBriefChars = 140, kPreviewSide = 116 };

    CSendPic2BlogDlg();
    ~CSendPic2BlogDlg() override;

    // Nothing for a missing file; a file that does not load leaves no preview.
    void SetPicture(const CUIString& strPath);
    const CUIString& GetPicture() const { return m_strPicture; }
    SIZE GetPreviewSize() const { return SIZE{m_nPreviewWidth, m_nPreviewHeight}; }
    // A picture above 116 pixels either way shrinks so that its larger side fits.
    static SIZE CalcPreviewSize(int nWidth, int nHeight);

    // The tip box Send shows; tests put their own.
    typedef void (*TTipBox)(const wchar_t* pszText, HWND hOwner);
    static void SetTipBox(TTipBox pfn);

    void DoDrawEvent(LPCWSTR pstrName, HDC hDC) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnShare(LumoraCore::TNotifyUI& msg);
    bool OnClickClose(LumoraCore::TNotifyUI& msg);
    bool OnBriefChanged(LumoraCore::TNotifyUI& msg);
    bool OnBriefSetFocus(LumoraCore::TNotifyUI& msg);
    bool OnBriefKillFocus(LumoraCore::TNotifyUI& msg);
    CUIString TrimmedBrief() const;

    LumoraCore::CContainerUI* m_pRoot = nullptr;
    LumoraCore::CRichEditUI* m_pBrief = nullptr;
    LumoraCore::CControlUI* m_pRemain = nullptr;
    LumoraCore::CControlUI* m_pShare = nullptr;
    CUIString m_strPicture;
    CUIImage* m_pPreview = nullptr;
    int m_nPreviewWidth = 0;
    int m_nPreviewHeight = 0;
};
