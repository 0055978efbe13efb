// The colour picker's settings file: any bytes read as "WixelColorPicker.pref"; what is
// read stays in range and reads back the same once written.
#include "FuzzSupport.h"

#include <cstring>

#include "toolkit/colorpicker/ColorPickerInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzsupport::HomeFile("WixelColorPicker.pref");
  if (!fuzzsupport::WriteFile(path, data, size)) return 0;
  ColorPickerSettings s{};
  if (!ReadColorPickerSettings(path.c_str(), &s)) return 0;
  FUZZ_CHECK(s.sliderMode >= 0 && s.sliderMode <= 2);
  FUZZ_CHECK(s.paletteChoice >= 0 && s.paletteChoice <= 3);
  FUZZ_CHECK(s.recentCount >= 0 && s.recentCount <= kPickerMaxRecent);
  FUZZ_CHECK(WriteColorPickerSettings(path.c_str(), &s));
  ColorPickerSettings back{};
  FUZZ_CHECK(ReadColorPickerSettings(path.c_str(), &back));
  FUZZ_CHECK(back.sliderMode == s.sliderMode && back.paletteChoice == s.paletteChoice &&
             back.recentCount == s.recentCount);
  FUZZ_CHECK(std::memcmp(back.recent, s.recent, sizeof(RGBColor) * static_cast<size_t>(s.recentCount)) == 0);
  return 0;
}
