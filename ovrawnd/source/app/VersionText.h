#pragma once
// The program's version text, "5.2.0.3.0." and the build date's digits; the
// middleware builds the same text.
const char* GetVersionTextA();
const wchar_t* GetVersionTextW();
