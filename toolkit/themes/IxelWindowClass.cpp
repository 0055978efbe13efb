#include "toolkit/themes/IxelWindowClass.h"

namespace {

constexpr int kClassCount = 16;

struct ClassTable {
  IxelWindowClass records[kClassCount];
  ClassTable() {
    // Documents (class 0) form layer 0; every other class lies in front of them.
    for (int i = 0; i < kClassCount; i++)
      records[i] = IxelWindowClass{static_cast<int16_t>(i), static_cast<int16_t>(i)};
  }
};

const ClassTable gClasses;

}  // namespace

const IxelWindowClass* GetWindowClassRecord(int16_t classId) {
  if (classId < 0 || classId >= kClassCount) classId = 0;
  return &gClasses.records[classId];
}

void IxelSetWindowClass(WindowPtr window, int16_t classId) {
  if (window != nullptr) window->windowClass = GetWindowClassRecord(classId);
}
