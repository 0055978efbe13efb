// A 60-item dialog read from a resource file ('DLOG' and 'DITL': buttons, check boxes, radio
// buttons, labels, edit texts and user items), made and drawn into its window
// (BM_OpenAndDrawDialog), against as many plain fills of the same item rectangles in an
// offscreen (BM_FillItemRects), and against the theme's own drawing of the same items and
// frame, twice, as the dialog is drawn when made and again (BM_ThemeDrawsTheItems).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeFrames.h"

namespace {

constexpr int kItems = 60;
constexpr int16_t kDialogId = 400;

void Put16(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  b.push_back(static_cast<uint8_t>(v & 0xFF));
}

// Three columns of twenty rows.
Rect ItemRect(int i) {
  const int16_t top = static_cast<int16_t>(10 + (i % 20) * 26), left = static_cast<int16_t>(10 + (i / 20) * 190);
  return Rect{top, left, static_cast<int16_t>(top + 22), static_cast<int16_t>(left + 180)};
}

std::vector<uint8_t> Ditl() {
  const uint8_t kinds[] = {4, 5, 6, 8, 16, 0};
  std::vector<uint8_t> b;
  Put16(b, kItems - 1);
  for (int i = 0; i < kItems; i++) {
    b.insert(b.end(), 4, 0);
    const Rect r = ItemRect(i);
    for (int v : {r.top, r.left, r.bottom, r.right}) Put16(b, v);
    const uint8_t kind = kinds[i % 6];
    const std::string text = kind == 0 ? "" : "Item " + std::to_string(i + 1);
    b.push_back(kind);
    b.push_back(static_cast<uint8_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    if (text.size() & 1) b.push_back(0);
  }
  return b;
}

std::vector<uint8_t> Dlog() {
  std::vector<uint8_t> b;
  for (int v : {40, 40, 580, 630, 5}) Put16(b, v);
  b.insert(b.end(), {1, 0, 0, 0, 0, 0, 0, 0});
  Put16(b, kDialogId);
  const std::string title = "Sixty items";
  b.push_back(static_cast<uint8_t>(title.size()));
  b.insert(b.end(), title.begin(), title.end());
  return b;
}

Handle HandleOf(const std::vector<uint8_t>& bytes) {
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("bnch"));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// The resource file of the dialog, written once to a temporary folder.
struct DialogFile {
  DialogFile() {
    IxelInitGraphics(nullptr, 0);
    InitDialogs();
    char folder[] = "/tmp/dialog_benchXXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    path = std::string(folder) + "/dialog.rsr";
    CreateResFile(path.c_str());
    ref = OpenResFile(path.c_str());
    AddResource(HandleOf(Dlog()), FourCC("DLOG"), kDialogId, "");
    AddResource(HandleOf(Ditl()), FourCC("DITL"), kDialogId, "");
    UpdateResFile(ref);
  }
  ~DialogFile() {
    if (ref > 0) CloseResFile(ref);
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
  }
  std::string path;
  int16_t ref = -1;
};

void BM_OpenAndDrawDialog(benchmark::State& state) {
  DialogFile file;
  if (file.ref <= 0) {
    state.SkipWithError("no resource file");
    return;
  }
  for (auto _ : state) {
    DialogPtr d = GetNewDialog(kDialogId, nullptr, kInFront);
    if (d == nullptr || CountDialogItems(d) != kItems) {
      state.SkipWithError("the dialog was not made");
      break;
    }
    DrawControls(&d->window);
    DisposeDialog(d);
  }
}

void BM_FillItemRects(benchmark::State& state) {
  IxelInitGraphics(nullptr, 0);
  PortRecord* port = NewOffscreenPort(590, 540, 32, 1);
  SetPort(port);
  const uint8_t white[8] = {};
  for (auto _ : state) {
    for (int i = 0; i < kItems; i++) {
      const Rect r = ItemRect(i);
      FillRect(&r, white);
    }
  }
  SetPort(nullptr);
  DisposePort(port);
}

// The theme's drawing alone: the frame and each item's control (push button, check box, radio
// button, edit-text frame) or label, the labels through the text box the items use.
void BM_ThemeDrawsTheItems(benchmark::State& state) {
  IxelInitGraphics(nullptr, 0);
  InitDialogs();
  PortRecord* port = NewOffscreenPort(630, 600, 32, 1);
  SetPort(port);
  const uint8_t kinds[] = {4, 5, 6, 8, 16, 0};
  const Rect content{30, 10, 570, 600};
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass) {
      DrawThemeWindowFrame(0, &content, true, 0, nullptr, nullptr, "Sixty items");
      for (int i = 0; i < kItems; i++) {
        Rect r = ItemRect(i);
        OffsetRect(&r, 10, 30);
        const std::string text = "Item " + std::to_string(i + 1);
        const ThemeButtonRecord rec{1, 1, 0};
        switch (kinds[i % 6]) {
          case 4: IxelDrawThemeButton(&r, 0, &rec, nullptr, nullptr, nullptr, nullptr); break;
          case 5: IxelDrawThemeButton(&r, 1, &rec, nullptr, nullptr, nullptr, nullptr); break;
          case 6: IxelDrawThemeButton(&r, 2, &rec, nullptr, nullptr, nullptr, nullptr); break;
          case 8: TETextBox(text.data(), static_cast<int32_t>(text.size()), &r, 0); break;
          case 16:
            IxelDrawThemeEditTextFrame(&r, 1);
            TETextBox(text.data(), static_cast<int32_t>(text.size()), &r, 0);
            break;
          default: break;
        }
      }
    }
  }
  SetPort(nullptr);
  DisposePort(port);
}

BENCHMARK(BM_OpenAndDrawDialog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThemeDrawsTheItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillItemRects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
