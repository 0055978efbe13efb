#include "engine/instruments/Microtons.h"

bool IsIdMicrotonal(int32_t id) { return id >= 1000 && id <= 1357; }

// Least form: always 0; the deviation rule is missing.
int16_t GetValeurMicrotonale(int32_t) { return 0; }
