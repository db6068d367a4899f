#pragma once
// The setup programs' only way into a payload archive: every entry is checked
// against the archive's own manifest before anything is written, and writing
// goes only into a folder made for it.
#include <cstddef>
#include <string>

#include "SetupManifest.h"

struct TZipCheck
{
    TSetupManifest manifest;
    uint64_t nUnpackedBytes = 0;
    unsigned nFiles = 0;
    std::string strManifestText;  // the manifest's bytes as the archive holds them
    std::string strSignature;     // velmora.manifest.sig, in a signed archive
};

// Reads an archive held in memory (a resource, or a file read through one
// handle) and checks it whole: it opens; velmora.manifest at its top parses;
// every other entry lies below strTop ("targetdir"), has a safe name, is
// listed (folders aside) and appears once; every listed file is there with
// its size and SHA-256. False with a text naming the entry otherwise.
// With a public key (a CryptoAPI blob) the archive must also hold
// velmora.manifest.sig, a signature of the manifest by that key, which is
// checked before any other entry is looked at.
bool CheckZip(const void* pData, size_t nSize, const std::string& strTop, TZipCheck& check, std::wstring& strError,
              const std::string* pPublicKey = nullptr);

// CheckZip, then writes the tree below strFolder (which gets strTop\...),
// checking each file's digest again as it is written. strFolder must be new
// or empty. On failure the files written are removed.
bool ExtractZip(const void* pData, size_t nSize, const std::string& strTop, const std::wstring& strFolder,
                TZipCheck& check, std::wstring& strError, const std::string* pPublicKey = nullptr);

// The whole of a file read through one handle that denies writers.
bool ReadWholeFile(const std::wstring& strPath, std::string& strBytes);
// A file made anew with exactly these bytes, flushed; false when it cannot be.
bool WriteWholeFile(const std::wstring& strPath, const std::string& strBytes);
