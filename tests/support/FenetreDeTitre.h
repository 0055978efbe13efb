// The top-level window of a title on an X display, as another client sees it; shared by the
// tests and the benchmarks that drive the program itself. Needs nothing but Xlib.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

namespace testsupport {

// Every child of the root window that has that name, in stacking order.
inline std::vector<Window> FenetresDeTitre(Display* d, const char* title) {
  Window root = DefaultRootWindow(d), parent, *children = nullptr;
  unsigned n = 0;
  std::vector<Window> found;
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return found;
  for (unsigned i = 0; i < n; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (std::strcmp(name, title) == 0) found.push_back(children[i]);
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// 0 when no child of the root window has that name.
inline Window FenetreDeTitre(Display* d, const char* title) {
  std::vector<Window> found = FenetresDeTitre(d, title);
  return found.empty() ? 0 : found.front();
}

}  // namespace testsupport
