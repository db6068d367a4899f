// The program folder's executables and libraries as the loader meets them:
// sections it can map from the file, no debug sections loaded with them, and
// libraries the loader need not move.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An image file as it lies on disk, not as the loader maps it, so addresses from its headers must
// be turned into file offsets first. strName is relative to the program folder. bytes is empty
// when the file could not be read.
struct TImage
{
    std::wstring strName;
    std::vector<char> bytes;
};

// Gathers .exe and .dll files from the folder and all below it. strDir is used to open them and
// strRel to name them; both grow by the same part at each level and end in a backslash, except
// that strRel starts empty.
void CollectImages(const std::wstring& strDir, const std::wstring& strRel, std::vector<TImage>& out)
{
    WIN32_FIND_DATAW fd = {};
    HANDLE hFind = FindFirstFileW((strDir + L"*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring strName = fd.cFileName;
        if (strName == L"." || strName == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            CollectImages(strDir + strName + L"\\", strRel + strName + L"\\", out);
            continue;
        }
        const size_t nDot = strName.find_last_of(L'.');
        const std::wstring strExt = nDot == std::wstring::npos ? L"" : strName.substr(nDot);
        if (_wcsicmp(strExt.c_str(), L".exe") != 0 && _wcsicmp(strExt.c_str(), L".dll") != 0)
            continue;
        TImage image;
        image.strName = strRel + strName;
        HANDLE h = CreateFileW((strDir + strName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        if (h != INVALID_HANDLE_VALUE)
        {
            image.bytes.resize(GetFileSize(h, nullptr));
            DWORD dwRead = 0;
            // A short read counts as a failure. The image is still added, without bytes, so that
            // the tests fail on it by name instead of passing over it.
            if (!ReadFile(h, image.bytes.data(), static_cast<DWORD>(image.bytes.size()), &dwRead, nullptr) ||
                dwRead != image.bytes.size())
                image.bytes.clear();
            CloseHandle(h);
        }
        out.push_back(std::move(image));
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
}

// A section's full name: names past eight characters stand in the file's
// string table as "/offset".
std::string SectionName(const std::vector<char>& bytes, const IMAGE_NT_HEADERS* pNt, const IMAGE_SECTION_HEADER& s)
{
    // The field has eight bytes and no terminator when all are used, hence the bounded length.
    std::string strName(reinterpret_cast<const char*>(s.Name), strnlen(reinterpret_cast<const char*>(s.Name), 8));
    const DWORD dwSymbols = pNt->FileHeader.PointerToSymbolTable;
    if (strName.size() < 2 || strName[0] != '/' || !dwSymbols)
        return strName;
    // The string table follows the symbol table, whose records take 18 bytes each. With symbols at
    // 4096, 10 of them and the name "/4", the full name stands at 4096 + 180 + 4 = 4280.
    const size_t nAt = dwSymbols + static_cast<size_t>(pNt->FileHeader.NumberOfSymbols) * 18 +
                       strtoul(strName.c_str() + 1, nullptr, 10);
    if (nAt >= bytes.size())
        return strName;
    return std::string(bytes.data() + nAt, strnlen(bytes.data() + nAt, bytes.size() - nAt));
}

// Returns null for a file too short for the headers or without the DOS or PE signature. The result
// points into image.bytes and is valid only while that stays unchanged.
const IMAGE_NT_HEADERS* NtHeaders(const TImage& image)
{
    if (image.bytes.size() < sizeof(IMAGE_DOS_HEADER))
        return nullptr;
    const auto* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.bytes.data());
    if (pDos->e_magic != IMAGE_DOS_SIGNATURE ||
        static_cast<size_t>(pDos->e_lfanew) + sizeof(IMAGE_NT_HEADERS) >= image.bytes.size())
        return nullptr;
    const auto* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image.bytes.data() + pDos->e_lfanew);
    return pNt->Signature == IMAGE_NT_SIGNATURE ? pNt : nullptr;
}

// The names of the libraries an image imports, as written.
std::vector<std::string> ImportedNames(const TImage& image)
{
    std::vector<std::string> names;
    const IMAGE_NT_HEADERS* pNt = NtHeaders(image);
    if (!pNt)
        return names;
    const IMAGE_SECTION_HEADER* pSections = IMAGE_FIRST_SECTION(pNt);
    // Turns a loaded address into a file offset through the section that holds it. With a section
    // at 0x2000 whose data starts at 0x1000 in the file, 0x2150 becomes 0x1150. 0 means no section
    // holds it; no import data can stand there, as the file starts with its DOS header.
    auto offsetOf = [&](DWORD dwRva) -> size_t {
        for (WORD i = 0; i < pNt->FileHeader.NumberOfSections; ++i)
            if (dwRva >= pSections[i].VirtualAddress && dwRva < pSections[i].VirtualAddress + pSections[i].SizeOfRawData)
                return dwRva - pSections[i].VirtualAddress + pSections[i].PointerToRawData;
        return 0;
    };
    const DWORD dwImports = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    // An image without imports has address 0 here, which no section holds, so the loop does not
    // start. The table has no count: it ends at a descriptor with a zero name.
    for (size_t nAt = offsetOf(dwImports); nAt && nAt + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= image.bytes.size();
         nAt += sizeof(IMAGE_IMPORT_DESCRIPTOR))
    {
        const auto* pDesc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.bytes.data() + nAt);
        const size_t nName = pDesc->Name ? offsetOf(pDesc->Name) : 0;
        if (!nName || nName >= image.bytes.size())
            break;
        names.emplace_back(image.bytes.data() + nName, strnlen(image.bytes.data() + nName, image.bytes.size() - nName));
    }
    return names;
}

std::vector<TImage> ShippedImages()
{
    std::vector<TImage> images;
    CollectImages(std::wstring(VELMORA_BIN_DIR) + L"\\", L"", images);
    return images;
}

}  // namespace

TEST(ShippedImages, EverySectionStartsOnAPageOfItsFileAndNoneIsDebugData)
{
    SYSTEM_INFO si = {};
    GetSystemInfo(&si);
    const std::vector<TImage> images = ShippedImages();
    // The product's program and its largest libraries at the least.
    std::vector<std::wstring> names;
    for (const TImage& image : images)
        names.push_back(image.strName);
    // Guards against a wrong or empty folder, for which the loop below would have nothing to check
    // and pass.
    for (const wchar_t* pszMust : {L"Velmora.exe", L"ovra_verade.dll", L"corelite.dll", L"velmora_setup.exe"})
        EXPECT_NE(std::find(names.begin(), names.end(), pszMust), names.end()) << "missing from the folder";

    for (const TImage& image : images)
    {
        SCOPED_TRACE(std::string(image.strName.begin(), image.strName.end()));
        const IMAGE_NT_HEADERS* pNt = NtHeaders(image);
        ASSERT_NE(nullptr, pNt) << "no PE image";
        // Built with the flavour that reads it: the optional header's layout is this program's.
        ASSERT_EQ(sizeof(void*) == 8 ? IMAGE_NT_OPTIONAL_HDR64_MAGIC : IMAGE_NT_OPTIONAL_HDR32_MAGIC,
                  pNt->OptionalHeader.Magic);
        // With pages of 4096 bytes an alignment of 4096 leaves 0 and passes, while 512 leaves 512
        // and fails.
        EXPECT_EQ(0u, pNt->OptionalHeader.FileAlignment % si.dwPageSize)
            << "file alignment " << pNt->OptionalHeader.FileAlignment << " below the page size " << si.dwPageSize;
        const IMAGE_SECTION_HEADER* pSections = IMAGE_FIRST_SECTION(pNt);
        for (WORD i = 0; i < pNt->FileHeader.NumberOfSections; ++i)
        {
            const IMAGE_SECTION_HEADER& s = pSections[i];
            const std::string strName = SectionName(image.bytes, pNt, s);
            // A section without bytes in the file, such as zeroed data, has no position there to
            // check.
            if (s.SizeOfRawData)
                EXPECT_EQ(0u, s.PointerToRawData % si.dwPageSize) << strName << " at " << s.PointerToRawData;
            // Compares the first six characters, so ".debug_info" is caught as well. This needs
            // the full name, since the header may hold only "/4" or the like.
            EXPECT_NE(0, strName.compare(0, 6, ".debug")) << strName << ", " << s.SizeOfRawData << " bytes";
        }
    }
}

// Where a library wants to load must be free in the program's process: apart
// from every other library of ours and from the system libraries the program
// and its libraries import, which stand where they stand before ours load.
TEST(ShippedImages, EveryLibraryHasAnAddressRangeNoOtherLibraryTakes)
{
    // The end is the first address behind the image, so two ranges that merely touch do not
    // overlap.
    struct TRange
    {
        std::string strName;
        ULONGLONG qwStart, qwEnd;
    };
    std::vector<TRange> ours;
    std::vector<std::string> systemImports;
    const std::vector<TImage> images = ShippedImages();
    // Ignores case, because import tables often spell a library's name differently from the file.
    auto shipped = [&](const std::string& strName) {
        for (const TImage& image : images)
            if (_stricmp(std::string(image.strName.begin(), image.strName.end()).c_str(), strName.c_str()) == 0)
                return true;
        return false;
    };
    for (const TImage& image : images)
    {
        const IMAGE_NT_HEADERS* pNt = NtHeaders(image);
        ASSERT_NE(nullptr, pNt);
        const std::string strName(image.strName.begin(), image.strName.end());
        // Only libraries get a range to compare, but imports are gathered from the programs as
        // well.
        if (pNt->FileHeader.Characteristics & IMAGE_FILE_DLL)
            ours.push_back({strName, pNt->OptionalHeader.ImageBase,
                            pNt->OptionalHeader.ImageBase + pNt->OptionalHeader.SizeOfImage});
        for (const std::string& strImport : ImportedNames(image))
            if (!shipped(strImport))
                systemImports.push_back(strImport);
    }
    // With few or no libraries the comparisons below would pass without proving anything.
    ASSERT_GT(ours.size(), 10u);
    std::vector<TRange> taken;
    // The handles are not released: the libraries must still be loaded when the snapshot is taken.
    // Loading a name again only raises its count, and one that fails to load is simply not in the
    // snapshot.
    for (const std::string& strImport : systemImports)
        LoadLibraryA(strImport.c_str());
    // Lists everything in the test's own process, including libraries pulled in by those just
    // loaded. Windows keeps a system library at the same address across processes until a restart,
    // so these ranges stand for the program's process too.
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    ASSERT_NE(INVALID_HANDLE_VALUE, hSnap);
    MODULEENTRY32W me = {};
    // Module32FirstW fails unless the size is set beforehand.
    me.dwSize = sizeof me;
    for (BOOL b = Module32FirstW(hSnap, &me); b; b = Module32NextW(hSnap, &me))
    {
        const std::wstring strModule = me.szModule;
        const ULONGLONG qwBase = reinterpret_cast<ULONG_PTR>(me.modBaseAddr);
        taken.push_back({std::string(strModule.begin(), strModule.end()), qwBase, qwBase + me.modBaseSize});
    }
    CloseHandle(hSnap);
    ASSERT_GT(taken.size(), 5u) << "the system libraries did not load";
    // Starting j behind i compares each pair once and never a library with itself. Two ranges are
    // apart when either ends at or before the start of the other.
    for (size_t i = 0; i < ours.size(); ++i)
    {
        for (size_t j = i + 1; j < ours.size(); ++j)
            EXPECT_TRUE(ours[i].qwEnd <= ours[j].qwStart || ours[j].qwEnd <= ours[i].qwStart)
                << ours[i].strName << " and " << ours[j].strName << " want the same addresses";
        for (const TRange& t : taken)
            EXPECT_TRUE(ours[i].qwEnd <= t.qwStart || t.qwEnd <= ours[i].qwStart)
                << ours[i].strName << " wants addresses of " << t.strName << ", loaded at 0x" << std::hex << t.qwStart;
    }
}
