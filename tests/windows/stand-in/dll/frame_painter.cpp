/*
 * Decodes a PNG into a GDI bitmap and draws it, stretched, over a child window. show() swaps in a
 * new bitmap and only marks the window as stale; the drawing happens later, when Windows sends
 * WM_PAINT and receive_message() passes it to paint(). The window finds its painter through the
 * pointer in GWLP_USERDATA, which create() sets and the destructor clears. The painter owns both
 * the window and the current bitmap.
 */
#include "frame_painter.h"

#include "own_windows.h"

#include <objbase.h>
#include <shlwapi.h>
#include <wincodec.h>
#include <wrl/client.h>

namespace kivaro::stand_in {

namespace {

using Microsoft::WRL::ComPtr;

constexpr const wchar_t* window_class = L"KivaroStandInView";

// A null bitmap means decoding failed. Otherwise whoever receives this owns the bitmap and must
// release it with DeleteObject.
struct Decoded {
  HBITMAP bitmap = nullptr;
  SIZE size{};
};

// Top-down 32-bit BGRA, the layout GDI takes from a DIB section.
Decoded decode(const std::vector<std::uint8_t>& png) {
  // Needs COM initialised on the calling thread; without it the factory cannot be made and
  // decoding fails.
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory)))) {
    return {};
  }
  ComPtr<IStream> stream;
  // SHCreateMemStream copies the bytes and returns a reference the caller owns, or null. Attach
  // takes over that reference without adding another, which would leak the stream.
  stream.Attach(SHCreateMemStream(png.data(), static_cast<UINT>(png.size())));
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  // The order matters: each call uses what the one before it produced, and the || chain stops at
  // the first failure. Only the first frame is decoded.
  if (!stream ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom))) {
    return {};
  }
  UINT width = 0;
  UINT height = 0;
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) {
    return {};
  }
  BITMAPINFO description{};
  description.bmiHeader.biSize = sizeof description.bmiHeader;
  description.bmiHeader.biWidth = static_cast<LONG>(width);
  // A negative height makes the DIB top-down, matching the row order in which WIC writes. With a
  // positive height the picture would appear upside down.
  description.bmiHeader.biHeight = -static_cast<LONG>(height);
  description.bmiHeader.biPlanes = 1;
  description.bmiHeader.biBitCount = 32;
  description.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &description, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr) {
    return {};
  }
  // Four bytes per pixel, so rows already end on the 4-byte boundary GDI requires and need no
  // padding. A 3 by 2 picture has a stride of 12 and takes 24 bytes.
  const UINT stride = width * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels)))) {
    // No one else has the handle yet, so it must be released here.
    DeleteObject(bitmap);
    return {};
  }
  return {bitmap, {static_cast<LONG>(width), static_cast<LONG>(height)}};
}

} // namespace

std::unique_ptr<FramePainter> FramePainter::create(HWND parent, const RECT& bounds) {
  if (!register_own_window_class(window_class, &FramePainter::receive_message,
                                 LoadCursorW(nullptr, IDC_ARROW))) {
    return nullptr;
  }
  // A RECT holds edges, whereas this call wants a size: left 10 and right 110 give a width of 100.
  // The position is relative to the parent's client area.
  HWND window = CreateWindowExW(0, window_class, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                bounds.left, bounds.top, bounds.right - bounds.left,
                                bounds.bottom - bounds.top, parent, nullptr, own_module(), nullptr);
  if (window == nullptr) {
    return nullptr;
  }
  std::unique_ptr<FramePainter> painter{new FramePainter(window)};
  // Set only after CreateWindowExW returns, so messages sent during creation find no painter and
  // take the default path.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(painter.get()));
  return painter;
}

FramePainter::~FramePainter() {
  // The window may already be gone, since Windows destroys children along with their parent. The
  // pointer is cleared before DestroyWindow because that call sends further messages, which must
  // not reach a painter being torn down.
  if (IsWindow(window_) != FALSE) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (picture_ != nullptr) {
    DeleteObject(picture_);
  }
}

bool FramePainter::show(const std::vector<std::uint8_t>& png) {
  const Decoded decoded = decode(png);
  if (decoded.bitmap == nullptr) {
    return false;
  }
  // The old bitmap is released only once the new one is ready, which is how a failed decode leaves
  // the last picture in place.
  if (picture_ != nullptr) {
    DeleteObject(picture_);
  }
  picture_ = decoded.bitmap;
  picture_size_ = decoded.size;
  InvalidateRect(window_, nullptr, FALSE);
  return true;
}

// The picture itself is left alone; paint() scales it to the new client area.
void FramePainter::place(const RECT& bounds) {
  MoveWindow(window_, bounds.left, bounds.top, bounds.right - bounds.left,
             bounds.bottom - bounds.top, TRUE);
}

LRESULT CALLBACK FramePainter::receive_message(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* painter = reinterpret_cast<FramePainter*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_PAINT && painter != nullptr) {
    painter->paint();
    return 0;
  }
  if (message == WM_ERASEBKGND) {
    return 1; // the picture covers the window; erasing first would only flicker
  }
  return DefWindowProcW(window, message, w, l);
}

void FramePainter::paint() {
  PAINTSTRUCT paint_state{};
  // BeginPaint and EndPaint are needed even when there is little to draw: they mark the area as
  // valid, and without that Windows would keep sending WM_PAINT.
  HDC target = BeginPaint(window_, &paint_state);
  RECT area{};
  GetClientRect(window_, &area);
  if (picture_ == nullptr) {
    FillRect(target, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  } else {
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ previous = SelectObject(source, picture_);
    SetStretchBltMode(target, HALFTONE);
    // Fills the whole client area without keeping proportions: an 800 by 600 picture in a 400 by
    // 400 window is squeezed sideways.
    StretchBlt(target, 0, 0, area.right, area.bottom, source, 0, 0, picture_size_.cx,
               picture_size_.cy, SRCCOPY);
    // The bitmap has to be taken out of the context before it can be deleted later, as GDI does
    // not delete a bitmap that is still selected.
    SelectObject(source, previous);
    DeleteDC(source);
  }
  EndPaint(window_, &paint_state);
}

} // namespace kivaro::stand_in
