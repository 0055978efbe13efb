#include "script/objects/KeywordFactory.h"

#include "script/objects/Application.h"

void CollectAllTypeKeywords(ScriptState* state) {
  CollectKeywordsApplication(state);
}
