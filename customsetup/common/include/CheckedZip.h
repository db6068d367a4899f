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
};

// Reads an archive held in memory (a resource, or a file read through one
// handle) and checks it whole: it opens; velmora.manifest at its top parses;
// every other entry lies below strTop ("targetdir"), has a safe name, is
// listed (folders aside) and appears once; every listed file is there with
// its size and SHA-256. False with a text naming the entry otherwise.
bool CheckZip(const void* pData, size_t nSize, const std::string& strTop, TZipCheck& check, std::wstring& strError);

// CheckZip, then writes the tree below strFolder (which gets strTop\...),
// checking each file's digest again as it is written. strFolder must be new
// or empty. On failure the files written are removed.
bool ExtractZip(const void* pData, size_t nSize, const std::string& strTop, const std::wstring& strFolder,
                TZipCheck& check, std::wstring& strError);

// The whole of a file read through one handle that denies writers.
bool ReadWholeFile(const std::wstring& strPath, std::string& strBytes);
