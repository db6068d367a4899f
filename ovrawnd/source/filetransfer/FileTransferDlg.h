#pragma once
// The file-transfer panel of one chat pane: a row per transfer, the strip of
// "all" buttons, and the texts the pane shows when a transfer ends. The pane
// owns it and hands it the chat module's transfer events.
#include <windows.h>

#include <stdint.h>

#include <vector>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "NotifyUIImpl.h"
#include "StdString.h"
#include "UIString.h"
#include "ZqvMtChatTypes.h"
#include "filetransfer/FileTransferItem.h"

enum
{
    WM_FILE_SAVE_AS = 0x2344,
    WM_HIDE_FILE_TRANSFER = 0x1489,
};

// The folder picker, the save dialog and the free-space question; a test
// puts its own in place and gives paths, cancels and space.
class IFileTransferChooser
{
public:
    virtual ~IFileTransferChooser() {}
    virtual bool ChooseFolder(HWND hOwner, LumoraCore::CStdString& strFolder) = 0;
    // The filter has its bars already turned into terminators.
    virtual bool ChooseSaveFile(HWND hOwner, const LumoraCore::CStdString& strName,
                                const LumoraCore::CStdString& strExt, const CUIString& strFilter,
                                LumoraCore::CStdString& strPath) = 0;
    virtual bool FreeBytes(const LumoraCore::CStdString& strDrive, ULONGLONG& ullFree) = 0;
};
IFileTransferChooser* GetFileTransferChooser();
// Null puts the shell's dialogs back.
void SetFileTransferChooser(IFileTransferChooser* pChooser);

class CFileTransferDlg : public LumoraCore::CNotifyUIImpl
{
public:
    static const int kMaxSavePath = 256;

    CFileTransferDlg();
    ~CFileTransferDlg();

    void Init(HWND hHost, LumoraCore::CContainerUI* pPanel);
    void SetHostHwnd(HWND hHost);
    void SetPeer(const char* pszPeerId);
    const char* GetPeerIdBuffer() const { return m_szPeerId; }
    void SetPanelVisible(bool bVisible);
    bool IsPanelVisible() const;

    void AddItem(int nTransferId, const TFileTransInfo& tInfo, bool bSend);
    CFileTransferItem* FindItem(int nTransferId) const;
    void RemoveItem(int nTransferId);
    // The middleware refused a cancel: nothing more comes for the transfer, so
    // its record goes with the row.
    void OnCancelRefused(int nTransferId) { EndRow(nTransferId); }
    void RemoveAllItems();
    int CancelAll();
    int GetItemCount() const { return static_cast<int>(m_vecItems.size()); }
    int GetPendingReceiveCount() const;
    bool HasFile(const LumoraCore::CStdString& strPath) const;
    const std::vector<CFileTransferItem*>& GetItems() const { return m_vecItems; }

    // The chat module's events; the out texts are what the pane shows.
    void OnSendFailed(const TFileTransInfo& tInfo, int nError, LumoraCore::CStdString& strText);
    void OnReceiveFailed(int nTransferId, int nError, LumoraCore::CStdString& strText);
    void OnTransferStarted(int nTransferId);
    void UpdateProgress(int nTransferId, const TImFileProgress& tProgress);
    bool OnTransferCancelled(int nTransferId, bool bBySelf, LumoraCore::CStdString& strText);
    bool OnTransferFailed(int nTransferId, int nError, LumoraCore::CStdString& strText);
    bool OnTransferSucceeded(int nTransferId, const LumoraCore::CStdString& strSavedPath,
                             LumoraCore::CStdString& strText, bool& bReceive);

    void ReceiveAll();
    void RefuseAll();
    void SaveAllAs();
    void SaveItemAs(int nTransferId);
    void UpdateButtons();

    // The save dialog's hook: refuses a folder this user may not write to.
    static UINT_PTR CALLBACK SaveAsHookProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // "%s Files(*.%s)|*.%s|All Files(*.*)|*.*|", or the last entry alone.
    static CUIString SaveFilter(const LumoraCore::CStdString& strExt);
    // The chat module's receive folder, else the user folder's.
    static LumoraCore::CStdString ReceiveFolder();
    static LumoraCore::CStdString ErrorReason(int nError);

    bool Notify(LumoraCore::TNotifyUI& msg) override;

private:
    LUMORA_DECLARE_MESSAGE_MAP()
    bool OnClickReceive(LumoraCore::TNotifyUI& msg);
    bool OnClickSaveAs(LumoraCore::TNotifyUI& msg);
    bool OnClickCancel(LumoraCore::TNotifyUI& msg);
    bool OnClickRefuse(LumoraCore::TNotifyUI& msg);
    bool OnClickReceiveAll(LumoraCore::TNotifyUI& msg);
    bool OnClickRefuseAll(LumoraCore::TNotifyUI& msg);
    bool OnClickCancelAll(LumoraCore::TNotifyUI& msg);
    bool OnClickSaveAllAs(LumoraCore::TNotifyUI& msg);

    CFileTransferItem* RowOfButton(LumoraCore::CControlUI* pButton) const;
    bool AnswerRow(LumoraCore::TNotifyUI& msg, void (CFileTransferItem::*pAnswer)());
    bool AnswerAll(LumoraCore::TNotifyUI& msg, LumoraCore::CButtonUI* pButton, void (CFileTransferDlg::*pAnswer)());
    void CancelAllRows() { CancelAll(); }
    void EndRow(int nTransferId);
    void SaveFileAs(int nTransferId);
    void SaveFolderAs(int nTransferId);
    // A row saved over an existing file lands beside it first.
    void FinishSaveAs(CFileTransferItem* pItem, const LumoraCore::CStdString& strSavedPath);
    void DropSaveAsTemp(CFileTransferItem* pItem);
    void Tip(const wchar_t* pszText) const;
    bool NoSpaceFor(const LumoraCore::CStdString& strDrive, uint64_t ullFree, bool bKnown, uint64_t ullSize) const;

    HWND m_hHost = nullptr;
    char m_szPeerId[128];
    LumoraCore::CContainerUI* m_pPanel = nullptr;
    LumoraCore::CContainerUI* m_pList = nullptr;
    LumoraCore::CButtonUI* m_pBtnReceiveAll = nullptr;
    LumoraCore::CButtonUI* m_pBtnRefuseAll = nullptr;
    LumoraCore::CButtonUI* m_pBtnSaveasAll = nullptr;
    LumoraCore::CButtonUI* m_pBtnCancelAll = nullptr;
    std::vector<CFileTransferItem*> m_vecItems;
};
