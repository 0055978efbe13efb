// The XML element tree of the MusicXML reader: parsed once with expat, then asked with
// short path expressions and read through typed getters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int32_t XML_NO_INT = 2147483647;
constexpr float XML_NO_FLOAT = 1.0e30f;
// Deepest nesting of elements a parse accepts.
constexpr int32_t kXMLProfondeurMax = 256;

struct XMLAttr {
  std::string name;
  std::string value;
};

struct XMLNode {
  uint32_t index = 0;
  std::string name;
  std::string text;
  bool hasText = false;  // false: the node's text is null
  XMLNode* parent = nullptr;
  std::vector<XMLAttr> attrs;
  std::vector<XMLAttr> added;
  std::vector<XMLNode*> children;
};

using XMLNodeList = std::vector<XMLNode*>;

struct XMLTree {
  XMLNode document;               // no name; its children are the top-level elements
  std::deque<XMLNode> storage;    // owns every element
  std::vector<XMLNode*> nodes;    // every element in document order
  // Elements by name, built on the first select that names its target.
  std::unordered_map<std::string, std::vector<XMLNode*>> byName;
  bool indexed = false;
};

// Parses the bytes (or, with null bytes, the whole open stream); null on malformed text,
// with "%s at line %ld" in error (size bytes) when it is given.
XMLTree* XMLParseTree(const char* bytes, size_t size, std::FILE* stream, char* error, size_t errorSize,
                      bool dropBlank);
void XMLFreeTree(XMLTree* tree);

bool XMLMatchPath(const XMLNode* node, const char* path);
XMLNodeList XMLSelect(XMLTree* tree, const char* path);
XMLNodeList XMLSelectFrom(XMLNode* node, const char* path);
XMLNodeList XMLSelectFromList(const XMLNodeList& list, const char* path);
XMLNodeList XMLFilterList(const XMLNodeList& list, const char* path);
XMLNodeList XMLFilterByAttr(const XMLNodeList& list, const char* name, const char* value);
XMLNode* XMLGetChild(const XMLNode* node, const char* path, int32_t n);
XMLNode* XMLGetNode(const XMLTree* tree, int32_t i);
// The first node of the select, null when there is none.
XMLNode* XMLSelectFirst(XMLNode* node, const char* path);

const char* XMLGetAttr(const XMLNode* node, const char* name);
int32_t XMLGetAttrInt(const XMLNode* node, const char* name);
float XMLGetAttrFloat(const XMLNode* node, const char* name);
const char* XMLGetText(const XMLNode* node);
int32_t XMLGetTextInt(const XMLNode* node);
float XMLGetTextFloat(const XMLNode* node);
void XMLSetAttr(XMLNode* node, const char* name, const char* value);
void XMLSetAttrInt(XMLNode* node, const char* name, int32_t value);

// Numbers as "%d" and "%f" read them, in the C locale whatever the program's.
int32_t XMLLitEntier(const char* s, bool* ok);
float XMLLitReel(const char* s, bool* ok);
