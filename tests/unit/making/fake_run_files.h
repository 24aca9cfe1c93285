/*
 * Stands in for the platform's run-file access with a map from path to bytes plus two flags, so
 * tests can stage files held by another copy, unreadable files, failing renames and writes that
 * stop part-way. Create hands out a Held handle that keeps its entry marked held until the handle
 * is destroyed. While an entry is held, Read reports InUse and Remove and Rename refuse it.
 * Appends through a handle draw on the shared appendBudget, and the handle's own Remove erases the
 * entry outright.
 */
#pragma once
// Quorvel.run in memory: held files, another copy's hold, and writes that
// break off part-way.
#include <map>
#include <memory>
#include <string>

#include "platform/run_files.h"

namespace quorvel::testing {

class FakeRunFiles : public platform::RunFiles {
 public:
  struct File {
    std::string bytes;
    bool held = false;        // open for writing (by us or another copy)
    bool unreadable = false;  // reading fails
  };
  std::map<std::string, File> files;
  // The append that would pass this many more bytes writes only that many
  // and fails (a full disk); later appends go through again (space freed).
  // Negative: never.
  long long appendBudget = -1;
  bool renameFails = false;

  // Indexing adds an empty entry for a new path. A held entry is left untouched and reported in
  // use; any other entry is reset to empty bytes and cleared flags before it is held, like a
  // truncating open.
  Created Create(const std::string& path) override {
    Created created;
    File& file = files[path];
    if (file.held) {
      created.status = platform::FileAccess::InUse;
      created.whyNot = "in use";
      return created;
    }
    file = File{};
    file.held = true;
    created.status = platform::FileAccess::Ok;
    created.file = std::make_unique<Held>(*this, path);
    return created;
  }

  platform::FileAccess Read(const std::string& path, std::string& bytes, std::string* whyNot) override {
    auto it = files.find(path);
    if (it == files.end()) return platform::FileAccess::Missing;
    // Held is checked before unreadable, so a held unreadable file reports InUse and gives no
    // reason text.
    if (it->second.held) return platform::FileAccess::InUse;
    if (it->second.unreadable) {
      if (whyNot) *whyNot = "Access denied";
      return platform::FileAccess::Failed;
    }
    bytes = it->second.bytes;
    return platform::FileAccess::Ok;
  }

  bool Remove(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end() || it->second.held) return false;
    files.erase(it);
    return true;
  }

  bool Rename(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    // Any failure leaves both paths as they were; on success an existing entry at the destination
    // is overwritten.
    if (renameFails || it == files.end() || it->second.held) return false;
    File moved = it->second;
    files.erase(it);
    files[to] = moved;
    return true;
  }

  bool Exists(const std::string& path) const { return files.count(path) > 0; }
  // Indexing adds an empty entry for an absent path, so Exists is true for it afterwards.
  const std::string& Bytes(const std::string& path) { return files[path].bytes; }

 private:
  class Held : public platform::HeldFile {
   public:
    Held(FakeRunFiles& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
    ~Held() override {
      // The handle's Remove may already have erased the entry, so it is looked up rather than
      // indexed, which would bring it back.
      if (auto it = owner_.files.find(path_); it != owner_.files.end()) it->second.held = false;
    }
    bool Append(std::string_view bytes) override {
      File& file = owner_.files[path_];
      // With a budget of 10, an append of 4 succeeds and leaves 6. A following append of 8 writes
      // 6 bytes, resets the budget to -1 and fails. An append exactly equal to the budget passes
      // and leaves 0.
      if (owner_.appendBudget >= 0 && static_cast<long long>(bytes.size()) > owner_.appendBudget) {
        file.bytes.append(bytes.substr(0, static_cast<std::size_t>(owner_.appendBudget)));
        owner_.appendBudget = -1;
        return false;
      }
      if (owner_.appendBudget >= 0) owner_.appendBudget -= static_cast<long long>(bytes.size());
      file.bytes.append(bytes);
      return true;
    }
    bool Remove() override {
      owner_.files.erase(path_);
      return true;
    }

   private:
    FakeRunFiles& owner_;
    std::string path_;
  };
};

}  // namespace quorvel::testing
