// Camera and lens lookup in the lensfun database. Cameras write their own
// spellings into EXIF ("OLYMPUS CORPORATION", "OLYMPUS M.7-14mm F2.8"); the
// database files them under others ("Olympus Imaging Corp.", "Olympus
// M.Zuiko Digital ED 7-14mm f/2.8 Pro"), so every step has a looser second
// try, and a name that still matches nothing gives no profile rather than a
// wrong one.
#include "lens/lens_database.h"

#include <lensfun/lensfun.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace brumelin {

namespace {

// A lensfun result list, freed with lf_free whatever happens.
template <class T>
class FoundList {
 public:
  explicit FoundList(const T** items) : items_(items) {}
  ~FoundList() { lf_free(items_); }
  FoundList(const FoundList&) = delete;
  FoundList& operator=(const FoundList&) = delete;

  size_t size() const {
    size_t n = 0;
    while (items_ && items_[n]) ++n;
    return n;
  }
  const T* first() const { return items_ ? items_[0] : nullptr; }
  const T* const* begin() const { return items_; }
  const T* const* end() const { return items_ + size(); }

 private:
  const T** items_;
};

std::string lower_first_word(const std::string& text) {
  std::string word;
  for (char c : trimmed(text)) {
    if (std::isspace(static_cast<unsigned char>(c))) break;
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return word;
}

// "OLYMPUS CORPORATION" and "Olympus Imaging Corp." are one maker.
bool same_maker(const std::string& exif_make, const char* database_maker) {
  const std::string word = lower_first_word(exif_make);
  return !word.empty() && database_maker && lower_first_word(database_maker) == word;
}

bool fits_mount(const lfLens* lens, const lfCamera* camera) {
  if (!camera || !camera->Mount) return true;
  for (char** mount = lens->Mounts; mount && *mount; ++mount)
    if (std::strcmp(*mount, camera->Mount) == 0) return true;
  return false;
}

// A focal length the shot does not record is still known for a prime.
float focal_of(const lfLens* lens, float exif_focal) {
  if (exif_focal > 0) return exif_focal;
  return lens->MinFocal > 0 && lens->MinFocal == lens->MaxFocal ? lens->MinFocal : 0.0f;
}

}  // namespace

std::string trimmed(const std::string& text) {
  const auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const auto begin = std::find_if_not(text.begin(), text.end(), is_space);
  const auto end = std::find_if_not(text.rbegin(), text.rend(), is_space).base();
  return begin < end ? std::string(begin, end) : std::string();
}

LensDatabase::LensDatabase(lfDatabase* db)
    : db_(db), has_lenses_(db && db->GetLenses() && db->GetLenses()[0]) {}

LensDatabase::~LensDatabase() { lf_db_destroy(db_); }

namespace {

// File by file, in name order: lensfun's own folder loaders leak a path
// string on every call (0.3.3), its file loader does not.
void load_xml_files(lfDatabase& db, const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".xml") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) db.Load(file.c_str());
}

// Where lensfun looks by itself: the newer data lensfun-update-data fetched,
// else Debian's package (liblensfun-data-v1); then the user's own additions.
std::vector<std::filesystem::path> lensfun_folders() {
  const std::filesystem::path system = "/usr/share/lensfun/version_1";
  const std::filesystem::path updates = "/var/lib/lensfun-updates/version_1";
  std::error_code error;
  std::vector<std::filesystem::path> folders = {
      std::filesystem::is_directory(updates, error) ? updates : system};
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data_home && *data_home)
    folders.push_back(std::filesystem::path(data_home) / "lensfun/version_1");
  else if (home && *home)
    folders.push_back(std::filesystem::path(home) / ".local/share/lensfun/version_1");
  return folders;
}

}  // namespace

std::unique_ptr<LensDatabase> LensDatabase::open_folder(const std::string& folder) {
  lfDatabase* db = lf_db_new();
  if (db) load_xml_files(*db, folder);
  return std::unique_ptr<LensDatabase>(new LensDatabase(db));
}

const LensDatabase& LensDatabase::shared() {
  static const std::unique_ptr<LensDatabase> kShared = [] {
    if (const char* folder = std::getenv("BRUMELIN_LENSFUN_DB")) return open_folder(folder);
    lfDatabase* db = lf_db_new();
    if (db)
      for (const auto& folder : lensfun_folders()) load_xml_files(*db, folder);
    return std::unique_ptr<LensDatabase>(new LensDatabase(db));
  }();
  return *kShared;
}

const lfCamera* LensDatabase::find_camera(const LensQuery& query) const {
  const std::string make = trimmed(query.make);
  const std::string model = trimmed(query.model);
  if (model.empty()) return nullptr;
  if (const FoundList<lfCamera> exact(db_->FindCameras(make.c_str(), model.c_str())); exact.first())
    return exact.first();
  // The maker is the part cameras spell most freely: find by model, keep the
  // maker's first word.
  const FoundList<lfCamera> by_model(db_->FindCamerasExt(nullptr, model.c_str()));
  for (const lfCamera* camera : by_model)
    if (same_maker(make, camera->Maker) || same_maker(make, lf_mlstr_get(camera->Maker)))
      return camera;
  return nullptr;
}

LensMatch LensDatabase::find(const LensQuery& query, const std::string& chosen) const {
  if (!has_lenses_) return {LensMatch::Status::no_database, {}, {}};
  const lfCamera* camera = find_camera(query);
  const lfLens* lens = nullptr;
  const std::string described = trimmed(query.lens);
  if (!chosen.empty()) {
    for (const lfLens* const* l = db_->GetLenses(); l && *l && !lens; ++l)
      if (std::strcmp((*l)->Model, chosen.c_str()) == 0 && fits_mount(*l, camera)) lens = *l;
  } else if (!described.empty()) {
    lens = FoundList<lfLens>(db_->FindLenses(camera, nullptr, described.c_str())).first();
  } else if (camera) {
    // A fixed-lens camera has its mount to itself: one lens fits it.
    const FoundList<lfLens> fitting(db_->FindLenses(camera, nullptr, ""));
    if (fitting.size() == 1) lens = fitting.first();
  }
  if (!lens) return {};
  const float focal = focal_of(lens, query.focal_length);
  if (focal <= 0) return {};
  LensCorrection correction;
  correction.lens = lens;
  correction.crop_factor = camera && camera->CropFactor > 0 ? camera->CropFactor : lens->CropFactor;
  correction.focal_length = focal;
  correction.aperture = query.aperture;
  return {LensMatch::Status::found, lens->Model, correction};
}

std::vector<std::string> LensDatabase::maker_lenses(const LensQuery& query) const {
  std::vector<std::string> names;
  if (!has_lenses_) return names;
  const lfCamera* camera = find_camera(query);
  const LensMatch match = find(query);
  const lfLens* found = match.correction ? match.correction->lens : nullptr;
  if (!camera && !found) return names;
  lfLens pattern;
  if (found) {
    pattern.SetMaker(found->Maker);
  } else {
    pattern.SetMaker(lf_mlstr_get(camera->Maker));
  }
  if (camera) {
    pattern.AddMount(camera->Mount);
    pattern.CropFactor = camera->CropFactor;
  } else {
    for (char** mount = found->Mounts; mount && *mount; ++mount) pattern.AddMount(*mount);
    pattern.CropFactor = found->CropFactor;
  }
  const FoundList<lfLens> lenses(db_->FindLenses(&pattern, LF_SEARCH_SORT_AND_UNIQUIFY));
  for (const lfLens* lens : lenses) names.emplace_back(lens->Model);
  return names;
}

}  // namespace brumelin
