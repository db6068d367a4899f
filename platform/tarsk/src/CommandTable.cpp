/*
 * Keeps the console commands of registered modules in one map, keyed by command name. AddModule
 * checks a module's declared table entry by entry and copies what passes; Find and Names then
 * answer from the map without touching the module. The copied entries still hold pointers into the
 * module, so a caller must ask IsLoaded before it calls one. The class takes no lock of its own.
 */
#include "CommandTable.h"

#include <string.h>

namespace {

const size_t kMaxName = 63;

bool Lower(std::string& s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return true;
}

// True when the address lies in the module's own image.
bool InModule(HMODULE hModule, const void* p)
{
    HMODULE owner = nullptr;
    // The flags look the address up without raising the module's reference count, so the check
    // never keeps a module loaded.
    return p && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   static_cast<LPCWSTR>(p), &owner) &&
           owner == hModule;
}

}  // namespace

bool CCommandTable::IsCommandName(const char* name)
{
    // The length is bounded before the walk: 63 characters pass, 64 do not.
    if (!name || !*name || strnlen(name, kMaxName + 1) > kMaxName)
        return false;
    for (const char* p = name; *p; ++p) {
        const char c = *p;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (p != name && c >= '0' && c <= '9');
        if (!ok)
            return false;
    }
    return true;
}

int CCommandTable::AddModule(HMODULE hModule, const std::string& moduleName)
{
    if (!hModule)
        return -1;
    std::string key = moduleName;
    Lower(key);
    DWORD count = 0;
    const TTarskCommand* table = TarskDeclaredCommands(hModule, &count);
    const DWORD kMaxTable = 4096;
    // Checked before any entry is read, so that a bad count or pointer leaves the map and the
    // module list unchanged.
    if (table && (count > kMaxTable || !InModule(hModule, table)))
        return -1;
    // A module without commands is listed too, so HasModule is true for it.
    if (!HasModule(key))
        m_modules.push_back(key);
    int added = 0;
    // The limit counts the commands of all modules together; entries beyond it are left out
    // without an error.
    for (DWORD i = 0; i < count && m_commands.size() < m_limit; ++i) {
        const TTarskCommand& d = table[i];
        // Only the module's own functions, with a shape the console can call.
        if (!InModule(hModule, d.pszName) || !IsCommandName(d.pszName) ||
            !InModule(hModule, reinterpret_cast<const void*>(d.pfnInvoke)) ||
            !InModule(hModule, reinterpret_cast<const void*>(d.pfnCommand)) || d.dwIntArgs > TARSK_MAX_INT_ARGS ||
            d.dwTextArg > 1)
            continue;
        if (m_commands.count(d.pszName))
            continue;
        Command cmd;
        cmd.module = moduleName;
        cmd.hModule = hModule;
        cmd.decl = d;
        m_commands[d.pszName] = cmd;
        ++added;
    }
    return added;
}

bool CCommandTable::Command::IsLoaded() const
{
    return InModule(hModule, reinterpret_cast<const void*>(decl.pfnInvoke));
}

bool CCommandTable::HasModule(const std::string& moduleName) const
{
    std::string key = moduleName;
    Lower(key);
    for (const std::string& m : m_modules)
        if (m == key)
            return true;
    return false;
}

bool CCommandTable::Find(const std::string& name, Command& out) const
{
    auto it = m_commands.find(name);
    if (it == m_commands.end()) {
        // Support engineers type in any case; an exact match wins.
        std::string want = name;
        Lower(want);
        // Takes the first match in map order: with ShowVer and showver both present, SHOWVER finds
        // ShowVer, as capitals sort first.
        for (auto& kv : m_commands) {
            std::string have = kv.first;
            Lower(have);
            if (have == want) {
                out = kv.second;
                return true;
            }
        }
        return false;
    }
    out = it->second;
    return true;
}

std::vector<std::string> CCommandTable::Names(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (auto& kv : m_commands)
        if (kv.first.compare(0, prefix.size(), prefix) == 0)
            out.push_back(kv.first);
    return out;
}

void CCommandTable::Clear()
{
    m_commands.clear();
    m_modules.clear();
}
