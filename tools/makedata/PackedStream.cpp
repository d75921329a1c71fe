// PackedStream.cpp: greedy encoder of the packed bitmaps' index stream.
#include "makedata/PackedStream.h"

#include <algorithm>

namespace makedata {

namespace {

size_t RunLength(const std::vector<uint8_t>& in, size_t at)
{
    size_t n = 1;
    while (n < 255 && at + n < in.size() && in[at + n] == in[at]) {
        n++;
    }
    return n;
}

// Longest copy of at most 255 bytes from 1..255 positions back; overlapping copies are allowed
// because the decoder copies one byte at a time.
void BestMatch(const std::vector<uint8_t>& in, size_t at, size_t& distance, size_t& length)
{
    distance = 0;
    length = 0;
    size_t limit = std::min<size_t>(255, in.size() - at);
    for (size_t d = 1; d <= 255 && d <= at; d++) {
        size_t n = 0;
        while (n < limit && in[at + n] == in[at + n - d]) {
            n++;
        }
        if (n > length) {
            length = n;
            distance = d;
            if (n == limit) {
                return;
            }
        }
    }
}

void FlushLiterals(std::vector<uint8_t>& out, const std::vector<uint8_t>& in, size_t from, size_t to)
{
    while (from < to) {
        size_t n = std::min<size_t>(255, to - from);
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), in.begin() + static_cast<long>(from), in.begin() + static_cast<long>(from + n));
        from += n;
    }
}

}  // namespace

std::vector<uint8_t> CompressIndices(const std::vector<uint8_t>& in)
{
    std::vector<uint8_t> out;
    size_t pending = 0, at = 0;
    while (at < in.size()) {
        size_t run = RunLength(in, at), distance = 0, length = 0;
        if (run < 255) {
            BestMatch(in, at, distance, length);
        }
        // A run costs 2 bytes and a copy 3; below these lengths a literal byte is as cheap.
        bool useRun = run >= 3 && run >= length;
        bool useCopy = !useRun && length >= 4;
        if (!useRun && !useCopy) {
            at++;
            continue;
        }
        FlushLiterals(out, in, pending, at);
        if (useRun) {
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(in[at]);
            at += run;
        } else {
            out.push_back(1);
            out.push_back(static_cast<uint8_t>(distance));
            out.push_back(static_cast<uint8_t>(length));
            at += length;
        }
        pending = at;
    }
    FlushLiterals(out, in, pending, at);
    return out;
}

}  // namespace makedata
