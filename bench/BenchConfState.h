// A terminal's state as the simulated conference server of this process describes it ("idle",
// "ringing", "p2p", "conf", …); empty when the server does not know the number.
#pragma once

#include <string>

#include "ZqvSimConf.h"

inline std::string BenchTermState(const std::string& strNumber)
{
    static char sz[65536];
    sz[0] = 0;
    ZqvSimConf_Describe(sz, sizeof(sz));
    const std::string s = sz;
    const size_t at = s.find("\"number\":\"" + strNumber + "\"");
    const size_t st = at == std::string::npos ? at : s.find("\"state\":\"", at);
    if (st == std::string::npos)
        return std::string();
    return s.substr(st + 9, s.find('"', st + 9) - st - 9);
}
