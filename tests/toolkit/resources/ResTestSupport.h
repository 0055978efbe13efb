// Helpers of the resource tests: a temporary folder and byte-level files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

using Bytes = std::vector<unsigned char>;

struct TempFolder {
  std::string path;
  TempFolder() {
    char tmpl[] = "/tmp/ixel_rsrc_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempFolder() {
    std::string cmd = "rm -rf '" + path + "'";
    if (system(cmd.c_str()) != 0) perror("rm");
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

inline void PutBE(Bytes* b, size_t at, uint32_t v, int n) {
  if (b->size() < at + n) b->resize(at + n);
  for (int i = 0; i < n; ++i) (*b)[at + i] = static_cast<unsigned char>(v >> (8 * (n - 1 - i)));
}

inline Bytes ReadBytes(const std::string& path) {
  Bytes b;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return b;
  int c;
  while ((c = fgetc(f)) != EOF) b.push_back(static_cast<unsigned char>(c));
  fclose(f);
  return b;
}

inline void WriteBytes(const std::string& path, const Bytes& b) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  if (!b.empty()) fwrite(b.data(), 1, b.size(), f);
  fclose(f);
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

inline ino_t Inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

inline Bytes HandleBytes(Handle h) {
  if (!h || !*h) return {};
  int32_t n = IxelGetHandleSize(h);
  return Bytes(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + n);
}

// Closes every open resource file, so that each test starts from none.
inline void CloseAllResFiles() {
  while (TopResFile() != -1) CloseResFile(TopResFile());
}
