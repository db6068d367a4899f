/*
 * Ties a loopback command console, a log file and a table of module commands into one framework,
 * held in a single object behind one lock. TarskInit comes first: until it has run, printing,
 * opening a log and registering modules are refused. A typed line arrives in RunLine, which finds
 * the command, parses its arguments and calls it with the lock released, so that the command can
 * print. Printed text and notices pass through Emit, which feeds the log and the console under the
 * lock.
 */
#include "Tarsk.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "CommandTable.h"
#include "Console.h"
#include "LogFile.h"
#include "Lock.h"

namespace {

// The framework's state lives on the heap and is never destroyed, so a
// thread still printing while the process ends finds it intact.
struct Framework {
    CLock lock;  // guards everything below except the console, which locks itself
    bool initd = false;
    bool statusOut = true;
    size_t maxLine = 1024;
    CCommandTable commands;
    CLogFile log;
    CConsole* console = nullptr;
};

Framework& Fw()
{
    static Framework* fw = new Framework;
    return *fw;
}

// Writes to the log and broadcasts to the console within one hold of the lock, so texts from two
// threads keep the same order in both. Status and TarskPrintf have released the lock by the time
// they call this.
void Emit(bool screen, bool file, const char* text, size_t len)
{
    Framework& fw = Fw();
    CConsole* console = nullptr;
    {
        CAutoLock hold(fw.lock);
        if (file)
            fw.log.Write(text, len);
        console = screen ? fw.console : nullptr;
        // The console outlives this call: it is only deleted by TarskQuit,
        // which takes the same lock first.
        if (console)
            console->Broadcast(text, len);
    }
}

// A framework notice: always to the log, to the console only when wanted.
void Status(const char* format, ...)
{
    char buf[512];
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(buf, sizeof buf - 1, format, args);
    va_end(args);
    // A text of 511 bytes or more gives -1 or a count of at least 511; both are taken as 511,
    // which leaves buf[511] for the terminator.
    if (n < 0 || n >= int(sizeof buf) - 1)
        n = sizeof buf - 1;
    buf[n] = 0;
    bool screen;
    {
        CAutoLock hold(Fw().lock);
        screen = Fw().statusOut;
    }
    Emit(screen, true, buf, static_cast<size_t>(n));
}

// Reads up to maxInts numbers ("1 2", "(1, 2)" or "(1,2)"; decimal, 0x hex or
// signed) and, for a command that takes one, the rest of the line as its text.
bool ParseArgs(const char* p, DWORD maxInts, bool takesText, std::vector<int>& args, std::string& text,
               std::string& error)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    bool paren = *p == '(';
    if (paren)
        ++p;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == ',')
            ++p;
        if (!*p || (paren && *p == ')'))
            break;
        char* end = nullptr;
        // Base 0 takes 0x as hex and a leading 0 as octal, so 010 is 8. A number too big for long
        // long comes back clamped and then fails the range check below.
        long long v = strtoll(p, &end, 0);
        // A number must end at a separator: 2x stops at the x and so counts as no number.
        const bool isNumber = end != p && (!*end || *end == ' ' || *end == '\t' || *end == ',' || *end == ')');
        if (isNumber && args.size() == maxInts && !takesText) {
            error = maxInts ? "too many numbers: this command takes at most " + std::to_string(maxInts)
                            : std::string("too many numbers: this command takes none");
            return false;
        }
        // For a command with text, the first word that is no number starts the text, and so does a
        // number past maxInts: with one number allowed, 1 2 x gives 1 and the text 2 x.
        if (!isNumber || args.size() == maxInts) {
            if (takesText) {
                // The rest of the line, as typed, is the command's text.
                std::string rest(p);
                if (paren && !rest.empty() && rest.back() == ')')
                    rest.pop_back();
                while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
                    rest.pop_back();
                if (rest.size() > TARSK_MAX_TEXT_ARG) {
                    error = "text too long: at most " + std::to_string(TARSK_MAX_TEXT_ARG) + " bytes";
                    return false;
                }
                text = rest;
                return true;
            }
            error = "bad argument: ";
            const char* stop = p;
            while (*stop && *stop != ' ' && *stop != ',' && *stop != ')' && stop - p < 32)
                ++stop;
            error.append(p, stop);
            return false;
        }
        // The range joins signed and unsigned 32-bit values: 0xFFFFFFFF passes and becomes -1 in
        // the cast, -2147483648 passes too, and 4294967296 is refused.
        if (v > 0xFFFFFFFFLL || v < -0x80000000LL) {
            error = "bad argument: not a 32-bit number";
            return false;
        }
        args.push_back(static_cast<int>(v));
        p = end;
    }
    return true;
}

void Say(const std::string& text)
{
    Emit(true, false, text.data(), text.size());
}

// Handles one line from the console: built-in words first, then the command table. A blank line
// does nothing, and setting close asks the console to end the session.
void RunLine(const std::string& raw, bool& close, void*)
{
    size_t b = raw.find_first_not_of(" \t");
    if (b == std::string::npos)
        return;
    std::string line = raw.substr(b);
    size_t nameEnd = 0;
    while (nameEnd < line.size() && line[nameEnd] != ' ' && line[nameEnd] != '\t' && line[nameEnd] != '(')
        ++nameEnd;
    std::string name = line.substr(0, nameEnd);
    const char* rest = line.c_str() + nameEnd;
    {
        // Logged before it runs, and even when it is refused later. One hold of the lock keeps the
        // three writes together.
        CAutoLock hold(Fw().lock);
        Fw().log.Write("[console] ", 10);
        Fw().log.Write(line.data(), line.size());
        Fw().log.Write("\n", 1);
    }

    if (name == "bye" || name == "quit" || name == "exit") {
        close = true;
        return;
    }
    if (name == "help") {
        Say("  help ------------------ this text\n"
            "  lc [prefix] ----------- list the registered commands\n"
            "  bye ------------------- end this session\n"
            "  <command> [n ...] ----- run a command with its numbers, e.g. showver or videoencode(1)\n");
        return;
    }
    if (name == "lc") {
        std::string prefix(rest);
        size_t s = prefix.find_first_not_of(" \t");
        prefix = s == std::string::npos ? std::string() : prefix.substr(s);
        std::vector<std::string> names;
        {
            CAutoLock hold(Fw().lock);
            names = Fw().commands.Names(prefix);
        }
        std::string out;
        for (const std::string& n : names)
            out += "  " + n + "\n";
        out += "  (" + std::to_string(names.size()) + " commands)\n";
        Say(out);
        return;
    }
    CCommandTable::Command cmd;
    bool found = CCommandTable::IsCommandName(name.c_str());
    if (found) {
        CAutoLock hold(Fw().lock);
        found = Fw().commands.Find(name, cmd);
    }
    if (!found || !cmd.IsLoaded()) {
        Say("unknown command: " + name.substr(0, 64) + "\n");
        return;
    }
    std::vector<int> args;
    std::string text, error;
    if (!ParseArgs(rest, cmd.decl.dwIntArgs, cmd.decl.dwTextArg != 0, args, text, error)) {
        Say(error + "\n");
        return;
    }
    // Numbers not typed are passed as 0: for a command of four numbers, a single 1 becomes 1, 0,
    // 0, 0.
    args.resize(TARSK_MAX_INT_ARGS, 0);
    // Called without the lock, since commands print through TarskPrintf, which takes it. The text
    // points into a local string and is valid only during the call.
    cmd.decl.pfnInvoke(cmd.decl.pfnCommand, args.data(), cmd.decl.dwTextArg ? text.c_str() : nullptr);
}

// Notices meant for the screen go through Status, where TarskStatusMsgOutSet can still keep them
// off it; the others go to the log only. Passing the text to %s prints a percent sign as it
// stands.
void ConsoleNotice(const char* text, bool screen, void*)
{
    if (screen)
        Status("%s", text);
    else
        Emit(false, true, text, strlen(text));
}

}  // namespace

// Starts the framework; FALSE means it was already running and was left as it was. TRUE does not
// promise a console: with no free port the commands and the log still work and TarskGetConsolePort
// gives 0. A command limit of 0 becomes 512, and a line limit below 64 becomes 1024.
BOOL TarskInit(DWORD, WORD wTelnetPort, DWORD, DWORD dwMaxCommands, DWORD dwMaxLineLen)
{
    Framework& fw = Fw();
    CConsole* console = new CConsole;
    {
        CAutoLock hold(fw.lock);
        if (fw.initd) {
            delete console;
            return FALSE;
        }
        fw.initd = true;
        fw.commands.SetLimit(dwMaxCommands ? dwMaxCommands : 512);
        fw.maxLine = dwMaxLineLen >= 64 ? dwMaxLineLen : 1024;
    }
    // Started with the lock released, because ConsoleNotice takes it. initd is already set, so a
    // second TarskInit meanwhile is turned away.
    bool listening = console->Start(wTelnetPort, RunLine, ConsoleNotice, nullptr);
    WORD port = listening ? console->Port() : 0;
    {
        CAutoLock hold(fw.lock);
        if (listening)
            fw.console = console;
    }
    if (!listening)
        delete console;
    if (listening)
        Status("[Tarsk] console listening on 127.0.0.1:%u\n", port);
    else
        Status("[Tarsk] console not available: port %u and the next 99 are taken\n", wTelnetPort);
    return TRUE;
}

BOOL IsTarskInitd()
{
    CAutoLock hold(Fw().lock);
    return Fw().initd ? TRUE : FALSE;
}

// Does nothing when the framework is not running. The state is cleared first, so by the time the
// console is deleted no Emit can reach it any more.
void TarskQuit()
{
    Framework& fw = Fw();
    CConsole* console = nullptr;
    {
        CAutoLock hold(fw.lock);
        if (!fw.initd)
            return;
        console = fw.console;
        if (console && console->IsConsoleThread())
            return;  // a console command cannot end its own console
        fw.console = nullptr;
        fw.initd = false;
        fw.commands.Clear();
        fw.log.Close();
        fw.statusOut = true;
    }
    delete console;  // stops its thread, outside the lock the thread may want
}

WORD TarskGetConsolePort()
{
    CAutoLock hold(Fw().lock);
    return Fw().console ? Fw().console->Port() : 0;
}

void TarskSetPrompt(const char* pszPrompt)
{
    std::string prompt = pszPrompt ? std::string(pszPrompt, strnlen(pszPrompt, 31)) : std::string();
    CAutoLock hold(Fw().lock);
    if (Fw().console)
        Fw().console->SetPrompt(prompt);
}

void TarskStatusMsgOutSet(BOOL bOn)
{
    CAutoLock hold(Fw().lock);
    Fw().statusOut = bOn != FALSE;
}

// Returns the bytes printed after the cut, or 0 for a null format or a framework that is not
// running. With a limit of 256, a text of 301 bytes gives 256.
int TarskPrintf(BOOL bScreen, BOOL bFile, const char* pszFormat, ...)
{
    if (!pszFormat)
        return 0;
    size_t maxLine;
    {
        CAutoLock hold(Fw().lock);
        if (!Fw().initd)
            return 0;
        maxLine = Fw().maxLine;
    }
    std::vector<char> buf(maxLine + 1);
    va_list args;
    va_start(args, pszFormat);
    int n = _vsnprintf(buf.data(), maxLine, pszFormat, args);
    va_end(args);
    // msvcrt gives -1 for a cut text; the line is kept at its limit.
    if (n < 0 || static_cast<size_t>(n) > maxLine)
        n = static_cast<int>(maxLine);
    buf[static_cast<size_t>(n)] = 0;
    Emit(bScreen != FALSE, bFile != FALSE, buf.data(), static_cast<size_t>(n));
    return n;
}

BOOL TarskOpenLogFile(const char* pszName, DWORD dwMaxSizeKB, DWORD dwMaxFiles)
{
    if (!pszName || !*pszName)
        return FALSE;
    int need = MultiByteToWideChar(CP_UTF8, 0, pszName, -1, nullptr, 0);
    if (need <= 1)
        return FALSE;
    std::wstring name(static_cast<size_t>(need), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pszName, -1, &name[0], need);
    name.resize(static_cast<size_t>(need - 1));
    // Resolved now, so that a later change of the current folder does not move the file.
    wchar_t full[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(name.c_str(), MAX_PATH * 2, full, nullptr);
    // When the buffer is too small the call returns the size it needs, hence the upper check.
    if (n == 0 || n >= MAX_PATH * 2)
        return FALSE;
    bool ok;
    {
        CAutoLock hold(Fw().lock);
        if (!Fw().initd)
            return FALSE;
        ok = Fw().log.Open(full, dwMaxSizeKB * 1024, dwMaxFiles);
    }
    if (ok)
        Status("[Tarsk] log file opened\n");
    return ok ? TRUE : FALSE;
}

void TarskCloseLogFile()
{
    CAutoLock hold(Fw().lock);
    Fw().log.Close();
}

// Registers the commands of a module that is already loaded; GetModuleHandleA finds it without
// loading it. A module registered before gives TRUE and adds nothing.
BOOL TarskRegistModule(const char* pszModuleName)
{
    if (!pszModuleName || !*pszModuleName)
        return FALSE;
    HMODULE h = GetModuleHandleA(pszModuleName);
    int added;
    {
        CAutoLock hold(Fw().lock);
        if (!Fw().initd)
            return FALSE;
        if (!h) {
            added = -2;
        } else if (Fw().commands.HasModule(pszModuleName)) {
            return TRUE;
        } else {
            added = Fw().commands.AddModule(h, pszModuleName);
        }
    }
    if (added == -2) {
        Status("[Tarsk] module %s is not loaded\n", pszModuleName);
        return FALSE;
    }
    if (added < 0) {
        Status("[Tarsk] module %s declares an unusable command table\n", pszModuleName);
        return FALSE;
    }
    Status("[Tarsk] module %s registered, %d commands\n", pszModuleName, added);
    return TRUE;
}
