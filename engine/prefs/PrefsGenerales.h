// General settings of the engine.
#pragma once

#include <cstdint>

// "memoireVirtuelle": sample data may be kept in memory (off by default).
bool MemoireVirtuelle();
// Sets it; returns the previous setting.
bool SetMemoireVirtuelle(bool on);

// "SaveTexteCharSet": the encoding of exported text files (UTF-8 by default).
uint8_t GetCharsetSauveTexte();
void SetCharsetSauveTexte(uint8_t charset);
