// What the row and panel tests share: a chat module that records the answers
// it is given, transfer records, and the tips shown over a window.
#pragma once

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "filetransfer/FileTransferItem.h"
#include "mainpanel/tests/ThreadWindows.h"
#include "organization/tests/ListTestWindow.h"
#include "popup/MessageBoxDlg.h"

struct TCall
{
    int nId;
    int nAccept;
    int nWithPath;
    std::string strPath;   // "cancel" for a cancel, "delete" for a record dropped
};

class CRecordingRequests : public IFileTransferRequests
{
public:
    int AcceptFileReq(int32_t nId, int32_t nAccept, int32_t nWithPath, const char* pszPath) override
    {
        calls.push_back({nId, nAccept, nWithPath, pszPath ? pszPath : "<null>"});
        return 1;
    }
    int CancelFileReq(int32_t nId) override
    {
        calls.push_back({nId, 0, 0, "cancel"});
        return 1;
    }
    void DelFileTransInfo(int32_t nId) override { calls.push_back({nId, 0, 0, "delete"}); }
    // The answers other than dropped records.
    std::vector<TCall> Answers() const
    {
        std::vector<TCall> v;
        for (const TCall& c : calls)
            if (c.strPath != "delete")
                v.push_back(c);
        return v;
    }
    std::vector<TCall> calls;
};

inline std::string Utf8(const std::wstring& w)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    s.resize(strlen(s.c_str()));
    return s;
}

inline TFileTransInfo Record(const char* pszPath, uint32_t dwSize, int nKind = 1)
{
    TFileTransInfo t;
    memset(&t, 0, sizeof(t));
    strcpy(t.achPeerJid, "demo2@im.demo.velmora.com");
    strncpy(t.achFilePath, pszPath, sizeof(t.achFilePath) - 1);
    t.dwFileSize = dwSize;
    t.nKind = nKind;
    return t;
}

// The texts of the visible tips owned by the window.
inline std::vector<std::wstring> TipsOver(HWND hOwner)
{
    std::vector<std::wstring> v;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetWindow(h, GW_OWNER) == hOwner && IsWindowVisible(h))
            if (CMessageBoxDlg* pBox = WindowObject<CMessageBoxDlg>(h))
                v.push_back(pBox->GetPaintManagerPtr()->FindControl(L"note")->GetText().GetData());
    return v;
}

inline void CloseTipsOver(HWND hOwner)
{
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h;)
    {
        HWND hNext = GetWindow(h, GW_HWNDNEXT);
        if (GetWindow(h, GW_OWNER) == hOwner)
            DestroyWindow(h);
        h = hNext;
    }
    CListTestWindow::Pump();
}
