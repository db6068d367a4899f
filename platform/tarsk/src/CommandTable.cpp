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

}  // namespace

bool CCommandTable::IsCommandName(const char* name)
{
    if (!name || !*name || strnlen(name, kMaxName + 1) > kMaxName)
        return false;
    if (name[0] == '_' && (name[1] == 'Z' || name[1] == '_'))
        return false;  // C++ mangling or a compiler's own symbol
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
    const BYTE* base = reinterpret_cast<const BYTE*>(hModule);
    if (!base)
        return -1;
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 || dos->e_lfanew > 0x10000)
        return -1;
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC)
        return -1;
    const DWORD imageSize = nt->OptionalHeader.SizeOfImage;
    if (nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT)
        return -1;
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (dir.VirtualAddress == 0 || dir.Size == 0)
        return 0;  // a module without exports has no commands
    if (dir.VirtualAddress >= imageSize || dir.Size > imageSize - dir.VirtualAddress)
        return -1;
    const IMAGE_EXPORT_DIRECTORY* exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto inImage = [imageSize](DWORD rva, DWORD bytes) { return rva < imageSize && bytes <= imageSize - rva; };
    if (exp->NumberOfNames > 0x10000 || exp->NumberOfFunctions > 0x10000 ||
        !inImage(exp->AddressOfNames, exp->NumberOfNames * 4) ||
        !inImage(exp->AddressOfNameOrdinals, exp->NumberOfNames * 2) ||
        !inImage(exp->AddressOfFunctions, exp->NumberOfFunctions * 4))
        return -1;
    const DWORD* names = reinterpret_cast<const DWORD*>(base + exp->AddressOfNames);
    const WORD* ordinals = reinterpret_cast<const WORD*>(base + exp->AddressOfNameOrdinals);
    const DWORD* functions = reinterpret_cast<const DWORD*>(base + exp->AddressOfFunctions);

    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    const WORD nSections = nt->FileHeader.NumberOfSections;
    auto isCode = [&](DWORD rva) {
        for (WORD i = 0; i < nSections; ++i) {
            const IMAGE_SECTION_HEADER& s = sections[i];
            DWORD size = s.Misc.VirtualSize ? s.Misc.VirtualSize : s.SizeOfRawData;
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + size)
                return (s.Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0;
        }
        return false;
    };

    std::string key = moduleName;
    Lower(key);
    if (!HasModule(key))
        m_modules.push_back(key);
    int added = 0;
    for (DWORD i = 0; i < exp->NumberOfNames && m_commands.size() < m_limit; ++i) {
        if (!inImage(names[i], 1) || ordinals[i] >= exp->NumberOfFunctions)
            continue;
        const char* name = reinterpret_cast<const char*>(base + names[i]);
        if (!IsCommandName(name))
            continue;
        DWORD rva = functions[ordinals[i]];
        // Forwarded exports point into the export directory; data lies outside code.
        if (rva >= dir.VirtualAddress && rva < dir.VirtualAddress + dir.Size)
            continue;
        if (!inImage(rva, 1) || !isCode(rva))
            continue;
        if (m_commands.count(name))
            continue;
        Command cmd;
        cmd.module = moduleName;
        cmd.fn = reinterpret_cast<FARPROC>(const_cast<BYTE*>(base + rva));
        m_commands[name] = cmd;
        ++added;
    }
    return added;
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
