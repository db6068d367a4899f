/*
 * Writes a DNS question as wire bytes and reads an answer back with bounds checks. BuildQuery
 * turns a dotted name into length-prefixed labels between a fixed header and tail. ParseAnswer
 * first decides whether a packet belongs to the query, then walks the question and answer records
 * with one offset that SkipName moves past each name. No state is kept between calls.
 */
#include "DnsMessage.h"

#include <string.h>

namespace {

// Moves past a possibly compressed name; false when it runs off the packet.
bool SkipName(const uint8_t* p, size_t n, size_t& at)
{
    // "two.test" at offset 12 is 3, three letters, 4, four letters, 0: the offset goes 12, 16, 21,
    // 22. The limit of 128 labels bounds the walk.
    for (int labels = 0; labels < 128; ++labels) {
        if (at >= n)
            return false;
        uint8_t len = p[at];
        if (len == 0) {
            ++at;
            return true;
        }
        // A compression pointer takes two bytes and ends the name. It is not followed, as the
        // caller needs just the position after it.
        if ((len & 0xC0) == 0xC0) {
            if (at + 2 > n)
                return false;
            at += 2;
            return true;
        }
        if (len & 0xC0)
            return false;
        // May step past the packet; the check at the top of the next round catches that before a
        // byte is read.
        at += 1u + len;
    }
    return false;
}

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

bool CDnsMessage::BuildQuery(const std::string& nameIn, uint16_t id, std::vector<uint8_t>& out)
{
    std::string name = nameIn;
    // One trailing dot marks a full name and is dropped, as it would otherwise give an empty last
    // label.
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    if (name.empty() || name.size() > 253)
        return false;
    out.clear();
    // The id in network order, the recursion-desired flag, and a count of one question.
    const uint8_t header[12] = {uint8_t(id >> 8), uint8_t(id), 0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0};
    out.insert(out.end(), header, header + sizeof header);
    size_t start = 0;
    for (;;) {
        size_t dot = name.find('.', start);
        size_t end = dot == std::string::npos ? name.size() : dot;
        size_t len = end - start;
        // A length byte above 63 would collide with the pointer bits that SkipName tests. On this
        // return out is left partly filled.
        if (len == 0 || len > 63)
            return false;
        out.push_back(static_cast<uint8_t>(len));
        out.insert(out.end(), name.begin() + long(start), name.begin() + long(end));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    const uint8_t tail[5] = {0, 0, 1, 0, 1};  // root, type A, class IN
    out.insert(out.end(), tail, tail + sizeof tail);
    return true;
}

bool CDnsMessage::ParseAnswer(const uint8_t* p, size_t n, uint16_t id, size_t maxAddrs, emDnsResult& result,
                              std::vector<uint32_t>& addrs)
{
    addrs.clear();
    if (!p || n < 12 || Word(p) != id)
        return false;
    const uint16_t flags = Word(p + 2);
    if (!(flags & 0x8000) || ((flags >> 11) & 0xF) != 0)
        return false;  // not a standard answer
    const unsigned rcode = flags & 0xF;
    if (rcode == 3) {
        result = emDnsNameError;
        return true;
    }
    // 0x0200 is the truncation flag: a cut answer counts as a failure, even if some addresses did
    // fit.
    if (rcode != 0 || (flags & 0x0200)) {
        result = emDnsServerFail;  // refused, failed, or cut short
        return true;
    }
    const uint16_t qd = Word(p + 4), an = Word(p + 6);
    size_t at = 12;
    for (uint16_t i = 0; i < qd; ++i) {
        if (!SkipName(p, n, at) || at + 4 > n) {
            result = emDnsServerFail;
            return true;
        }
        at += 4;
    }
    for (uint16_t i = 0; i < an; ++i) {
        if (!SkipName(p, n, at) || at + 10 > n) {
            result = emDnsServerFail;
            return true;
        }
        // The ten fixed bytes are type, class, a four-byte lifetime that is not read, and the data
        // length.
        const uint16_t type = Word(p + at), cls = Word(p + at + 2), rdlen = Word(p + at + 8);
        at += 10;
        if (at + rdlen > n) {
            result = emDnsServerFail;
            return true;
        }
        // Other records, such as the CNAME of an alias, are stepped over. Addresses past maxAddrs
        // are dropped without an error.
        if (type == 1 && cls == 1 && rdlen == 4 && addrs.size() < maxAddrs) {
            uint32_t a;
            memcpy(&a, p + at, 4);  // already in network order
            addrs.push_back(a);
        }
        at += rdlen;
    }
    result = addrs.empty() ? emDnsNoAddress : emDnsSuccess;
    return true;
}
