#pragma once
// A module's console commands. A module declares them in one table and
// exports it with TARSK_COMMAND_TABLE; TarskRegistModule reads that table and
// nothing else of the module: its other exports are its API, never commands.
//
//     const TTarskCommand kCommands[] = {
//         TARSK_COMMAND(showver),
//         TARSK_COMMAND(videoencode),
//     };
//     TARSK_COMMAND_TABLE(kCommands)
//
// A command takes integers only (at most four); one whose work needs a text
// takes it as its last parameter, a const char* that the console fills from
// the rest of the line (at most TARSK_MAX_TEXT_ARG bytes). Any other parameter
// type does not compile, so no command can be handed a pointer or a handle.
#include <type_traits>
#include <utility>

#include "TarskApi.h"

#define TARSK_MAX_INT_ARGS 4
#define TARSK_MAX_TEXT_ARG 255
// The export TarskRegistModule looks for.
#define TARSK_COMMAND_TABLE_EXPORT "TarskCommandTable"

typedef void (*TarskCommandFn)();
// Calls the command with its own parameter types.
typedef int (*TarskInvokeFn)(TarskCommandFn pfnCommand, const int* pnArgs, const char* pszText);

// One declared command. Lives in the declaring module for its whole life.
struct TTarskCommand {
    const char* pszName;
    TarskCommandFn pfnCommand;
    TarskInvokeFn pfnInvoke;
    DWORD dwIntArgs;  // 0 to TARSK_MAX_INT_ARGS
    DWORD dwTextArg;  // 1: a text follows the integers
};
static_assert(sizeof(TTarskCommand) == 3 * sizeof(void*) + 8, "TTarskCommand layout");

// The exported table getter: the commands and their number.
typedef const TTarskCommand*(__cdecl* TarskCommandTableFn)(DWORD* pdwCount);

// The table a loaded module declares; null (and a count of 0) when it has none.
inline const TTarskCommand* TarskDeclaredCommands(HMODULE hModule, DWORD* pdwCount)
{
    *pdwCount = 0;
    auto table = reinterpret_cast<TarskCommandTableFn>(
        reinterpret_cast<void*>(GetProcAddress(hModule, TARSK_COMMAND_TABLE_EXPORT)));
    const TTarskCommand* p = table ? table(pdwCount) : nullptr;
    if (!p)
        *pdwCount = 0;
    return p;
}

namespace tarsk_detail {

template <class T>
struct IsInt : std::is_same<T, int> {};
template <class T>
struct IsText : std::is_same<T, const char*> {};

template <class... A>
struct Params;
template <>
struct Params<> {
    static constexpr bool ok = true;
    static constexpr DWORD ints = 0;
    static constexpr bool text = false;
};
template <class T, class... Rest>
struct Params<T, Rest...> {
    // A text may only come last.
    static constexpr bool ok =
        (IsInt<T>::value && Params<Rest...>::ok) || (IsText<T>::value && sizeof...(Rest) == 0);
    static constexpr DWORD ints = (IsInt<T>::value ? 1 : 0) + Params<Rest...>::ints;
    static constexpr bool text = IsText<T>::value || Params<Rest...>::text;
};

template <class T>
inline T Arg(const int* n, const char* text, size_t i);
template <>
inline int Arg<int>(const int* n, const char*, size_t i)
{
    return n[i];
}
template <>
inline const char* Arg<const char*>(const int*, const char* text, size_t)
{
    return text ? text : "";
}

template <class R, class... A, size_t... I>
inline int Call(R (*fn)(A...), const int* n, const char* text, std::index_sequence<I...>)
{
    if constexpr (std::is_void<R>::value) {
        fn(Arg<A>(n, text, I)...);
        return 0;
    } else {
        return static_cast<int>(fn(Arg<A>(n, text, I)...));
    }
}

template <class R, class... A>
struct Invoker {
    static int Invoke(TarskCommandFn pfn, const int* n, const char* text)
    {
        return Call(reinterpret_cast<R (*)(A...)>(pfn), n, text, std::index_sequence_for<A...>{});
    }
};

template <class R, class... A>
inline TTarskCommand Declare(const char* name, R (*fn)(A...))
{
    static_assert(std::is_void<R>::value || std::is_same<R, int>::value, "a console command returns int or nothing");
    static_assert(Params<A...>::ok, "a console command takes ints, and at most one const char* text, last");
    static_assert(Params<A...>::ints <= TARSK_MAX_INT_ARGS, "a console command takes at most four numbers");
    TTarskCommand c;
    c.pszName = name;
    c.pfnCommand = reinterpret_cast<TarskCommandFn>(fn);
    c.pfnInvoke = &Invoker<R, A...>::Invoke;
    c.dwIntArgs = Params<A...>::ints;
    c.dwTextArg = Params<A...>::text ? 1 : 0;
    return c;
}

}  // namespace tarsk_detail

// One table entry: the command is named as the function.
#define TARSK_COMMAND(fn) tarsk_detail::Declare(#fn, &fn)

// Exports the module's one table of console commands.
#define TARSK_COMMAND_TABLE(table)                                                      \
    extern "C" __declspec(dllexport) const TTarskCommand* __cdecl TarskCommandTable(DWORD* pdwCount) \
    {                                                                                   \
        if (pdwCount)                                                                   \
            *pdwCount = static_cast<DWORD>(sizeof(table) / sizeof((table)[0]));         \
        return table;                                                                   \
    }
