#include "protected_vault.h"

#include "kivaro/win32/text.h"

#include <windows.h>

#include <dpapi.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace kivaro::win32 {

namespace {

struct LocalMemoryFree {
  void operator()(BYTE* memory) const { LocalFree(memory); }
};

// The mode's name is sealed in beside the token, so that one mode's file put in place
// of the other's opens to nothing.
std::string purpose(ReminderMode mode) {
  return "Kivaro session " + std::string{mode_name(mode)};
}

DATA_BLOB blob_of(std::string_view bytes) {
  return DATA_BLOB{static_cast<DWORD>(bytes.size()),
                   reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// The bytes through the system's data protection, one way or the other, bound to the
// mode; its copy of the result is wiped before it is freed.
template <typename Call>
std::optional<std::string> through_protection(ReminderMode mode, std::string_view bytes,
                                              Call call) {
  const std::string entropy_text = purpose(mode);
  DATA_BLOB input = blob_of(bytes);
  DATA_BLOB entropy = blob_of(entropy_text);
  DATA_BLOB output{};
  if (call(&input, &entropy, &output) == FALSE) {
    return std::nullopt;
  }
  const std::unique_ptr<BYTE, LocalMemoryFree> owned{output.pbData};
  std::string result{reinterpret_cast<const char*>(output.pbData), output.cbData};
  SecureZeroMemory(output.pbData, output.cbData);
  return result;
}

// No prompt and no user interface: the window and `--remind` have nobody to ask.
std::optional<std::string> seal(ReminderMode mode, std::string_view text) {
  return through_protection(mode, text,
                            [](DATA_BLOB* input, DATA_BLOB* entropy, DATA_BLOB* output) {
                              return CryptProtectData(input, nullptr, entropy, nullptr, nullptr,
                                                      CRYPTPROTECT_UI_FORBIDDEN, output);
                            });
}

std::optional<std::string> unseal(ReminderMode mode, std::string_view sealed) {
  return through_protection(mode, sealed,
                            [](DATA_BLOB* input, DATA_BLOB* entropy, DATA_BLOB* output) {
                              return CryptUnprotectData(input, nullptr, entropy, nullptr, nullptr,
                                                        CRYPTPROTECT_UI_FORBIDDEN, output);
                            });
}

} // namespace

std::filesystem::path ProtectedVault::file(ReminderMode mode) const {
  return folder_ / (L"session-" + wide(mode_name(mode)));
}

void ProtectedVault::keep(ReminderMode mode, std::string_view provider_code,
                          std::string_view token) {
  if (provider_code.find('\n') != std::string_view::npos) {
    forget(mode);
    return;
  }
  // The provider's code, a line break and the token.
  std::string text = std::string{provider_code} + "\n" + std::string{token};
  const auto sealed = seal(mode, text);
  SecureZeroMemory(text.data(), text.size());
  if (!sealed) {
    forget(mode);
    return;
  }
  // Written beside and renamed over, so that a reader never meets half a file.
  const std::filesystem::path target = file(mode);
  std::filesystem::path written = target;
  written += L".new";
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  {
    std::ofstream output(written, std::ios::binary | std::ios::trunc);
    output.write(sealed->data(), static_cast<std::streamsize>(sealed->size()));
    if (!output) {
      std::filesystem::remove(written, error);
      return;
    }
  }
  std::filesystem::rename(written, target, error);
  if (error) {
    std::filesystem::remove(written, error);
  }
}

std::optional<std::string> ProtectedVault::read(ReminderMode mode, std::string_view provider_code) {
  std::ifstream input(file(mode), std::ios::binary);
  if (!input) {
    return std::nullopt;
  }
  const std::string sealed{std::istreambuf_iterator<char>{input}, std::istreambuf_iterator<char>{}};
  const auto text = unseal(mode, sealed);
  if (!text) {
    return std::nullopt;
  }
  const std::size_t line_break = text->find('\n');
  if (line_break == std::string::npos ||
      std::string_view{*text}.substr(0, line_break) != provider_code) {
    return std::nullopt;
  }
  return text->substr(line_break + 1);
}

void ProtectedVault::forget(ReminderMode mode) {
  std::error_code error;
  std::filesystem::remove(file(mode), error);
}

} // namespace kivaro::win32
