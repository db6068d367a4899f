#pragma once
// The product's web site host, a setting of the installation: login.ini
// [Product] WebSite. Reading it also points OpenProductSite at it.
#include "UIString.h"

CUIString GetProductSiteHost();
// A language file's text with each "%s" replaced by the argument; the text
// never reaches printf as a format.
CUIString FillText(const wchar_t* pszFormat, const CUIString& strArg);
