// Linked into every test program: a crash prints where it happened. The test
// runs keep Wine's debugger off (it would wait for good where nobody reads
// it), so without this a fault leaves only its address.
//
// The filter runs in a process that has just faulted, perhaps with the heap
// or the loader lock held by the faulting thread: it allocates nothing, takes
// no lock and reads memory only after VirtualQuery has said it can. Module
// names come from each image's own export directory. scripts/wine-run turns
// the "module+offset" lines into function names.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace {

HANDLE g_hExe;
char g_szExe[MAX_PATH];
LPTOP_LEVEL_EXCEPTION_FILTER g_pfnPrevious;
volatile LONG g_nBusy;

class CLine
{
public:
    CLine& operator<<(const char* psz)
    {
        while (psz && *psz && m_n < sizeof m_sz - 2)
            m_sz[m_n++] = *psz++;
        return *this;
    }
    CLine& Hex(uint64_t v)
    {
        char sz[19] = "0x";
        int nDigits = 1;
        while (nDigits < 16 && (v >> (4 * nDigits)))
            ++nDigits;
        for (int i = 0; i < nDigits; ++i)
            sz[2 + i] = "0123456789abcdef"[(v >> (4 * (nDigits - 1 - i))) & 15];
        sz[2 + nDigits] = 0;
        return *this << sz;
    }
    CLine& Dec(unsigned v)
    {
        char sz[12];
        int i = sizeof sz - 1;
        sz[i] = 0;
        do
            sz[--i] = static_cast<char>('0' + v % 10);
        while ((v /= 10) && i > 0);
        return *this << sz + i;
    }
    ~CLine()
    {
        m_sz[m_n++] = '\n';
        DWORD dw = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), m_sz, static_cast<DWORD>(m_n), &dw, nullptr);
    }

private:
    char m_sz[300] = "crash: ";
    size_t m_n = 7;
};

bool Readable(const void* p, size_t n)
{
    const char* pc = static_cast<const char*>(p);
    while (n)
    {
        MEMORY_BASIC_INFORMATION mbi;
        if (!VirtualQuery(pc, &mbi, sizeof mbi) || mbi.State != MEM_COMMIT ||
            (mbi.Protect & (PAGE_NOACCESS | PAGE_GUARD)) || !mbi.Protect)
            return false;
        const size_t nHere = static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize - pc;
        if (nHere >= n)
            return true;
        pc += nHere;
        n -= nHere;
    }
    return true;
}

template <class T>
bool Read(const void* p, T* pValue)
{
    if (!Readable(p, sizeof(T)))
        return false;
    *pValue = *static_cast<const T*>(p);
    return true;
}

// The image holding that address in one of its executable sections.
bool InCode(uintptr_t addr, const char** ppszModule, uintptr_t* pBase)
{
    MEMORY_BASIC_INFORMATION mbi;
    if (!addr || !VirtualQuery(reinterpret_cast<void*>(addr), &mbi, sizeof mbi) || mbi.Type != MEM_IMAGE ||
        !(mbi.Protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)))
        return false;
    const uintptr_t base = reinterpret_cast<uintptr_t>(mbi.AllocationBase);
    *pBase = base;
    *ppszModule = "?";
    if (mbi.AllocationBase == g_hExe)
    {
        *ppszModule = g_szExe;
        return true;
    }
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS nt;
    if (!Read(reinterpret_cast<void*>(base), &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
        !Read(reinterpret_cast<void*>(base + dos.e_lfanew), &nt) || nt.Signature != IMAGE_NT_SIGNATURE)
        return true;
    const IMAGE_DATA_DIRECTORY& dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    IMAGE_EXPORT_DIRECTORY exp;
    if (!dir.VirtualAddress || !Read(reinterpret_cast<void*>(base + dir.VirtualAddress), &exp) || !exp.Name)
        return true;
    const char* pszName = reinterpret_cast<const char*>(base + exp.Name);
    for (size_t n = 0; n < 64; ++n)
    {
        char c;
        if (!Read(pszName + n, &c))
            return true;
        if (!c)
        {
            *ppszModule = n ? pszName : "?";
            return true;
        }
    }
    return true;
}

// Prints the frame; true when it is the system's thread start, where a walk
// that got through ends.
bool Frame(const char* pszWhat, unsigned nIndex, uintptr_t addr)
{
    const char* pszModule = nullptr;
    uintptr_t base = 0;
    CLine line;
    (line << "  " << pszWhat).Dec(nIndex) << " ";
    if (!InCode(addr, &pszModule, &base))
    {
        line.Hex(addr) << " (no code there)";
        return false;
    }
    (line << pszModule << "+").Hex(addr - base);
    return !lstrcmpiA(pszModule, "ntdll.dll") || !lstrcmpiA(pszModule, "kernel32.dll");
}

// Whether the bytes before the address end in a call: a return address, not
// a stale pointer into code left on the stack.
bool AfterCall(uintptr_t addr)
{
    unsigned char b[7];
    if (!Readable(reinterpret_cast<void*>(addr - 7), 7))
        return false;
    for (int i = 0; i < 7; ++i)
        b[i] = reinterpret_cast<const unsigned char*>(addr - 7)[i];
    if (b[2] == 0xE8)
        return true;
    // FF /2 with a register, a byte displacement or a long one.
    auto isCall = [](unsigned char op, unsigned char modrm) { return op == 0xFF && ((modrm >> 3) & 7) == 2; };
    return (isCall(b[5], b[6]) && (b[6] >> 6) == 3) || (isCall(b[4], b[5]) && (b[5] >> 6) == 1) ||
           (isCall(b[3], b[4]) && (b[4] >> 6) == 1) || (isCall(b[1], b[2]) && ((b[2] >> 6) == 2 || (b[2] & 0xC7) == 5)) ||
           (isCall(b[0], b[1]) && (b[1] >> 6) == 2);
}

// The words on the stack that look like return addresses: what a frame walk
// cannot get past (code without frame pointers) still shows up here.
void ScanStack(uintptr_t sp)
{
    const uintptr_t top = reinterpret_cast<uintptr_t>(reinterpret_cast<NT_TIB*>(NtCurrentTeb())->StackBase);
    unsigned nFound = 0;
    for (uintptr_t p = sp; p + sizeof(uintptr_t) <= top && p < sp + 64 * 1024 && nFound < 40; p += sizeof(uintptr_t))
    {
        uintptr_t v;
        if (!Read(reinterpret_cast<void*>(p), &v))
            break;
        const char* pszModule;
        uintptr_t base;
        if (InCode(v, &pszModule, &base) && AfterCall(v))
            Frame("stack ", nFound++, v);
    }
}

void Walk(const CONTEXT& ctxFault)
{
    CONTEXT ctx = ctxFault;
#if defined(_M_X64) || defined(__x86_64__)
    Frame("#", 0, ctx.Rip);
    const char* pszModule;
    uintptr_t base;
    // A call through a bad pointer: the caller's return address is on top.
    if (!InCode(ctx.Rip, &pszModule, &base))
    {
        if (!Read(reinterpret_cast<void*>(ctx.Rsp), &ctx.Rip))
            return;
        ctx.Rsp += 8;
        Frame("#", 1, ctx.Rip);
    }
    const unsigned nFirst = ctx.Rip == ctxFault.Rip ? 1 : 2;
    bool bThrough = false;
    for (unsigned i = nFirst; i < 64 && Readable(reinterpret_cast<void*>(ctx.Rsp), 256); ++i)
    {
        // Past the first frame the address is a return address: look up the call's own function.
        DWORD64 imageBase = 0;
        const DWORD64 pc = i == 1 ? ctx.Rip : ctx.Rip - 1;
        PRUNTIME_FUNCTION pFunction = RtlLookupFunctionEntry(pc, &imageBase, nullptr);
        if (pFunction)
        {
            PVOID pHandlerData = nullptr;
            DWORD64 establisher = 0;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, ctx.Rip, pFunction, &ctx, &pHandlerData, &establisher, nullptr);
        }
        else if (Read(reinterpret_cast<void*>(ctx.Rsp), &ctx.Rip))
            ctx.Rsp += 8;  // a leaf function
        else
            break;
        if (!ctx.Rip)
            break;
        bThrough = Frame("#", i, ctx.Rip) || bThrough;
    }
    if (!bThrough)
        ScanStack(ctxFault.Rsp);
#else
    Frame("#", 0, ctx.Eip);
    unsigned i = 1;
    const char* pszModule;
    uintptr_t base;
    if (!InCode(ctx.Eip, &pszModule, &base))
    {
        DWORD ret;
        if (Read(reinterpret_cast<void*>(ctx.Esp), &ret))
            Frame("#", i++, ret);
    }
    // The frame pointers' chain, as far as code keeps them.
    uintptr_t bp = ctx.Ebp;
    bool bThrough = false;
    for (; i < 64 && bp >= ctx.Esp; ++i)
    {
        struct
        {
            DWORD dwNext, dwReturn;
        } frame;
        if (!Read(reinterpret_cast<void*>(bp), &frame) || !frame.dwReturn || frame.dwNext <= bp)
            break;
        bThrough = Frame("#", i, frame.dwReturn) || bThrough;
        bp = frame.dwNext;
    }
    // Code built without frame pointers breaks the chain: what it missed is on the stack.
    if (!bThrough)
        ScanStack(ctx.Esp);
#endif
}

const char* Kind(DWORD dwCode)
{
    switch (dwCode)
    {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_BREAKPOINT: return "breakpoint";
    case 0xE06D7363: return "C++ exception (Microsoft)";
    case 0x20474343: return "C++ exception (GCC)";
    case 0xC0000409: return "stack buffer overrun / fail-fast";
    default: return "exception";
    }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* pep)
{
    // A fault in here (or in a second thread at once) goes on to Wine's own report.
    if (InterlockedExchange(&g_nBusy, 1))
        return EXCEPTION_CONTINUE_SEARCH;
    const EXCEPTION_RECORD& rec = *pep->ExceptionRecord;
    {
        CLine line;
        (line << Kind(rec.ExceptionCode) << " ").Hex(rec.ExceptionCode) << " at ";
        line.Hex(reinterpret_cast<uintptr_t>(rec.ExceptionAddress)) << ", thread ";
        line.Dec(GetCurrentThreadId());
        if ((rec.ExceptionCode == EXCEPTION_ACCESS_VIOLATION || rec.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
            rec.NumberParameters >= 2)
        {
            const ULONG_PTR op = rec.ExceptionInformation[0];
            (line << (op == 8 ? ": execute at " : op == 1 ? ": write to " : ": read of ")).Hex(rec.ExceptionInformation[1]);
        }
    }
    Walk(*pep->ContextRecord);
    CLine() << "end of trace";
    return g_pfnPrevious ? g_pfnPrevious(pep) : EXCEPTION_CONTINUE_SEARCH;
}

bool Install()
{
    g_hExe = GetModuleHandleW(nullptr);
    wchar_t szPath[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    const wchar_t* pszName = szPath;
    for (DWORD i = 0; i < n && i < MAX_PATH; ++i)
        if (szPath[i] == L'\\' || szPath[i] == L'/')
            pszName = szPath + i + 1;
    if (!n || !WideCharToMultiByte(CP_UTF8, 0, pszName, -1, g_szExe, sizeof g_szExe, nullptr, nullptr))
        lstrcpyA(g_szExe, "?");
    g_pfnPrevious = SetUnhandledExceptionFilter(OnCrash);
    return true;
}

const bool g_bInstalled = Install();

}  // namespace
