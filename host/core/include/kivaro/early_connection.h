// The connection to the service that the program opens while its window is still being
// made, and the note that decides it. The page keeps its chosen provider in the web view's
// storage, which the host cannot read before the page runs; so the host notes, in a file
// beside the page's data, whether the page's latest call was made for one of the
// platform's providers, and the next start asks the relay for the connection when the
// last run's note says so: never for the demo provider, whose calls stay inside the page.
#pragma once

#include "kivaro/relay.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kivaro {

// The note's file name in the program's data folder.
inline constexpr std::string_view early_connection_note_name = "early-connection";

class EarlyConnectionNote {
public:
  // Reads the note the last run left. The file holds the service origin the note was made
  // for, so that a build reaching another service ignores it.
  EarlyConnectionNote(std::filesystem::path file, std::string service_origin);

  // Whether the last run's latest call was made for a provider of this service.
  [[nodiscard]] bool made_for_provider() const { return made_for_provider_at_start_; }

  // Takes in a call the relay sends: made for a provider when it names one, other than
  // the demo provider. The public calls of choosing a provider name none. Writes the file
  // only when the note changes. Callable from any thread.
  void update(const std::vector<relay::OutgoingHeader>& headers);

private:
  const std::filesystem::path file_;
  const std::string service_origin_;
  bool made_for_provider_at_start_ = false;
  std::mutex mutex_;
  bool noted_ = false; // what the file says now
};

// The relay of the program's window. With a data folder, it keeps the early-connection
// note there and, when the last run's note says so, asks at once for the service's
// connection; an empty folder keeps no note, and every connection is opened by a call.
std::unique_ptr<relay::Relay> make_window_relay(relay::Settings settings,
                                                const std::filesystem::path& data_folder);

} // namespace kivaro
