#include "engine/score/Microtons.h"

bool IsIdMicrotonal(int32_t id) { return id >= 1000 && id <= 1357; }

int16_t GetValeurMicrotonale(int32_t) { return 0; }
