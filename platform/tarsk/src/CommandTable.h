#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>

#include "TarskCommand.h"

// Console commands: the ones registered modules declare in their tables.
class CCommandTable
{
public:
    struct Command {
        std::string module;
        HMODULE hModule = nullptr;
        TTarskCommand decl = {};
        // False once the module is gone: its table is no longer there.
        bool IsLoaded() const;
    };

    void SetLimit(size_t limit) { m_limit = limit; }
    // Adds the commands a loaded module declares; returns how many were
    // added, -1 when its table is unusable. A module without a table has no
    // commands. A name already taken by an earlier module keeps its first owner.
    int AddModule(HMODULE hModule, const std::string& moduleName);
    bool HasModule(const std::string& moduleName) const;
    bool Find(const std::string& name, Command& out) const;
    std::vector<std::string> Names(const std::string& prefix) const;
    void Clear();

    // A plain C identifier: what a console can type and what a C function is named.
    static bool IsCommandName(const char* name);

private:
    std::map<std::string, Command> m_commands;
    std::vector<std::string> m_modules;
    size_t m_limit = 512;
};
