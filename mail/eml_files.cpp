/*
 * Names and writes one file per mail, from the attachment's stem and the modem. Each step that
 * fails ends the work with an error that carries the path concerned.
 */
#include "eml_files.hpp"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "write_all.hpp"

namespace sondrel::mail {

std::string eml_file_name(const OutgoingMail& mail) {
  std::string stem = mail.attachment_name;
  // Four is the length of ".sbd"; a name without that ending is kept whole.
  if (stem.ends_with(".sbd")) stem.resize(stem.size() - 4);
  return stem + "." + mail.recipient->modem + ".eml";
}

std::expected<std::filesystem::path, IoError> write_eml_file(const std::filesystem::path& dir,
                                                             const OutgoingMail& mail) {
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  if (made) return std::unexpected(IoError::os(made.value()).about(dir.string()));
  const std::filesystem::path path = dir / eml_file_name(mail);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(IoError::os(errno).about(path.string()));
  auto written = write_all(fd, {reinterpret_cast<const std::uint8_t*>(mail.bytes.data()), mail.bytes.size()}, ::write);
  // close runs even after a failed write, and can itself report a late write error; the earlier
  // error wins.
  if (::close(fd) != 0 && written) written = std::unexpected(IoError::os(errno));
  if (!written) return std::unexpected(written.error().about(path.string()));
  return path;
}

}  // namespace sondrel::mail
