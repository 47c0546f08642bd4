#pragma once
// Keeps the object it sits on across scene loads, from its first frame on.
#include "core/singleton.h"

class DontDestroy : public Singleton<DontDestroy> {
  public:
    void OnStart() override;
};
