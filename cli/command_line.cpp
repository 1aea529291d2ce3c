/*
 * Turns the argument strings into a CommandLine, a help text or a fault message, driven by tables:
 * a subcommand's row names its options and help, and an option's row carries the handler that
 * checks the value and stores it. parseCommandLine picks the row by the first argument, and
 * parseSubcommand walks the rest, stopping at the first fault. The list named by --files-from is
 * read only after that walk, because -0 decides how it is split and may come later. Handlers and
 * checks return a fault text, or nothing on success.
 */
#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "file_list.h"
#include "models/develop_settings_table.h"

namespace brumelin::cli {
namespace {

using app::ExportFormat;

// An option's effect on the command line; the text names the fault, if any.
using OptionHandler = std::optional<std::string> (*)(CommandLine&, const std::string& value);

// A row of an option table. Where takesValue is false, parseSubcommand passes apply an empty
// string, so those handlers ignore their second argument.
struct Option {
  std::string_view longName;  // without the dashes
  char shortName;             // 0: none
  bool takesValue;
  OptionHandler apply;
};

// Ties a command's name to its option table and help. The views and the span own nothing, so they
// must point at data that lives as long as the program, as the constants below do.
struct SubcommandSyntax {
  std::string_view name;
  Subcommand subcommand;
  std::span<const Option> options;
  std::string_view help;
};

std::optional<std::string> setOutputDirectory(CommandLine& line, const std::string& value) {
  line.develop.exportConfig.outputDirectory = QString::fromLocal8Bit(value);
  return std::nullopt;
}

std::optional<std::string> setFormat(CommandLine& line, const std::string& value) {
  // Names are compared exactly, so "JPEG" is refused; the second spellings are accepted but left
  // out of the fault text.
  static constexpr std::pair<std::string_view, ExportFormat> kFormats[] = {
      {"jpeg", ExportFormat::jpeg},
      {"jpg", ExportFormat::jpeg},
      {"png", ExportFormat::png},
      {"tiff", ExportFormat::tiff},
      {"tif", ExportFormat::tiff}};
  for (const auto& [name, format] : kFormats) {
    if (value != name) continue;
    line.develop.exportConfig.format = format;
    return std::nullopt;
  }
  return "unknown format '" + value + "' (expected jpeg, png or tiff)";
}

// The whole text as a number from `lowest` to `highest`.
std::optional<int> wholeNumber(const std::string& value, int lowest, int highest) {
  int number = 0;
  // from_chars skips no leading blanks and stops at the first character that is no digit. For
  // "90%" it reads 90 but ends before the percent sign, so the end check refuses the text; a
  // number too large for int comes back as an error.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (value.empty() || error != std::errc{} || end != value.data() + value.size() ||
      number < lowest || number > highest)
    return std::nullopt;
  return number;
}

std::optional<std::string> setQuality(CommandLine& line, const std::string& value) {
  const std::optional<int> quality = wholeNumber(value, 1, 100);
  if (!quality) return "quality must be a whole number from 1 to 100, got '" + value + "'";
  line.develop.exportConfig.quality = *quality;
  return std::nullopt;
}

// "edit", "full" or a long edge in pixels.
std::optional<std::string> setSize(CommandLine& line, const std::string& value) {
  app::ExportConfig& config = line.develop.exportConfig;
  if (value == "edit" || value == "full") {
    // longEdge is not reset here: after a pixel size followed by "--size full" it still holds the
    // pixels, and only size tells which applies.
    config.size = value == "edit" ? app::ExportSize::editing : app::ExportSize::full;
    return std::nullopt;
  }
  // The limits come from ExportConfig, and the fault text is built from the same constants, so the
  // two cannot drift apart.
  const std::optional<int> pixels =
      wholeNumber(value, app::ExportConfig::kSmallestLongEdge, app::ExportConfig::kLargestLongEdge);
  if (!pixels)
    return "size must be edit, full or a long edge of " +
           std::to_string(app::ExportConfig::kSmallestLongEdge) + " to " +
           std::to_string(app::ExportConfig::kLargestLongEdge) + " pixels, got '" + value + "'";
  config.size = app::ExportSize::longEdge;
  config.longEdge = *pixels;
  return std::nullopt;
}

std::optional<std::string> setJobs(CommandLine& line, const std::string& value) {
  const std::optional<int> jobs = wholeNumber(value, 1, std::numeric_limits<int>::max());
  if (!jobs) return "jobs must be a whole number of at least 1, got '" + value + "'";
  line.develop.jobs = *jobs;
  // jobs already starts at the processor count, so its value alone cannot tell "-j 8" from the
  // default on a machine with eight processors.
  line.develop.jobsGiven = true;
  return std::nullopt;
}

// An empty template falls back to the default, as the export dialog does
// for a blank file-name field.
std::optional<std::string> setTemplate(CommandLine& line, const std::string& value) {
  const QString pattern = QString::fromLocal8Bit(value);
  // Trimming serves only the blank test; a pattern with text in it is stored with its outer
  // spaces.
  line.develop.exportConfig.filenameTemplate =
      pattern.trimmed().isEmpty() ? app::ExportConfig{}.filenameTemplate : pattern;
  return std::nullopt;
}

std::optional<std::string> setAuto(CommandLine& line, const std::string&) {
  line.develop.autoEnhance = true;
  return std::nullopt;
}

// Stream formatting drops trailing zeros, so 100.0 reads "100" in a message where std::to_string
// would give "100.000000".
std::string shortNumber(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// A value the slider cannot show is a typo far more often than an intent
// (exposure=99 for 0.99), and the photo would come out white or black.
std::optional<std::string> outsideSliderRange(const std::string& assignment) {
  // Expects text that withAssignment has already accepted: a bad assignment would throw from the
  // call below, and nothing here catches it.
  const std::string name = assignment.substr(0, assignment.find('='));
  // Switches (lens_profile) have no slider; their own parsing takes only 0 or 1.
  const app::DevelopSetting* found = app::findDevelopSetting(name);
  if (!found) return std::nullopt;
  const app::DevelopSetting& setting = *found;
  // Applies the assignment to the defaults and reads the setting back, so the range is checked on
  // the number as withAssignment understood it, not on a second parse of the text.
  const double value = setting.get(app::withAssignment(app::EditParams::defaults(), assignment));
  // Both ends of the range are allowed. A NaN fails both comparisons and is therefore reported as
  // outside.
  if (value >= setting.min && value <= setting.max) return std::nullopt;
  return "--set: " + name + " must be from " + shortNumber(setting.min) + " to " +
         shortNumber(setting.max) + ", got '" + assignment.substr(name.size() + 1) + "'";
}

// Checks one --set and keeps its text. The settings it will apply to, a sidecar's or the automatic
// result, differ from photo to photo, so settingsOver applies the text again later.
std::optional<std::string> addAssignment(CommandLine& line, const std::string& value) {
  try {
    // A trial run whose result is dropped; only whether it throws matters. It has to come before
    // the range check, which relies on the text being valid.
    app::withAssignment(app::EditParams::defaults(), value);
  } catch (const std::invalid_argument& fault) {
    return "--set: " + std::string(fault.what());
  }
  if (auto fault = outsideSliderRange(value)) return fault;
  line.develop.assignments.push_back(value);
  return std::nullopt;
}

// Only notes the name. addListedFiles opens the list once the options have been read, and a
// repeated option replaces the earlier name.
std::optional<std::string> setFilesFrom(CommandLine& line, const std::string& value) {
  line.filesFrom = value;
  return std::nullopt;
}

std::optional<std::string> setNulSeparated(CommandLine& line, const std::string&) {
  line.nulSeparated = true;
  return std::nullopt;
}

std::optional<std::string> setSkipExisting(CommandLine& line, const std::string&) {
  line.develop.skipExisting = true;
  return std::nullopt;
}

std::optional<std::string> ignoreSidecar(CommandLine& line, const std::string&) {
  line.develop.useSidecar = false;
  return std::nullopt;
}

std::optional<std::string> setJson(CommandLine& line, const std::string&) {
  line.json = true;
  return std::nullopt;
}

// Matches whole lower-case names, like setFormat, and leaves the configuration untouched when none
// fits.
std::optional<std::string> setColourSpace(CommandLine& line, const std::string& value) {
  static constexpr std::pair<std::string_view, app::ExportColorSpace> kSpaces[] = {
      {"srgb", app::ExportColorSpace::sRGB},
      {"adobe", app::ExportColorSpace::adobeRGB},
      {"prophoto", app::ExportColorSpace::proPhotoRGB}};
  for (const auto& [name, space] : kSpaces) {
    if (value != name) continue;
    line.develop.exportConfig.colorSpace = space;
    return std::nullopt;
  }
  return "unknown colour space '" + value + "' (expected srgb, adobe or prophoto)";
}

std::optional<std::string> stripExif(CommandLine& line, const std::string&) {
  line.develop.exportConfig.exifHandling = app::ExifHandling::strip;
  return std::nullopt;
}

// The short name '0' of "null" is the digit character, while a bare 0 in the second column means
// that the option has no short name.
constexpr Option kDevelopOptions[] = {{"output", 'o', true, setOutputDirectory},
                                      {"format", 'f', true, setFormat},
                                      {"quality", 'q', true, setQuality},
                                      {"colour-space", 0, true, setColourSpace},
                                      {"size", 0, true, setSize},
                                      {"template", 't', true, setTemplate},
                                      {"auto", 0, false, setAuto},
                                      {"set", 's', true, addAssignment},
                                      {"strip-exif", 0, false, stripExif},
                                      {"no-sidecar", 0, false, ignoreSidecar},
                                      {"jobs", 'j', true, setJobs},
                                      {"files-from", 0, true, setFilesFrom},
                                      {"null", '0', false, setNulSeparated},
                                      {"skip-existing", 0, false, setSkipExisting}};

constexpr Option kInfoOptions[] = {{"json", 0, false, setJson}};

std::optional<std::string> setDistance(CommandLine& line, const std::string& value) {
  // The hashes have 64 bits, so 64 is the largest distance two of them can have; 0 admits only
  // equal hashes.
  const std::optional<int> distance = wholeNumber(value, 0, 64);
  if (!distance) return "distance must be a whole number from 0 to 64, got '" + value + "'";
  line.dupesDistance = *distance;
  return std::nullopt;
}

constexpr Option kDupesOptions[] = {{"distance", 'd', true, setDistance}};

// Printed as it stands. The ranges and defaults quoted here are typed by hand, so a change to a
// handler's limits, such as 1 to 100 in setQuality, needs the same change here.
constexpr std::string_view kDevelopHelp =
    "usage: brumelin-cli develop FILE... [options]\n"
    "\n"
    "Develops each photo at export size and writes it out, as the application's\n"
    "export does.\n"
    "\n"
    "  -o, --output DIR       write into DIR (made if missing); default: next to\n"
    "                         each source\n"
    "  -f, --format FORMAT    jpeg (default), png or tiff\n"
    "  -q, --quality N        JPEG quality, 1 to 100 (default 100)\n"
    "      --colour-space S   srgb (default), adobe (Adobe RGB (1998)) or\n"
    "                         prophoto (ProPhoto RGB); the file carries its\n"
    "                         ICC profile\n"
    "      --size SIZE        edit (default): the editing size, as the editor\n"
    "                         shows the photo (raws 2000 pixels on the long\n"
    "                         edge at most); full: the whole picture, a raw's\n"
    "                         demosaiced sensor image; or a long edge in pixels\n"
    "                         (never larger than the whole picture); the look is\n"
    "                         the same at every size\n"
    "  -t, --template T       file name without extension; {name}, {date} and\n"
    "                         {index} are replaced (default {name}_edited)\n"
    "      --auto             start from the automatic enhancement instead of the\n"
    "                         photo's own settings\n"
    "      --no-sidecar       start from the defaults instead of the settings in\n"
    "                         the photo's sidecar (FILE.xmp), which are used\n"
    "                         when there is one\n"
    "  -s, --set NAME=VALUE   one setting, named as in the settings table\n"
    "                         (exposure, contrast, vignette.amount, hsl.red.hue,\n"
    "                         ...); may be repeated and applies on top of the\n"
    "                         sidecar or --auto\n"
    "      --strip-exif       leave the source's EXIF out of the output\n"
    "  -j, --jobs N           develop N photos at once (default: one per\n"
    "                         processor, and at a size other than edit no more\n"
    "                         than the available memory holds at 2 GB each);\n"
    "                         the files written, the messages and their order\n"
    "                         are the same for every N, and memory grows with N\n"
    "      --files-from FILE  develop the files listed in FILE too, one path a\n"
    "                         line ('-': standard input), after those given\n"
    "  -0, --null             the list's paths end with a NUL, not a newline\n"
    "                         (find -print0)\n"
    "      --skip-existing    leave a photo whose output file is newer than it\n"
    "                         and its sidecar (settings given here are not\n"
    "                         compared); its line says it was skipped\n"
    "  -h, --help             show this help\n";

// Searched by name in parseCommandLine and by enum value in usageErrorText, so a new subcommand
// needs a row here to be reachable. The empty option list of hash still allows -h, --help and
// "--", which parseSubcommand handles before it looks at the table.
constexpr SubcommandSyntax kSubcommands[] = {
    {"develop", Subcommand::develop, kDevelopOptions, kDevelopHelp},
    {"info", Subcommand::info, kInfoOptions,
     "usage: brumelin-cli info FILE... [--json]\n\n"
     "Prints each file's name and what it says about itself: camera, lens,\n"
     "capture date, exposure (ISO, aperture, shutter speed), focal length, GPS\n"
     "position, pixel size and the rating in its sidecar, one labelled item per\n"
     "line (unknown ones left out), a blank line between files. A photo that\n"
     "does not decode but carries EXIF gets its facts and a Problem line.\n\n"
     "      --json             one JSON array with an object per file instead;\n"
     "                         every field is there, null when unknown\n"
     "  -h, --help             show this help\n"},
    {"hash",
     Subcommand::hash,
     {},
     "usage: brumelin-cli hash FILE...\n\n"
     "Prints each file's 64-bit perceptual hash as 16 hex digits, two spaces and\n"
     "the file name.\n"},
    {"dupes", Subcommand::dupes, kDupesOptions,
     "usage: brumelin-cli dupes DIR [--distance N]\n\n"
     "Groups the folder's near-duplicate photos as the application's duplicate\n"
     "finder does: one path per line, a blank line between groups.\n\n"
     "  -d, --distance N       the most bits two photos' hashes may differ in,\n"
     "                         0 to 64 (default 10; the application's Strict is\n"
     "                         8, Normal 10, Loose 16)\n"
     "  -h, --help             show this help\n"},
};

// The exit statuses described at the end are those of kExitSuccess, kExitFileFailed and
// kExitUsage.
constexpr std::string_view kOverallHelp =
    "usage: brumelin-cli COMMAND [options] FILE...\n"
    "\n"
    "Commands:\n"
    "  develop FILE...   develop and export photos\n"
    "  info FILE...      show camera, exposure, size and rating\n"
    "  hash FILE...      print perceptual hashes\n"
    "  dupes DIR         list groups of near-duplicate photos in a folder\n"
    "\n"
    "'brumelin-cli COMMAND --help' describes a command's options;\n"
    "'brumelin-cli --version' shows the version.\n"
    "Exit status: 0 when every file succeeded, 1 when a file failed, 2 for a\n"
    "usage error.\n";

// Drops whatever was parsed so far but keeps the subcommand, from which usageErrorText chooses the
// help command to suggest.
ParseOutcome failure(Subcommand subcommand, std::string text) {
  ParseOutcome outcome{ParseOutcome::Kind::error, std::move(text), {}};
  outcome.commandLine.subcommand = subcommand;
  return outcome;
}

// Expects arg without any "=value" part, and returns null when no row fits. A short option must be
// exactly two characters, so "-q90" and joined flags such as "-0j" match nothing and end up as
// unknown options.
const Option* findOption(const SubcommandSyntax& syntax, std::string_view arg) {
  for (const Option& option : syntax.options) {
    const bool isLong = arg.starts_with("--") && arg.substr(2) == option.longName;
    const bool isShort =
        option.shortName && arg.size() == 2 && arg[0] == '-' && arg[1] == option.shortName;
    if (isLong || isShort) return &option;
  }
  return nullptr;
}

// An empty list is no fault: a part of a split shoot may have nothing left.
std::optional<std::string> checkPaths(const SubcommandSyntax& syntax, const CommandLine& line) {
  // The count must be exactly one: a second folder is refused, not ignored.
  if (syntax.subcommand == Subcommand::dupes) {
    if (line.paths.size() != 1) return std::string("dupes takes exactly one folder");
  } else if (line.paths.isEmpty() && !line.filesFrom) {
    return "no files given";
  }
  return std::nullopt;
}

// Appends the listed paths after those given directly, so the batch order is command line first,
// then list. Without a list, -0 has nothing to act on and is reported as a fault.
std::optional<std::string> addListedFiles(CommandLine& line) {
  if (!line.filesFrom) {
    if (line.nulSeparated) return std::string("-0 goes with --files-from");
    return std::nullopt;
  }
  FileList list = readFileList(*line.filesFrom, line.nulSeparated);
  if (list.fault) return list.fault;
  line.paths += list.paths;
  return std::nullopt;
}

// Walks the arguments once. For "-q 90 a.jpg --size=full", step 0 takes "90" as the quality and
// moves past it, step 2 stores the path, and step 3 splits at the equals sign and applies "full".
ParseOutcome parseSubcommand(const SubcommandSyntax& syntax, std::span<const std::string> args) {
  ParseOutcome outcome{ParseOutcome::Kind::run, {}, {}};
  CommandLine& line = outcome.commandLine;
  line.subcommand = syntax.subcommand;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // A lone "-" counts as a path. After "--" so does everything else, which lets a file whose
    // name starts with a dash be given.
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      line.paths.append(QString::fromLocal8Bit(arg));
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Help ends the parse at once, so faults further right go unnoticed, while one further left
    // has already been returned.
    if (arg == "-h" || arg == "--help")
      return {ParseOutcome::Kind::help, std::string(syntax.help), {}};
    std::optional<std::string> inlineValue;
    // Only long options carry a value after an equals sign, and the split is at the first one:
    // "--set=exposure=0.5" becomes "--set" with the value "exposure=0.5".
    if (const std::size_t equals = arg.find('=');
        arg.starts_with("--") && equals != std::string::npos) {
      inlineValue = arg.substr(equals + 1);
      arg.resize(equals);
    }
    const Option* option = findOption(syntax, arg);
    if (!option) return failure(syntax.subcommand, "unknown option '" + arg + "'");
    // Refuses "--auto=0", which would otherwise switch the option on.
    if (!option->takesValue && inlineValue)
      return failure(syntax.subcommand, "option '" + arg + "' takes no value");
    if (option->takesValue && !inlineValue) {
      if (i + 1 >= args.size())
        return failure(syntax.subcommand, "option '" + arg + "' needs a value");
      // The next argument is the value even if it starts with a dash, so "-o -h" names a folder
      // "-h". Moving i on keeps it from being read again as a path.
      inlineValue = args[++i];
    }
    if (auto fault = option->apply(line, inlineValue.value_or(std::string())))
      return failure(syntax.subcommand, *fault);
  }
  // The list is merged before the paths are checked, so that checkPaths sees the complete set.
  if (auto fault = addListedFiles(line)) return failure(syntax.subcommand, *fault);
  if (auto fault = checkPaths(syntax, line)) return failure(syntax.subcommand, *fault);
  return outcome;
}

}  // namespace

// hardware_concurrency may return 0 when the count is unknown, hence the lower bound.
int processorCount() { return std::max(1, int(std::thread::hardware_concurrency())); }

int jobsWithinMemory(int jobs, std::uint64_t available) {
  // With 8 jobs and 7 GiB available, 7 / 2 gives 3 jobs; with 1 GiB the division gives 0, which is
  // raised to 1 below. The minimum is taken in 64 bits, so the result fits an int. jobs must not
  // be negative, as it is converted to unsigned.
  const auto held = static_cast<int>(
      std::min<std::uint64_t>(available / kFullResolutionJobBytes, std::uint64_t(jobs)));
  return std::max(1, held);
}

// Applies the assignments one after another, each to the result of the one before, and leaves base
// unchanged. The texts passed addAssignment on the command line; any put in by other means may
// make withAssignment throw.
app::EditParams DevelopOptions::settingsOver(const app::EditParams& base) const {
  app::EditParams params = base;
  for (const std::string& assignment : assignments)
    params = app::withAssignment(params, assignment);
  return params;
}

ParseOutcome parseCommandLine(const std::vector<std::string>& args) {
  // Must come first, since front() needs at least one element.
  if (args.empty()) return failure(Subcommand::none, "no command given");
  // The command has to be the first argument; in "--json info" the option is taken for a command
  // and reported as unknown.
  const std::string& first = args.front();
  if (first == "-h" || first == "--help" || first == "help")
    return {ParseOutcome::Kind::help, std::string(kOverallHelp), {}};
  // The version travels as Kind::help, since it too is text to show with nothing to run.
  if (first == "--version")
    return {ParseOutcome::Kind::help, "brumelin-cli " BRUMELIN_APP_VERSION "\n", {}};
  for (const SubcommandSyntax& syntax : kSubcommands)
    if (first == syntax.name) return parseSubcommand(syntax, std::span(args).subspan(1));
  return failure(Subcommand::none, "unknown command '" + first + "'");
}

// With Subcommand::none no row matches and the general hint stays; a fault in an info command
// suggests "brumelin-cli info --help" instead.
std::string usageErrorText(const ParseOutcome& outcome) {
  std::string hint = "brumelin-cli --help";
  for (const SubcommandSyntax& syntax : kSubcommands)
    if (syntax.subcommand == outcome.commandLine.subcommand)
      hint = "brumelin-cli " + std::string(syntax.name) + " --help";
  return "brumelin-cli: " + outcome.text + "\nTry '" + hint + "' for more information.\n";
}

}  // namespace brumelin::cli
