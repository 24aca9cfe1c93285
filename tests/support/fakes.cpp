/*
 * Implements in-memory file system and profile-file behaviour for the portable tests.
 * FakeFileSystem keeps files, folders and the spellings they were added with in maps keyed by Key,
 * an upper-cased and trailing-trimmed form, so lookups ignore case and trailing dots. Some
 * operations first resolve relative names through FullPath against the current folder; others key
 * the path as given. Both copy operations record their arguments in copies before checking
 * anything. FakeProfiles keeps the "Option" section in files and every other section in sections,
 * matching names through LowerAsciiLetters.
 */
#include "support/fakes.h"

#include <algorithm>

#include "platform/text.h"

namespace quorvel::testing {
namespace {

// Splits at the last backslash: "C:\work\a.txt" gives "C:\work"; a name with no backslash has an
// empty folder.
std::string Folder(const std::string& path) {
  auto slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The part after the last backslash, or the whole path when it has none.
std::string Bare(const std::string& path) {
  auto slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return LowerAsciiLetters(a) == LowerAsciiLetters(b);
}

// Encodes c as UTF-8 in one to four bytes chosen by its range; the lead byte carries the top bits
// and each following byte six more.
void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Only ASCII, Latin-1, Greek and Cyrillic lower-case letters change, most sitting 0x20 above their
// capitals; Cyrillic U+0450 to U+045F sit 0x50 above (U+0451 gives U+0401), and U+00F7 is left
// alone. Final sigma is caught first because subtracting 0x20 would give U+03A2 rather than
// U+03A3.
char32_t Upper(char32_t c) {
  if (c == 0x3C2) return 0x3A3;  // final sigma
  if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9) ||
      (c >= 0x430 && c <= 0x44F))
    return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

std::string UpperCase(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    // Length from the lead byte's high bits: below 0x80 one, 110xxxxx two, 1110xxxx three,
    // otherwise four.
    std::size_t len = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    // A sequence that would run past the end is taken as one stray byte.
    if (i + len > text.size()) len = 1;
    // 0x7F >> len keeps the lead's payload bits: five for two bytes, four for three, three for
    // four. Example: "é" (C3 A9) gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, upper-cased to 0xC9
    // and written back as C3 89.
    char32_t c = len == 1 ? lead : lead & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (len == 1 && lead >= 0x80) out += text[i];  // a stray byte stays as it is
    else Append(out, Upper(c));
    i += len;
  }
  return out;
}

}  // namespace

std::string FakeFileSystem::UpperCaseName(const std::string& name) { return UpperCase(name); }

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  // Classic greedy match with backtracking on the last "*"; "*.*" matches a name without a dot too.
  if (pattern == "*.*") return true;
  // Case is folded on copies so the loop compares plain chars; "?" matches any one char, a dot
  // included.
  std::string p = LowerAsciiLetters(pattern), n = LowerAsciiLetters(name);
  // star is the last "*" seen and mark the name position it currently swallows up to; npos means
  // no star yet.
  std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi, ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      // The star first tries to match nothing.
      star = pi++, mark = ni;
    } else if (star != std::string::npos) {
      // After a mismatch the star swallows one more char and the rest is retried. Example: "a*c"
      // on "abcbc" matches the first "c", fails on the next "b", and ends matching the last "c".
      pi = star + 1, ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Trailing stars may match nothing, so they were skipped before this check.
  return pi == p.size();
}

// Example: "c:\Work\Log.txt. " becomes "C:\WORK\LOG.TXT". Trailing backslashes go only while the
// key is longer than three chars, so a root such as "C:\" keeps its own.
std::string FakeFileSystem::Key(const std::string& path) {
  std::string k = UpperCase(path);
  while (k.size() > 3 && k.back() == '\\') k.pop_back();
  // "." and ".." keep their dots.
  if (Bare(k).find_first_not_of('.') != std::string::npos)
    while (!k.empty() && (k.back() == '.' || k.back() == ' ')) k.pop_back();
  return k;
}

// Only this folder is recorded, not its parents; adding the same key again replaces the stored
// spelling.
void FakeFileSystem::AddFolder(const std::string& path) {
  folders_.insert(Key(path));
  names_[Key(path)] = path;
}

// Creates or overwrites by key and resets size to the content's length; an existing entry keeps
// its flags. The returned reference lets a test set flags and lasts until that entry is erased.
FakeFileSystem::File& FakeFileSystem::AddFile(const std::string& path, const std::string& content) {
  File& f = files_[Key(path)];
  f.content = content;
  f.size = content.size();
  names_[Key(path)] = path;
  return f;
}

// Neither this, Find nor Remove resolves relative names through FullPath.
bool FakeFileSystem::Exists(const std::string& path) const {
  return files_.count(Key(path)) || folders_.count(Key(path));
}

const FakeFileSystem::File* FakeFileSystem::Find(const std::string& path) const {
  auto it = files_.find(Key(path));
  return it == files_.end() ? nullptr : &it->second;
}

// names_ keeps the spelling; only the file and folder entries go.
void FakeFileSystem::Remove(const std::string& path) {
  files_.erase(Key(path));
  folders_.erase(Key(path));
}

// Each file key's folder is compared with the keyed folder, so spelling and a trailing backslash
// don't matter; names come back as added, in key order.
std::vector<std::string> FakeFileSystem::FilesIn(const std::string& folder) const {
  std::vector<std::string> out;
  for (const auto& [key, file] : files_)
    if (Folder(key) == Key(folder)) out.push_back(Bare(names_.at(key)));
  return out;
}

// Only a drive-letter path counts as full; anything else joins the current folder with one
// backslash: "a.txt" in "C:\work" gives "C:\work\a.txt", in "C:\" gives "C:\a.txt".
std::string FakeFileSystem::FullPath(const std::string& name) {
  if (name.size() >= 2 && name[1] == ':') return name;
  return current_ + (current_.back() == '\\' ? "" : "\\") + name;
}

std::optional<std::uint64_t> FakeFileSystem::FileSize(const std::string& name) {
  // Recorded before the lookup, so names not found appear too.
  sizeLookups.push_back(name);
  auto it = files_.find(Key(FullPath(name)));
  if (it == files_.end()) return std::nullopt;
  // The stored size, which a test may set apart from the content's length.
  return it->second.size;
}

bool FakeFileSystem::CopyFile(const std::string& from, const std::string& to, std::string* whyNot) {
  // Recorded, and logged, before any check, so failed copies appear too.
  copies.emplace_back(from, to);
  if (log) log->push_back("copy " + from + " -> " + to);
  auto fail = [whyNot](const char* reason) {
    if (whyNot) *whyNot = reason;
    return false;
  };
  // Checks run in this order and the first that applies gives the reason: missing source, source
  // locked for reading, copyFailure, destination folder missing or unwritable, destination taken
  // by a file or folder.
  auto src = files_.find(Key(from));
  if (src == files_.end()) return fail(kNotFound);
  if (src->second.lockedForReading) return fail(kSharingViolation);
  // copyFailureFor is compared by key, so its spelling need not match from.
  if (copyFailure && (copyFailureFor.empty() || Key(from) == Key(copyFailureFor))) return fail(copyFailure);
  if (!CanWriteIn(Folder(to))) return fail(kAccessDenied);
  if (files_.count(Key(to)) || folders_.count(Key(to))) return fail(kFileExists);
  File copy = src->second;
  // The copy keeps content and size but none of the source's flags or locks.
  copy.hidden = copy.system = copy.readOnly = copy.lockedForWriting = copy.lockedForReading = false;
  files_[Key(to)] = copy;
  names_[Key(to)] = to;
  return true;
}

bool FakeFileSystem::CanRead(const std::string& path, std::string* whyNot) {
  // Only a missing file or a read lock refuses; a write lock does not.
  auto it = files_.find(Key(FullPath(path)));
  const char* reason = it == files_.end() ? kNotFound : it->second.lockedForReading ? kSharingViolation : nullptr;
  if (reason && whyNot) *whyNot = reason;
  return reason == nullptr;
}

bool FakeFileSystem::AppendToFile(const std::string& path, const std::string& bytes) {
  std::string key = Key(FullPath(path));
  // The parent folder must exist and the path must not itself be a folder.
  if (!folders_.count(Key(Folder(key))) || folders_.count(key)) return false;
  auto it = files_.find(key);
  if (it == files_.end()) {
    // A missing file is created with bytes as its content, under the spelling FullPath gives.
    AddFile(FullPath(path), bytes);
    return true;
  }
  // An existing file takes more only when neither read-only nor locked for writing.
  if (it->second.readOnly || it->second.lockedForWriting) return false;
  it->second.content += bytes;
  it->second.size = it->second.content.size();
  return true;
}

bool FakeFileSystem::Rename(const std::string& from, const std::string& to) {
  auto src = files_.find(Key(FullPath(from)));
  // The source must exist and not be locked for writing, and the destination's folder must exist.
  if (src == files_.end() || src->second.lockedForWriting || !folders_.count(Key(Folder(Key(FullPath(to))))))
    return false;
  auto dst = files_.find(Key(FullPath(to)));
  // An existing destination is replaced unless it is read-only or locked for writing.
  if (dst != files_.end() && (dst->second.readOnly || dst->second.lockedForWriting)) return false;
  // The moved entry keeps its flags and locks; the source's spelling stays in names_.
  File moved = src->second;
  files_.erase(src);
  files_[Key(FullPath(to))] = moved;
  names_[Key(FullPath(to))] = FullPath(to);
  return true;
}

bool FakeFileSystem::CreateFolder(const std::string& path) {
  // Fails when anything already has this path, or when the parent is missing or marked unwritable,
  // since CanWriteIn needs both.
  if (Exists(path) || !CanWriteIn(Folder(Key(path)))) return false;
  AddFolder(path);
  return true;
}

bool FakeFileSystem::IsFolder(const std::string& path) { return folders_.count(Key(path)) > 0; }

std::vector<platform::DirEntry> FakeFileSystem::List(const std::string& pattern) {
  std::vector<platform::DirEntry> out;
  std::string folder = Key(Folder(pattern));
  std::string mask = Bare(pattern);
  if (!folders_.count(folder)) return out;
  // The dot entries appear for any listed folder whose mask matches them: "*" and "*.*" do,
  // "*.txt" does not.
  if (WildcardMatch(mask, ".")) out.push_back({".", true});
  if (WildcardMatch(mask, "..")) out.push_back({"..", true});
  // Folders come before files, each group in key order, named as they were added.
  for (const auto& key : folders_)
    if (Folder(key) == folder && WildcardMatch(mask, Bare(names_[key]))) out.push_back({Bare(names_[key]), true});
  // Files carry their hidden, system and read-only flags into the entry.
  for (const auto& [key, f] : files_)
    if (Folder(key) == folder && WildcardMatch(mask, Bare(names_[key])))
      out.push_back({Bare(names_[key]), false, f.hidden, f.system, f.readOnly});
  return out;
}

bool FakeFileSystem::DeleteFile(const std::string& path) {
  // Only files are deleted, so a folder path gives false; a file also stays when read-only, locked
  // for writing, or in a folder that is missing or unwritable.
  auto it = files_.find(Key(path));
  if (it == files_.end() || it->second.readOnly || it->second.lockedForWriting || !CanWriteIn(Folder(Key(path))))
    return false;
  files_.erase(it);
  return true;
}

std::optional<std::string> FakeFileSystem::ReadAnsiTextFile(const std::string& path) {
  auto it = files_.find(Key(FullPath(path)));
  // The content comes back as stored; only a write lock refuses, a read lock does not.
  if (it == files_.end() || it->second.lockedForWriting) return std::nullopt;
  return it->second.content;
}

bool FakeFileSystem::SetCurrentFolder(const std::string& path, unsigned long* errorCode) {
  std::string full = FullPath(path);
  if (!folders_.count(Key(full))) {
    if (errorCode) *errorCode = 2;
    return false;
  }
  // current_ takes the spelling the folder was added with: passing "c:\WORK" gives "C:\work" when
  // it was added that way.
  current_ = names_[Key(full)];
  return true;
}

bool FakeFileSystem::CanWriteIn(const std::string& folder) {
  // A missing folder counts as unwritable, as does one marked by MakeUnwritable.
  return folders_.count(Key(folder)) && !unwritable_.count(Key(folder));
}

bool FakeFileSystem::CopyToNewFile(const std::string& from, const std::string& to) {
  // Recorded before any check like CopyFile, but not logged; locks and copyFailure don't apply
  // here.
  copies.emplace_back(from, to);
  auto src = files_.find(Key(from));
  if (src == files_.end() || Exists(to) || !CanWriteIn(Folder(to))) return false;
  // AddFile gives the new file the content only, every flag cleared.
  AddFile(to, src->second.content);
  return true;
}

std::string FakeFileSystem::FinalPath(const std::string& path) {
  const std::string key = Key(path);
  // finalPaths is searched first, by key, so any spelling of the same path finds its entry.
  for (const auto& [spelling, final] : finalPaths)
    if (Key(spelling) == key) return final;
  auto name = names_.find(key);
  // An unknown path gives an empty string.
  if (name == names_.end()) return {};
  // Trailing backslashes are dropped down to a root such as "C:\".
  std::string final = name->second;
  while (final.size() > 3 && final.back() == '\\') final.pop_back();
  return final;
}

std::string FakeFileSystem::Sha256(const std::string& bytes) {
  std::string digest;
  // Four FNV-1a passes over the same bytes, each with its own seed, give four 64-bit values, each
  // written as 16 upper-case hex digits, most significant first, 64 in all. Empty input gives the
  // seeds themselves, the second block being "0000000000000001".
  for (std::uint64_t seed : {0xcbf29ce484222325ull, 1ull, 2ull, 3ull}) {
    std::uint64_t h = seed;  // FNV-1a
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 60; shift >= 0; shift -= 4) digest += kHex[(h >> shift) & 15];
  }
  return digest;
}

std::vector<std::pair<std::string, std::string>>* FakeProfiles::OtherSection(const std::string& file,
                                                                             const std::string& section,
                                                                             bool make) {
  // sections[file] adds an empty list for an unknown file even when make is false.
  auto& list = sections[file];
  for (auto& [name, keys] : list)
    if (EqualNoCase(name, section)) return &keys;
  if (!make) return nullptr;
  // New sections go at the end; the returned pointer lasts until another section is added to this
  // file's list.
  list.emplace_back(section, std::vector<std::pair<std::string, std::string>>{});
  return &list.back().second;
}

const std::vector<std::pair<std::string, std::string>>* FakeProfiles::Section(const std::string& file,
                                                                              const std::string& section) const {
  auto f = sections.find(file);
  if (f == sections.end()) return nullptr;
  for (const auto& [name, keys] : f->second)
    if (EqualNoCase(name, section)) return &keys;
  return nullptr;
}

bool FakeProfiles::DeleteSection(const std::string& file, const std::string& section) {
  // A read-only file refuses before anything changes.
  if (readOnlyFiles.count(file)) return false;
  // "Option" removes all the file's Option keys; its other sections and others text stay.
  if (EqualNoCase(section, "Option")) {
    files.erase(file);
    return true;
  }
  auto f = sections.find(file);
  // A missing file or section still counts as deleted.
  if (f == sections.end()) return true;
  auto& list = f->second;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (EqualNoCase(it->first, section)) {
      list.erase(it);
      break;
    }
  return true;
}

std::string FakeProfiles::Read(const std::string& file, const std::string& section, const std::string& key,
                               const std::string& defaultValue) {
  // Option keys live in files and all other sections in sections; the first key matching without
  // regard to case wins, and its value passes through FirstCharacters with 2047.
  if (!EqualNoCase(section, "Option")) {
    const auto* keys = Section(file, section);
    if (!keys) return defaultValue;
    for (const auto& [k, v] : *keys)
      if (EqualNoCase(k, key)) return FirstCharacters(v, 2047);
    return defaultValue;
  }
  auto f = files.find(file);
  if (f == files.end()) return defaultValue;
  for (const auto& [k, v] : f->second)
    if (EqualNoCase(k, key)) return FirstCharacters(v, 2047);
  return defaultValue;
}

bool FakeProfiles::Write(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& value) {
  // A refused write is not recorded in writes.
  if (readOnlyFiles.count(file)) return false;
  // Recorded before storing, with the key spelled as passed.
  writes.push_back(key + "=" + value);
  auto& keys = EqualNoCase(section, "Option") ? files[file] : *OtherSection(file, section, true);
  // An existing key keeps its first spelling and takes the new value: with "Port=25" stored,
  // writing "PORT" as "587" leaves "Port=587" and records "PORT=587".
  for (auto& [k, v] : keys)
    if (EqualNoCase(k, key)) {
      v = value;
      return true;
    }
  // New keys go at the end, so ReadWhole shows them in write order.
  keys.emplace_back(key, value);
  return true;
}

bool FakeProfiles::WriteSection(const std::string& file, const std::string& section,
                                const std::vector<std::pair<std::string, std::string>>& keys) {
  if (readOnlyFiles.count(file)) return false;
  ++sectionWrites;
  for (const auto& [k, v] : keys) writes.push_back(k + "=" + v);
  if (EqualNoCase(section, "Option")) {
    // The section's keys are replaced whole, in the given order; keys not listed are gone.
    files[file] = keys;
  } else {
    *OtherSection(file, section, true) = keys;
  }
  return true;
}

std::optional<std::string> FakeProfiles::ReadWhole(const std::string& file) {
  // Never returns nullopt: a file known nowhere gives an empty string. count is checked before []
  // so others gains no entry.
  std::string text = others.count(file) ? others[file] : "";
  auto f = files.find(file);
  if (f != files.end()) {
    text += "[Option]\r\n";
    for (const auto& [k, v] : f->second) text += k + "=" + v + "\r\n";
  }
  auto other = sections.find(file);
  // Other sections follow Option in the order they were first written. Example: just Option key
  // Port=25 gives "[Option]\r\nPort=25\r\n".
  if (other == sections.end()) return text;
  for (const auto& [name, keys] : other->second) {
    text += "[" + name + "]\r\n";
    for (const auto& [k, v] : keys) text += k + "=" + v + "\r\n";
  }
  return text;
}

}  // namespace quorvel::testing
