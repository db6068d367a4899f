/*
 * Keeps the simulated world as one JSON tree and answers look-ups by dotted path. LoadFile reads a
 * file, hands its text to LoadText and then notes the file's folder in the tree. The typed getters
 * go through Find and fall back to a default when the value is absent or of another type. A load
 * that fails leaves the former tree in place.
 */
#include "SimWorld.h"

#include <windows.h>
#include <memory>
#include <vector>

namespace
{
// A larger file is refused rather than read whole; a generated organisation of
// 100,000 people with Chinese names takes about 26 MiB.
const LONGLONG kMaxWorldFileBytes = 64 * 1024 * 1024;
}

// The constructor, LoadText and Clear each leave m_root an object; LoadFile needs that to add a
// member.
CSimWorld::CSimWorld() : m_root(Json::objectValue) {}

bool CSimWorld::LoadFile(const std::wstring& path)
{
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    // Checked before any memory is taken; the limit of 67,108,864 bytes also lets the size fit the
    // DWORD that ReadFile takes.
    bool bOk = GetFileSizeEx(hFile, &size) && size.QuadPart <= kMaxWorldFileBytes;
    std::string text;
    if (bOk)
    {
        text.resize(static_cast<size_t>(size.QuadPart));
        DWORD dwRead = 0;
        // A short read counts as failure. An empty file passes here without a read, and LoadText
        // then refuses it.
        bOk = text.empty() || (ReadFile(hFile, &text[0], static_cast<DWORD>(text.size()), &dwRead, nullptr) &&
                               dwRead == text.size());
    }
    CloseHandle(hFile);
    if (!bOk || !LoadText(text))
        return false;
    // Files the world names by a relative path (portrait pictures) lie beside it.
    size_t slash = path.find_last_of(L"\\/");
    // The separator stays on, so "C:\sim\world.json" gives "C:\sim\"; a bare file name gives an
    // empty folder.
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    // The first call only measures the UTF-8 length. The size is passed explicitly, so no
    // terminator is counted.
    int n = WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), static_cast<int>(folder.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string utf8(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), static_cast<int>(folder.size()), &utf8[0], n, nullptr,
                            nullptr);
    // Must follow LoadText, which replaces the whole root.
    m_root[kWorldFolderKey] = utf8;
    return true;
}

bool CSimWorld::LoadText(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const char* begin = text.data();
    // A UTF-8 byte-order mark is allowed at the start of the file.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        begin += 3;
    // Parsed into a local value, so bad JSON or a root that is no object leaves m_root untouched.
    if (!reader->parse(begin, text.data() + text.size(), &root, &errors) || !root.isObject())
        return false;
    m_root = root;
    return true;
}

void CSimWorld::Clear()
{
    m_root = Json::Value(Json::objectValue);
}

// Walks one object per key: "vrs.port" steps into "vrs", then to "port". Arrays cannot be entered,
// and a null or empty path looks for a member with an empty name. The pointer leads into m_root
// and holds only until the tree is changed.
const Json::Value* CSimWorld::Find(const char* pszPath) const
{
    const Json::Value* node = &m_root;
    std::string path(pszPath ? pszPath : "");
    size_t start = 0;
    while (start <= path.size())
    {
        size_t dot = path.find('.', start);
        std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!node->isObject() || !node->isMember(key))
            return nullptr;
        node = &(*node)[key];
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return node;
}

// A number written as a string, or one beyond the range of int, gives the default.
int CSimWorld::GetInt(const char* pszPath, int nDefault) const
{
    const Json::Value* v = Find(pszPath);
    return v && v->isInt() ? v->asInt() : nDefault;
}

bool CSimWorld::GetBool(const char* pszPath, bool bDefault) const
{
    const Json::Value* v = Find(pszPath);
    return v && v->isBool() ? v->asBool() : bDefault;
}

std::string CSimWorld::GetString(const char* pszPath, const std::string& strDefault) const
{
    const Json::Value* v = Find(pszPath);
    return v && v->isString() ? v->asString() : strDefault;
}

const Json::Value& CSimWorld::GetArray(const char* pszPath) const
{
    // Static, so the reference returned for a missing array stays valid after the call.
    static const Json::Value s_empty(Json::arrayValue);
    const Json::Value* v = Find(pszPath);
    return v && v->isArray() ? *v : s_empty;
}
