// SpriteInfoFuzz.cpp: fuzz target for spriteinfo's decoder of sprite collection files.
//
// The input is a collection file. `spritewriter::Decode` refuses it with a message saying what is
// wrong, or gives a collection; the writer's encoding of that collection must decode again, to a
// collection that encodes to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "spritewriter/SpriteWriter.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_spriteinfo: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace sw = spritewriter;
    std::vector<uint8_t> bytes(data, data + size);
    sw::Collection collection;
    std::string error;
    if (!sw::Decode(bytes, &collection, &error)) {
        Check(!error.empty(), "a refusal without a message");
        return 0;
    }
    std::vector<uint8_t> encoded = sw::Encode(collection);
    sw::Collection again;
    Check(sw::Decode(encoded, &again, &error), "the writer's own encoding of a decoded file is refused");
    Check(sw::Encode(again) == encoded, "a decoded collection encodes differently after a second decode");
    return 0;
}
