#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>

#include "ZqvDns.h"

// One DNS question for IPv4 addresses and the reading of its answer.
class CDnsMessage
{
public:
    // Encodes the query; false for a name that cannot be asked (empty, a
    // label longer than 63 bytes or empty, a name past 253 bytes).
    static bool BuildQuery(const std::string& name, uint16_t id, std::vector<uint8_t>& out);

    // Reads an answer to query id. Returns false for a packet that is not an
    // answer to it (to be ignored); otherwise sets result and the addresses
    // (network order, at most maxAddrs).
    static bool ParseAnswer(const uint8_t* p, size_t n, uint16_t id, size_t maxAddrs, emDnsResult& result,
                            std::vector<uint32_t>& addrs);
};
