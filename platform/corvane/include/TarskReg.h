#pragma once
#include "CorvaneApi.h"

extern "C" {
// Registers a module's exported console commands with the Tarsk console by
// the module's file name. A null module means the module that makes the call.
// FALSE when the framework does not run or the module cannot be named.
CORVANE_API BOOL ModuleRegToTarsk(HMODULE hModule = nullptr);
}
