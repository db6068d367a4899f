#pragma once
// The corvane common library: text conversions, module paths, addresses,
// adapters, file digests and the saved-password cipher. Callers that link
// corelite add CorvaneString.h for the CUIString forms.
#include "CallAddr.h"
#include "FileDigest.h"
#include "LegacyIni.h"
#include "ModulePath.h"
#include "NetAdapter.h"
#include "PwdCipher.h"
#include "StrConv.h"
#include "TarskReg.h"
