// The program folder's executables and libraries as the loader meets them:
// sections it can map from the file, and no debug sections loaded with them.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TImage
{
    std::wstring strName;
    std::vector<char> bytes;
};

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
    std::string strName(reinterpret_cast<const char*>(s.Name), strnlen(reinterpret_cast<const char*>(s.Name), 8));
    const DWORD dwSymbols = pNt->FileHeader.PointerToSymbolTable;
    if (strName.size() < 2 || strName[0] != '/' || !dwSymbols)
        return strName;
    const size_t nAt = dwSymbols + static_cast<size_t>(pNt->FileHeader.NumberOfSymbols) * 18 +
                       strtoul(strName.c_str() + 1, nullptr, 10);
    if (nAt >= bytes.size())
        return strName;
    return std::string(bytes.data() + nAt, strnlen(bytes.data() + nAt, bytes.size() - nAt));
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
    for (const wchar_t* pszMust : {L"Velmora.exe", L"ovra_verade.dll", L"corelite.dll", L"velmora_setup.exe"})
        EXPECT_NE(std::find(names.begin(), names.end(), pszMust), names.end()) << "missing from the folder";

    for (const TImage& image : images)
    {
        SCOPED_TRACE(std::string(image.strName.begin(), image.strName.end()));
        ASSERT_GT(image.bytes.size(), sizeof(IMAGE_DOS_HEADER));
        const auto* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.bytes.data());
        ASSERT_EQ(IMAGE_DOS_SIGNATURE, pDos->e_magic);
        ASSERT_LT(static_cast<size_t>(pDos->e_lfanew) + sizeof(IMAGE_NT_HEADERS), image.bytes.size());
        const auto* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image.bytes.data() + pDos->e_lfanew);
        ASSERT_EQ(IMAGE_NT_SIGNATURE, pNt->Signature);
        // Built with the flavour that reads it: the optional header's layout is this program's.
        ASSERT_EQ(sizeof(void*) == 8 ? IMAGE_NT_OPTIONAL_HDR64_MAGIC : IMAGE_NT_OPTIONAL_HDR32_MAGIC,
                  pNt->OptionalHeader.Magic);
        EXPECT_EQ(0u, pNt->OptionalHeader.FileAlignment % si.dwPageSize)
            << "file alignment " << pNt->OptionalHeader.FileAlignment << " below the page size " << si.dwPageSize;
        const IMAGE_SECTION_HEADER* pSections = IMAGE_FIRST_SECTION(pNt);
        for (WORD i = 0; i < pNt->FileHeader.NumberOfSections; ++i)
        {
            const IMAGE_SECTION_HEADER& s = pSections[i];
            const std::string strName = SectionName(image.bytes, pNt, s);
            if (s.SizeOfRawData)
                EXPECT_EQ(0u, s.PointerToRawData % si.dwPageSize) << strName << " at " << s.PointerToRawData;
            EXPECT_NE(0, strName.compare(0, 6, ".debug")) << strName << ", " << s.SizeOfRawData << " bytes";
        }
    }
}
