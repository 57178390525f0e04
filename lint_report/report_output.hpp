// Where a rendered report goes: standard output for the program, a string
// for the browser page and the tests. The renderers write through it piece
// by piece, as the diagnostics come.
#pragma once

#include <string>
#include <string_view>

#include "diagnostic.hpp"

namespace sondrel::lint {

class ReportOutput {
 public:
  virtual void write(std::string_view text) = 0;

 protected:
  ~ReportOutput() = default;
};

// Keeps what is written in a string.
class StringOutput final : public ReportOutput {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// A rendering of the reports of one run, file after file: the front end
// calls begin_file(), the engine hands it the file's diagnostics, the
// front end may add its own, then end_file() and, after the last file,
// finish().
class ReportRenderer : public DiagnosticSink {
 public:
  virtual void begin_file(std::string_view file) = 0;
  virtual void end_file(const FileOutcome& outcome) = 0;
  virtual void finish() = 0;

 protected:
  ~ReportRenderer() = default;
};

}  // namespace sondrel::lint
