// The data-conference client in a world with a GK: kept apart
// from DcsSession.cpp so that the programs without video conferences need not
// link the conference session.
#include "DcsSession.h"

#include <json/json.h>
#include <sstream>

#include "../../conf/tests/ConfSession.h"
#include "ZqvSimDcs.h"

namespace DcsSession
{
bool HasConferences(const std::wstring& world)
{
    Json::Value root;
    std::istringstream in(ReadText(world));
    return Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr) && root.isObject() &&
           root["login"].isObject() && root["login"]["servers"].isObject() && root["login"]["servers"].isMember("gk");
}

bool LogInWithConference(const std::wstring& world, const std::string& account, const std::string& password,
                         DWORD dwTimeoutMs)
{
    if (!ConfSession::LogIn(account, password, ConfSession::E164Of(world, account), ConfSession::AccessServerOf(world),
                            {1, 2, 3, 4, 10}))
        return false;
    TestSupport::SetRecordCopier([](TSeenMsg& m) {
        ConfSession::CopyRecord(m);
        CopyRecord(m);
    });
    if (TestSupport::PumpUntil([] { return ZqvSimDcs_IsLinked() != 0; }, dwTimeoutMs))
        return true;
    TestSupport::SetLoginFailure("no link to the data-conference service");
    return false;
}

}  // namespace DcsSession
