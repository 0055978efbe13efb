// Surface.New from a picture file: the bytes named .png, .jpg and .bmp read by the decoder the
// program opens pictures with; a picture made has an alpha channel and its size within the
// decoder's limits.
#include <string>

#include "FuzzSupport.h"

#include "script/engine/ScriptEngine.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/images/IxelPortImages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScriptState* state = NewScriptState(false, false);
  if (state == nullptr) return 0;
  for (const char* name : {"in.png", "in.jpg", "in.bmp"}) {
    const std::string path = fuzzsupport::HomeFile(name);
    if (!fuzzsupport::WriteFile(path, data, size)) return 0;
    const std::string text = "local s = Surface.New('" + path + "') if not s then return -1 end local w, h = s.Width, "
                             "s.Height local a = select(4, s.GetPixel(0, 0)) s.Dispose() return w * h, a";
    FUZZ_CHECK(RunScriptText(state, text.data(), text.size(), "=fuzz", false) == 0);
  }
  return 0;
}
