// CSimChatFiles: file transfers of the simulated IM server between two
// processes. After the receiver accepts, it listens on 127.0.0.1 and the
// sender connects and streams the file in length-prefixed chunks; both sides
// report start, progress and completion, a cancel on either side reaches the
// other as the peer's cancel, and a broken connection fails both.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <map>
#include <memory>
#include <string>
#include "SimLock.h"
#include "ZqvMtDefs.h"

class CSimChatFiles
{
public:
    static CSimChatFiles& Instance();

    void Reset();
    void OfferOut(s32 nId, const std::string& peer, const std::wstring& path, u32 dwSize);
    void OfferIn(s32 nId, const std::string& from, const std::string& name, u32 dwSize);
    // The local accept: the port the sender is to connect to, 0 when refused.
    u16 Accept(s32 nId, const std::string& path, std::string& peer);
    // The peer accepted our offer and listens on the port; false when it
    // cannot be reached there, which the peer is to hear.
    bool OnPeerAccept(s32 nId, u16 wPort);
    // The local cancel: the peer to tell, empty when the transfer is unknown.
    std::string Cancel(s32 nId);
    void OnPeerCancel(s32 nId);
    // The sender of an accepted file cannot come: it could not connect, or
    // the server could not deliver the accept to it.
    void OnSenderGone(s32 nId, const std::string& from);
    bool Break(s32 nId);
    bool IsKnown(s32 nId);
    std::wstring SavedPath(s32 nId);

    // A peer's file name as a safe base name: no folders, drives, "..",
    // device names or control characters.
    static std::string SafeName(const std::string& offered);

private:
    struct TTransfer
    {
        s32 nId = 0;
        bool bOut = false;
        std::string peer, name;
        std::wstring path;
        u32 dwSize = 0;
        SOCKET s = INVALID_SOCKET;
        SOCKET listen = INVALID_SOCKET;
        volatile LONG lCancelled = 0;
        volatile LONG lEnded = 0;
        volatile LONG lSenderGone = 0;
        HANDLE hThread = nullptr;
    };
    typedef std::shared_ptr<TTransfer> TTransferPtr;

    CSimChatFiles() = default;
    TTransferPtr Find(s32 nId);
    void Start(const TTransferPtr& t, bool bSend);
    static unsigned __stdcall ThreadProc(void* p);
    void Run(TTransferPtr t, bool bSend);
    void Fail(const TTransferPtr& t);
    static void CloseSockets(TTransfer& t, bool bAbort);

    CSimLock m_lock;
    std::map<s32, TTransferPtr> m_transfers;
};
