#include "editor/dialogs/UserFileIo.h"

#include <cerrno>
#include <vector>

#include "controller/CcMap.h"
#include "controller/model/SynthModel.h"
#include "platform/FileException.h"
#include "platform/FileIo.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/ui/FileDialog.h"

namespace {

constexpr uint32_t kCaptionString = 1;
constexpr uint32_t kGenericErrorString = 13;
constexpr uint32_t kCorruptedString = 47;
constexpr uint32_t kConfirmLoadString = 57;
constexpr uint32_t kReplaceListingString = 66;
constexpr uint32_t kListingIsMapString = 67;

// What differs between the kinds. A save result of 0 or less, or an empty image, means failure; a
// load result of 0 means the data was refused.
struct UserFileKind {
  const char* name;
  const char* filter;
  const char* extension;
  int32_t (*save)(CSynthModel& model, std::vector<uint8_t>& out);
  int32_t (*load)(CSynthModel& model, const uint8_t* data, size_t size);
};

// Indexed directly by Kind, so the rows must stay in the order of that enum and a new kind needs
// its row at the matching place.
const UserFileKind kKinds[CUserFileIo::kKindCount] = {
    {"User Tone", "User Tone Files (*.btn)|*.btn||", "BTN",
     [](CSynthModel& m, std::vector<uint8_t>& out) { return m.SaveUserToneFile(out); },
     [](CSynthModel& m, const uint8_t* data, size_t size) { return m.LoadUserToneFile(data, size); }},
    {"Reverb Preset", "Reverb Preset Files (*.brv)|*.brv||", "BRV",
     [](CSynthModel& m, std::vector<uint8_t>& out) { return m.SaveReverbPresetFile(out); },
     [](CSynthModel& m, const uint8_t* data, size_t size) { return m.LoadReverbPresetFile(data, size); }},
    {"Chorus Preset", "Chorus Preset Files (*.bch)|*.bch||", "BCH",
     [](CSynthModel& m, std::vector<uint8_t>& out) { return m.SaveChorusPresetFile(out); },
     [](CSynthModel& m, const uint8_t* data, size_t size) { return m.LoadChorusPresetFile(data, size); }},
    {"Control Change Map", "Control Change Map Files (*.bcc)|*.bcc||", "BCC",
     [](CSynthModel& m, std::vector<uint8_t>& out) { return m.SaveCcMapFile(out); },
     [](CSynthModel& m, const uint8_t* data, size_t size) {
       // A map file is exactly one map image.
       if (size != static_cast<size_t>(CCcMap::kImageSize)) return 0;
       return m.LoadCcMapFile(data, size);
     }},
    {"Performance", "Performance Files (*.bpe)|*.bpe||", "BPE",
     [](CSynthModel& m, std::vector<uint8_t>& out) { return m.SavePerformanceFile(out); },
     [](CSynthModel& m, const uint8_t* data, size_t size) { return m.LoadPerformanceFile(data, size); }},
};

// Guards the table index: kinds arrive as plain integers, and -1 or 5 would read outside the five
// rows.
bool IsKind(int32_t kind) { return kind >= 0 && kind < CUserFileIo::kKindCount; }

// The string with its "%s" filled by `value`. Done by hand so that a path
// is never read as a format.
std::string FillString(uint32_t id, const std::string& value) {
  std::string text = LoadString(id);
  const size_t mark = text.find("%s");
  // Only the first mark is replaced, and a string without one comes back unchanged, so callers may
  // pass a path for messages that do not show it.
  if (mark != std::string::npos) text.replace(mark, 2, value);
  return text;
}

// The listing sits beside the map file under the same name with the
// extension "txt" in place of the map's own.
std::string ListingPathOf(const std::string& mapPath) {
  const size_t slash = mapPath.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = mapPath.find_last_of('.');
  // The dot counts only inside the file name and not as its first character. "/a/map.bcc" gives
  // "/a/map.txt", "/a.b/map" gives "/a.b/map.txt", and "/a/.bcc" gives "/a/.bcc.txt".
  if (dot == std::string::npos || dot <= nameStart) return mapPath + ".txt";
  return mapPath.substr(0, dot + 1) + "txt";
}

}  // namespace

CUserFileIo::CUserFileIo(CSynthModel& model, CWnd* owner) : m_model(model), m_owner(owner) {}

int CUserFileIo::Ask(const std::string& text, uint32_t style) {
  const std::string caption = LoadString(kCaptionString);
  // In the editor's window while it is open; without one, the standard-error form.
  if (m_owner != nullptr) return m_owner->MessageBox(text.c_str(), caption.c_str(), style);
  return ShowMessageBox(text.c_str(), caption.c_str(), style);
}

std::string CUserFileIo::FileErrorText(int error, bool creating, const std::string& path) {
  const FileExceptionCause cause = FileExceptionCauseOf(error, creating);
  if (cause < kFileErrorNotFound || cause > kFileErrorEndOfFile) return LoadString(kGenericErrorString);
  // The cause number is added to 12 to find its string, so a cause numbered 3 reads string 15. The
  // cause values and the string table must therefore keep the same order; causes outside the range
  // take the generic text above.
  return FillString(kGenericErrorString - 1 + static_cast<uint32_t>(cause), path);
}

std::string CUserFileIo::AskFileName(bool open, int32_t kind) {
  if (!IsKind(kind)) return "";
  const UserFileKind& k = kKinds[kind];
  // The overwrite prompt covers the path chosen here. The listing's path is derived later, which
  // is why WriteCcMapListing asks its own question.
  CFileDialog dialog(open ? 1 : 0, k.extension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, k.filter, m_owner);
  if (dialog.DoModal() != IDOK) return "";
  return dialog.GetPathName();
}

int32_t CUserFileIo::ConfirmLoad(int32_t kind) {
  if (!IsKind(kind)) return 0;
  const std::string text = FillString(kConfirmLoadString, kKinds[kind].name);
  return Ask(text, MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL ? 0 : 1;
}

void CUserFileIo::ShowError(const std::string& text) { Ask(text, MB_OK | MB_ICONERROR); }

bool CUserFileIo::WriteFile(const std::string& path, const void* data, size_t size) {
  // A read-only target is refused by the write itself.
  int error = 0;
  if (WriteWholeFile(path, data, size, error)) return true;
  ShowError(FileErrorText(error, true, path));
  return false;
}

int32_t CUserFileIo::Save(int32_t kind) {
  if (!IsKind(kind)) return 0;
  const std::string path = AskFileName(false, kind);
  if (path.empty()) return 0;
  std::vector<uint8_t> image;
  if (kKinds[kind].save(m_model, image) <= 0 || image.empty()) {
    ShowError(LoadString(kGenericErrorString));
    return 0;
  }
  if (!WriteFile(path, image.data(), image.size())) return 0;
  if (kind != kCcMap) return 1;
  const std::string listingPath = ListingPathOf(path);
  // A map saved under a name ending in "txt" would be replaced by its own listing.
  if (listingPath == path) {
    const std::string text = FillString(kListingIsMapString, path);
    Ask(text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // The map is written; a listing that was declined or failed still makes the save fall short.
  return WriteCcMapListing(listingPath);
}

int32_t CUserFileIo::WriteCcMapListing(const std::string& path) {
  if (FileExists(path)) {
    const std::string text = FillString(kReplaceListingString, path);
    if (Ask(text, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return 0;
  }
  std::vector<uint8_t> listing;
  m_model.WriteCcMapListing(listing);
  // The listing comes with its terminating zero, which a text file does not hold.
  while (!listing.empty() && listing.back() == 0) listing.pop_back();
  return WriteFile(path, listing.data(), listing.size()) ? 1 : 0;
}

int32_t CUserFileIo::Load(int32_t kind) {
  if (!IsKind(kind)) return 0;
  const std::string path = AskFileName(true, kind);
  if (path.empty()) return 0;
  std::vector<uint8_t> data;
  int error = 0;
  // The bound is 4194304 bytes; EFBIG is the one read error that does not end the load at once.
  const bool read = ReadWholeFile(path, kMaxFileSize, data, error);
  // A file over the bound is no user file: refused like any other after the question.
  const bool tooLarge = !read && error == EFBIG;
  if (!read && !tooLarge) {
    ShowError(FileErrorText(error, false, path));
    return 0;
  }
  // Asked after reading, so an unreadable file is reported without a question, and before the
  // model call, so Cancel leaves the model unchanged.
  if (ConfirmLoad(kind) == 0) return 0;
  // An oversized file counts as refused without its data reaching the model.
  const int32_t taken = tooLarge ? 0 : kKinds[kind].load(m_model, data.data(), data.size());
  if (taken == 0) {
    ShowError(LoadString(kCorruptedString));
    return 0;
  }
  return 1;
}
