#pragma once
#include "AppWindow.h"
#include "UIString.h"

// The share-a-picture-on-the-microblog dialog (layout 1480). Least form: the
// window keeps the picture it is given; its sharing form comes with the
// microblog. Frees itself when its window ends.
class CSendPic2BlogDlg : public LumoraCore::CAppWindow
{
public:
    CSendPic2BlogDlg();
    void SetPicture(const CUIString& strPath);
    const CUIString& GetPicture() const { return m_strPicture; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;

private:
    CUIString m_strPicture;
};
