#pragma once
#include "AppWindow.h"
#include "ControlUI.h"
#include "UIString.h"

class CUIImage;

// Draws a picture file fitted into the control, keeping its proportions.
class CSnapPictureUI : public LumoraCore::CControlUI
{
public:
    CSnapPictureUI();
    ~CSnapPictureUI() override;
    LPCWSTR GetClass() const override { return L"SnapPictureUI"; }
    // False when the file is missing or no picture.
    bool LoadPicture(const wchar_t* pszPath);
    void Clear();
    bool HasPicture() const { return m_pImage != nullptr; }
    int PictureWidth() const;
    int PictureHeight() const;
    void PaintStatusImage(HDC hDC) override;

private:
    CUIImage* m_pImage;
};

// The snapshot dialog: shows the picture just taken and saves it as a JPEG file. One exists at a time.
class CSnapShotDlg : public LumoraCore::CAppWindow
{
public:
    static CSnapShotDlg* Create(HWND hParent);
    static CSnapShotDlg* GetInstance() { return s_pInstance; }
    static void Destroy();

    // Makes the folder and the time-named path the picture is saved to; false when no folder can be made.
    bool TakeSnapshot();
    // Shows the captured file once it exists; false while it has not arrived.
    bool ShowPicture();
    // Hides the dialog and deletes a picture nobody kept.
    void Discard();
    const CUIString& GetPicPath() const { return m_strPicPath; }
    bool IsKeepPic() const { return m_bKeepPic; }
    CSnapPictureUI* GetPicture() const { return m_pPicture; }

    // The configured folder, else "ZQCCap" below the per-user folder, with a trailing backslash; empty
    // when neither is known.
    static CUIString SnapshotFolder(const CUIString& strConfigured, const CUIString& strUserDir);
    // The file a typed target saves to: ".jpg" is appended unless the text ends with it exactly.
    static CUIString SaveTarget(const CUIString& strTyped);
    // The name the save-as dialog proposes for the captured path.
    static CUIString SuggestedName(const CUIString& strPicPath, bool bInConf);
    // Tests answer the save-as dialog themselves.
    typedef int (*PFN_FileDialog)(BOOL bOpen, CUIString strFilter, CUIString& strFile);
    static void SetFileDialogForTest(PFN_FileDialog pfn) { s_pfnFileDialog = pfn; }
    // The user folder for tests; empty goes back to the product's.
    static void SetUserDirForTest(const CUIString& strDir) { s_strTestUserDir = strDir; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

private:
    CSnapShotDlg();
    bool OnSave(LumoraCore::TNotifyUI& msg);
    bool OnSaveAs(LumoraCore::TNotifyUI& msg);
    bool OnCancel(LumoraCore::TNotifyUI& msg);
    void Forget(bool bDeleteFile);

    static CSnapShotDlg* s_pInstance;
    static PFN_FileDialog s_pfnFileDialog;
    static CUIString s_strTestUserDir;
    CSnapPictureUI* m_pPicture;
    LumoraCore::CControlUI* m_pEditPath;
    CUIString m_strPicPath;
    bool m_bKeepPic;
};
