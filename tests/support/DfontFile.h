// A ".dfont" resource file made in memory for tests: its header, data area and map.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "support/Bytes.h"

namespace testsupport {

// Builds the whole file in memory from a list of resources. One pass lays out the length-prefixed
// data and notes where each block starts; a second groups the resources by type and turns those
// offsets into map entries. The header comes last, once the sizes of both areas are known. Types
// are copied as they stand into 8-byte entries, so each must have exactly four characters.
struct DfontResource {
  const char* type;
  Bytes data;
};

// A resource file as a data fork: header, data area, map (types grouped in
// the order given).
inline Bytes MakeDfont(const std::vector<DfontResource>& resources) {
  Bytes data;
  std::vector<uint32_t> offsets;
  for (const auto& r : resources) {
    offsets.push_back(static_cast<uint32_t>(data.size()));
    Put32(data, static_cast<uint32_t>(r.data.size()));
    data.insert(data.end(), r.data.begin(), r.data.end());
  }
  std::vector<std::string> types;
  for (const auto& r : resources)
    if (std::find(types.begin(), types.end(), r.type) == types.end()) types.push_back(r.type);
  Bytes map(24, 0);
  // Offset from the map's start to the type list, which is the count word pushed two lines below.
  Put16(map, 28);
  Put16(map, 0);  // name list offset, patched below
  Put16(map, static_cast<uint16_t>(types.size() - 1));
  // Reference lists are located from the type list's start: with two types the first begins at 2 +
  // 16 = 18, and after two 12-byte entries the second begins at 42.
  size_t refStart = 2 + 8 * types.size();
  Bytes refs;
  for (const auto& t : types) {
    size_t count = 0;
    size_t listOffset = refStart + refs.size();
    for (size_t i = 0; i < resources.size(); ++i) {
      if (t != resources[i].type) continue;
      // The id follows the position in the whole input, not within the type.
      Put16(refs, static_cast<uint16_t>(128 + i));
      Put16(refs, 0xFFFF);
      refs.push_back(0);
      refs.push_back(static_cast<unsigned char>(offsets[i] >> 16));
      refs.push_back(static_cast<unsigned char>(offsets[i] >> 8));
      refs.push_back(static_cast<unsigned char>(offsets[i]));
      Put32(refs, 0);
      ++count;
    }
    map.insert(map.end(), t.begin(), t.end());
    Put16(map, static_cast<uint16_t>(count - 1));
    Put16(map, static_cast<uint16_t>(listOffset));
  }
  map.insert(map.end(), refs.begin(), refs.end());
  // The name list offset is the map's end, as there are no names.
  map[26] = static_cast<unsigned char>(map.size() >> 8);
  map[27] = static_cast<unsigned char>(map.size());
  Bytes file;
  Put32(file, 256);
  Put32(file, static_cast<uint32_t>(256 + data.size()));
  Put32(file, static_cast<uint32_t>(data.size()));
  Put32(file, static_cast<uint32_t>(map.size()));
  file.resize(256, 0);
  file.insert(file.end(), data.begin(), data.end());
  file.insert(file.end(), map.begin(), map.end());
  return file;
}

}  // namespace testsupport
