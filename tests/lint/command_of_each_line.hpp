#pragma once

#include <string>
#include <vector>

// Indexed by line number from 1: the line's command, trimmed, or "" for an
// empty or comment line.
std::vector<std::string> command_of_each_line(const std::string& content);
