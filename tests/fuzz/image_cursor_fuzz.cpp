// Image cursor files: the input's first part (up to a zero byte) ends the file's name,
// where the "(h,v)" hot spot is written, the rest is the file (an image file or a
// recorded picture). The file, "cursor<part>.png" in a folder of its own, is found from
// "cursor.png" and loaded: the cursor is at most 256 pixels a side and is made current.
#include "FuzzSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    IxelInitGraphics(nullptr, 0);
    std::string f = fuzzsupport::HomeFile("cursors");
    mkdir(f.c_str(), 0700);
    return f;
  }();
  fuzzsupport::Input in{data, size};
  std::string part = in.Part();
  // A name of one file in the folder: no separators, at most 200 bytes.
  std::string name = "cursor";
  for (char c : part.substr(0, 200))
    if (c != '/') name += c;
  name += ".png";
  const std::string file = folder + "/" + name;
  FUZZ_CHECK(fuzzsupport::WriteFile(file, in.data, in.size));
  PortRecord* port = nullptr;
  Point hot{-1, -1};
  const std::string wanted = folder + "/cursor.png";
  if (LoadImageCursorFile(wanted.c_str(), &port, &hot)) {
    FUZZ_CHECK(port != nullptr);
    // A very thin image keeps no pixels at its scale (one side under 16 pixels of 256).
    int32_t w = 0, h = 0;
    if (GetPortStoreExtent(port, &w, &h)) FUZZ_CHECK(w <= 256 && h <= 256);
    SetCursorFromPort(port, &hot);
    DisposePort(port);
  } else {
    FUZZ_CHECK(port == nullptr && hot.h == 0 && hot.v == 0);
  }
  SetImageCursorFromFile(wanted.c_str());
  InitCursor();
  unlink(file.c_str());
  return 0;
}
