#pragma once
// In-memory stand-ins for the platform interfaces, for the portable tests.
// Paths use backslashes and compare without regard to letter case.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/smtp.h"

namespace quorvel::testing {

// A shared record of what happened, in order, across the fakes.
using EventLog = std::vector<std::string>;

bool WildcardMatch(const std::string& pattern, const std::string& name);

class FakeFileSystem : public platform::FileSystem {
 public:
  struct File {
    std::string content;
    std::uint64_t size = 0;  // reported size; set from content by AddFile
    bool hidden = false, system = false, readOnly = false;
    bool lockedForWriting = false;  // held open for writing by another program
    bool lockedForReading = false;  // held open by a program that lets nobody read it
  };

  // The system's reasons, as the fake gives them.
  static constexpr const char* kNotFound = "The system cannot find the file specified.";
  static constexpr const char* kSharingViolation =
      "The process cannot access the file because it is being used by another process.";
  static constexpr const char* kAccessDenied = "Access is denied.";
  static constexpr const char* kFileExists = "The file exists.";

  explicit FakeFileSystem(std::string currentFolder = "C:\\work") : current_(std::move(currentFolder)) {
    AddFolder(current_);
  }

  void AddFolder(const std::string& path);
  File& AddFile(const std::string& path, const std::string& content = "");
  bool Exists(const std::string& path) const;
  const File* Find(const std::string& path) const;
  void Remove(const std::string& path);
  std::vector<std::string> FilesIn(const std::string& folder) const;  // bare names
  std::vector<std::pair<std::string, std::string>> copies;  // (from, to) in order
  std::vector<std::string> sizeLookups;                      // names passed to FileSize, in order
  EventLog* log = nullptr;
  // A folder in which nothing can be created, copied to or deleted (as
  // Program Files is for a standard user).
  void MakeUnwritable(const std::string& folder, bool on = true) {
    if (on) unwritable_.insert(Key(folder));
    else unwritable_.erase(Key(folder));
  }
  std::string localAppData;  // LocalAppDataFolder(); empty: none

  std::string FullPath(const std::string& name) override;
  std::optional<std::uint64_t> FileSize(const std::string& name) override;
  bool CopyFile(const std::string& from, const std::string& to, std::string* whyNot) override;
  bool CanRead(const std::string& path, std::string* whyNot) override;
  // Set: every copy fails with this reason (a full disk); only those from
  // copyFailureFor when that is set.
  const char* copyFailure = nullptr;
  std::string copyFailureFor;
  bool SameFile(const std::string& a, const std::string& b) override { return Key(FullPath(a)) == Key(FullPath(b)); }
  // Latin, Greek and Cyrillic letters: enough of the system's table for the tests.
  std::string UpperCaseName(const std::string& name) override;
  bool IsFile(const std::string& path) override { return files_.count(Key(FullPath(path))) > 0; }
  bool AppendToFile(const std::string& path, const std::string& bytes) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool CreateFolder(const std::string& path) override;
  bool IsFolder(const std::string& path) override;
  std::vector<platform::DirEntry> List(const std::string& pattern) override;
  bool DeleteFile(const std::string& path) override;
  std::optional<std::string> ReadAnsiTextFile(const std::string& path) override;
  std::string CurrentFolder() override { return current_; }
  bool SetCurrentFolder(const std::string& path, unsigned long* errorCode) override;
  bool CanWriteIn(const std::string& folder) override;
  std::string LocalAppDataFolder() override { return localAppData; }
  bool CopyToNewFile(const std::string& from, const std::string& to) override;
  // An existing entry's path as added, or as finalPaths maps its spelling.
  std::string FinalPath(const std::string& path) override;
  // Not SHA-256 but a stand-in of the same form (64 upper-case hex digits),
  // different for different texts; the system's digest is tested on Windows.
  std::string Sha256(const std::string& bytes) override;
  std::map<std::string, std::string> finalPaths;  // another spelling -> final path

 private:
  // Paths compare as the system compares them: letters without regard to
  // case, trailing dots and blanks dropped.
  static std::string Key(const std::string& path);
  std::set<std::string> unwritable_;        // Key(path)
  std::string current_;
  std::map<std::string, File> files_;       // by Key(path)
  std::map<std::string, std::string> names_;  // Key(path) -> path as added
  std::set<std::string> folders_;           // Key(path)
};

class FakeProcesses : public platform::Processes {
 public:
  struct Started { std::string application, commandLine, currentFolder; };
  std::vector<Started> started;
  bool succeed = true;
  std::string whyNot = "The system cannot find the file specified";  // when not succeeding
  EventLog* log = nullptr;
  std::function<void()> during;  // runs inside each start, as it is recorded
  bool Start(const std::string& application, const std::string& commandLine, const std::string& currentFolder,
             std::string* why) override {
    started.push_back({application, commandLine, currentFolder});
    if (during) during();
    if (log) log->push_back("start " + commandLine);
    if (!succeed && why) *why = whyNot;
    return succeed;
  }
};

class FakeClock : public platform::Clock {
 public:
  std::uint32_t now = 0;  // the time of day, in milliseconds
  int year = 2026, month = 12, day = 13;
  std::uint32_t MillisecondsOfDay() override { return now; }
  platform::DateTime Now() override {
    std::uint32_t s = now / 1000;
    return {year, month, day, static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)};
  }
};

class FakeWaiter : public platform::Waiter {
 public:
  std::vector<std::uint64_t> pauses;
  EventLog* log = nullptr;
  std::function<void()> during;  // what happens inside each pause
  int interrupts = 0;             // Interrupt called inside a pause
  void Pause(std::uint64_t ms) override {
    pauses.push_back(ms);
    if (log) log->push_back("pause " + std::to_string(ms));
    pausing_ = true;
    if (during) during();
    pausing_ = false;
  }
  void Interrupt() override {
    if (!pausing_) return;
    ++interrupts;
    if (log) log->push_back("interrupt");
  }

 private:
  bool pausing_ = false;
};

class FakeDialogs : public platform::Dialogs {
 public:
  std::vector<std::string> messages, errors, questions;
  bool answerYes = false;  // what AskError answers
  std::vector<std::string> asked;  // AskYesNoCancel's texts
  Answer answer = Answer::Cancel;  // what AskYesNoCancel answers
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  bool AskError(const std::string& text) override {
    questions.push_back(text);
    return answerYes;
  }
  bool Ask(const std::string& text) override {
    questions.push_back(text);
    return answerYes;
  }
  Answer AskYesNoCancel(const std::string& text) override {
    asked.push_back(text);
    return answer;
  }
};

class FakeRegistry : public platform::Registry {
 public:
  bool keyExists = true;
  std::map<std::string, platform::RegistryValue> values;  // by value name
  bool KeyExists(const std::string&) override { return keyExists; }
  platform::RegistryValue ReadValue(const std::string&, const std::string& name) override {
    auto it = values.find(name);
    return it == values.end() ? platform::RegistryValue{} : it->second;
  }
};

// Profile files as (file, section, key) -> value; section and key match
// without regard to case, as the system's profile functions do.
class FakeProfiles : public platform::Profiles {
 public:
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> files;  // file -> [(key, value)] of "Option"
  std::set<std::string> readOnlyFiles;
  // Text of others (sections, comments) ahead of "Option" in a file.
  std::map<std::string, std::string> others;
  std::vector<std::string> writes;  // "key=value" in call order, those of WriteSection too
  int sectionWrites = 0;            // calls of WriteSection
  // Sections other than "Option", after it: file -> [(section, [(key, value)])].
  std::map<std::string, std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>>
      sections;
  // The keys of a section other than "Option"; nullptr when the file lacks it.
  const std::vector<std::pair<std::string, std::string>>* Section(const std::string& file,
                                                                   const std::string& section) const;
  std::string Read(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& defaultValue) override;
  bool Write(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value) override;
  bool WriteSection(const std::string& file, const std::string& section,
                    const std::vector<std::pair<std::string, std::string>>& keys) override;
  // The others' text, then "[Option]" and its keys, lines ended by CR LF.
  std::optional<std::string> ReadWhole(const std::string& file) override;
  bool DeleteSection(const std::string& file, const std::string& section) override;

 private:
  std::vector<std::pair<std::string, std::string>>* OtherSection(const std::string& file,
                                                                 const std::string& section, bool make);
};

// The Credential Manager as a map of target -> (user, password).
class FakeCredentials : public platform::Credentials {
 public:
  std::map<std::string, std::pair<std::string, std::string>> stored;
  bool failWrites = false;
  std::vector<std::string> log;  // "read T", "write T", "delete T" in order
  std::optional<std::string> ReadPassword(const std::string& target) override {
    log.push_back("read " + target);
    auto it = stored.find(target);
    if (it == stored.end()) return std::nullopt;
    return it->second.second;
  }
  bool Write(const std::string& target, const std::string& user, const std::string& password) override {
    log.push_back("write " + target);
    if (failWrites) return false;
    stored[target] = {user, password};
    return true;
  }
  bool Delete(const std::string& target) override {
    log.push_back("delete " + target);
    stored.erase(target);
    return true;
  }
};

// An SMTP server that answers every check with outcome, and notes the accounts.
class FakeSmtpClient : public platform::SmtpClient {
 public:
  platform::SmtpOutcome outcome{platform::SmtpOutcome::Kind::Accepted, 235, "2.7.0 Accepted", ""};
  std::vector<platform::SmtpAccount> checked;
  std::function<void()> duringCheck;  // runs inside Check, on the caller's thread
  platform::SmtpOutcome Check(const platform::SmtpAccount& account) override {
    checked.push_back(account);
    if (duringCheck) duringCheck();
    return outcome;
  }
  platform::SmtpOutcome Send(const platform::SmtpAccount&, const std::string&, const std::vector<std::string>&,
                             platform::MessageSource&, const std::function<void(std::uint64_t)>&,
                             const std::atomic<bool>*) override {
    return {platform::SmtpOutcome::Kind::Failed, 0, "", "not sent by the fake"};
  }
  void Close() override {}
};

}  // namespace quorvel::testing
