// The settings list against the written-out C interface: every row's setter
// is declared in brumelin.h with the float signature the list assumes, the
// header has no plain float setter the list lacks, and the library exports
// exactly what the header declares.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "brumelin.h"
#include "develop_params.h"
#include "develop_settings.def"

namespace brumelin::test {
namespace {

// Fails to compile when a row's setter is missing from brumelin.h or takes
// anything but one float, or its field is not a float.
#define BRUMELIN_CHECK_ROW(name, ...)                                                              \
  static_assert(std::is_same_v<decltype(&::brumelin_set_##name), void (*)(EngineContext*, float)>, \
                "brumelin_set_" #name " in brumelin.h takes (EngineContext*, float)");             \
  static_assert(std::is_same_v<decltype(DevelopParams::name), float>);
BRUMELIN_DEVELOP_SETTINGS(BRUMELIN_CHECK_ROW)
#undef BRUMELIN_CHECK_ROW

std::set<std::string> list_names() {
  std::set<std::string> names;
#define BRUMELIN_ROW_NAME(name, ...) names.insert(#name);
  BRUMELIN_DEVELOP_SETTINGS(BRUMELIN_ROW_NAME)
#undef BRUMELIN_ROW_NAME
  return names;
}

std::string read_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// First capture group of every match of `pattern` in `text`.
std::set<std::string> captures(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
    found.insert((*it)[1]);
  return found;
}

std::set<std::string> declared_exports() {
  return captures(read_text(BRUMELIN_PUBLIC_HEADER),
                  std::regex(R"(BRUMELIN_API\s[^;(]*\b(brumelin_\w+)\()"));
}

// The functions a loader can find in the library: defined, global or weak,
// default visibility, from its dynamic symbol table.
std::set<std::string> exported_functions(const char* library) {
  const std::string image = read_text(library);
  const char* base = image.data();
  const auto& header = *reinterpret_cast<const Elf64_Ehdr*>(base);
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + header.e_shoff);
  std::set<std::string> names;
  for (int s = 0; s < header.e_shnum; ++s) {
    if (sections[s].sh_type != SHT_DYNSYM) continue;
    const char* strings = base + sections[sections[s].sh_link].sh_offset;
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(base + sections[s].sh_offset);
    for (size_t i = 0; i < sections[s].sh_size / sizeof(Elf64_Sym); ++i) {
      const Elf64_Sym& symbol = symbols[i];
      const int binding = ELF64_ST_BIND(symbol.st_info);
      if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) &&
          ELF64_ST_VISIBILITY(symbol.st_other) == STV_DEFAULT)
        names.insert(strings + symbol.st_name);
    }
  }
  return names;
}

TEST(SettingsList, MatchesThePlainFloatSettersOfTheHeader) {
  const std::set<std::string> in_header = captures(
      read_text(BRUMELIN_PUBLIC_HEADER),
      std::regex(R"(BRUMELIN_API void brumelin_set_(\w+)\(EngineContext\* ctx, float value\);)"));
  std::set<std::string> expected = list_names();
  expected.insert("bg_blur");  // clamps and lives outside the develop settings: written by hand
  EXPECT_EQ(in_header, expected);
  EXPECT_EQ(list_names().size(), 31u);
}

TEST(SettingsList, LibraryExportsExactlyTheHeadersFunctions) {
  std::set<std::string> declared = declared_exports();
  // The exports added beside the 68, whose contracts stay as they were.
  for (const char* added :
       {"brumelin_read_file_exif", "brumelin_phash_sharpness", "brumelin_set_output_colour_space",
        "brumelin_thumbnail_or_decode", "brumelin_phash_or_decode", "brumelin_set_lens_profile",
        "brumelin_get_lens_profile", "brumelin_list_lenses", "brumelin_load_full_resolution",
        "brumelin_set_output_long_edge"})
    EXPECT_EQ(declared.count(added), 1u) << added;
  EXPECT_EQ(declared.size(), 68u + 10u);
  EXPECT_EQ(exported_functions(BRUMELIN_LIBRARY), declared);
}

}  // namespace
}  // namespace brumelin::test
