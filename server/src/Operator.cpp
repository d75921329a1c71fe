// Operator.cpp: each command's arguments checked, then one store call.
#include "Operator.h"

#include <cstdio>
#include <cstdlib>

#include "Names.h"

namespace {

// One row of the command table. argCount is the exact number of arguments, not a minimum.
struct Command {
  const char* name;
  int argCount;
  const char* usage;
};

// Both IsOperatorCommand and the argument count check read this table. A new row also needs its
// own branch in RunOperatorCommand, because a name that matches no branch there runs as
// clear-stages.
const Command kCommands[] = {
    {"hide-player", 1, "hide-player PLAYER_ID"}, {"show-player", 1, "show-player PLAYER_ID"},
    {"delete-player", 1, "delete-player PLAYER_ID"}, {"hide-score", 1, "hide-score SCORE_ID"},
    {"show-score", 1, "show-score SCORE_ID"}, {"delete-score", 1, "delete-score SCORE_ID"},
    {"rename", 2, "rename PLAYER_ID NAME"}, {"backup", 1, "backup FILE"}, {"clear-stages", 0, "clear-stages"},
};

// The match is exact, and the pointer stays valid because the table is static.
const Command* Find(const std::string& name) {
  for (const Command& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// Turns a store result into an exit status: success goes to stdout with 0, the rest to stderr with
// 1. Conflict has no case of its own and reads as a store failure.
int Report(StoreResult r, const std::string& what) {
  switch (r) {
    case StoreResult::Ok: printf("%s: done\n", what.c_str()); return 0;
    case StoreResult::NotFound: fprintf(stderr, "%s: no such entry\n", what.c_str()); return 1;
    default: fprintf(stderr, "%s: the store failed\n", what.c_str()); return 1;
  }
}

// Accepts the text only when strtoll used all of it: "12x" stops at the x and is refused, as are
// "", "0" and "-3".
bool ScoreId(const std::string& text, int64_t* id) {
  char* end = nullptr;
  *id = strtoll(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && *id > 0;
}

}  // namespace

bool IsOperatorCommand(const std::string& command) { return Find(command) != nullptr; }

int RunOperatorCommand(const Config& config, Storage* storage, const std::string& name,
                       const std::vector<std::string>& args, int64_t nowMs) {
  const Command* command = Find(name);
  // Guards each args[0] and args[1] below. For an unknown name the usage line shows the name
  // itself.
  if (!command || int(args.size()) != command->argCount) {
    fprintf(stderr, "usage: velmarine-scores [--config FILE] %s\n", command ? command->usage : name.c_str());
    return 2;
  }
  int64_t id = 0;
  // True for hide-score, show-score and delete-score, the only names in the table containing
  // "-score". Player ids stay text and go to the store unparsed.
  bool scoreCommand = name.find("-score") != std::string::npos;
  if (scoreCommand && !ScoreId(args[0], &id)) {
    fprintf(stderr, "%s: a score id is a positive whole number\n", name.c_str());
    return 2;
  }
  if (name == "hide-player") return Report(storage->SetPlayerHidden(args[0], true), name);
  if (name == "show-player") return Report(storage->SetPlayerHidden(args[0], false), name);
  if (name == "delete-player") return Report(storage->DeletePlayer(args[0]), name);
  if (name == "hide-score") return Report(storage->SetScoreHidden(id, true), name);
  if (name == "show-score") return Report(storage->SetScoreHidden(id, false), name);
  if (name == "delete-score") return Report(storage->DeleteScore(id), name);
  if (name == "rename") {
    if (!IsValidName(args[1])) {
      fprintf(stderr, "rename: a name is 1 to 18 characters from space to '~'\n");
      return 2;
    }
    return Report(storage->RenamePlayer(args[0], args[1]), name);
  }
  if (name == "backup") {
    std::string error;
    if (!storage->Backup(args[0], &error)) {
      fprintf(stderr, "backup: %s\n", error.c_str());
      return 1;
    }
    printf("backup: written to %s\n", args[0].c_str());
    return 0;
  }
  // Only clear-stages gets this far. Stages issued before the cutoff are the expired ones: with
  // stageHours 24 it lies 86400000 ms before nowMs. The int64_t cast matters, as the product
  // leaves the int range from 597 hours on.
  int64_t removed = 0;
  int status = Report(storage->ClearExpiredStages(nowMs - int64_t(config.stageHours) * 3600000, &removed), name);
  if (status == 0) printf("clear-stages: %lld expired stages removed\n", static_cast<long long>(removed));
  return status;
}
