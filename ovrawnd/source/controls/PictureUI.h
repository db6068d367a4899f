// A person's head picture, drawn round from the portrait module (or, in
// local-file mode, from a JPEG of the data folder's "pic" folder); clickable
// with a hand cursor when the layout asks, and telling its window when the
// mouse enters and leaves.
#pragma once

#include "FlashCtrlUI.h"
#include "UIString.h"

class CPicture;

// Where the pictures come from; the portrait module unless a caller (a tool,
// a test) points the controls elsewhere. Each returns a picture it keeps.
struct TPictureSource
{
    CPicture* (*getDefaultPic)();
    CPicture* (*getUserPortrait)(const CUIString& strId);
    CPicture* (*getPhoneDefaultPic)();
    CPicture* (*getGrayDefaultPic)();
};

class CPictureUI : public LumoraCore::CFlashCtrlUI
{
public:
    CPictureUI();
    ~CPictureUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;
    void DoEvent(LumoraCore::TEventUI& event) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    void SetPicName(const LumoraCore::CStdString& strName);
    void SetPicName(LPCWSTR pstrName);
    void SetGray(bool bGray);
    bool IsGray() const { return m_bGray; }
    void SetUseDefaultPic(bool bUseDefault);
    void SetLocalFileMode(bool bLocalFile) { m_bLocalFileMode = bLocalFile; }
    bool IsLocalFileMode() const { return m_bLocalFileMode; }
    void SetShowDefault(bool bShowDefault) { m_bShowDefault = bShowDefault; }
    // 1 account user, 2 phone contact or terminal.
    void SetUserType(int nUserType) { m_nUserType = nUserType; }
    int GetUserType() const { return m_nUserType; }
    void SetHeadMask(LPCWSTR pstrMask) { m_strHeadMask = pstrMask ? pstrMask : L""; }

    LPCWSTR GetPicName() const { return m_strPicName; }
    bool IsHandCursorEnabled() const { return m_bEnableHandCursor; }

    // A source with a null member falls back to the portrait module for it.
    static void SetPictureSource(const TPictureSource& source);
    static void ResetPictureSource();
    // Reads the default pictures ahead of the first paint that needs them.
    static void PreloadDefaultPictures();

    // The file that local-file mode draws for the name: data folder's
    // "pic\<name>.jpg", else the default of the person's kind; empty when
    // there is none. A name that is not one plain file name gets the
    // default: the ids come from the server.
    static CUIString LocalPictureFile(const CUIString& strDataDir, const CUIString& strName, int nUserType);

private:
    void PaintPortrait(HDC hDC);
    void PaintLocalFile(HDC hDC);

    bool m_bGray;
    bool m_bLocalFileMode;
    bool m_bShowDefault;
    int m_nUserType;
    LumoraCore::CStdString m_strPicName;
    bool m_bEnableHandCursor;
    LumoraCore::CStdString m_strHeadMask;
    bool m_bPicNameChanged;
    bool m_bUseDefaultPic;
};
