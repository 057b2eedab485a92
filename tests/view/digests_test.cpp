/*
 * Checks sha256 against known digests, base64 and the Content-Security-Policy hash source built
 * from them, and sipHash24 with countDataFiles, which counts distinct file names among records.
 * hex turns a digest into lowercase text so each case compares one string.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "support/log_builder.hpp"
#include "view/data_files.hpp"
#include "view/sha256.hpp"

namespace statsstats::view {
namespace {

// Each byte becomes two digits, high four bits first, so the text keeps byte order.
std::string hex(const std::array<std::uint8_t, 32>& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// FIPS 180-4's examples, and lengths about the 56 bytes where the padding takes a second block.
TEST(Sha256, GivesTheStandardsDigests) {
    // A 55-byte message fits its padding (one 0x80 byte and an 8-byte length) in one 64-byte
    // block, 64 bytes need a second block, and a million bytes run through many blocks.
    const struct {
        std::string in;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(sha256(c.in)), c.digest) << c.in.size();
}

TEST(Sha256, SpellsACspSourceInBase64) {
    const struct {
        std::string in;
        const char* out;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"\xff\xfe\xfd", "//79"}};
    // Three input bytes give four characters; a leftover byte gives two characters and "==", two
    // leftover bytes give three and "=".
    for (const auto& c : cases) {
        EXPECT_EQ(base64(reinterpret_cast<const std::uint8_t*>(c.in.data()), c.in.size()), c.out);
    }
    // The source is the base64 of the SHA-256 digest after sha256-, in single quotes as a policy
    // needs it.
    EXPECT_EQ(cspHashSource(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}

// The reference vectors of SipHash-2-4: key 00 01 ... 0f, messages 00 01 ... of each length.
TEST(DataFiles, HashesNamesWithSipHash) {
    // The key bytes 00 to 0f are packed little-endian into two 64-bit words. Lengths 0, 8 and 15
    // cover an empty message, one exact 8-byte block, and a block with a 7-byte tail.
    const SipKey key = {0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
    std::string message;
    for (char c = 0; c < 15; ++c) message += c;
    EXPECT_EQ(sipHash24(key, ""), 0x726fdb47dd0e0e31ull);
    EXPECT_EQ(sipHash24(key, message.substr(0, 8)), 0x93f5f5799a932462ull);
    EXPECT_EQ(sipHash24(key, message), 0xa129ca6149be45e5ull);
}

TEST(DataFiles, CountsDistinctNamesWhereverTheyComeAgain) {
    using testing::dataLine;
    StatsRecordList records;
    // Seven records hold three names, and a and b come back after other names, so only a count of
    // distinct names, not of changes between neighbours, gives 3.
    for (const char* name : {"a.dat", "a.dat", "b.dat", "a.dat", "c.dat", "c.dat", "b.dat"}) {
        testing::appendRecord(records, dataLine({{"filename", name}}));
    }
    // The second argument is the same {1, 2} in both calls, and an empty list counts 0.
    EXPECT_EQ(countDataFiles(records, {1, 2}), 3u);
    EXPECT_EQ(countDataFiles(StatsRecordList(), {1, 2}), 0u);
}

}  // namespace
}  // namespace statsstats::view
