#pragma once
// Rows are stored whole, with their runs of zeros squeezed out: fixed fields
// are mostly empty, and a row must read back byte for byte.
#include <stddef.h>
#include <stdint.h>

#include <string>

namespace pellarc {

void PackZeroRuns(const uint8_t* pRow, size_t nSize, std::string* pOut);
// False for a blob that does not fill exactly nSize bytes.
bool UnpackZeroRuns(const uint8_t* pBlob, size_t nBlob, uint8_t* pRow, size_t nSize);

// The text of a fixed field: up to its first NUL, or the whole field.
size_t FieldLength(const char* pField, size_t nWidth);

}  // namespace pellarc
