#pragma once
#include "ContainerUI.h"
#include "IMessageFilterUI.h"
#include "StdValArray.h"
#include <ole2.h>
#include <richedit.h>
#include <richole.h>
#include <functional>
#include <vector>

class ITextServices;
class ITextHost;

namespace Picembed {
struct IGifAnimator;
struct Ilinkole;
}  // namespace Picembed

namespace LumoraCore {

class CTxtWinHost;

// Where the rich edit sends the links a user clicks. The default opens web and
// mail links with the shell and shows files in Explorer; tests put their own.
class LUMORA_API ILinkOpener {
public:
    virtual ~ILinkOpener() {}
    // An http, https or mailto address (the scheme already checked).
    virtual bool OpenUrl(LPCWSTR pstrUrl) = 0;
    // A file already checked to lie in an allowed folder.
    virtual bool OpenFile(LPCWSTR pstrPath) = 0;
    // Explorer on the file's folder with the file selected (also network paths).
    virtual bool ShowInFolder(LPCWSTR pstrPath) = 0;
    virtual bool OpenFolder(LPCWSTR pstrFolder) = 0;
};

// The windowless rich-text control over riched20's text services, with
// pictures, links and mentions embedded as OLE objects.
class LUMORA_API CRichEditUI : public CContainerUI, public IMessageFilterUI {
public:
    CRichEditUI();
    ~CRichEditUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    UINT GetControlFlags() const override;

    // Text and selection.
    void SetText(LPCWSTR pstrText) override;
    CStdString GetText() const override;
    long GetTextLength(DWORD dwFlags = GTL_DEFAULT) const;
    CStdString GetTextRange(long nStartChar, long nEndChar) const;
    CStdString GetLine(int nIndex, int nMaxLength) const;
    int GetLineCount() const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    long LineFromChar(long nIndex) const;
    bool LineScroll(int nLines, int nChars = 0);
    int CharFromPos(POINT pt) const;
    POINT PosFromChar(UINT nChar) const;
    POINT GetCharPos(long lChar) const;
    int SetSel(long nStartChar, long nEndChar);
    int SetSel(CHARRANGE& cr);
    void GetSel(long& nStartChar, long& nEndChar) const;
    void GetSel(CHARRANGE& cr) const;
    int SetSelAll();
    int SetSelNone();
    CStdString GetSelText() const;
    WORD GetSelectionType() const;
    void HideSelection(bool bHide = true, bool bChangeStyle = false);
    void ScrollCaret();
    // Inserts the text as it stands (a peer's text may look like a program key).
    int ReplaceSel(LPCWSTR lpszNewText, bool bCanUndo);
    void ReplaceSelW(LPCWSTR lpszNewText, bool bCanUndo = false);
    // Inserts the language text of a program key.
    int ReplaceSelKey(LPCWSTR pstrKey, bool bCanUndo = false);
    int InsertText(long nInsertAfterChar, LPCWSTR lpstrText, bool bCanUndo = false);
    int AppendText(LPCWSTR lpstrText, bool bCanUndo = false);
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    bool Undo();
    bool Redo();
    void EmptyUndoBuffer();
    UINT SetUndoLimit(UINT nLimit);
    bool GetModify() const;
    void SetModify(bool bModified = true);
    long StreamIn(int nFormat, EDITSTREAM& es);
    long StreamOut(int nFormat, EDITSTREAM& es);
    HRESULT TxSendMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* plresult) const;

    // Format and behaviour.
    void SetFont(int index);
    void SetFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    int GetFont() const;
    void SetTextFont(const LOGFONTW& lf, DWORD dwColor);
    // The font and colour (a COLORREF) the text inserted at the selection
    // takes next, as SetTextFont gives, but the control's default format is
    // left as it is: changing that lays the whole text out again.
    void SetSelectionFont(const LOGFONTW& lf, COLORREF cr);
    LOGFONTW GetTextFont() const;
    void SetTextColor(DWORD dwTextColor, bool bConvertFromArgb = true);
    DWORD GetTextColor() const;
    bool GetDefaultCharFormat(CHARFORMAT2W& cf) const;
    bool SetDefaultCharFormat(CHARFORMAT2W& cf);
    DWORD GetSelectionCharFormat(CHARFORMAT2W& cf) const;
    bool SetSelectionCharFormat(CHARFORMAT2W& cf);
    bool SetWordCharFormat(CHARFORMAT2W& cf);
    DWORD GetParaFormat(PARAFORMAT2& pf) const;
    bool SetParaFormat(PARAFORMAT2& pf);
    DWORD GetEventMask() const;
    DWORD SetEventMask(DWORD dwEventMask);
    bool GetAutoURLDetect() const;
    bool SetAutoURLDetect(bool bAutoDetect = true);
    bool GetZoom(int& nNum, int& nDen) const;
    bool SetZoom(int nNum, int nDen);
    bool SetZoomOff();
    bool IsReadOnly() const;
    void SetReadOnly(bool bReadOnly = true);
    bool IsRich() const;
    void SetRich(bool bRich = true);
    bool IsWantTab() const;
    void SetWantTab(bool bWantTab = true);
    bool IsWantReturn() const;
    void SetWantReturn(bool bWantReturn = true);
    bool IsWantCtrlReturn() const;
    void SetWantCtrlReturn(bool bWantCtrlReturn = true);
    bool IsWantCopy() const;
    void SetWantCopy(bool bWantCopy = true);
    bool GetWordWrap() const;
    void SetWordWrap(bool bWordWrap = true);
    LONG GetWinStyle() const;
    void SetWinStyle(LONG lStyle);
    int GetLimitText() const;
    void SetLimitText(int iChars);
    int GetCaretHeight() const;
    void SetCaretHeight(int nHeight);
    IRichEditOle* GetIRichEditOle() const;
    IDropTarget* GetTxDropTarget();
    bool IsMouseWheeling() const;
    void SetAutoDown(int nAutoDown);

    // Embedded objects: each returns 1 when the object went into the text, else 0.
    // While a batch is open, the objects inserted come from one class factory
    // a class, asked for once, and the caret moves and the control is
    // invalidated once, when the last batch closes: a paste of many faces
    // looked the class up and moved the caret several times a face. The
    // scroll bars follow the text services then too, once: every piece of a
    // paste resized them and asked the window system for a repaint. The
    // factories are let go with the batch: kept longer, they would still make
    // objects after their library was unregistered.
    void BeginInsertBatch();
    void EndInsertBatch();
    class CInsertBatch {
    public:
        explicit CInsertBatch(CRichEditUI* pEdit) : m_pEdit(pEdit) { if (m_pEdit) m_pEdit->BeginInsertBatch(); }
        ~CInsertBatch() { if (m_pEdit) m_pEdit->EndInsertBatch(); }
        CInsertBatch(const CInsertBatch&) = delete;
        CInsertBatch& operator=(const CInsertBatch&) = delete;
    private:
        CRichEditUI* m_pEdit;
    };
    int InsertPic(LPCWSTR pstrPicPath, long lUserValue, long bCompress = 1, bool bUnused = false);
    int AddLink(LPCWSTR pstrText, LPCWSTR pstrId, long lUserValue, long bHitTest);
    int InsertAt(LPCWSTR pstrName, LPCWSTR pstrId, long lUserValue, long bBeRefered);
    int CalcAtTextSize(LPCWSTR pstrText, SIZE& sz);
    // The font links and mentions are measured and drawn in.
    LOGFONTW ObjectTextFont() const;
    int CalcLinkTextSize(LPCWSTR pstrText, const LOGFONTW& lf, SIZE& sz);
    void SetPicCompress(int bTip);
    Picembed::IGifAnimator* GetLastImageOle() const;
    RECT GetLastImageOleRect() const;
    Picembed::Ilinkole* GetLinkOle() const;
    CStdString GetContent();
    CStdString GetContentText(CStdValArray& aPicUserValues);
    CStdString GetPureText();
    CStdString GetSelPureText();
    void UpdateAtRect();

    // File and folder links open only files inside these folders (none: nothing opens).
    void SetFileLinkFolders(const std::vector<CStdString>& folders);
    static void SetLinkOpener(ILinkOpener* pOpener);

    // Overrides.
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void SetPos(RECT rc) override;
    void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    void SetToolTip(LPCWSTR pstrText) override;
    void SetScrollPos(SIZE szPos) override;
    SIZE GetScrollPos() const override;
    SIZE GetScrollRange() const override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void HomeUp() override;
    void EndDown() override;
    void LineLeft() override;
    void LineRight() override;
    void PageLeft() override;
    void PageRight() override;
    void HomeLeft() override;
    void EndRight() override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    virtual void OnTxNotify(DWORD iNotify, void* pv);
    virtual void OnTxViewChanged();
    // The text services asked for a repaint.
    void OnTxInvalidate();

    // The file path written in quotation marks before a link at cp.
    CStdString GetFilePath(LONG cp);
    // What a click on a link with this text does.
    void OnLinkText(const CStdString& sLink, LONG cpMin);

protected:
    struct ObjectInfo {
        LONG cp;
        CLSID clsid;
        DWORD dwUser;
        IOleObject* pOle;  // counted; released by ReleaseObjects
    };
    std::vector<ObjectInfo> ListObjects() const;
    static void ReleaseObjects(std::vector<ObjectInfo>& objs);
    CStdString ReadText(LONG cpMin, LONG cpMax) const;
    CStdString BuildPureText(LONG cpMin, LONG cpMax);
    // The text with CR LF line breaks; each object is written by mark.
    CStdString WalkContent(LONG cpMin, LONG cpMax, const std::function<void(const ObjectInfo&, CStdString&)>& mark);
    int InsertOleObject(const CLSID& clsid, long lUserValue, LPCWSTR pstrStep,
                        HRESULT (*configure)(IUnknown* pObject, IOleClientSite* pSite, void* pContext),
                        void* pContext);
    HRESULT CreateOleObject(const CLSID& clsid, IOleObject** ppOle);
    RECT ObjectRect(const ObjectInfo& o) const;
    Picembed::IGifAnimator* PictureAt(POINT pt, RECT* prc) const;
    Picembed::Ilinkole* LinkAt(POINT pt) const;
    void SetLastImage(Picembed::IGifAnimator* p, const RECT& rc);
    void SetLastLink(Picembed::Ilinkole* p);
    void OnURLClick(ENLINK* pLink);
    bool IsAllowedFile(const CStdString& sPath, bool bFolderOnly) const;
    void SyncScrollBars();
    void KeepViewOnText();
    void SendScroll(UINT msg, WORD code, int pos = 0);
    bool IsCtrlHeld() const;

    CTxtWinHost* m_pTwh;
    bool m_bVScrollBarFixing;
    bool m_bWantTab;
    bool m_bWantReturn;
    bool m_bWantCtrlReturn;
    bool m_bRich;
    bool m_bReadOnly;
    bool m_bWordWrap;
    bool m_bWantCopy;
    DWORD m_dwTextColor;
    int m_iFont;
    int m_iLimitText;
    LONG m_lTwhStyle;
    int m_nAutoDown;
    int m_bPicTip;
    long m_bLinkHitTest;
    LOGFONTW m_lfText;
    bool m_bFilterAdded;
    bool m_bLinkPressed;
    Picembed::IGifAnimator* m_pLastImage;
    RECT m_rcLastImage;
    Picembed::Ilinkole* m_pLastLink;
    std::vector<CStdString> m_aFileLinkFolders;
    int m_nInsertBatch;
    bool m_bBatchInvalidate;
    bool m_bBatchViewChanged;
    std::vector<std::pair<CLSID, IClassFactory*>> m_aBatchFactories;
};

}  // namespace LumoraCore
