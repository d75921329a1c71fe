// Names.cpp: the name check shared by registration, renames and the operator's rename.
#include "Names.h"

const char kDefaultName[] = "QTX";

bool IsValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (unsigned char c : name)
    if (c < 32 || c > 126) return false;
  return true;
}
