// Shows the driver's pictures of the page in a child window of the program's window,
// where the runtime would show the page itself: PNG decoded with WIC, drawn with GDI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kivaro::stand_in {

class FramePainter {
public:
  // Null when the child window cannot be made.
  static std::unique_ptr<FramePainter> create(HWND parent, const RECT& bounds);

  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;
  ~FramePainter();

  HWND window() const { return window_; }
  // False when the picture cannot be decoded; the last good one stays.
  bool show(const std::vector<std::uint8_t>& png);
  void place(const RECT& bounds);

private:
  explicit FramePainter(HWND window) : window_(window) {}
  static LRESULT CALLBACK receive_message(HWND window, UINT message, WPARAM w, LPARAM l);
  void paint();

  HWND window_;
  HBITMAP picture_ = nullptr;
  SIZE picture_size_{};
};

} // namespace kivaro::stand_in
