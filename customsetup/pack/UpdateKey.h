#pragma once
// The public key update packages must be signed with, compiled in.
#include <string>

std::string UpdatePublicKey();
