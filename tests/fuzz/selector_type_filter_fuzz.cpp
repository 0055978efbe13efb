// The file selector's type filters: a filter text, a 0 byte, then names separated by 0 bytes.
// Every pattern of the parsed filters is matched against every name, within the length bounds.
#include "FuzzSupport.h"

#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "toolkit/memory/IxelMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  std::string text = in.Part();
  std::vector<std::string> names;
  while (in.size > 0 && names.size() < 16) names.push_back(in.Part());
  Handle list = ParseFileTypeFilter(text.c_str());
  FUZZ_CHECK(list != nullptr);
  int32_t count = IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(SelectorFileType));
  FUZZ_CHECK(count >= 0 && static_cast<size_t>(count) <= text.size() / 2 + 1);
  for (int32_t i = 0; i < count; ++i) {
    const SelectorFileType& type = HandleData<SelectorFileType>(list)[i];
    FUZZ_CHECK(strnlen(type.name, sizeof type.name) < sizeof type.name);
    FUZZ_CHECK(strnlen(type.pattern, sizeof type.pattern) < sizeof type.pattern);
    for (const std::string& name : names) {
      bool match = WildcardMatch(name.c_str(), type.pattern);
      if (strcmp(type.pattern, "*") == 0) FUZZ_CHECK(match);
    }
  }
  for (const std::string& name : names) {
    FUZZ_CHECK(WildcardMatch(name.c_str(), name.find_first_of("*?") == std::string::npos ? name.c_str() : "*"));
    WildcardMatch(name.c_str(), text.c_str());
  }
  IxelDisposeHandle(list);
  return 0;
}
