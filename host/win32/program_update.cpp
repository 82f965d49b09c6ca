#include "program_update.h"

#include "kivaro/win32/text.h"

#include <windows.h>

#include <utility>

namespace kivaro::win32 {

namespace {

// The installer's own options: /S installs without a window, /relaunch starts the program
// once it is in place. Nothing of the path can reach the options: it is quoted, and the
// update folder's names are the program's own.
std::wstring installer_command_line(const std::filesystem::path& installer) {
  return L"\"" + installer.wstring() + L"\" /S /relaunch";
}

} // namespace

ProgramUpdate::ProgramUpdate(update::Settings settings, ProgramLog& log)
    : settings_(std::move(settings)), log_(log) {}

ProgramUpdate::~ProgramUpdate() = default;

void ProgramUpdate::start() {
  check_ = std::jthread{[this](std::stop_token stop) {
    auto ready = update::check_for_update(
        settings_, std::chrono::system_clock::now(),
        [this](std::string_view line) { log_.write(line); }, std::move(stop));
    const std::lock_guard lock{mutex_};
    ready_ = std::move(ready);
  }};
}

std::optional<UpdateOffer> ProgramUpdate::offer() const {
  const std::lock_guard lock{mutex_};
  if (!ready_) {
    return std::nullopt;
  }
  return UpdateOffer{ready_->version, ready_->notes};
}

bool ProgramUpdate::choose_install() {
  std::optional<update::ReadyUpdate> ready;
  {
    const std::lock_guard lock{mutex_};
    ready = ready_;
  }
  if (!ready) {
    return false;
  }
  if (!update::installer_intact(*ready)) {
    log_.write("update: refused: the installer of version " + ready->version +
               " changed since it was checked");
    const std::lock_guard lock{mutex_};
    ready_.reset();
    return false;
  }
  const std::lock_guard lock{mutex_};
  chosen_ = std::move(ready);
  return true;
}

void ProgramUpdate::run_chosen_installer() {
  std::optional<update::ReadyUpdate> chosen;
  {
    const std::lock_guard lock{mutex_};
    chosen = std::move(chosen_);
    chosen_.reset();
  }
  if (!chosen) {
    return;
  }
  // Checked again at the last moment: the file has lain in the data folder meanwhile.
  if (!update::installer_intact(*chosen)) {
    log_.write("update: refused: the installer of version " + chosen->version +
               " changed since it was checked");
    return;
  }
  std::wstring command_line = installer_command_line(chosen->installer);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(chosen->installer.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                     nullptr, nullptr, &startup, &process) == FALSE) {
    log_.write("update: the installer of version " + chosen->version + " cannot start: " +
               describe_error(static_cast<long>(GetLastError())));
    return;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  log_.write("update: the installer of version " + chosen->version + " started");
}

} // namespace kivaro::win32
