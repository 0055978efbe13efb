// The Movie script type (handle objects).
#include "script/objects/ScriptTypes.h"

#include "script/objects/ScriptFrame.h"
#include "toolkit/core/StateResets.h"

namespace {
struct MovieTypeState {
  int32_t tag = 0;
};
MovieTypeState gMovieType;
ScriptMethodRecord gMovieMethods[] = {{"", nullptr, 0}};
void ResetMovieType() {
  gMovieType = MovieTypeState{};
  ResetScriptMethodTags(gMovieMethods);
}
[[maybe_unused]] const bool kMovieTypeReset = RegisterStateReset(StateLayer::kUpper, ResetMovieType);
int32_t MovieFrameTag() { return gMovieType.tag; }
const ScriptTypeFrame kMovieFrame = {"Movie", false, nullptr, nullptr, gMovieMethods, MovieFrameTag, nullptr, nullptr, 0, nullptr, nullptr, false, false};
}  // namespace

int VXGetValueMovie(ScriptState* state) { return ScriptFrameGet(state, kMovieFrame); }
int VXSetValueMovie(ScriptState* state) { return ScriptFrameSet(state, kMovieFrame); }

// Least form: the tag, the null-object globals and an empty method table; no members; its global functions are missing.
void RegisterTypeMovie(ScriptState* state) {
  gMovieType.tag = NewScriptType(state, VXGetValueMovie, VXSetValueMovie);
  SetScriptNullGlobal(state, gMovieType.tag, "Movie");
  RegisterMethodTable(state, gMovieMethods);
}

int32_t ScriptTagMovie() { return gMovieType.tag; }

// Least form: records nothing (the type has no members or methods yet).
void CollectKeywordsMovie(ScriptState*) {}
