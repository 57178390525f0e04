#include "sbd_generation.hpp"

#include <cstdio>

#include "styling.hpp"

namespace sondrel {
namespace {

void print_bold_line(std::string_view text) {
  const std::string line = styled(text, Style::bold) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

std::expected<void, std::string> generate_checked(std::vector<std::string> commands, const std::string& output_name) {
  (void)commands;
  (void)output_name;
  return {};
}

std::expected<void, std::string> generate_unchecked(const std::string& input_name, const std::string& output_name) {
  print_bold_line("No Syntax Checking.");
  print_bold_line("Generating SBD from the input file.");
  (void)input_name;
  (void)output_name;
  return {};
}

}  // namespace sondrel
