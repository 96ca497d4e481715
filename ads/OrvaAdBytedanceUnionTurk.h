#pragma once
// Registered for the platform bytedance_union without format support: initializing a format
// logs that it is not integrated, and the mediation never loads from it.

#include "ads/OrvaAdTurk.h"

class OrvaAdBytedanceUnionTurk : public OrvaAdTurk {
 public:
  OrvaMonetizationAdsPlatform Platform() const override { return OrvaMonetizationAdsPlatform::bytedance_union; }
};
