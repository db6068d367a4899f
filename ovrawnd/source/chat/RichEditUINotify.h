#pragma once
// The clipboard and picture commands of one chat rich edit: a copy that keeps
// faces and pictures (plain text, "HTML Format" with our marker, the other
// messaging client's XML and a bitmap of the first picture), the HTML paste,
// and viewing, saving and fetching pictures. The pane owns one for its
// display and one for its input; several share one owner window.
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "NotifyUIImpl.h"
#include "UIString.h"
#include "chat/HtmlMarkup.h"

namespace LumoraCore {
class CRichEditUI;
}

// Posted to the owner window; wParam names the rich edit whose selection is copied.
const UINT WM_RICHEDIT_COPY = 0x1486;

class CWebPictureFetch;

class CRichEditUINotify : public LumoraCore::CNotifyUIImpl
{
public:
    CRichEditUINotify(HWND hOwner, LumoraCore::CRichEditUI* pEdit);
    virtual ~CRichEditUINotify();

    void Copy();
    void CopySelection();
    bool PasteHtml();
    bool ReadHtmlClipboard();
    void SetHwnd(HWND hOwner) { m_hOwner = hOwner; }
    HWND GetHwnd() const { return m_hOwner; }
    LumoraCore::CRichEditUI* GetRichEdit() const { return m_pEdit; }
    bool IsPasting() const { return m_bPasting; }
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    // What the copy writes, for the selection as it stands.
    std::wstring BuildHtmlFragment() const;
    std::string BuildHtmlFormat() const;
    std::wstring BuildRichEditXml() const;
    static std::string WrapHtmlFragment(const std::string& strFragmentUtf8);

    // Pictures (view, save, faces, the pasted ones).
    void ViewPic(const CUIString& strPath);
    void SavePicAs(const CUIString& strPath);
    void AddPicToFace(const CUIString& strPath);
    void InsertHtmlItems(const std::vector<THtmlItem>& vecItems, const CUIString& strSourceUrl, bool* pbLastFailed);
    // What a pasted picture item puts into the edit: a file and its user value, or nothing (false).
    struct TPastedPicture
    {
        CUIString strPath;
        int nUserValue = 0;
        bool bFlag = false;
    };
    bool PrepareHtmlPicture(const CUIString& strSource, const CUIString& strSourceUrl, int nFaceId, bool& bPicFailed,
                            TPastedPicture& picture);
    bool CopyLocalPicture(const CUIString& strPath, CUIString& strLocal);
    // A web picture goes in as a placeholder at once (the picture returned); its fetch runs on a worker
    // and the picture takes the placeholder's place when it arrives (the fallback, or nothing, when it fails).
    bool StartWebPicture(const CUIString& strSource, const CUIString& strSourceUrl, const CUIString& strFallback,
                         TPastedPicture& placeholder);
    size_t GetPendingFetchCount() const { return m_setFetches.size(); }
    // The worker's part: the address into a picture file named for its bytes beside strPart.
    static bool FetchWebPicture(const CUIString& strUrl, const CUIString& strPart, CUIString& strLocal);
    static bool DownloadFile(const CUIString& strUrl, const CUIString& strFile);
    // The grey box that stands for a picture still on its way.
    static CUIString PlaceholderPicture();
    static bool IsPictureData(const BYTE* pData, size_t cb);
    // The extension a picture's first bytes name ("gif", "png", "jpg", "bmp"); empty for none.
    static const wchar_t* PictureExtension(const BYTE* pData, size_t cb);
    static CUIString MakeLocalPicName(const CUIString& strExt);
    bool PasteBitmap();

    // Where pasted and downloaded pictures go, and the folders whose pictures
    // an own copy may name; tests put their own.
    typedef CUIString (*TFolderSource)();
    static void SetPicFolderSource(TFolderSource pfn);
    static CUIString GetPicFolder();
    static bool IsInsideOwnFolders(const CUIString& strPath);
    // The save dialog; tests answer it. Returns false when cancelled.
    typedef bool (*TSaveDialog)(HWND hOwner, const wchar_t* pszFilter, const wchar_t* pszDefExt, std::wstring& strName);
    static void SetSaveDialog(TSaveDialog pfn);
    // The shell start of a viewer (file, parameters); tests record it.
    typedef bool (*TShellOpen)(const wchar_t* pszFile, const wchar_t* pszParams);
    static void SetShellOpen(TShellOpen pfn);
    static bool ShellOpen(const wchar_t* pszFile, const wchar_t* pszParams);

    enum
    {
        MAX_PICTURE_BYTES = 16 * 1024 * 1024,
    };

private:
    struct TObject
    {
        LONG cp;
        CLSID clsid;
        DWORD dwUser;
        IOleObject* pOle;
    };
    std::vector<TObject> SelectedObjects(LONG& cpMin, LONG& cpMax) const;
    static void ReleaseObjects(std::vector<TObject>& vec);
    static std::wstring ObjectPath(const TObject& o);
    static std::wstring ObjectName(const TObject& o);
    void InsertPicture(const CUIString& strPath, int nUserValue, bool bFlag);
    // A paste's pieces in order: a text, or a picture when bPicture.
    struct TPastePiece
    {
        bool bPicture;
        std::wstring strText;
        TPastedPicture picture;
    };
    bool InsertPiecesAtOnce(const std::vector<TPastePiece>& vecPieces);
    void InsertPiecesOneByOne(const std::vector<TPastePiece>& vecPieces);
    bool IsOwnPictureFile(const CUIString& strPath);
    bool SaveClipboardBitmap(CUIString& strPath);
    void PlaceFetchedPicture(CWebPictureFetch& fetch);
    void Tip(const wchar_t* pszKey);

    HWND m_hOwner;
    LumoraCore::CRichEditUI* m_pEdit;
    bool m_bPasting;
    UINT m_uHtmlFormat;
    UINT m_uXmlFormat;
    // The fetches this edit waits for (the UI thread's alone).
    std::set<CWebPictureFetch*> m_setFetches;
    // The clipboard's bitmap of a single pasted web picture, for its fetch to fall back on.
    CUIString m_strPasteFallback;
    // The files an own copy's paste found to be our own pictures, or not, while it runs.
    std::map<std::wstring, bool> m_mapPasteChecked;
};
