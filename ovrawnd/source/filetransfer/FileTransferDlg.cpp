#include "filetransfer/FileTransferDlg.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
#include <string.h>

#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "StrConv.h"
#include "VerAde.h"
#include "chat/ChatDlgWnd.h"
#include "error/ErrorText.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/AppPaths.h"
#include "system/FileHelpers.h"

using namespace LumoraCore;

namespace {

const int kFolderBuffer = 780;
const wchar_t kSaveAsTempSuffix[] = L".vlpart";

bool FolderExists(const CStdString& s) { return IsDirExist(CUIString(s.GetData())) != FALSE; }

class CShellChooser : public IFileTransferChooser
{
public:
    bool ChooseFolder(HWND hOwner, CStdString& strFolder) override
    {
        const HRESULT hr = CoInitialize(nullptr);
        IMalloc* pMalloc = nullptr;
        if (FAILED(SHGetMalloc(&pMalloc)) || !pMalloc)
        {
            if (SUCCEEDED(hr))
                CoUninitialize();
            return false;
        }
        const CStdString strTitle = LangText(L"STRING_FILE_SAVE_PATH");
        BROWSEINFOW bi = {};
        bi.hwndOwner = hOwner;
        bi.lpszTitle = strTitle.GetData();
        bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        wchar_t szFolder[kFolderBuffer] = {};
        LPITEMIDLIST pList = SHBrowseForFolderW(&bi);
        bool bChosen = false;
        if (pList)
        {
            bChosen = SHGetPathFromIDListW(pList, szFolder) && szFolder[0];
            pMalloc->Free(pList);
        }
        pMalloc->Release();
        if (SUCCEEDED(hr))
            CoUninitialize();
        if (bChosen)
            strFolder = szFolder;
        return bChosen;
    }
    bool ChooseSaveFile(HWND hOwner, const CStdString& strName, const CStdString& strExt, const CUIString& strFilter,
                        CStdString& strPath) override
    {
        wchar_t szFile[kFolderBuffer] = {};
        wcsncpy(szFile, strName.GetData(), kFolderBuffer - 1);
        OPENFILENAMEW ofn = {};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = hOwner;
        ofn.lpstrFilter = strFilter;
        ofn.lpstrFile = szFile;
        ofn.nMaxFile = kFolderBuffer;
        ofn.lpstrDefExt = strExt.IsEmpty() ? nullptr : strExt.GetData();
        ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                    OFN_OVERWRITEPROMPT;
        ofn.lpfnHook = &CFileTransferDlg::SaveAsHookProc;
        if (!GetSaveFileNameW(&ofn))
            return false;
        strPath = szFile;
        return true;
    }
    bool FreeBytes(const CStdString& strDrive, ULONGLONG& ullFree) override
    {
        return GetFreeDiskSpace(strDrive.GetData(), ullFree) != FALSE;
    }
};

// Notifiers get a copy of the sender; the control itself is the original.
CControlUI* Origin(const TNotifyUI& msg) { return msg.pOrigSender ? msg.pOrigSender : msg.pSender; }

CShellChooser g_shellChooser;
IFileTransferChooser* g_pChooser = nullptr;

CStdString Formatted(const wchar_t* pszKey, const CStdString& strArg)
{
    CStdString s;
    s.Format(LangText(pszKey), strArg.GetData());
    return s;
}

}  // namespace

IFileTransferChooser* GetFileTransferChooser() { return g_pChooser ? g_pChooser : &g_shellChooser; }

void SetFileTransferChooser(IFileTransferChooser* pChooser) { g_pChooser = pChooser; }

LUMORA_BEGIN_MESSAGE_MAP(CFileTransferDlg, LumoraCore::CNotifyUIImpl)
LUMORA_ON_NOTIFY(CFileTransferDlg, L"click", L"BtnFileReceive", OnClickReceive)
LUMORA_ON_NOTIFY(CFileTransferDlg, L"click", L"BtnFileSaveAs", OnClickSaveAs)
LUMORA_ON_NOTIFY(CFileTransferDlg, L"click", L"BtnFileCancel", OnClickCancel)
LUMORA_ON_NOTIFY(CFileTransferDlg, L"click", L"BtnFileRefuse", OnClickRefuse)
LUMORA_ON_NOTIFY(CFileTransferDlg, L"click", L"BtnReceiveAll", OnClickReceiveAll)
LUMORA_ON_NOTIFY(CFileTransferDlg, L"click", L"BtnRefuseAll", OnClickRefuseAll)
LUMORA_ON_NOTIFY(CFileTransferDlg, L"click", L"BtnCancelAll", OnClickCancelAll)
LUMORA_ON_NOTIFY(CFileTransferDlg, L"click", L"BtnSaveasAll", OnClickSaveAllAs)
LUMORA_END_MESSAGE_MAP()

CFileTransferDlg::CFileTransferDlg() { memset(m_szPeerId, 0, sizeof(m_szPeerId)); }

CFileTransferDlg::~CFileTransferDlg()
{
    for (CFileTransferItem* p : m_vecItems)
    {
        GetFileTransferRequests()->CancelFileReq(p->GetTransferId());
        DropSaveAsTemp(p);
        // The pane's controls may already be gone with its host.
        p->DetachRow();
        delete p;
    }
    m_vecItems.clear();
}

void CFileTransferDlg::Init(HWND hHost, CContainerUI* pPanel)
{
    m_hHost = hHost;
    m_pPanel = pPanel;
    if (!pPanel)
        return;
    m_pList = dynamic_cast<CContainerUI*>(pPanel->FindSubControl(L"FileItemContainer"));
    m_pBtnReceiveAll = dynamic_cast<CButtonUI*>(pPanel->FindSubControl(L"BtnReceiveAll"));
    m_pBtnRefuseAll = dynamic_cast<CButtonUI*>(pPanel->FindSubControl(L"BtnRefuseAll"));
    m_pBtnSaveasAll = dynamic_cast<CButtonUI*>(pPanel->FindSubControl(L"BtnSaveasAll"));
    m_pBtnCancelAll = dynamic_cast<CButtonUI*>(pPanel->FindSubControl(L"BtnCancelAll"));
}

void CFileTransferDlg::SetHostHwnd(HWND hHost)
{
    m_hHost = hHost;
    for (CFileTransferItem* p : m_vecItems)
        p->SetHostHwnd(hHost);
}

void CFileTransferDlg::SetPeer(const char* pszPeerId)
{
    memset(m_szPeerId, 0, sizeof(m_szPeerId));
    if (pszPeerId)
        strncpy(m_szPeerId, pszPeerId, sizeof(m_szPeerId) - 1);
}

void CFileTransferDlg::SetPanelVisible(bool bVisible)
{
    if (m_pPanel)
        m_pPanel->SetVisible(bVisible);
}

bool CFileTransferDlg::IsPanelVisible() const { return m_pPanel && m_pPanel->IsVisible(); }

void CFileTransferDlg::AddItem(int nTransferId, const TFileTransInfo& tInfo, bool bSend)
{
    auto* pItem = new CFileTransferItem;
    pItem->InitFromRecord(nTransferId, tInfo, bSend);
    if (m_pList)
        pItem->BuildRow(m_hHost, m_pList);
    else
        pItem->SetHostHwnd(m_hHost);
    m_vecItems.push_back(pItem);
    UpdateButtons();
}

CFileTransferItem* CFileTransferDlg::FindItem(int nTransferId) const
{
    for (CFileTransferItem* p : m_vecItems)
        if (p->GetTransferId() == nTransferId)
            return p;
    return nullptr;
}

void CFileTransferDlg::RemoveItem(int nTransferId)
{
    for (auto it = m_vecItems.begin(); it != m_vecItems.end(); ++it)
        if ((*it)->GetTransferId() == nTransferId)
        {
            CFileTransferItem* pItem = *it;
            m_vecItems.erase(it);
            CContainerUI* pRow = pItem->GetRow();
            // The row lets go of its container before the list frees it.
            delete pItem;
            if (m_pList && pRow)
                m_pList->Remove(pRow);
            break;
        }
    UpdateButtons();
}

void CFileTransferDlg::RemoveAllItems()
{
    for (CFileTransferItem* p : m_vecItems)
    {
        DropSaveAsTemp(p);
        delete p;
    }
    m_vecItems.clear();
    if (m_pList)
        m_pList->RemoveAll();
}

int CFileTransferDlg::CancelAll()
{
    for (CFileTransferItem* p : m_vecItems)
        p->Cancel();
    return GetItemCount();
}

int CFileTransferDlg::GetPendingReceiveCount() const
{
    int n = 0;
    for (CFileTransferItem* p : m_vecItems)
        if (!p->IsSend() && !p->IsAnswered())
            ++n;
    return n;
}

bool CFileTransferDlg::HasFile(const CStdString& strPath) const
{
    for (CFileTransferItem* p : m_vecItems)
        if (p->IsSend() && p->GetFullPath() == strPath)
            return true;
    return false;
}

void CFileTransferDlg::UpdateButtons()
{
    if (m_vecItems.empty())
    {
        if (m_hHost)
            ::SendMessageW(m_hHost, WM_HIDE_FILE_TRANSFER, reinterpret_cast<WPARAM>(m_szPeerId), 0);
        for (CButtonUI* p : {m_pBtnReceiveAll, m_pBtnRefuseAll, m_pBtnSaveasAll, m_pBtnCancelAll})
            if (p)
                p->SetVisible(false);
        return;
    }
    const bool bMany = GetPendingReceiveCount() > 1;
    for (CButtonUI* p : {m_pBtnReceiveAll, m_pBtnRefuseAll, m_pBtnSaveasAll})
        if (p)
            p->SetVisible(bMany);
    if (m_pBtnCancelAll)
        m_pBtnCancelAll->SetVisible(!bMany && m_vecItems.size() > 1);
}

void CFileTransferDlg::EndRow(int nTransferId)
{
    RemoveItem(nTransferId);
    GetFileTransferRequests()->DelFileTransInfo(nTransferId);
}

void CFileTransferDlg::Tip(const wchar_t* pszText) const { ShowTipMsgBox(pszText, m_hHost); }

bool CFileTransferDlg::NoSpaceFor(const CStdString& strDrive, uint64_t ullFree, bool bKnown, uint64_t ullSize) const
{
    if (!bKnown || ullSize < ullFree)
        return false;
    Tip(Formatted(L"STRING_NO_ENOUGH_DISK_SPACE", strDrive).GetData());
    return true;
}

CStdString CFileTransferDlg::ErrorReason(int nError)
{
    CStdString strReason = GetErrorText(nError);
    if (strReason.IsEmpty())
        strReason.Format(LangText(L"STRING_ERR_CODE"), nError);
    return Formatted(L"STRING_REASON_WITH_PUNCTUATION", strReason);
}

void CFileTransferDlg::OnSendFailed(const TFileTransInfo& tInfo, int nError, CStdString& strText)
{
    wchar_t szPath[ZQVMT_CHAT_PATH_LEN + 1] = {};
    CopyUtf8ToTChar(tInfo.achFilePath, szPath, ZQVMT_CHAT_PATH_LEN + 1,
                    static_cast<int>(strnlen(tInfo.achFilePath, sizeof(tInfo.achFilePath))));
    strText.Empty();
    if (tInfo.nKind == 1)
        strText = Formatted(L"STRING_FAIL_TO_SEND_FILE", szPath);
    else if (tInfo.nKind == 0)
        strText = Formatted(L"STRING_FAIL_TO_SEND_FOLDER", szPath);
    strText += ErrorReason(nError);
}

void CFileTransferDlg::OnReceiveFailed(int nTransferId, int nError, CStdString& strText)
{
    strText.Empty();
    if (CFileTransferItem* p = FindItem(nTransferId))
        if (!p->IsSend())
        {
            strText = Formatted(p->IsFile() ? L"STRING_FAIL_TO_RECV_FILE" : L"STRING_FAIL_TO_RECV_FOLDER",
                                p->GetFullPath());
            strText += ErrorReason(nError);
            DropSaveAsTemp(p);
        }
    EndRow(nTransferId);
}

void CFileTransferDlg::OnTransferStarted(int nTransferId)
{
    if (CFileTransferItem* p = FindItem(nTransferId))
        p->SetStarted(true);
    UpdateButtons();
}

void CFileTransferDlg::UpdateProgress(int nTransferId, const TImFileProgress& tProgress)
{
    if (CFileTransferItem* p = FindItem(nTransferId))
        p->UpdateProgress(tProgress);
}

bool CFileTransferDlg::OnTransferCancelled(int nTransferId, bool bBySelf, CStdString& strText)
{
    strText.Empty();
    CFileTransferItem* p = FindItem(nTransferId);
    if (p)
    {
        const CStdString& strName = p->GetFullPath();
        const wchar_t* pszKey = nullptr;
        if (bBySelf && p->IsStarted())
            pszKey = p->IsSend() ? L"STRING_STOP_FILE_SEND" : L"STRING_STOP_FILE_RECV";
        else if (bBySelf && p->IsSend())
            pszKey = L"STRING_CANCEL_FILE_SEND";
        else if (bBySelf && p->GetCancelReason().IsEmpty())
            pszKey = L"STRING_REJECT_FILE_RECV";
        else if (bBySelf)
            strText.Format(LangText(L"STRING_CANCEL_FILE_TRASFER_FOR_REASON"), p->GetCancelReason().GetData(),
                           strName.GetData());
        else if (p->IsStarted())
            pszKey = p->IsSend() ? L"STRING_PEER_STOP_FILE_RECV" : L"STRING_PEER_STOP_FILE_SEND";
        else
            pszKey = p->IsSend() ? L"STRING_PEER_REJECT_FILE_RECV" : L"STRING_PEER_CANCEL_FILE_SEND";
        if (pszKey)
            strText = Formatted(pszKey, strName);
        DropSaveAsTemp(p);
    }
    EndRow(nTransferId);
    return p != nullptr;
}

bool CFileTransferDlg::OnTransferFailed(int nTransferId, int nError, CStdString& strText)
{
    strText.Empty();
    CFileTransferItem* p = FindItem(nTransferId);
    if (p)
    {
        const wchar_t* pszKey = p->IsSend() ? (p->IsFile() ? L"STRING_FAIL_TO_SEND_FILE" : L"STRING_FAIL_TO_SEND_FOLDER")
                                            : (p->IsFile() ? L"STRING_FAIL_TO_RECV_FILE" : L"STRING_FAIL_TO_RECV_FOLDER");
        strText = Formatted(pszKey, p->GetFullPath()) + ErrorReason(nError);
        DropSaveAsTemp(p);
    }
    EndRow(nTransferId);
    return p != nullptr;
}

bool CFileTransferDlg::OnTransferSucceeded(int nTransferId, const CStdString& strSavedPath, CStdString& strText,
                                           bool& bReceive)
{
    strText.Empty();
    CFileTransferItem* p = FindItem(nTransferId);
    if (p)
    {
        bReceive = !p->IsSend();
        if (p->IsSend())
            strText = Formatted(p->IsFile() ? L"STRING_SEND_FILE_SUCC" : L"STRING_SEND_FOLDER_SUCC", p->GetFullPath());
        else
        {
            CStdString strPath = strSavedPath;
            if (!p->GetSaveAsTarget().IsEmpty())
            {
                FinishSaveAs(p, strSavedPath);
                strPath = p->GetSaveAsTarget();
            }
            strText = Formatted(p->IsFile() ? L"STRING_RECV_FILE_SUCC" : L"STRING_RECV_FOLDER_SUCC", strPath);
        }
    }
    EndRow(nTransferId);
    return p != nullptr;
}

// ---- the strip and the rows' buttons ----

CStdString CFileTransferDlg::ReceiveFolder()
{
    IMtcConfig* pConfig = GetConfigPtr();
    CStdString strFolder = pConfig ? CStdString(static_cast<const wchar_t*>(pConfig->GetRecvPath())) : CStdString();
    const CUIString strUserDir = GetUserDir();
    if (strFolder.IsEmpty() && !strUserDir.IsEmpty())
        strFolder = CStdString(static_cast<const wchar_t*>(strUserDir)) + L"ZQCRecv";
    return strFolder;
}

void CFileTransferDlg::ReceiveAll()
{
    const CStdString strFolder = ReceiveFolder();
    if (!strFolder.IsEmpty() && !FolderExists(strFolder))
    {
        Tip(LangText(L"STRING_FILE_RECV_PATH_NO_EXSIT"));
        return;
    }
    const CStdString strDrive = strFolder.Left(2);
    ULONGLONG ullFree = 0;
    const bool bKnown = GetFileTransferChooser()->FreeBytes(strDrive, ullFree);
    for (CFileTransferItem* p : m_vecItems)
    {
        // A row the user already answered keeps that answer.
        if (p->IsSend() || p->IsStarted() || p->IsAnswered())
            continue;
        if (NoSpaceFor(strDrive, ullFree, bKnown, p->GetSize()))
            return;
        ullFree -= p->GetSize();
        if (strFolder.GetLength() + 1 + p->GetDisplayName().GetLength() > kMaxSavePath)
        {
            Tip(LangText(L"STRING_FILE_SAVE_PATH_TOO_LONG"));
            return;
        }
        p->AcceptDefault();
    }
    UpdateButtons();
}

void CFileTransferDlg::RefuseAll()
{
    for (CFileTransferItem* p : m_vecItems)
        if (!p->IsSend() && !p->IsStarted())
            p->Refuse();
    UpdateButtons();
}

void CFileTransferDlg::SaveAllAs()
{
    CStdString strFolder;
    if (!GetFileTransferChooser()->ChooseFolder(m_hHost, strFolder) || strFolder.IsEmpty())
        return;
    if (strFolder.GetLength() > kMaxSavePath)
    {
        Tip(LangText(L"STRING_FILE_SAVE_PATH_TOO_LONG"));
        return;
    }
    if (!CanAccessFile(CUIString(strFolder.GetData()), GENERIC_WRITE))
    {
        Tip(Formatted(L"STRING_NO_PERMISSION_TO_SAVE_FILE", strFolder).GetData());
        return;
    }
    const CStdString strDrive = strFolder.Left(2);
    ULONGLONG ullFree = 0;
    const bool bKnown = GetFileTransferChooser()->FreeBytes(strDrive, ullFree);
    if (strFolder.GetData()[strFolder.GetLength() - 1] != L'\\')
        strFolder += L"\\";
    for (CFileTransferItem* p : m_vecItems)
    {
        if (p->IsSend() || p->IsStarted() || p->IsAnswered())
            continue;
        if (NoSpaceFor(strDrive, ullFree, bKnown, p->GetSize()))
            return;
        ullFree -= p->GetSize();
        // The display name of an offer is a plain base name: the target stays in the folder.
        p->AcceptWithPath(strFolder + p->GetDisplayName());
    }
    UpdateButtons();
}

CUIString CFileTransferDlg::SaveFilter(const CStdString& strExt)
{
    CUIString strFilter;
    if (strExt.IsEmpty())
        strFilter = L"All Files(*.*)|*.*|";
    else
        strFilter.Format(L"%s Files(*.%s)|*.%s|All Files(*.*)|*.*|", strExt.GetData(), strExt.GetData(),
                         strExt.GetData());
    ReplaceBarWithNull(strFilter);
    return strFilter;
}

void CFileTransferDlg::SaveItemAs(int nTransferId)
{
    CFileTransferItem* p = FindItem(nTransferId);
    if (!p)
        return;
    if (p->IsFile())
        SaveFileAs(nTransferId);
    else
        SaveFolderAs(nTransferId);
}

void CFileTransferDlg::SaveFileAs(int nTransferId)
{
    CFileTransferItem* p = FindItem(nTransferId);
    if (!p)
        return;
    const CStdString strName = p->GetDisplayName();
    const int nDot = strName.ReverseFind(L'.');
    const CStdString strExt = nDot >= 0 ? strName.Mid(nDot + 1) : CStdString();
    CStdString strPath;
    if (!GetFileTransferChooser()->ChooseSaveFile(m_hHost, strName, strExt, SaveFilter(strExt), strPath))
        return;
    // The transfer may have ended while the dialog was open.
    p = FindItem(nTransferId);
    if (!p)
    {
        Tip(LangText(L"STRING_FAIL_TO_SAVE_FILE_FOR_CANCEL"));
        return;
    }
    if (strPath.GetLength() > kMaxSavePath)
    {
        Tip(LangText(L"STRING_FILE_SAVE_PATH_TOO_LONG"));
        return;
    }
    const int nSlash = strPath.ReverseFind(L'\\');
    if (nSlash <= 0 || !FolderExists(strPath.Left(nSlash)))
    {
        Tip(LangText(L"STRING_FILE_RECV_PATH_NO_EXSIT"));
        return;
    }
    const CStdString strDrive = strPath.Left(2);
    ULONGLONG ullFree = 0;
    if (NoSpaceFor(strDrive, ullFree, GetFileTransferChooser()->FreeBytes(strDrive, ullFree), p->GetSize()))
        return;
    const DWORD dwAttrs = GetFileAttributesW(strPath.GetData());
    if (dwAttrs == INVALID_FILE_ATTRIBUTES)
    {
        p->AcceptWithPath(strPath);
        return;
    }
    // An existing file stays until the new one is whole: the transfer lands
    // beside it and replaces it on completion. One that could not be replaced
    // ends the row with the reason.
    const CStdString strTemp = strPath + kSaveAsTempSuffix;
    if ((dwAttrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) ||
        (GetFileAttributesW(strTemp.GetData()) != INVALID_FILE_ATTRIBUTES && !DeleteFileW(strTemp.GetData())))
    {
        p->SetCancelReason(LangText(L"STRING_OPEN_FILE_FAIL"));
        p->Cancel();
        return;
    }
    p->SetSaveAsTarget(strPath);
    p->AcceptWithPath(strTemp);
}

void CFileTransferDlg::FinishSaveAs(CFileTransferItem* pItem, const CStdString& strSavedPath)
{
    const CStdString strLanded = strSavedPath.IsEmpty() ? pItem->GetSaveAsTarget() + kSaveAsTempSuffix : strSavedPath;
    if (!MoveFileExW(strLanded.GetData(), pItem->GetSaveAsTarget().GetData(), MOVEFILE_REPLACE_EXISTING))
        pItem->SetSaveAsTarget(strLanded);
}

void CFileTransferDlg::DropSaveAsTemp(CFileTransferItem* pItem)
{
    if (!pItem->GetSaveAsTarget().IsEmpty())
        DeleteFileW((pItem->GetSaveAsTarget() + kSaveAsTempSuffix).GetData());
}

void CFileTransferDlg::SaveFolderAs(int nTransferId)
{
    CStdString strFolder;
    if (!GetFileTransferChooser()->ChooseFolder(m_hHost, strFolder) || strFolder.IsEmpty())
        return;
    CFileTransferItem* p = FindItem(nTransferId);
    if (!p)
    {
        Tip(LangText(L"STRING_FAIL_TO_SAVE_FILE_FOR_CANCEL"));
        return;
    }
    if (!FolderExists(strFolder))
    {
        Tip(LangText(L"STRING_FILE_RECV_PATH_NO_EXSIT"));
        return;
    }
    if (!CanAccessFile(CUIString(strFolder.GetData()), GENERIC_WRITE))
    {
        Tip(Formatted(L"STRING_NO_PERMISSION_TO_SAVE_FILE", strFolder).GetData());
        return;
    }
    const CStdString strDrive = strFolder.Left(2);
    ULONGLONG ullFree = 0;
    if (NoSpaceFor(strDrive, ullFree, GetFileTransferChooser()->FreeBytes(strDrive, ullFree), p->GetSize()))
        return;
    if (strFolder.GetData()[strFolder.GetLength() - 1] != L'\\')
        strFolder += L"\\";
    const CStdString strTarget = strFolder + p->GetDisplayName();
    if (strTarget.GetLength() > kMaxSavePath)
        Tip(LangText(L"STRING_FILE_SAVE_PATH_TOO_LONG"));
    else
        p->AcceptWithPath(strTarget);
}

UINT_PTR CALLBACK CFileTransferDlg::SaveAsHookProc(HWND hDlg, UINT uMsg, WPARAM, LPARAM lParam)
{
    if (uMsg != WM_NOTIFY || !lParam || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_FILEOK)
        return 0;
    wchar_t szFolder[kFolderBuffer] = {};
    const HWND hBox = ::GetParent(hDlg);
    if (::SendMessageW(hBox, CDM_GETFOLDERPATH, kFolderBuffer, reinterpret_cast<LPARAM>(szFolder)) <= 0)
        return 0;
    szFolder[kFolderBuffer - 1] = 0;
    if (CanAccessFile(CUIString(szFolder), GENERIC_WRITE))
        return 0;
    ::MessageBoxW(hBox, LangText(L"STRING_HAVE_NO_RIGHT_SAVE_FILE"), LangText(L"STRING_TIP"), MB_ICONEXCLAMATION);
    ::SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
    return 1;
}

// ---- notifications ----

bool CFileTransferDlg::Notify(TNotifyUI& msg)
{
    if (!IsPanelVisible())
        return false;
    return CNotifyUIImpl::Notify(msg);
}

CFileTransferItem* CFileTransferDlg::RowOfButton(CControlUI* pButton) const
{
    if (!pButton)
        return nullptr;
    for (CFileTransferItem* p : m_vecItems)
        if (p->GetRow() && p->GetRow() == pButton->GetParent())
            return p;
    return nullptr;
}

bool CFileTransferDlg::AnswerRow(TNotifyUI& msg, void (CFileTransferItem::*pAnswer)())
{
    CFileTransferItem* p = RowOfButton(Origin(msg));
    if (!p)
        return false;
    (p->*pAnswer)();
    UpdateButtons();
    return true;
}

bool CFileTransferDlg::AnswerAll(TNotifyUI& msg, CButtonUI* pButton, void (CFileTransferDlg::*pAnswer)())
{
    if (!pButton || Origin(msg) != pButton)
        return false;
    (this->*pAnswer)();
    return true;
}

bool CFileTransferDlg::OnClickReceive(TNotifyUI& msg) { return AnswerRow(msg, &CFileTransferItem::ReceiveToDefault); }

bool CFileTransferDlg::OnClickSaveAs(TNotifyUI& msg)
{
    CFileTransferItem* p = RowOfButton(Origin(msg));
    if (!p)
        return false;
    // Posted, so the click returns before the modal dialog opens.
    if (char* pBuffer = CChatDlgWnd::NewSaveTransferBuffer(m_szPeerId))
        ::PostMessageW(m_hHost, WM_FILE_SAVE_AS, reinterpret_cast<WPARAM>(pBuffer), p->GetTransferId());
    return true;
}

bool CFileTransferDlg::OnClickCancel(TNotifyUI& msg) { return AnswerRow(msg, &CFileTransferItem::Cancel); }

bool CFileTransferDlg::OnClickRefuse(TNotifyUI& msg) { return AnswerRow(msg, &CFileTransferItem::Refuse); }

bool CFileTransferDlg::OnClickReceiveAll(TNotifyUI& msg)
{
    return AnswerAll(msg, m_pBtnReceiveAll, &CFileTransferDlg::ReceiveAll);
}

bool CFileTransferDlg::OnClickRefuseAll(TNotifyUI& msg)
{
    return AnswerAll(msg, m_pBtnRefuseAll, &CFileTransferDlg::RefuseAll);
}

bool CFileTransferDlg::OnClickCancelAll(TNotifyUI& msg)
{
    return AnswerAll(msg, m_pBtnCancelAll, &CFileTransferDlg::CancelAllRows);
}

bool CFileTransferDlg::OnClickSaveAllAs(TNotifyUI& msg)
{
    return AnswerAll(msg, m_pBtnSaveasAll, &CFileTransferDlg::SaveAllAs);
}
