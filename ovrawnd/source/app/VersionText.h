#pragma once
// The program's version text, "5.2.0.3.0." and the build date's digits, built
// once into a buffer kept for the whole run; the middleware builds the same
// text (GetVerAdeVersion).
const char* GetProgramVersion();
// The same text, wide.
const wchar_t* GetVersionTextW();
