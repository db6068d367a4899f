#pragma once
// What the conference logic tells the running whiteboard program, without reaching into its bridge window.
#include <cstddef>

// The conference took a new name (UTF-8, within its field): a running program shows it.
void TellWbConfRenamed(const char* pszUtf8, size_t nField);
