/*
 * Lints bytes held in memory and returns the finished report as a string, with one shared routine
 * driving either renderer through a run of a single file.
 */
#include "whole_report.hpp"

#include "json_output.hpp"
#include "report_output.hpp"
#include "text_output.hpp"

namespace sondrel::lint {
namespace {

std::string report_of(ReportRenderer& renderer, StringOutput& out, std::string_view file, std::string_view bytes,
                      const LintOptions& options) {
  renderer.begin_file(file);
  // lint_text runs as the argument, so the diagnostics it hands to renderer arrive before end_file
  // begins.
  renderer.end_file(lint_text(bytes, options, renderer));
  renderer.finish();
  return out.take();
}

}  // namespace

std::string json_report(std::string_view file, std::string_view bytes, const LintOptions& options) {
  StringOutput out;
  JsonReport renderer(out);
  return report_of(renderer, out, file, bytes, options);
}

std::string text_report(std::string_view file, std::string_view bytes, const LintOptions& options, bool colour) {
  StringOutput out;
  TextReport renderer(out, colour);
  return report_of(renderer, out, file, bytes, options);
}

}  // namespace sondrel::lint
