/*
 * Registers one forwarding handler for each id in a compile-time table, and gives the same table
 * out through Ids, so the two cannot drift apart.
 */
#include "WhiteBoardManager.h"

#include "VerAdeMsg.h"
#include "VerAdeWbMsg.h"

namespace
{
// The answers to this terminal's own page and element commands (the first id
// of each group), 12421 and 12422 are not among them: nothing shows them.
constexpr unsigned short kWbManagerIds[] = {
    12376, 12377, 12378, 12379, 12380, 12381, 12382, 12383, 12384, 12385, 12388, 12389, 12390, 12391, 12392,
    12393, 12394, 12395, 12396, 12397, 12398, 12399, 12400, 12401, 12402, 12403, 12404, 12405, 12406, 12407,
    12408, 12409, 12410, 12411, 12412, 12413, 12414, 12415, 12416, 12417, 12418, 12419, 12420, 12423, 12424,
    12425, 12426, 12427, 12428, 12429, 12432, 12435, 12438, 12441, 12444, 12447, 12450, 12453, 12456, 12459,
    12462, 12465, 12468, 12471, 12474, 12477, 12480, 12483, 12486, 12489, 12492, 12495, 12498, 12499, 12500,
    12501, 12502, 12503, 12504, 12505, 12506, 12507, 12508, 12509, 12510, 12511, 12512,
};
constexpr size_t kWbManagerIdCount = sizeof(kWbManagerIds) / sizeof(kWbManagerIds[0]);
// Adding or removing an id stops the build until this number is changed with it, which catches an
// accidental edit of the table.
static_assert(kWbManagerIdCount == 87, "the whiteboard manager takes 87 ids");
}

WhiteBoardManager::WhiteBoardManager() : CFeatureManager(VERADE_WND_WHITEBOARD)
{
    RegisterHandlers();
}

WhiteBoardManager::~WhiteBoardManager()
{
    ClearHandlers();
}

const unsigned short* WhiteBoardManager::Ids(size_t& nCount)
{
    nCount = kWbManagerIdCount;
    return kWbManagerIds;
}

// Post takes the id as a template argument, which a run-time loop could not supply, so the fold
// expression expands one Register call per index. Index 0, for example, becomes Register(12376,
// Post<12376>).
template <size_t... I>
void WhiteBoardManager::RegisterAll(std::index_sequence<I...>)
{
    (Register(kWbManagerIds[I], &WhiteBoardManager::Post<kWbManagerIds[I]>), ...);
}

void WhiteBoardManager::RegisterHandlers()
{
    RegisterAll(std::make_index_sequence<kWbManagerIdCount>());
}
