#pragma once
// A member's picture on a view or polling tile: hovered and chosen (a click toggles it) with an overlay of
// each; in local-file mode it draws the member's picture file, or the default of its kind.
#include "controls/PictureUI.h"

namespace LumoraCore {
class CLumoraImage;
}

class CViewAvatarUI : public CPictureUI
{
public:
    LPCWSTR GetClass() const override { return L"CViewAvatarUI"; }
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(LumoraCore::TEventUI& event) override;
    void PaintStatusImage(HDC hDC) override;

    void SetHoverImage(LumoraCore::CLumoraImage* pImage);
    void SetSelectedImage(LumoraCore::CLumoraImage* pImage);
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected; }
    bool IsHover() const { return m_bHover; }

    // The file local-file mode draws: the data folder's "pic\<name>.jpg" when the name is one safe file
    // name and the file is there, else the default picture of the member's kind (2 a telephone).
    static CUIString LocalFileFor(const CUIString& strDataDir, const CUIString& strName, int nUserType,
                                  bool* pbDefault = nullptr);
    // Who is asked to fetch a portrait whose file could not be read; null puts the portrait module back.
    static void SetPortraitRefresh(void (*pfnRefresh)(const CUIString& strId));

private:
    void PaintLocalPicture(HDC hDC);

    LumoraCore::CLumoraImage* m_pHoverImage = nullptr;
    LumoraCore::CLumoraImage* m_pSelectedImage = nullptr;
    bool m_bSelected = false;
    bool m_bHover = false;
    bool m_bPainted = false;
    LumoraCore::CStdString m_strPaintedName;
};
