/*
 * Moves files between chat users over loopback TCP, with one worker thread per accepted transfer.
 * An offer first registers a transfer by id; the receiver's accept opens a listener and returns
 * its port, and the sender connects once that port reaches it. Both ends then run the same loop,
 * one reading the file and sending length-prefixed chunks, the other checking and writing them,
 * and both raise start, progress and end events. The transfer map and the changes to socket
 * handles are guarded by the lock, while cancel and sender-gone flags are polled by the worker
 * without it. Transfers stay in the map until the reset, which also joins the workers.
 */
#include "SimChatFile.h"

#include <process.h>
#include <cstring>
#include <vector>
#include "SimChat.h"
#include "SimChatNet.h"
#include "SimText.h"
#include "ZqvMtChat.h"

namespace
{
// The sender cuts chunks of this size, while the receiver takes up to the larger limit below,
// which is also the size of the buffer.
const u32 kFileChunk = 32 * 1024;
const u32 kFileChunkMax = 64 * 1024;
// Slept after each chunk sent, so 32 KB per 5 ms holds a transfer to roughly 6.4 MB/s at most and
// leaves time for progress and cancels to be seen.
const DWORD kFilePaceMs = 5;
const u32 kFileErrBroken = 20101;
// A receiver whose sender vanished without a word gives up after this long;
// a sender that could not connect says so at once.
const DWORD kSenderConnectMs = 120000;

std::wstring SimChatWide(const std::string& utf8)
{
    // MultiByteToWideChar treats a length of zero as an error, so empty text is answered here.
    // Text that cannot be converted also comes back empty.
    if (utf8.empty())
        return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &w[0], n);
    return w;
}

bool SimChatIsDevice(const std::string& name)
{
    // Windows reserves device names with an extension too, so the part before the first dot
    // decides: "nul.txt" gives "NUL" and matches, while "COM10" has five characters and does not.
    std::string stem = name.substr(0, name.find('.'));
    for (char& c : stem)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    for (const char* d : kDevices)
        if (stem == d)
            return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '0' &&
           stem[3] <= '9';
}

// A name that does not exist yet in its folder: "name (n).ext" when taken.
std::wstring SimChatFreePath(const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return path;
    size_t slash = path.find_last_of(L'\\');
    size_t dot = path.find_last_of(L'.');
    // A dot before the last backslash belongs to a folder: for "C:\a.b\file" the number goes at
    // the end, giving "file (1)", while "report.txt" becomes "report (1).txt".
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        dot = path.size();
    for (int i = 1; i < 1000; ++i)
    {
        std::wstring candidate = path.substr(0, dot) + L" (" + std::to_wstring(i) + L")" + path.substr(dot);
        if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES)
            return candidate;
    }
    // With all 999 numbered names taken the result is empty, which Accept turns into a refusal.
    return std::wstring();
}

void SimChatRaiseFile(u32 dwEvent, u32 dwErr, s32 nId, const void* p2 = nullptr, u32 n2 = 0)
{
    TImFileEventHead head = {dwErr, CSimChat::Instance().Handle(), nId};
    SimRaise(dwEvent, &head, sizeof(head), p2, n2);
}

struct TSimFileThreadArg
{
    // Holds a reference for the new thread, so the transfer outlives its removal from the map.
    std::shared_ptr<void> keep;
    void* pTransfer;
    bool bSend;
};
}

CSimChatFiles& CSimChatFiles::Instance()
{
    static CSimChatFiles s_files;
    return s_files;
}

// Reduces a name chosen by the other side to a bare file name: "..\a\re:port?.txt " loses its
// folders, then the colon and question mark, then the trailing space, and ends as "report.txt".
std::string CSimChatFiles::SafeName(const std::string& offered)
{
    std::string name = offered;
    size_t cut = name.find_last_of("\\/");
    if (cut != std::string::npos)
        name = name.substr(cut + 1);
    std::string clean;
    // The unsigned cast keeps UTF-8 bytes above 127, which would be negative in a signed char and
    // be dropped as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 32 && !strchr("<>:\"|?*", c))
            clean += c;
    while (!clean.empty() && (clean[0] == '.' || clean[0] == ' '))
        clean.erase(0, 1);
    while (!clean.empty() && (clean.back() == '.' || clean.back() == ' '))
        clean.pop_back();
    // Tested after trimming, since " con" becomes a device name once its leading space is gone.
    if (clean.empty() || SimChatIsDevice(clean))
        return "received-file";
    return clean;
}

// The caller holds m_lock. Each handle is set to INVALID_SOCKET once closed, so a later call skips
// it instead of closing a number the system may have reused.
void CSimChatFiles::CloseSockets(TTransfer& t, bool bAbort)
{
    for (SOCKET* ps : {&t.s, &t.listen})
    {
        SOCKET s = *ps;
        if (s == INVALID_SOCKET)
            continue;
        if (bAbort)
        {
            // Linger on with zero seconds makes the close a reset: unsent data is dropped and the
            // peer gets an error instead of an orderly end.
            linger l = {1, 0};
            setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof(l));
        }
        closesocket(s);
        *ps = INVALID_SOCKET;
    }
}

void CSimChatFiles::Reset()
{
    std::map<s32, TTransferPtr> all;
    {
        CSimLock::Scope scope(m_lock);
        // The map is emptied under the lock but the threads are awaited outside it, because a
        // worker needs the same lock to finish. Flagging the cancel and closing the sockets first
        // gets workers out of blocking calls.
        all.swap(m_transfers);
        for (auto& t : all)
        {
            InterlockedExchange(&t.second->lCancelled, 1);
            CloseSockets(*t.second, true);
        }
    }
    for (auto& t : all)
        if (t.second->hThread)
        {
            WaitForSingleObject(t.second->hThread, 5000);
            CloseHandle(t.second->hThread);
        }
}

// The caller holds m_lock; an unknown id gives a null pointer.
CSimChatFiles::TTransferPtr CSimChatFiles::Find(s32 nId)
{
    auto it = m_transfers.find(nId);
    return it == m_transfers.end() ? TTransferPtr() : it->second;
}

bool CSimChatFiles::IsKnown(s32 nId)
{
    CSimLock::Scope scope(m_lock);
    return Find(nId) != nullptr;
}

// Empty for an unknown or outgoing transfer, and until Accept has picked the path. A path here
// does not mean the file has fully arrived.
std::wstring CSimChatFiles::SavedPath(s32 nId)
{
    CSimLock::Scope scope(m_lock);
    TTransferPtr t = Find(nId);
    return t && !t->bOut ? t->path : std::wstring();
}

// Registers the offer without opening the file. The size is binding: the worker sends exactly that
// many bytes, and a file that has become shorter ends the transfer as broken.
void CSimChatFiles::OfferOut(s32 nId, const std::string& peer, const std::wstring& path, u32 dwSize)
{
    TTransferPtr t = std::make_shared<TTransfer>();
    t->nId = nId;
    t->bOut = true;
    t->peer = peer;
    t->path = path;
    t->dwSize = dwSize;
    CSimLock::Scope scope(m_lock);
    m_transfers[nId] = t;
}

void CSimChatFiles::OfferIn(s32 nId, const std::string& from, const std::string& name, u32 dwSize)
{
    TTransferPtr t = std::make_shared<TTransfer>();
    t->nId = nId;
    t->peer = from;
    t->name = SafeName(name);
    t->dwSize = dwSize;
    CSimLock::Scope scope(m_lock);
    m_transfers[nId] = t;
}

// Returns the port the sender must connect to, or 0 when nothing was started. An existing thread
// handle marks a transfer as already accepted, so a second accept gets 0.
u16 CSimChatFiles::Accept(s32 nId, const std::string& path, std::string& peer)
{
    CSimLock::Scope scope(m_lock);
    TTransferPtr t = Find(nId);
    if (!t || t->bOut || t->hThread || path.empty())
        return 0;
    peer = t->peer;
    // A folder takes the offered name, kept to a safe base name; a chosen
    // file is the user's own. Neither overwrites.
    std::wstring target = SimChatWide(path);
    if (!target.empty() && (target.back() == L'\\' || target.back() == L'/'))
        target += SimChatWide(t->name);
    else
    {
        DWORD attrs = GetFileAttributesW(target.c_str());
        if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY))
            target += L"\\" + SimChatWide(t->name);
    }
    t->path = SimChatFreePath(target);
    if (t->path.empty())
        return 0;
    SimChatStartSockets();
    t->listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof(addr);
    // Port 0 in the bind lets the system choose a free port, and getsockname reads it back into
    // addr. Listening starts before the port is returned, so a quick sender can connect before the
    // worker calls accept.
    if (t->listen == INVALID_SOCKET || bind(t->listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(t->listen, 1) != 0 || getsockname(t->listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    {
        CloseSockets(*t, false);
        return 0;
    }
    Start(t, false);
    return ntohs(addr.sin_port);
}

// False means just that the connection failed, so the caller can tell the receiver. Unknown,
// incoming, already started or cancelled transfers return true and change nothing.
bool CSimChatFiles::OnPeerAccept(s32 nId, u16 wPort)
{
    CSimLock::Scope scope(m_lock);
    TTransferPtr t = Find(nId);
    if (!t || !t->bOut || t->hThread || t->lCancelled)
        return true;
    SimChatStartSockets();
    t->s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(wPort);
    if (t->s == INVALID_SOCKET || connect(t->s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
    {
        CloseSockets(*t, false);
        SimChatRaiseFile(EV_ZQVMT_IM_FILE_FAILURE_NTF, kFileErrBroken, nId);
        return false;
    }
    Start(t, true);
    return true;
}

void CSimChatFiles::OnSenderGone(s32 nId, const std::string& from)
{
    CSimLock::Scope scope(m_lock);
    TTransferPtr t = Find(nId);
    // The name must match the offering peer, so one user cannot end another's transfer. The flag
    // is read in the wait for a connection, so a running copy is not touched.
    if (t && !t->bOut && t->peer == from)
        InterlockedExchange(&t->lSenderGone, 1);
}

// Returns the peer to notify, or an empty string when the id is unknown or the transfer already
// ended by cancel or failure. No event is raised here.
std::string CSimChatFiles::Cancel(s32 nId)
{
    TTransferPtr t;
    {
        CSimLock::Scope scope(m_lock);
        t = Find(nId);
        if (!t || InterlockedExchange(&t->lCancelled, 1))
            return std::string();
        CloseSockets(*t, true);
    }
    return t->peer;
}

void CSimChatFiles::OnPeerCancel(s32 nId)
{
    {
        CSimLock::Scope scope(m_lock);
        TTransferPtr t = Find(nId);
        // The exchange returns the old value, so of a local cancel, a peer's cancel and a failure
        // just the first one gets to report.
        if (!t || InterlockedExchange(&t->lCancelled, 1))
            return;
        CloseSockets(*t, true);
    }
    u32 dwReason = 1;
    SimChatRaiseFile(EV_ZQVMT_IM_FILE_CANCEL_NTF, 0, nId, &dwReason, sizeof(dwReason));
}

// Cuts a connected transfer without setting the cancel flag, so a worker in the middle of copying
// sees a dead socket and reports a failure.
bool CSimChatFiles::Break(s32 nId)
{
    CSimLock::Scope scope(m_lock);
    TTransferPtr t = Find(nId);
    if (!t || t->s == INVALID_SOCKET)
        return false;
    CloseSockets(*t, true);
    return true;
}

void CSimChatFiles::Start(const TTransferPtr& t, bool bSend)
{
    TSimFileThreadArg* arg = new TSimFileThreadArg{t, t.get(), bSend};
    t->hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CSimChatFiles::ThreadProc, arg, 0, nullptr));
    // ThreadProc frees the argument, so it is deleted here just when no thread was created.
    if (!t->hThread)
        delete arg;
}

unsigned __stdcall CSimChatFiles::ThreadProc(void* p)
{
    TSimFileThreadArg* arg = static_cast<TSimFileThreadArg*>(p);
    TTransferPtr t = std::static_pointer_cast<TTransfer>(arg->keep);
    bool bSend = arg->bSend;
    delete arg;
    Instance().Run(t, bSend);
    return 0;
}

void CSimChatFiles::Fail(const TTransferPtr& t)
{
    // A peer's cancel may still be on its way over the other road.
    for (int i = 0; i < 10 && !t->lCancelled; ++i)
        Sleep(50);
    if (!InterlockedExchange(&t->lCancelled, 1))
        SimChatRaiseFile(EV_ZQVMT_IM_FILE_FAILURE_NTF, kFileErrBroken, t->nId);
}

void CSimChatFiles::Run(TTransferPtr t, bool bSend)
{
    if (!bSend)
    {
        // The sender connects once the accept reached it, which on a loaded
        // machine may take long; the wait ends early on a cancel or on word
        // that the sender cannot come.
        SOCKET l = t->listen;
        SOCKET s = INVALID_SOCKET;
        const DWORD dwStart = GetTickCount();
        // The unsigned difference stays right when the tick counter wraps. The select below times
        // out after 200 ms, so both flags are checked about five times a second.
        while (!t->lCancelled && !t->lSenderGone && GetTickCount() - dwStart < kSenderConnectMs)
        {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(l, &readable);
            timeval tv = {0, 200000};
            const int n = select(0, &readable, nullptr, nullptr, &tv);
            if (n > 0)
                s = accept(l, nullptr, nullptr);
            if (n != 0)
                break;
        }
        {
            CSimLock::Scope scope(m_lock);
            // A cancel may have closed the listener already, so its handle is tested again under
            // the lock.
            if (t->listen != INVALID_SOCKET)
            {
                closesocket(t->listen);
                t->listen = INVALID_SOCKET;
            }
            // A cancel that came between accept and this lock could not see the new socket, so it
            // is closed here. Once stored in the transfer, a later cancel can close it itself.
            if (s != INVALID_SOCKET && t->lCancelled)
            {
                closesocket(s);
                s = INVALID_SOCKET;
            }
            t->s = s;
        }
        if (s == INVALID_SOCKET)
            return Fail(t);
    }
    SimChatRaiseFile(EV_ZQVMT_IM_FILE_START_NTF, 0, t->nId);
    // CREATE_NEW fails if a file has taken the name since Accept chose it, so nothing is
    // overwritten.
    HANDLE hFile = bSend ? CreateFileW(t->path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)
                         : CreateFileW(t->path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                       nullptr);
    bool bOk = hFile != INVALID_HANDLE_VALUE;
    u32 dwDone = 0;
    u32 dwLastPercent = 0;
    std::vector<u8> chunk(kFileChunkMax);
    // An offer of zero bytes skips the loop and completes with an empty file, which also keeps the
    // percentage from dividing by zero.
    while (bOk && dwDone < t->dwSize && !t->lCancelled)
    {
        u32 n = 0;
        if (bSend)
        {
            n = t->dwSize - dwDone < kFileChunk ? t->dwSize - dwDone : kFileChunk;
            DWORD read = 0;
            // Each chunk goes out as a 4-byte length followed by its bytes.
            bOk = ReadFile(hFile, chunk.data(), n, &read, nullptr) && read == n && SimChatSendAll(t->s, &n, 4) &&
                  SimChatSendAll(t->s, chunk.data(), n);
            Sleep(kFilePaceMs);
        }
        else
        {
            // A chunk past the offer's size or the frame limit is a bad frame.
            bOk = SimChatRecvAll(t->s, &n, 4) && n > 0 && n <= kFileChunkMax && n <= t->dwSize - dwDone;
            if (!bOk && n)
                SimChatLog("[SimChatFiles] bad chunk of %u bytes, connection closed", n);
            DWORD written = 0;
            bOk = bOk && SimChatRecvAll(t->s, chunk.data(), n) && WriteFile(hFile, chunk.data(), n, &written, nullptr) &&
                  written == n;
        }
        if (!bOk)
            break;
        dwDone += n;
        // Widened to 64 bits because the product overflows 32 bits from about 43 MB on.
        u32 dwPercent = static_cast<u32>(static_cast<uint64_t>(dwDone) * 100 / t->dwSize);
        // Reports steps of at least 5 points: a 1 MB file in 32 chunks is at 3% after the first,
        // silent, and at 6% after the second, reported; the next report comes at 12%. The last
        // chunk is left to the completion event.
        if (dwPercent >= dwLastPercent + 5 && dwDone < t->dwSize)
        {
            dwLastPercent = dwPercent;
            TImFileProgress progress = {dwDone, t->dwSize, dwPercent};
            SimChatRaiseFile(EV_ZQVMT_IM_FILE_PROGRESS_NTF, 0, t->nId, &progress, sizeof(progress));
        }
    }
    if (hFile != INVALID_HANDLE_VALUE)
        CloseHandle(hFile);
    bool bComplete = bOk && dwDone == t->dwSize && !t->lCancelled;
    {
        CSimLock::Scope scope(m_lock);
        if (t->s != INVALID_SOCKET)
        {
            shutdown(t->s, SD_SEND);
            // The receiver closes after its file handle is closed, which ends the sender's recv
            // below; the sender keeps its socket open for that wait.
            if (!bSend)
                closesocket(t->s), t->s = INVALID_SOCKET;
        }
    }
    if (!bComplete && !bSend)
        DeleteFileW(t->path.c_str());
    if (bComplete)
    {
        if (bSend)
        {
            // The receiver closes once it has every byte.
            char b;
            recv(t->s, &b, 1, 0);
            CSimLock::Scope scope(m_lock);
            CloseSockets(*t, false);
        }
        InterlockedExchange(&t->lEnded, 1);
        TImFileComplete complete;
        // Zeroing the record and offering one byte less than the buffer keeps the saved path
        // terminated; on the sending side it stays empty.
        memset(&complete, 0, sizeof(complete));
        complete.tProgress = {dwDone, t->dwSize, 100};
        // The receiver names where the file landed: the name may have changed there.
        if (!bSend)
            WideCharToMultiByte(CP_UTF8, 0, t->path.c_str(), -1, complete.achSavedPath,
                                sizeof(complete.achSavedPath) - 1, nullptr, nullptr);
        SimChatRaiseFile(EV_ZQVMT_IM_FILE_COMPLETE_NTF, 0, t->nId, &complete, sizeof(complete));
    }
    else if (!t->lCancelled)
        Fail(t);
}
