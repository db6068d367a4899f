// Module initialisation of the terminal SDK's contacts library.
#include "ZqvMtApi.h"
#include "ZqvSimCore.h"

NIRROW_API u32 ZqvMt_CMInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}

NIRROW_API u32 ZqvMt_CMUnInitalize()
{
    return ZqvSimCore_OnCall(__func__, nullptr, nullptr, 0);
}
