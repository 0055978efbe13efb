// The keyword dictionary of the scripts: every name a script can use, collected once by
// running every script type's member handlers in collection mode, kept in plain arrays.
#pragma once

#include <cstddef>
#include <cstdint>

// Kinds of a keyword entry.
constexpr int32_t kKeywordKindReserved = 1;
constexpr int32_t kKeywordKindName = 2;
constexpr int32_t kKeywordKindFunction = 4;
constexpr int32_t kKeywordKindMember = 8;
constexpr int32_t kKeywordKindMethod = 16;
// Access bits.
constexpr int32_t kKeywordAccessRead = 1;
constexpr int32_t kKeywordAccessWrite = 2;

struct KeywordEntry {
  int32_t kind;
  int32_t flags;
  char* name;
  int32_t type;
};

// The type tag and access bits the next recorded keywords get; (0, 0) ends a type.
void SetKeywordContext(int32_t typeTag, int32_t flags);
// Adds (name, current type) with the current flags, or ORs the flags into an existing entry.
void AddKeyword(const char* name, int32_t kind);
// Exact, case-sensitive name comparisons; in collection mode they first record the literal
// as a member (kind 8) or a method (kind 16) of the current type.
bool MemberNameIs(const char* requested, const char* literal);
bool MethodNameIs(const char* requested, const char* literal);
// False until the dictionary is built.
bool IsKnownKeyword(int32_t typeTag, const char* name, int32_t kind, int32_t flags);
// The OR of the kinds of every entry of that name, whatever its type.
int32_t KeywordKinds(const char* name);

// True only while BuildKeywordDictionary collects (script errors are silent then).
bool KeywordCollectionMode();
bool IsKeywordDictionaryBuilt();
void EnsureKeywordDictionary();
// A fresh script state (the running one kept aside and restored), the reserved words, the
// global names and every type's keywords; then sorted and indexed by first letter.
void BuildKeywordDictionary();

// The n-th entry in collection order, or of the sorted array (its last entry is the empty
// sentinel); builds on first use; false past the end. Outputs may be null; name holds size bytes.
bool GetKeywordInOrder(int32_t n, int32_t* type, char* name, size_t size, bool* readable,
                       bool* writable, bool* callable, bool* global);
bool GetSortedKeyword(int32_t n, int32_t* type, char* name, size_t size, bool* readable,
                      bool* writable, bool* callable, bool* global);
// The number of entries of the sorted array (with the sentinel); 0 before the build.
int32_t CountSortedKeywords();
// The sorted entry n, or null.
const KeywordEntry* SortedKeywordEntry(int32_t n);
