// Operator.h: the operator's commands on the store: hide, show or delete a player or a score,
// rename a player, back up a live SQLite store, clear expired stages.
#pragma once
#include <string>
#include <vector>

#include "Config.h"
#include "Storage.h"

// True when command names an operator command.
bool IsOperatorCommand(const std::string& command);
// Runs command with its arguments on storage; prints what it did, or a line saying why not.
// Returns the process's exit status (0 done, 1 failed, 2 bad arguments).
int RunOperatorCommand(const Config& config, Storage* storage, const std::string& command,
                       const std::vector<std::string>& args, int64_t nowMs);
