/*
 * Holds one process-wide link table, all null until Install replaces it whole.
 */
#include "ConfigLinks.h"

namespace
{
TConfigLinks& Links()
{
    static TConfigLinks s_tLinks = {};
    return s_tLinks;
}
}

void CConfigLinks::Install(const TConfigLinks& tLinks)
{
    Links() = tLinks;
}

const TConfigLinks& CConfigLinks::Get()
{
    return Links();
}
