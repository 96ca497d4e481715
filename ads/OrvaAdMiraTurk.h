#pragma once
// Registered for the platform mira without format support: initializing a format
// logs that it is not integrated, and the mediation never loads from it.

#include "ads/OrvaAdTurk.h"

class OrvaAdMiraTurk : public OrvaAdTurk {
 public:
  OrvaMonetizationAdsPlatform Platform() const override { return OrvaMonetizationAdsPlatform::mira; }
};
