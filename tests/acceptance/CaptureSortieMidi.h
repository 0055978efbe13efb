// The capture "-sortiemidi" writes: one line a message, "slot tick bytes", the tick in 5 ms
// units or "direct", the bytes in hexadecimal.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace acceptance {

struct MessageSortieMidi {
  int slot = 0;
  long tick = -1;  // 5 ms units; -1 direct
  std::vector<int> octets;
};

inline std::vector<MessageSortieMidi> LitCaptureSortieMidi(const std::string& path) {
  std::vector<MessageSortieMidi> v;
  std::ifstream f(path);
  for (std::string ligne; std::getline(f, ligne);) {
    std::istringstream l(ligne);
    MessageSortieMidi m;
    std::string temps;
    l >> m.slot >> temps;
    m.tick = temps == "direct" ? -1 : std::stol(temps);
    for (std::string o; l >> o;) m.octets.push_back(std::stoi(o, nullptr, 16));
    v.push_back(m);
  }
  return v;
}

}  // namespace acceptance
