// XMLParse of the File type: expat reports the elements and the text of the file to the
// script's functions, each called protected so that an error frees the parser first.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <expat.h>
#include <lua5.1/lua.hpp>

#include "script/objects/ScriptFiles.h"

namespace {

// What the handlers share: the state, the parser and whether a callback failed (its error
// value is then at the top of the stack).
struct XmlParseContext {
  ScriptState* state;
  XML_Parser parser;
  bool failed;
};

// Calls the pushed function with its pushed arguments, protected; a failure stops the parser.
void CallXmlHandler(XmlParseContext* c, int arguments) {
  ScriptState* L = c->state;
  if (lua_pcall(L, arguments, 1, 0) != 0) {
    c->failed = true;
    XML_StopParser(c->parser, XML_FALSE);
    return;  // the error value stays at the top
  }
  lua_pop(L, 1);
}

bool XmlRoom(XmlParseContext* c, int slots) {
  if (lua_checkstack(c->state, slots)) return true;
  c->failed = true;
  lua_pushstring(c->state, "XMLParse: stack overflow");
  XML_StopParser(c->parser, XML_FALSE);
  return false;
}

void XMLCALL XmlStart(void* user, const XML_Char* name, const XML_Char** attributes) {
  auto* c = static_cast<XmlParseContext*>(user);
  if (c->failed || !XmlRoom(c, 6)) return;
  ScriptState* L = c->state;
  lua_pushvalue(L, 2);
  lua_pushstring(L, name);
  lua_newtable(L);
  for (int i = 0; attributes != nullptr && attributes[i] != nullptr; ++i) {
    lua_pushstring(L, attributes[i]);
    lua_rawseti(L, -2, i + 1);
  }
  CallXmlHandler(c, 2);
}

void XMLCALL XmlEnd(void* user, const XML_Char* name) {
  auto* c = static_cast<XmlParseContext*>(user);
  if (c->failed || !XmlRoom(c, 4)) return;
  lua_pushvalue(c->state, 3);
  lua_pushstring(c->state, name);
  CallXmlHandler(c, 1);
}

void XMLCALL XmlText(void* user, const XML_Char* text, int length) {
  auto* c = static_cast<XmlParseContext*>(user);
  if (c->failed) return;
  int start = 0;
  while (start < length && static_cast<unsigned char>(text[start]) < 33) ++start;
  if (start == length || !XmlRoom(c, 4)) return;
  ScriptState* L = c->state;
  lua_pushvalue(L, 4);
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  for (int i = start; i < length; ++i) {
    if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
    luaL_addchar(&buffer, text[i] == '\n' ? '\r' : text[i]);
  }
  luaL_pushresult(&buffer);
  CallXmlHandler(c, 1);
}

}  // namespace

int VSFileXMLParse(ScriptState* L) {
  const ScriptFileRecord* r = ScriptFileSelf(L);
  const int arguments = lua_gettop(L) - 1;
  if (r == nullptr || r->stream == nullptr) {
    lua_pushnumber(L, 0);
    lua_pushstring(L, "");
    return 2;
  }
  lua_settop(L, 4);
  const long at = std::ftell(r->stream);
  std::fseek(r->stream, 0, SEEK_END);
  const long end = std::ftell(r->stream);
  std::fseek(r->stream, at, SEEK_SET);
  const long size = at >= 0 && end > at ? end - at : 0;
  XML_Parser parser = size <= 0x7FFFFFFF ? XML_ParserCreate(nullptr) : nullptr;
  char* bytes = parser != nullptr ? static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1)) : nullptr;
  if (bytes == nullptr) {
    if (parser != nullptr) XML_ParserFree(parser);
    lua_pushnumber(L, 0);
    lua_pushstring(L, "");
    return 2;
  }
  const size_t got = std::fread(bytes, 1, static_cast<size_t>(size), r->stream);
  XmlParseContext context = {L, parser, false};
  XML_SetUserData(parser, &context);
  if (arguments >= 1) XML_SetStartElementHandler(parser, XmlStart);
  if (arguments >= 2) XML_SetEndElementHandler(parser, XmlEnd);
  if (arguments >= 3) XML_SetCharacterDataHandler(parser, XmlText);
  const XML_Status status = XML_Parse(parser, bytes, static_cast<int>(got), XML_TRUE);
  char message[300] = "";
  if (status != XML_STATUS_OK && !context.failed)
    std::snprintf(message, sizeof message, "%s at line %d", XML_ErrorString(XML_GetErrorCode(parser)),
                  static_cast<int>(XML_GetCurrentLineNumber(parser)));
  XML_ParserFree(parser);
  std::free(bytes);
  if (context.failed) return lua_error(L);
  lua_pushnumber(L, status == XML_STATUS_OK ? 1 : 0);
  lua_pushstring(L, message);
  return 2;
}
