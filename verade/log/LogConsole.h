// Echo of middleware text on the developer console. The text is printed as
// it stands, never used as a format.
#pragma once

void VerAdeConsolePrint(const char* text);
