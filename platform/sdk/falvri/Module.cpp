// Module initialisation of the terminal SDK's diagnostics library.
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"

FALVRI_API u32 ZqvMt_DiagnoseInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}

FALVRI_API u32 ZqvMt_DiagnoseUnInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}
