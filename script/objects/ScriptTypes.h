// Tags of the script types the Application object hands out.
#pragma once

#include <cstdint>

int32_t ScriptTagStorageArea();
int32_t ScriptTagPalette();
