/*
 * Compiles the update key's bytes in and returns them, zero bytes included.
 */
#include "UpdateKey.h"

namespace {
const unsigned char kPublicKey[] = {
#include "UpdatePubKey.inc"
};
}  // namespace

std::string UpdatePublicKey() { return std::string(reinterpret_cast<const char*>(kPublicKey), sizeof kPublicKey); }
