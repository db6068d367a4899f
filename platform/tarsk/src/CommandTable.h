#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>

// Console commands: the exported C functions of registered modules.
class CCommandTable
{
public:
    struct Command {
        std::string module;
        FARPROC fn = nullptr;
    };

    void SetLimit(size_t limit) { m_limit = limit; }
    // Adds the commands of a loaded module; returns how many were added, -1
    // when the module's export table cannot be read. A name already taken by
    // an earlier module keeps its first owner.
    int AddModule(HMODULE hModule, const std::string& moduleName);
    bool HasModule(const std::string& moduleName) const;
    bool Find(const std::string& name, Command& out) const;
    std::vector<std::string> Names(const std::string& prefix) const;
    void Clear();

    // A plain C identifier: what a console can type and what a C export is
    // named. Decorated C++ names and data are never commands.
    static bool IsCommandName(const char* name);

private:
    std::map<std::string, Command> m_commands;
    std::vector<std::string> m_modules;
    size_t m_limit = 512;
};
