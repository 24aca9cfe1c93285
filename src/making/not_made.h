#pragma once
// The one box at the end of a run that names the files left without a
// message; every route's run shows it the same way.
#include <string>
#include <vector>

namespace quorvel {

struct NotMadeFile {
  std::string name;    // the listed name
  std::string reason;  // the system's text
};

// At most this many files are named; the rest are counted.
inline constexpr std::size_t kNotMadeListed = 10;

// "и ещё N" for the names past kNotMadeListed; empty when there are none.
// A list says how many it leaves out: "a, b и c" would read as one more name.
std::string NotListed(std::size_t total);

// The title, a line each for the first kNotMadeListed lines, then
// "\nи ещё N" for the rest: every list of files in a box.
std::string Column(const std::string& title, const std::vector<std::string>& lines);

// The box's text: ending (why the run ended early, may be empty), then
// "Письма не созданы для файлов:" and one "name — reason" line per file,
// "и ещё N" past kNotMadeListed. Empty when there is nothing to say.
std::string NotMadeBoxText(const std::string& ending, const std::vector<NotMadeFile>& files);

}  // namespace quorvel
