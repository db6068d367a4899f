/*
 * Opens zip archives through minizip, from a path or from a private copy of a memory block, and
 * reads single entries whole into malloc'ed buffers. Both open calls hand out a heap-allocated
 * MemZip as a HANDLE, which ReadEntry casts back and Close must free once. For memory archives
 * minizip calls the Mem functions, whose MemStream points back to its MemZip. ReadEntry moves the
 * current entry inside the unzFile, so two reads on one handle must not overlap.
 */
#include "ResourceZip.h"
#include <minizip/unzip.h>
#include <minizip/iowin32.h>
#include "StrConv.h"
#include <stdlib.h>
#include <string.h>
#include <string>

namespace LumoraCore {

namespace {
// What the HANDLE points to. pData stays NULL for an archive opened from a file, and Close relies
// on free accepting that.
struct MemZip {
    unzFile uf;
    BYTE* pData;
    uLong len;
};

struct MemStream {
    MemZip* owner;
    uLong pos;
};

voidpf ZCALLBACK MemOpen(voidpf opaque, const char*, int) {
    MemStream* s = new MemStream;
    s->owner = static_cast<MemZip*>(opaque);
    s->pos = 0;
    return s;
}
uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size) {
    MemStream* s = static_cast<MemStream*>(stream);
    // Reads are cut to the bytes left: with len 100 and pos 90, a request for 20 copies 10 and
    // returns 10.
    uLong avail = s->owner->len > s->pos ? s->owner->len - s->pos : 0;
    if (size > avail) size = avail;
    memcpy(buf, s->owner->pData + s->pos, size);
    s->pos += size;
    return size;
}
uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }
long ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<long>(static_cast<MemStream*>(stream)->pos); }
long ZCALLBACK MemSeek(voidpf, voidpf stream, uLong offset, int origin) {
    MemStream* s = static_cast<MemStream*>(stream);
    uLong base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = s->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END) base = s->owner->len;
    uLong np = base + offset;
    // Going exactly to len is allowed, since minizip seeks to the end and asks MemTell for the
    // size. With len 100 a target of 101 gives -1 and leaves pos alone.
    if (np > s->owner->len) return -1;
    s->pos = np;
    return 0;
}
int ZCALLBACK MemClose(voidpf, voidpf stream) {
    delete static_cast<MemStream*>(stream);
    return 0;
}
int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

// An archive's entry name in one code page, with '/' as zip separators.
std::string EntryName(UINT cp, LPCWSTR s) {
    // The length of -1 makes n count the terminating zero: a three-letter ASCII name gives n = 4
    // and is cut back to 3 below.
    int n = WideCharToMultiByte(cp, 0, s, -1, NULL, 0, NULL, NULL);
    if (n <= 0) return std::string();
    std::string out(n, '\0');
    WideCharToMultiByte(cp, 0, s, -1, &out[0], n, NULL, NULL);
    out.resize(n - 1);
    for (std::string::size_type i = 0; i < out.size(); i++)
        if (out[i] == '\\') out[i] = '/';
    return out;
}
}  // namespace

HANDLE CResourceZip::OpenFile(LPCWSTR pstrPath) {
    if (!pstrPath || !*pstrPath) return NULL;
    zlib_filefunc64_def ffunc;
    fill_win32_filefunc64W(&ffunc);
    MemZip* z = new MemZip{NULL, NULL, 0};
    z->uf = unzOpen2_64(pstrPath, &ffunc);
    if (!z->uf) {
        delete z;
        return NULL;
    }
    return reinterpret_cast<HANDLE>(z);
}

HANDLE CResourceZip::OpenMemory(const void* pData, unsigned int len) {
    if (!pData || len == 0) return NULL;
    MemZip* z = new MemZip{NULL, static_cast<BYTE*>(malloc(len)), len};
    if (!z->pData) {
        delete z;
        return NULL;
    }
    memcpy(z->pData, pData, len);
    zlib_filefunc_def ffunc;
    ffunc.zopen_file = MemOpen;
    ffunc.zread_file = MemRead;
    ffunc.zwrite_file = MemWrite;
    ffunc.ztell_file = MemTell;
    ffunc.zseek_file = MemSeek;
    ffunc.zclose_file = MemClose;
    ffunc.zerror_file = MemError;
    ffunc.opaque = z;
    z->uf = unzOpen2("membuffer", &ffunc);
    // minizip closes its own stream when opening fails, so the copy and the MemZip are what is
    // left to free.
    if (!z->uf) {
        free(z->pData);
        delete z;
        return NULL;
    }
    return reinterpret_cast<HANDLE>(z);
}

void CResourceZip::Close(HANDLE hZip) {
    MemZip* z = reinterpret_cast<MemZip*>(hZip);
    if (!z) return;
    // Comes before the frees, because the stream it closes still points at this MemZip.
    if (z->uf) unzClose(z->uf);
    free(z->pData);
    delete z;
}

int CResourceZip::ReadEntry(HANDLE hZip, LPCWSTR pstrName, BYTE** ppData, DWORD* pSize, DWORD dwMaxSize) {
    *ppData = NULL;
    *pSize = 0;
    MemZip* z = reinterpret_cast<MemZip*>(hZip);
    if (!z || !z->uf || !pstrName) return ZIP_NOT_FOUND;
    // Entry names are matched without regard to case. Archives store them in
    // UTF-8, or as the zip tool's machine wrote them: skins are made on
    // Chinese machines (GBK), a local one may use this machine's code page.
    const UINT codePages[] = {CP_UTF8, CP_GBK, CP_ACP};
    // Where the system code page is already GBK, the third entry would repeat the second.
    const int tries = GetACP() == CP_GBK ? 2 : 3;
    std::string tried;
    bool found = false;
    for (int i = 0; i < tries && !found; i++) {
        std::string name = EntryName(codePages[i], pstrName);
        if (i > 0 && name == tried) continue;  // a plain ASCII name reads alike in all three
        found = unzLocateFile(z->uf, name.c_str(), 2) == UNZ_OK;
        tried.swap(name);
    }
    if (!found) return ZIP_NOT_FOUND;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(z->uf, &info, NULL, 0, NULL, 0, NULL, 0) != UNZ_OK) return ZIP_FAILED;
    if (info.uncompressed_size == 0) return ZIP_EMPTY;
    // Compared at 64 bits before the cast below, so a size of 4 GB or more can't wrap to a small
    // DWORD.
    if (info.uncompressed_size > dwMaxSize) return ZIP_TOO_LARGE;
    DWORD size = static_cast<DWORD>(info.uncompressed_size);
    if (unzOpenCurrentFile(z->uf) != UNZ_OK) return ZIP_FAILED;
    BYTE* p = static_cast<BYTE*>(malloc(size));
    if (!p) {
        unzCloseCurrentFile(z->uf);
        return ZIP_FAILED;
    }
    DWORD got = 0;
    while (got < size) {
        int r = unzReadCurrentFile(z->uf, p + got, size - got);
        if (r <= 0) break;
        got += static_cast<DWORD>(r);
    }
    // minizip checks the CRC on closing, once the entry was read to its end, so a full byte count
    // alone doesn't prove the data intact.
    int rc = unzCloseCurrentFile(z->uf);
    if (got != size || rc == UNZ_CRCERROR) {
        free(p);
        return ZIP_FAILED;
    }
    *ppData = p;
    *pSize = size;
    return ZIP_OK;
}

}  // namespace LumoraCore
