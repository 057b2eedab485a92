/*
 * Counts the distinct data-file names among a log's records, using a set whose hash is a keyed
 * SipHash-2-4. sipHash24 seeds four state words from the key, absorbs the text eight bytes at a
 * time as little-endian words, then absorbs one last word that holds the leftover bytes with the
 * length's low byte in its top byte, and finishes with four rounds. KeyedTextHash wraps this hash
 * for the set. countDataFiles skips a record whose name equals the one just before it, so each run
 * of equal names costs one lookup.
 */
#include "view/data_files.hpp"

#include <bit>
#include <unordered_set>

namespace statsstats::view {
namespace {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }
    // Each message word goes into v3 before two rounds and into v0 after them.
    void absorb(std::uint64_t m) {
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    }
};

// Bytes read as a little-endian word on any machine.
std::uint64_t littleEndian(const char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    }
    return word;
}

class KeyedTextHash {
  public:
    explicit KeyedTextHash(const SipKey& key) : key_(key) {}
    std::size_t operator()(std::string_view text) const {
        return static_cast<std::size_t>(sipHash24(key_, text));
    }

  private:
    SipKey key_;
};

}  // namespace

std::uint64_t sipHash24(const SipKey& key, std::string_view text) {
    SipState s{key[0] ^ 0x736f6d6570736575ull, key[1] ^ 0x646f72616e646f6dull,
               key[0] ^ 0x6c7967656e657261ull, key[1] ^ 0x7465646279746573ull};
    // whole is the number of bytes that fill complete words. For 13 bytes, whole is 8, and the
    // last word takes the other 5.
    const std::size_t whole = text.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) s.absorb(littleEndian(text.data() + at, 8));
    // For text a multiple of eight bytes long, count is 0 here, and this last word holds only the
    // length.
    s.absorb(littleEndian(text.data() + whole, text.size() - whole) | std::uint64_t{text.size()}
                                                                          << 56);
    s.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i) s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::size_t countDataFiles(const StatsRecordList& records, const SipKey& key) {
    std::unordered_set<std::string_view, KeyedTextHash> names(0, KeyedTextHash(key));
    std::string_view previous;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string_view name = records[i].filename();
        // The set stores views into the records rather than copies, so the records must stay alive
        // until the count is taken.
        if (i > 0 && name == previous) continue;
        names.insert(name);
        previous = name;
    }
    return names.size();
}

}  // namespace statsstats::view
