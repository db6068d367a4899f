/*
 * Builds the records and bodies that the tests raise as events, so that a test states only the
 * values it cares about. Fixed-size records are zeroed and then filled. Bodies of variable length
 * are byte vectors sized to their entries, with the true count written in front, which a test may
 * overwrite to claim more users than the body holds. ConfUser makes the user record for single
 * users and batches alike.
 */
#include "WbTestSupport.h"

namespace
{
// Cuts the text to n - 1 bytes, so the zeroed last byte stays as its terminator. n must be at
// least 1, since n - 1 would wrap at 0.
void Put(char* p, size_t n, const std::string& s)
{
    memset(p, 0, n);
    memcpy(p, s.data(), s.size() < n - 1 ? s.size() : n - 1);
}
}

tagTDCSCreateConfResult_Api CreateResult(const std::string& e164, const std::string& name, int bSuccess, int dwError,
                                         int bCreator)
{
    tagTDCSCreateConfResult_Api r;
    memset(&r, 0, sizeof(r));
    Put(r.achConfE164, sizeof(r.achConfE164), e164);
    Put(r.achConfName, sizeof(r.achConfName), name);
    r.bSuccess = bSuccess;
    r.dwErrorCode = dwError;
    r.emConfMode = 2;
    r.emConfType = 1;
    r.bCreator = bCreator;
    return r;
}

tagTDCSConfUserInfo_Api ConfUser(const std::string& e164, int bOperator)
{
    tagTDCSConfUserInfo_Api u;
    memset(&u, 0, sizeof(u));
    Put(u.achE164, sizeof(u.achE164), e164);
    Put(u.achName, sizeof(u.achName), "user " + e164);
    u.bOperator = bOperator;
    return u;
}

tagTDCSUserInfo_Api UserInConf(const std::string& conf, const std::string& e164)
{
    tagTDCSUserInfo_Api u;
    memset(&u, 0, sizeof(u));
    Put(u.achConfE164, sizeof(u.achConfE164), conf);
    u.tUserInfo = ConfUser(e164);
    return u;
}

std::vector<uint8_t> Batch(const std::string& conf, const std::vector<std::string>& numbers)
{
    std::vector<uint8_t> b(offsetof(tagTDCSOperator_Api, atUserList) + numbers.size() * sizeof(tagTDCSConfUserInfo_Api));
    Put(reinterpret_cast<char*>(b.data()), DCS_CONF_E164_LEN, conf);
    uint32_t n = static_cast<uint32_t>(numbers.size());
    memcpy(b.data() + offsetof(tagTDCSOperator_Api, dwListNum), &n, 4);
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        tagTDCSConfUserInfo_Api u = ConfUser(numbers[i]);
        memcpy(b.data() + offsetof(tagTDCSOperator_Api, atUserList) + i * sizeof(u), &u, sizeof(u));
    }
    return b;
}

std::vector<uint8_t> UserList(const std::vector<tagTDCSConfUserInfo_Api>& users)
{
    std::vector<uint8_t> b(4 + users.size() * sizeof(tagTDCSConfUserInfo_Api));
    uint32_t n = static_cast<uint32_t>(users.size());
    memcpy(b.data(), &n, 4);
    // An empty vector may give a null data pointer, which memcpy must not get. The body is then
    // just the four-byte count of 0.
    if (!users.empty())
        memcpy(b.data() + 4, users.data(), users.size() * sizeof(tagTDCSConfUserInfo_Api));
    return b;
}

TDcsRspHead Head(int bSuccess, int dwError)
{
    TDcsRspHead h = {bSuccess, dwError};
    return h;
}
