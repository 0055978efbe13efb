// The XML element tree of the MusicXML reader: parsed once with expat, then asked with
// short path expressions and read through typed getters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

constexpr int32_t XML_NO_INT = 2147483647;
constexpr float XML_NO_FLOAT = 1.0e30f;
// Deepest nesting of elements a parse accepts.
constexpr int32_t kXMLProfondeurMax = 256;

// The longest name and value, terminator included, of an attribute the reader adds or changes
// (its names are short and its values numbers).
constexpr size_t kXMLAttrAjouteMax = 16;
constexpr size_t kXMLAttrCourt = 8;

// An attribute: of the file, its texts in the tree's text table; added by the reader, its
// value in a slot of kXMLAttrAjouteMax bytes there.
struct XMLAttrLu {
  const char* name;
  const char* value;
};

// An element's name, kept once per tree.
class NomXML {
 public:
  NomXML() = default;
  explicit NomXML(const std::string* s) : s_(s) {}
  const std::string& str() const { return s_ != nullptr ? *s_ : Vide(); }
  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }
  size_t size() const { return str().size(); }
  const std::string* id() const { return s_; }
  operator const std::string&() const { return str(); }
  bool operator==(const char* p) const { return p != nullptr && c_str()[0] == p[0] && std::strcmp(c_str(), p) == 0; }
  bool operator==(const std::string& t) const { return str() == t; }

 private:
  static const std::string& Vide() {
    // Stays across resets: an empty constant.
    static const std::string vide;
    return vide;
  }
  const std::string* s_ = nullptr;
};

struct XMLNode;

// An element's children, from its first through each one's next sibling.
struct EnfantsXML {
  XMLNode* first = nullptr;
  struct iterator {
    XMLNode* n;
    XMLNode* operator*() const { return n; }
    iterator& operator++();
    bool operator==(const iterator& o) const { return n == o.n; }
    bool operator!=(const iterator& o) const { return n != o.n; }
  };
  iterator begin() const { return iterator{first}; }
  iterator end() const { return iterator{nullptr}; }
  size_t size() const;
  bool empty() const { return first == nullptr; }
  // By counting from the first.
  XMLNode* operator[](size_t i) const;
  XMLNode* front() const { return first; }
  XMLNode* back() const;
};

// The elements of a tree lie in one array in document order, after its document node: a
// node's first child is the next slot, and its parent and next sibling are reached by their
// distance in slots.
struct XMLNode {
  NomXML name;
  const char* text = nullptr;        // null: the node has no text
  const XMLAttrLu* attrs = nullptr;  // the reader's `addedCount` first, then the file's `attrCount`
  uint32_t index = 0;                // document order among the elements
  uint32_t parentDelta = 0;          // 0: the document node
  uint32_t nextDelta = 0;            // 0: the last child
  uint16_t attrCount = 0;            // the file's first 65535 attributes are kept
  uint8_t addedCount = 0, addedRoom = 0;

  XMLNode* parent() const { return parentDelta != 0 ? const_cast<XMLNode*>(this) - parentDelta : nullptr; }
  XMLNode* next() const { return nextDelta != 0 ? const_cast<XMLNode*>(this) + nextDelta : nullptr; }
  // The slot after the last element ends the array with no parent, so this one has children
  // exactly when the next slot's parent is this one.
  EnfantsXML children() const {
    XMLNode* s = const_cast<XMLNode*>(this) + 1;
    return EnfantsXML{s->parentDelta == 1 ? s : nullptr};
  }
  size_t textLength() const { return text != nullptr ? std::strlen(text) : 0; }
};

static_assert(sizeof(XMLNode) == 40);

inline EnfantsXML::iterator& EnfantsXML::iterator::operator++() {
  n = n->next();
  return *this;
}

// Memory of a tree's blocks: its pages are laid in at once, not one fault at a time.
void* XMLPrendBloc(size_t bytes);
void XMLRendBloc(void* block);

// Blocks of records that live as long as their tree (records without a destructor).
template <typename T>
struct BlocsXML {
  struct Rend {
    void operator()(T* p) const { XMLRendBloc(p); }
  };
  std::vector<std::unique_ptr<T, Rend>> blocks;
  // Each block's record count and the tree's slot count when it was taken (SIZE_MAX once
  // the parse is over: `count` is then null).
  std::vector<std::pair<size_t, size_t>> sizes;
  const size_t* count = nullptr;
  T* free = nullptr;
  size_t left = 0;
  T* Take(size_t n) {
    static_assert(std::is_trivially_destructible_v<T>);
    if (left < n) {
      const size_t size = n > (1u << 16) ? n : (1u << 16);
      T* b = static_cast<T*>(XMLPrendBloc(size * sizeof(T)));
      std::uninitialized_default_construct_n(b, size);
      blocks.emplace_back(b);
      sizes.emplace_back(size, count != nullptr ? *count : SIZE_MAX);
      free = b;
      left = size;
    }
    T* r = free;
    free += n;
    left -= n;
    return r;
  }
};

using XMLNodeList = std::vector<XMLNode*>;

struct XMLTree {
  XMLTree() = default;
  XMLTree(const XMLTree&) = delete;
  XMLTree& operator=(const XMLTree&) = delete;
  ~XMLTree();
  // The slot array: the tree's address in slot 0, the document node (no name; its children
  // are the top-level elements) in slot 1, the elements from slot 2, then one empty slot.
  XMLNode* slots = nullptr;
  size_t slotCount = 0, slotRoom = 0, slotsPrefaulted = 0;
  XMLNode* document = nullptr;
  size_t NodeCount() const { return slotCount > 3 ? slotCount - 3 : 0; }
  XMLNode* Node(size_t i) const { return slots + 2 + i; }
  // The element names, each once, by their text, numbered in the order met (the 65535th and
  // later share the last number).
  struct NomConnu {
    const std::string* s = nullptr;
    uint16_t numero = 0;
    uint8_t marque = 0;  // the parse follower's mark of the name, 0 when it follows none
  };
  static constexpr uint16_t kNumeroPartage = 0xFFFF;
  std::deque<std::string> nameStore;
  std::unordered_map<std::string_view, NomConnu> names;
  // Names under 16 bytes by their bytes, zero-padded: one is found with two compares.
  struct NomRapide {
    uint64_t mots[2] = {0, 0};
    NomConnu nom;
  };
  NomRapide recentNames[1024] = {};
  // The name number of each element in document order: a select lists its target's elements
  // from these few bytes instead of visiting every element.
  std::vector<uint16_t> nodeNames;
  // Each element's attributes are one run of the attribute table, its text and attribute
  // values zero-terminated runs of the text table.
  BlocsXML<XMLAttrLu> attrTable;
  BlocsXML<char> textTable;
  // Elements by name, listed on the first select that names its target.
  std::unordered_map<const std::string*, std::vector<XMLNode*>> byName;
};

// Told of each element of the names it follows as the element closes (its text and
// descendants read, the next element not yet begun): `names[m - 1]` has mark m. `marks` and
// `slots` give the open ancestors from the document node (slot 1) down to the parent, `depth`
// of them (an element's index is its slot less 2). The node pointer is valid only during the
// call.
struct XMLSuiviAnalyse {
  const char* const* names = nullptr;
  size_t count = 0;  // at most 255
  void (*closed)(void* data, const XMLNode* node, uint8_t mark, const uint8_t* marks, const uint32_t* slots,
                 size_t depth) = nullptr;
  void* data = nullptr;
};

// Parses the bytes (or, with null bytes, the whole open stream); null on malformed text,
// with "%s at line %ld" in error (size bytes) when it is given. A follower, when given, is
// told of the elements it follows.
XMLTree* XMLParseTree(const char* bytes, size_t size, std::FILE* stream, char* error, size_t errorSize,
                      bool dropBlank, const XMLSuiviAnalyse* follower = nullptr);
void XMLFreeTree(XMLTree* tree);
// Gives the memory of an element's descendants (their slots, attribute runs and texts) back
// to the system, all but the pages that hold the subtrees of the `kept` elements: nothing may
// read the other descendants afterwards. A build with the address checks overwrites those
// pages instead, so that a later read shows.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kXMLRenduEcrase = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kXMLRenduEcrase = true;
#else
inline constexpr bool kXMLRenduEcrase = false;
#endif
#else
inline constexpr bool kXMLRenduEcrase = false;
#endif
void XMLReleaseSubtree(XMLTree* tree, XMLNode* element, const std::vector<const XMLNode*>& kept);

// Asks the memory early for what reading an element touches, in three steps a few elements
// apart, each once the last one's lines are in: 0 its first slots, 1 its attribute run and
// the texts of its children and grandchildren, 2 its attributes' values.
void XMLPrefetch(const XMLNode* node, int step);

bool XMLMatchPath(const XMLNode* node, const char* path);
XMLNodeList XMLSelect(XMLTree* tree, const char* path);
XMLNodeList XMLSelectFrom(XMLNode* node, const char* path);
XMLNodeList XMLSelectFromList(const XMLNodeList& list, const char* path);
XMLNodeList XMLFilterList(const XMLNodeList& list, const char* path);
XMLNodeList XMLFilterByAttr(const XMLNodeList& list, const char* name, const char* value);
// XMLFilterByAttr with the integer written in decimal.
XMLNodeList XMLFilterByAttrInt(const XMLNodeList& list, const char* name, int32_t value);
// Empties the list and gives its memory back.
void XMLFreeList(XMLNodeList* list);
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
// Names and values of 16 bytes or more are not kept.
void XMLSetAttr(XMLNode* node, const char* name, const char* value);
void XMLSetAttrInt(XMLNode* node, const char* name, int32_t value);

// Numbers as "%d" and "%f" read them, in the C locale whatever the program's.
int32_t XMLLitEntier(const char* s, bool* ok);
float XMLLitReel(const char* s, bool* ok);
