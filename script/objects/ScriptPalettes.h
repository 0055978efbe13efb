// What the Palette script type asks of the floating palettes, which sit above the scripts:
// the shell installs these at start. Null members answer false or 0 and do nothing.
#pragma once

#include <cstdint>

struct ScriptPaletteServices {
  // The palette's record exists and is open (a user palette's through the user-palette table).
  bool (*isShown)(int16_t id) = nullptr;
  // A record of the id exists.
  bool (*exists)(int16_t id) = nullptr;
  // In the palette list and open.
  bool (*isOpen)(int16_t id) = nullptr;
  uint8_t (*orientation)(int16_t id) = nullptr;
  void (*open)(int16_t id) = nullptr;
  void (*close)(int16_t id) = nullptr;
  void (*hideAll)() = nullptr;
  void (*showAll)() = nullptr;
  void (*invertOrientation)(int16_t id) = nullptr;
  // The window's structure: its top-left moved to (h, v), its bounds read.
  void (*setPosition)(int16_t id, int16_t h, int16_t v) = nullptr;
  void (*getBounds)(int16_t id, int16_t* left, int16_t* top, int16_t* width, int16_t* height) = nullptr;
  void (*setSize)(int16_t id, int16_t width, int16_t height) = nullptr;
  bool (*isScalable)(int16_t id) = nullptr;
  void (*setScale)(int16_t id, int16_t percent) = nullptr;
  int16_t (*getScale)(int16_t id) = nullptr;
  void (*magnetize)(int16_t id) = nullptr;
  // Calls the palette's click handler as a click on item; false when it has none.
  bool (*pseudoClick)(int16_t id, int16_t item, double value) = nullptr;
  void (*reset)(int16_t id) = nullptr;
  void (*resetAll)() = nullptr;
  void (*sendHelp)(const char* text, bool flag) = nullptr;
  void (*keyPressed)(int16_t key, int16_t value, int32_t rgb) = nullptr;
  void (*keyReleased)(int16_t key) = nullptr;
  void (*resetKeyboard)() = nullptr;
};
void InstallScriptPaletteServices(const ScriptPaletteServices& services);
// The name of a palette identifier ("" for an unknown one) and the identifier of a name (any
// letter case; 0 when unknown).
const char* ScriptPaletteName(int16_t id);
int16_t ScriptPaletteIdOfName(const char* name);
