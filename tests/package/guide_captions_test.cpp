// The Russian guide names the window's inputs in the window's own words: every
// caption of the component tables must stand in it exactly as shown.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "window/form_controls.h"

namespace quorvel::window {
namespace {

std::string ReadGuide() {
  std::ifstream in(QUORVEL_GUIDE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A group box's caption carries a blank at each end for the frame's gap.
std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

TEST(Guide, NamesEveryCaptionOfTheWindow) {
  const std::string guide = ReadGuide();
  ASSERT_FALSE(guide.empty()) << "cannot read " << QUORVEL_GUIDE;
  std::vector<std::string> captions;
  for (const ContainerDef& container : FormTables()) {
    for (const ControlDef& control : *container.controls) {
      const std::string caption = Trimmed(control.caption ? control.caption : "");
      if (!caption.empty()) captions.push_back(caption);
    }
  }
  ASSERT_GT(captions.size(), 20u);  // the tables were read, not an empty list
  for (const std::string& caption : captions) {
    EXPECT_NE(guide.find(caption), std::string::npos) << "the guide never names \"" << caption << "\"";
  }
}

}  // namespace
}  // namespace quorvel::window
