// The installer tests' windows load the layouts and pictures of this program.
#include <gtest/gtest.h>

#include <objbase.h>

#include "PaintManagerUI.h"

namespace {
class CSetupEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CoInitialize(nullptr);
        LumoraCore::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        LumoraCore::CPaintManagerUI::SetResourceDll(GetModuleHandleW(nullptr));
        LumoraCore::CPaintManagerUI::SetYaHei(true);
    }
};
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new CSetupEnvironment);
}  // namespace
