#pragma once
// The receiver of a face chosen in the face picker or the recent-faces panel.
#include "UIString.h"

class IFaceInterface
{
public:
    virtual ~IFaceInterface() {}
    virtual void OnFaceSelected(int nFaceId, const CUIString& strPath) = 0;
};
