#pragma once
#include "OptionUI.h"

namespace LumoraCore {

// An option drawn as a check box: from a strip of six frames, or from a
// normal and a selected state strip when the selected picture is given.
class LUMORA_API CCheckBoxUI : public COptionUI {
public:
    ~CCheckBoxUI() override;
    LPCWSTR GetClass() const override;
    void PaintStatusImage(HDC hDC) override;
    void SetCheck(bool bCheck);
    bool GetCheck() const;
};

}  // namespace LumoraCore
