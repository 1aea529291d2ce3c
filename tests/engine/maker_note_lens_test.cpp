// The Olympus maker note's lens name, read from a note built byte by byte.
#include "io/maker_note_lens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using brumelin::olympus_lens_model;

namespace {

// "OLYMPUS\0", byte order, version; a top directory whose one entry points
// at the equipment directory, whose one entry is the lens name.
std::vector<unsigned char> olympus_note(bool little, const std::string& lens,
                                        uint32_t equipment_at = 30, uint32_t text_at = 48) {
  std::vector<unsigned char> note = {'O', 'L', 'Y', 'M', 'P', 'U', 'S', 0};
  // Writes the bytes by shifting, so the note comes out the same whatever the byte order of the
  // machine running the test.
  const auto u16 = [&](uint16_t v) {
    note.push_back(little ? v & 0xff : v >> 8);
    note.push_back(little ? v >> 8 : v & 0xff);
  };
  // The half that goes first depends on the order too: little-endian 0x00006261 becomes the bytes
  // 61 62 00 00, which spell "ab" and two zeros.
  const auto u32 = [&](uint32_t v) {
    u16(little ? v & 0xffff : v >> 16);
    u16(little ? v >> 16 : v & 0xffff);
  };
  note.push_back(little ? 'I' : 'M');
  note.push_back(little ? 'I' : 'M');
  // Either branch puts the bytes 03 00 in the note.
  u16(little ? 3 : 0x0300);
  u16(1);  // offset 12: the top directory
  // The comma operator runs these calls left to right, which keeps the entry's fields in order.
  u16(0x2010), u16(13), u32(1), u32(equipment_at);
  // These four bytes complete the directory: 12 + 2 + 12 + 4 = 30, the default equipment_at.
  // Adding or removing a field means changing both default offsets.
  u32(0);
  u16(1);  // offset 30: the equipment directory
  // The count includes the closing zero, so "ab" counts 3 and fits in the four bytes that
  // otherwise hold an offset; text_at then carries the characters themselves.
  u16(0x0203), u16(2), u32(static_cast<uint32_t>(lens.size() + 1)), u32(text_at);
  u32(0);
  note.insert(note.end(), lens.begin(), lens.end());  // offset 48
  note.push_back(0);
  return note;
}

}  // namespace

struct NoteCase {
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
  // raw bytes.
  friend void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<unsigned char> note;
  const char* lens;
};

class OlympusNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(OlympusNote, ReadsTheLensNameOrNothing) {
  const NoteCase& c = GetParam();
  EXPECT_EQ(olympus_lens_model(c.note.data(), c.note.size()), c.lens);
}

// With the 19-character name the note is 48 + 20 = 68 bytes long, so offset 4000 lies outside it,
// and a name at 60 starts inside but would run to 80.
INSTANTIATE_TEST_SUITE_P(
    Notes, OlympusNote,
    ::testing::Values(
        NoteCase{"LittleEndian", olympus_note(true, "OLYMPUS M.17mm F1.8"), "OLYMPUS M.17mm F1.8"},
        NoteCase{"BigEndian", olympus_note(false, "OLYMPUS M.17mm F1.8"), "OLYMPUS M.17mm F1.8"},
        NoteCase{"ShortNameInsideTheEntry", olympus_note(true, "ab", 30, 0x00006261), "ab"},
        NoteCase{"EquipmentPastTheEnd", olympus_note(true, "OLYMPUS M.17mm F1.8", 4000), ""},
        NoteCase{"NamePastTheEnd", olympus_note(true, "OLYMPUS M.17mm F1.8", 30, 60), ""},
        NoteCase{"AnotherMakersNote",
                 [] {
                   auto note = olympus_note(true, "x");
                   note[0] = 'N';
                   return note;
                 }(),
                 ""},
        NoteCase{"CutShort", std::vector<unsigned char>{'O', 'L', 'Y', 'M', 'P', 'U', 'S', 0},
                 ""}));
