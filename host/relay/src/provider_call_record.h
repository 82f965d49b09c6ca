// The relay's note, in a file beside the page's data, of whether the page's latest call
// was made for one of the platform's providers. The page keeps its chosen provider in the
// web view's storage, which the host cannot read before the page runs; the note left by
// the last run lets the next start open the service's connection while the window is
// still being made, and never for the demo provider, whose calls stay inside the page.
#pragma once

#include "header_rules.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace kivaro::relay {

class ProviderCallRecord {
public:
  // Reads the note the last run left. The file holds the service origin the note was made
  // for, so that a build reaching another service ignores it. An empty path keeps no note.
  ProviderCallRecord(std::filesystem::path file, std::string service_origin);

  // Whether the last run's latest call was made for a provider of this service.
  [[nodiscard]] bool made_for_provider() const { return made_for_provider_at_start_; }

  // Notes a call that passed the relay's checks: made for a provider when it names one,
  // other than the demo provider. The public calls of choosing a provider name none.
  // Writes the file only when the note changes.
  void note(const std::vector<OutgoingHeader>& headers);

private:
  const std::filesystem::path file_;
  const std::string service_origin_;
  bool made_for_provider_at_start_ = false;
  std::mutex mutex_;
  bool noted_ = false; // what the file says now
};

} // namespace kivaro::relay
