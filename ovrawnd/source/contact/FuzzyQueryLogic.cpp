#include "contact/FuzzyQueryLogic.h"

#include "log/StandInLog.h"

CFuzzyQueryLogic& CFuzzyQueryLogic::Instance()
{
    static CFuzzyQueryLogic s_instance;
    return s_instance;
}

void CFuzzyQueryLogic::OnListResult(const std::vector<uint8_t>&)
{
    NoteStandInCall("CFuzzyQueryLogic::OnListResult");
    ++m_nResults;
}

void CFuzzyQueryLogic::OnQueryFailed() { NoteStandInCall("CFuzzyQueryLogic::OnQueryFailed"); }

void CFuzzyQueryLogic::OnAccountResult(const std::vector<uint8_t>&)
{
    NoteStandInCall("CFuzzyQueryLogic::OnAccountResult");
    ++m_nResults;
}
