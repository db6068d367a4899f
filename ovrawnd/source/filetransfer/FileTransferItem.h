#pragma once
// One row of the file-transfer panel: a file or folder this client sends or
// a peer offers. It builds its controls from layout 1500, paints the
// file-type icon, shows name, size, progress and speed, and gives the row's
// answers to the chat module. The panel makes, finds and deletes rows.
#include <windows.h>

#include <stdint.h>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "IDrawEvent.h"
#include "LabelUI.h"
#include "ProgressUI.h"
#include "StdString.h"
#include "ZqvMtChatTypes.h"

// The chat module's answers to a transfer; a test puts its own in place.
class IFileTransferRequests
{
public:
    virtual ~IFileTransferRequests() {}
    virtual int AcceptFileReq(int32_t nTransferId, int32_t nAccept, int32_t nWithPath, const char* pszPath) = 0;
    virtual int CancelFileReq(int32_t nTransferId) = 0;
    virtual void DelFileTransInfo(int32_t nTransferId) = 0;
};
IFileTransferRequests* GetFileTransferRequests();
// Null puts the chat module back.
void SetFileTransferRequests(IFileTransferRequests* pRequests);

class CFileTransferItem : public LumoraCore::IDrawEvent
{
public:
    enum EmFilePathType { PATH_FOLDER = 0, PATH_FILE = 1 };
    // Where an icon comes from: a library and an index in it.
    struct TIconSource
    {
        LumoraCore::CStdString strLibrary;
        int nIndex = 0;
        int nClass = 1;   // 1 no extension, 2 unregistered, 4 program, 8 folder
        bool bRegistered = false;
    };

    CFileTransferItem() = default;
    ~CFileTransferItem() override;

    void InitFromRecord(int nTransferId, const TFileTransInfo& tInfo, bool bSend);
    // Builds the row from its layout at the end of the list container.
    bool BuildRow(HWND hHost, LumoraCore::CContainerUI* pList);
    // The chat module's progress record: bytes done, total, percent.
    void UpdateProgress(const TImFileProgress& tProgress);

    void ReceiveToDefault();
    void AcceptDefault();
    void AcceptWithPath(const LumoraCore::CStdString& strPath);
    void Refuse();
    void Cancel();

    static HICON GetFileIcon(const LumoraCore::CStdString& strName, int nType);
    static HICON GetRegisterIcon(const LumoraCore::CStdString& strExt, int nType);
    // The library and index GetRegisterIcon extracts from, read from the classes root.
    static TIconSource ResolveIconSource(const LumoraCore::CStdString& strExt, int nType);
    static LumoraCore::CStdString FormatSize(uint64_t ullBytes);
    // An offered name as a file name of this machine: no folder part, no
    // character a name may not hold, never a device.
    static LumoraCore::CStdString SafeBaseName(const LumoraCore::CStdString& strOffered);

    void DoDrawEvent(LPCWSTR pstrName, HDC hDC) override;

    int GetTransferId() const { return m_nTransferId; }
    int GetKind() const { return m_nKind; }
    bool IsFile() const { return m_nKind == 1; }
    uint32_t GetSize() const { return m_dwSize; }
    bool IsSend() const { return m_bSend; }
    bool IsAnswered() const { return m_bAnswered; }
    void SetAnswered(bool b) { m_bAnswered = m_bAnswered || b; }
    bool IsStarted() const { return m_bStarted; }
    void SetStarted(bool b) { m_bStarted = m_bStarted || b; }
    const LumoraCore::CStdString& GetFullPath() const { return m_strFullPath; }
    const LumoraCore::CStdString& GetDisplayName() const { return m_strDisplayName; }
    const LumoraCore::CStdString& GetCancelReason() const { return m_strCancelReason; }
    void SetCancelReason(const LumoraCore::CStdString& s) { m_strCancelReason = s; }
    // Save-as over an existing file: the file the finished transfer replaces.
    const LumoraCore::CStdString& GetSaveAsTarget() const { return m_strSaveAsTarget; }
    void SetSaveAsTarget(const LumoraCore::CStdString& s) { m_strSaveAsTarget = s; }
    LumoraCore::CContainerUI* GetRow() const { return m_pRow; }
    // The row's controls went with their window: forget them untouched.
    void DetachRow() { m_pRow = nullptr; }
    void SetHostHwnd(HWND hHost) { m_hHost = hHost; }
    HICON GetIcon() const { return m_hIcon; }

private:
    void ShowButtons(bool bReceive, bool bSaveAs, bool bCancel, bool bRefuse);

    HWND m_hHost = nullptr;
    HICON m_hIcon = nullptr;
    LumoraCore::CContainerUI* m_pRow = nullptr;
    LumoraCore::CLabelUI* m_pName = nullptr;
    LumoraCore::CProgressUI* m_pProgress = nullptr;
    LumoraCore::CLabelUI* m_pSpeed = nullptr;
    LumoraCore::CLabelUI* m_pDone = nullptr;
    LumoraCore::CButtonUI* m_pReceive = nullptr;
    LumoraCore::CButtonUI* m_pSaveAs = nullptr;
    LumoraCore::CButtonUI* m_pCancel = nullptr;
    LumoraCore::CButtonUI* m_pRefuse = nullptr;
    // Sizes are read unsigned: 2 GiB and more stay positive.
    uint32_t m_dwSize = 0;
    int m_nKind = 1;
    int m_nTransferId = 0;
    bool m_bSend = false;
    bool m_bAnswered = false;
    bool m_bStarted = false;
    LumoraCore::CStdString m_strFullPath;
    LumoraCore::CStdString m_strDisplayName;
    LumoraCore::CStdString m_strCancelReason;
    LumoraCore::CStdString m_strSaveAsTarget;
    // Speed from bytes over time, since the chat module reports none.
    DWORD m_dwFirstTick = 0;
    uint32_t m_dwFirstBytes = 0;
};
