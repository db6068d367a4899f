#pragma once
// Signed update packages: velmora.manifest.sig beside velmora.manifest holds
// an RSA signature (PKCS#1 v1.5 over SHA-256, CryptoAPI byte order) of the
// manifest's bytes. Keys travel as CryptoAPI key blobs.
#include <cstddef>
#include <string>

extern const char kSignatureName[];  // "velmora.manifest.sig"

namespace UpdateSignature
{
// A fresh 2048-bit signing pair: PRIVATEKEYBLOB and PUBLICKEYBLOB.
bool MakeKeyPair(std::string& strPrivateBlob, std::string& strPublicBlob);
// The PUBLICKEYBLOB of a PRIVATEKEYBLOB.
bool PublicOf(const std::string& strPrivateBlob, std::string& strPublicBlob);
bool Sign(const std::string& strPrivateBlob, const std::string& strData, std::string& strSignature);
// True only when strSignature is the key's signature of strData.
bool Verify(const void* pPublicBlob, size_t nPublicBlob, const std::string& strData, const std::string& strSignature);
}  // namespace UpdateSignature
