#pragma once
// What the program needs of Windows, as small interfaces. The logic in
// making/ and environment/ sees only these; platform/win32/ implements them
// and tests/support/ has fakes. All texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::platform {

struct DirEntry {
  std::string name;  // bare name
  bool folder = false;
  bool hidden = false;
  bool system = false;
  bool readOnly = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A name expanded against the process's current folder.
  virtual std::string FullPath(const std::string& name) = 0;
  // The true size in bytes of the file or folder entry found for the name;
  // nothing when no entry is found.
  virtual std::optional<std::uint64_t> FileSize(const std::string& name) = 0;
  // Copies into a new file, never replacing one that exists; false on
  // failure (the target existing included), whyNot then gets the system's
  // text for the reason.
  virtual bool CopyFile(const std::string& from, const std::string& to, std::string* whyNot) = 0;
  // Whether the file can be opened for reading now, while others may read,
  // write or delete it; whyNot gets the system's text for the reason when not
  // (gone, a folder, held by a program that lets nobody read it).
  virtual bool CanRead(const std::string& path, std::string* whyNot) = 0;
  // Whether two paths name one file: the same file on the same volume when
  // both can be opened, else the same full path as the system compares them.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  // A file name with every letter upper-cased by the table the file system
  // uses to compare names (Unicode letters included, one character for one).
  virtual std::string UpperCaseName(const std::string& name) = 0;
  // Whether the path names an existing file (not a folder).
  virtual bool IsFile(const std::string& path) = 0;
  // Appends the bytes to the file, creating it when missing; the file is
  // closed again at once and others may read and write it meanwhile.
  virtual bool AppendToFile(const std::string& path, const std::string& bytes) = 0;
  // Renames a file, replacing a file of the new name.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Creates one folder; false on failure (also when it exists).
  virtual bool CreateFolder(const std::string& path) = 0;
  virtual bool IsFolder(const std::string& path) = 0;
  // Every entry matching the pattern (a folder path with a wildcard pattern,
  // e.g. "C:\\x\\*.*"), hidden and system ones included, "." and ".." included
  // when the system reports them.
  virtual std::vector<DirEntry> List(const std::string& pattern) = 0;
  virtual bool DeleteFile(const std::string& path) = 0;
  // Opens an existing file for reading, others may read but not write it,
  // reads it whole and decodes it from the ANSI code page. Nothing when it
  // cannot be opened or read.
  virtual std::optional<std::string> ReadAnsiTextFile(const std::string& path) = 0;
  virtual std::string CurrentFolder() = 0;
  // False when the folder can't be entered; errorCode gets the system's code.
  virtual bool SetCurrentFolder(const std::string& path, unsigned long* errorCode) = 0;
  // Whether a new file can be created and written in the folder (a path
  // ending in a backslash): tried with a scratch file that is gone afterwards.
  virtual bool CanWriteIn(const std::string& folder) = 0;
  // The current user's local application data folder, without a trailing
  // backslash; empty when the system gives none.
  virtual std::string LocalAppDataFolder() = 0;
  // Copies the bytes of a file into a new file, attributes not included;
  // false when the target exists or anything fails (no partial copy stays).
  virtual bool CopyToNewFile(const std::string& from, const std::string& to) = 0;
  // The path by which the file system knows an existing file or folder,
  // whatever spelling led to it: short (8.3) names long, letters in the case
  // stored, a substituted drive resolved and a mapped one as \\server\share.
  // Without the \\?\ prefix; a drive's root keeps its backslash, nothing
  // else ends in one. Empty when it can't be opened.
  virtual std::string FinalPath(const std::string& path) = 0;
  // The SHA-256 digest of the bytes, as 64 upper-case hex digits (the
  // system's; a name made from a path needs it); empty on failure.
  virtual std::string Sha256(const std::string& bytes) = 0;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts the program named by application with the command line as given,
  // showing its window (show state 5), never through a shell and never
  // guessing the program from the line, without waiting for it. False when
  // it did not start (an empty application never starts); whyNot then gets
  // the system's text for the reason. The program's current folder is
  // currentFolder when that names an existing folder, else this process's.
  virtual bool Start(const std::string& application, const std::string& commandLine,
                     const std::string& currentFolder, std::string* whyNot) = 0;
};

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The current local time of day in milliseconds since midnight.
  virtual std::uint32_t MillisecondsOfDay() = 0;
  // The current local date and time.
  virtual DateTime Now() = 0;
};

class Waiter {
 public:
  virtual ~Waiter() = default;
  // Holds the caller for the given time while the window keeps painting.
  virtual void Pause(std::uint64_t milliseconds) = 0;
  // Called by something that runs inside a pause: the pause ends as soon as
  // that returns. Outside a pause it does nothing.
  virtual void Interrupt() = 0;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Input mistakes: modal, owned by the main window, application title as
  // caption, one OK button, no icon.
  virtual void ShowMessage(const std::string& text) = 0;
  // The default error box: the text as given (callers pass ErrorBoxText),
  // application title as caption, stop icon, OK button.
  virtual void ShowError(const std::string& text) = 0;
  // The error box with the buttons Да and Нет in place of OK (Нет the
  // default); true when Да was chosen.
  virtual bool AskError(const std::string& text) = 0;
  // A question after something was done: Да and Нет, Да the default, an
  // information icon; true when Да was chosen.
  virtual bool Ask(const std::string& text) = 0;
  enum class Answer { Yes, No, Cancel };
  // A question: modal, owned by the main window, application title as
  // caption, question icon, the buttons Да (the default), Нет and Отмена.
  // Esc and the close box answer Cancel.
  virtual Answer AskYesNoCancel(const std::string& text) = 0;
};

struct RegistryValue {
  enum class Kind { Missing, Text, NotText, Unreadable };
  Kind kind = Kind::Missing;
  std::string text;  // for Text: up to its first NUL, unexpanded
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Whether the key exists under the current user and can be opened for reading.
  virtual bool KeyExists(const std::string& key) = 0;
  // A value of that key under the current user: its size of 0 reads as the
  // empty text, whatever its type. Missing also when its type and size can't
  // be queried; Unreadable only when the data itself can't be read.
  virtual RegistryValue ReadValue(const std::string& key, const std::string& name) = 0;
};

class Profiles {
 public:
  virtual ~Profiles() = default;
  // The value of key in section of file, at most 2047 characters, or
  // defaultValue when the key or the file is missing.
  virtual std::string Read(const std::string& file, const std::string& section,
                           const std::string& key, const std::string& defaultValue) = 0;
  // False when the system reports a failure. A file stays in the ANSI code
  // page while every value written fits it; a value that does not turns the
  // file into UTF-16 (every line kept), so no text is lost.
  virtual bool Write(const std::string& file, const std::string& section,
                     const std::string& key, const std::string& value) = 0;
  // Replaces every key of the section by the given ones, in their order, in
  // one write; the same encoding rule as Write. False on failure.
  virtual bool WriteSection(const std::string& file, const std::string& section,
                            const std::vector<std::pair<std::string, std::string>>& keys) = 0;
  // The file's whole text as the profile functions read it (ANSI, or UTF-16
  // LE after its byte-order mark): empty for a missing file, nothing when it
  // can't be read.
  virtual std::optional<std::string> ReadWhole(const std::string& file) = 0;
  // Removes the section with its header; true also when there was none.
  virtual bool DeleteSection(const std::string& file, const std::string& section) = 0;
};

}  // namespace quorvel::platform
