/*
 * Looks for a newer signed version, downloads its installer and returns it ready to run. An update
 * saved on an earlier start is tried first and, if it still passes, is returned without any
 * request. Otherwise, when a check is due, the manifest and its signature are fetched and checked,
 * then the installer is downloaded and compared with the manifest, and the manifest is saved
 * beside it. Both paths share the same manifest checks, so a saved update meets the rules of a
 * fresh one. Each failure ends the check with nothing returned, and the update folder carries the
 * state from one start to the next.
 */
#include "kivaro/update_check.h"

#include "manifest.h"
#include "manifest_rules.h"
#include "manifest_signature.h"
#include "sha256_digest.h"
#include "update_folder.h"

#include "kivaro/fetch.h"

#include <fstream>
#include <system_error>
#include <variant>

namespace kivaro::update {

namespace {

using Clock = std::chrono::system_clock;

// Every line of the check carries the same word, so the log reads by topic.
void log_line(const LogLine& log, std::string_view text) {
  log("update: " + std::string{text});
}

// A manifest that is signed with the key, readable, and passes the rules.
std::variant<Manifest, std::string> checked_manifest(const Settings& settings,
                                                     std::string_view manifest,
                                                     std::string_view signature,
                                                     std::chrono::sys_seconds now) {
  // The signature is checked on the raw bytes before they are parsed, so the JSON parser sees only
  // text signed with the key.
  if (!signature_holds(manifest, signature, settings.public_key)) {
    return "refused: the manifest's signature does not hold";
  }
  auto parsed = parse_manifest(manifest);
  if (auto* unreadable = std::get_if<std::string>(&parsed)) {
    return "refused: " + *unreadable;
  }
  // Parsed here because settings hold the running version as text; without it the manifest's
  // version cannot be compared.
  const auto running = parse_version(settings.running_version);
  if (!running) {
    return "the running version " + settings.running_version + " is unreadable";
  }
  auto& readable = std::get<Manifest>(parsed);
  if (auto refused = refusal(readable, *running, settings.address, now)) {
    return *refused;
  }
  // readable is a reference into parsed, so without the move the manifest would be copied into the
  // result.
  return std::move(readable);
}

// Points at the installer in the folder, not at the address it came from, and carries the size and
// hash so that installer_intact can check the file later without the manifest.
ReadyUpdate ready(const Manifest& manifest, const UpdateFolder& folder) {
  return ReadyUpdate{manifest.version_text, manifest.notes, folder.installer(), manifest.size,
                     manifest.sha256};
}

// An update downloaded on an earlier start, still signed, unexpired, newer than the
// running version and intact; anything else saved is removed.
std::optional<ReadyUpdate> saved_update(const Settings& settings, const UpdateFolder& folder,
                                        std::chrono::sys_seconds now, const LogLine& log) {
  const auto saved = folder.saved();
  if (!saved) {
    return std::nullopt;
  }
  // Checked again on every start, because time and the running version move on: a manifest that
  // passed last month may have expired, or its version may now be the one running.
  auto manifest = checked_manifest(settings, saved->manifest, saved->signature, now);
  if (auto* refused = std::get_if<std::string>(&manifest)) {
    log_line(log, "the saved update is removed: " + *refused);
    folder.forget();
    return std::nullopt;
  }
  ReadyUpdate update = ready(std::get<Manifest>(manifest), folder);
  // Reads and hashes the whole installer, since the file may have changed after it was downloaded.
  if (!installer_intact(update)) {
    log_line(log, "the saved update is removed: its installer changed");
    folder.forget();
    return std::nullopt;
  }
  return update;
}

bool check_due(const Settings& settings, const UpdateFolder& folder,
               std::chrono::sys_seconds now) {
  const auto last = folder.last_check();
  // A note from the future means the clock was set back: check rather than wait.
  return !last || *last > now || now - *last >= settings.interval;
}

// Collects a small text in memory, at most most_bytes long. A failure is logged with its address,
// except when the caller asked to stop, which is no fault and leaves the log quiet.
std::optional<std::string> fetch_text(const relay::Fetcher& fetcher, const std::string& address,
                                      std::size_t most_bytes, const LogLine& log,
                                      const std::stop_token& stop) {
  std::string text;
  const auto failed = fetcher.fetch(
      address, most_bytes,
      [&text](std::string_view piece) {
        text.append(piece);
        return true;
      },
      stop);
  if (failed) {
    if (failed->error != relay::FetchError::stopped) {
      log_line(log, "no manifest from " + address + ": " + failed->description);
    }
    return std::nullopt;
  }
  return text;
}

// Downloads the installer beside its final name and moves it there once its size and hash
// are the manifest's.
bool download_installer(const relay::Fetcher& fetcher, const Manifest& manifest,
                        const UpdateFolder& folder, const LogLine& log,
                        const std::stop_token& stop) {
  const auto partial = folder.partial_installer();
  // Declared outside the inner block because the outcome is judged after the file is closed.
  std::optional<relay::FetchFailure> failed;
  Sha256Digest digest;
  std::uint64_t received = 0;
  {
    std::ofstream output{partial, std::ios::binary | std::ios::trunc};
    if (!output) {
      log_line(log, "the installer cannot be written in the update folder");
      return false;
    }
    // The manifest's size is also the download limit, so a longer answer fails during the fetch
    // and does not fill the disk. Each piece is written and hashed in the same pass, which spares
    // a second read of the file.
    failed = fetcher.fetch(
        manifest.installer, manifest.size,
        [&](std::string_view piece) {
          received += piece.size();
          output.write(piece.data(), static_cast<std::streamsize>(piece.size()));
          return output.good() && digest.add(piece);
        },
        stop);
    // Closed before the file is removed or renamed, as Windows can refuse both while it is open.
    output.close();
  }
  const auto sha256 = digest.finish();
  std::error_code ignored;
  // A digest that failed gives an empty optional, which differs from every hash and so counts as a
  // mismatch.
  if (failed || received != manifest.size || sha256 != manifest.sha256) {
    std::filesystem::remove(partial, ignored);
    if (failed && failed->error == relay::FetchError::stopped) {
      return false;
    }
    // Names the earliest cause: a failed fetch usually leaves the size and hash wrong too, and
    // reporting those would hide the reason.
    log_line(log, failed ? "refused: the installer's download failed: " + failed->description
                  : received != manifest.size
                      ? "refused: the installer has " + std::to_string(received) +
                            " bytes, not the manifest's " + std::to_string(manifest.size)
                      : "refused: the installer's SHA-256 is not the manifest's");
    return false;
  }
  std::error_code failed_move;
  // Clears an installer left under the final name; there may be none, so the result is ignored.
  std::filesystem::remove(folder.installer(), ignored);
  std::filesystem::rename(partial, folder.installer(), failed_move);
  if (failed_move) {
    log_line(log, "the installer cannot be kept: " + failed_move.message());
    std::filesystem::remove(partial, ignored);
    return false;
  }
  return true;
}

} // namespace

std::optional<ReadyUpdate> check_for_update(const Settings& settings, Clock::time_point now,
                                            const LogLine& log, std::stop_token stop) {
  // Without a key no signature can hold, so the check ends before it touches the folder or the
  // network.
  if (settings.public_key.empty()) {
    return std::nullopt;
  }
  // Manifest times are whole seconds, so the clock is cut to the same precision before it is
  // compared or noted.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
  const UpdateFolder folder{settings.folder};
  // Comes before the interval test, so a finished download is offered on every start and not just
  // once per interval.
  if (auto update = saved_update(settings, folder, seconds, log)) {
    return update;
  }
  if (!check_due(settings, folder, seconds)) {
    return std::nullopt;
  }
  // The time is noted before the first request. A check that fails or is stopped therefore also
  // waits out the interval, and an unreachable service is not asked again on each start.
  if (!folder.make() || !folder.note_check(seconds)) {
    log_line(log, "the update folder cannot be written");
    return std::nullopt;
  }
  const relay::Fetcher fetcher{relay::FetchSettings{.trusted_roots_pem = settings.trusted_roots_pem}};
  // The file name is appended directly, which relies on the address ending in "/", as lies_under
  // also demands.
  const auto manifest_text = fetch_text(fetcher, settings.address + std::string{manifest_name},
                                        manifest_size_limit, log, stop);
  if (!manifest_text) {
    return std::nullopt;
  }
  // The limit is the exact size of a signature; a shorter answer is refused later by
  // signature_holds.
  const auto signature = fetch_text(fetcher, settings.address + std::string{signature_name},
                                    signature_size, log, stop);
  if (!signature) {
    return std::nullopt;
  }
  auto manifest = checked_manifest(settings, *manifest_text, *signature, seconds);
  if (auto* refused = std::get_if<std::string>(&manifest)) {
    log_line(log, *refused);
    return std::nullopt;
  }
  const auto& accepted = std::get<Manifest>(manifest);
  if (!download_installer(fetcher, accepted, folder, log, stop)) {
    return std::nullopt;
  }
  // Saved only once the installer is in place, and as the fetched bytes, because the signature
  // would not hold for JSON written out anew. If saving fails, forget also takes away the
  // installer, which could not be checked on the next start.
  if (!folder.save(*manifest_text, *signature)) {
    log_line(log, "the manifest cannot be kept in the update folder");
    folder.forget();
    return std::nullopt;
  }
  log_line(log, "version " + accepted.version_text + " is ready");
  return ready(accepted, folder);
}

// False for a missing or unreadable file as well as for a changed one.
bool installer_intact(const ReadyUpdate& update) {
  const auto digest = digest_of_file(update.installer);
  return digest && digest->size == update.size && digest->sha256 == update.sha256;
}

} // namespace kivaro::update
