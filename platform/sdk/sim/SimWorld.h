// The simulated platform's world: what the servers know, loaded from JSON.
#pragma once

#include <string>
#include <json/json.h>

// The folder of the file a world was loaded from (UTF-8, with its final
// backslash), kept in the root under this key; absent for a world from text.
#define kWorldFolderKey "$folder"

class CSimWorld
{
public:
    CSimWorld();

    bool LoadFile(const std::wstring& path);
    bool LoadText(const std::string& text);
    void Clear();

    // Reads a value by a dotted path such as "stack.protocol".
    int GetInt(const char* pszPath, int nDefault) const;
    bool GetBool(const char* pszPath, bool bDefault) const;
    std::string GetString(const char* pszPath, const std::string& strDefault) const;

    // The array at a dotted path; an empty array when it is missing.
    const Json::Value& GetArray(const char* pszPath) const;

    const Json::Value& Root() const { return m_root; }

private:
    const Json::Value* Find(const char* pszPath) const;

    Json::Value m_root;
};
