// Path texts and wildcards: a name and a pattern (separated by a zero byte) matched
// in time that grows with their lengths, and the path splitters kept inside their
// buffers.
#include "FuzzSupport.h"

#include <cstring>
#include <vector>

#include "toolkit/files/IxelFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  uint8_t levels = in.Byte();
  std::string name = in.Part(0);
  std::string pattern = in.Part(0);
  MatchWildcard(name.c_str(), pattern.c_str());
  MatchWildcard(pattern.c_str(), name.c_str());
  // A pattern matches the name it is made of.
  if (name.find_first_of("*?") == std::string::npos) FUZZ_CHECK(MatchWildcard(name.c_str(), name.c_str()));

  const size_t room = name.size() + 2;
  std::vector<char> a(room), b(room);
  SplitPath(name.c_str(), a.data(), b.data());
  SplitFileExtension(name.c_str(), a.data(), b.data());
  SplitPathExtension(name.c_str(), a.data(), b.data());
  HasFileExtension(name.c_str(), pattern.c_str());
  ApplyExtensionRule(name.c_str(), a.data(), static_cast<int32_t>(levels % room));
  std::vector<char> cut(name.begin(), name.end());
  cut.push_back(0);
  cut.push_back(0);  // room for one more character
  CutPathLevels(cut.data(), levels % 8);
  FUZZ_CHECK(strlen(cut.data()) <= name.size() + 1);
  std::vector<char> colons(name.begin(), name.end());
  colons.push_back(0);
  StripColons(colons.data());
  FUZZ_CHECK(strchr(colons.data(), ':') == nullptr);
  return 0;
}
