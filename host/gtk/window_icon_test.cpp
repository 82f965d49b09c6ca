/*
 * Gives window_icon_images a one-colour PNG built in memory and checks the count, order, size and
 * centre colour of what comes back, then gives it bytes that are no image and expects a
 * description. A flat colour lets the centre be compared exactly, as scaling has no second colour
 * to blend in.
 */
#include "window_icon.h"

#include <gtest/gtest.h>

#include <array>

namespace kivaro::gtk {
namespace {

// A square PNG of one opaque colour, as large as the application icon.
std::string square_png(guint32 rgba) {
  const ObjectHandle<GdkPixbuf> image{gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 1024, 1024)};
  gdk_pixbuf_fill(image.get(), rgba);
  gchar* bytes = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(image.get(), &bytes, &size, "png", nullptr, nullptr));
  // PNG data contains zero bytes, so the length must be passed; the string copies the buffer
  // before it is freed.
  std::string png{bytes, size};
  g_free(bytes);
  return png;
}

std::array<guchar, 4> centre_pixel(GdkPixbuf* image) {
  const int centre = gdk_pixbuf_get_width(image) / 2;
  // Rows can be padded, so the stride, not width times channels, leads to the row. In a 16-pixel
  // RGBA image the pixel starts 8 strides plus 32 bytes in.
  const guchar* pixel = gdk_pixbuf_read_pixels(image) +
                        (centre * gdk_pixbuf_get_rowstride(image)) +
                        (centre * gdk_pixbuf_get_n_channels(image));
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

TEST(WindowIcon, DrawsEverySizeSmallestFirstKeepingTheImage) {
  const auto drawn = window_icon_images(square_png(0x1a7f37ff));
  ASSERT_TRUE(std::holds_alternative<IconImages>(drawn));
  const auto& images = std::get<IconImages>(drawn);
  const std::array expected_sizes{16, 24, 32, 48, 64, 256};
  ASSERT_EQ(images.size(), expected_sizes.size());
  for (std::size_t index = 0; index < images.size(); ++index) {
    GdkPixbuf* image = images[index].get();
    EXPECT_EQ(gdk_pixbuf_get_width(image), expected_sizes[index]);
    EXPECT_EQ(gdk_pixbuf_get_height(image), expected_sizes[index]);
    EXPECT_EQ(centre_pixel(image), (std::array<guchar, 4>{0x1a, 0x7f, 0x37, 0xff}))
        << "size " << expected_sizes[index];
  }
}

TEST(WindowIcon, DescribesAnImageItCannotRead) {
  for (const std::string& bytes : {std::string{}, std::string{"not a picture"}}) {
    const auto drawn = window_icon_images(bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(drawn)) << bytes.size() << " bytes";
    EXPECT_FALSE(std::get<std::string>(drawn).empty());
  }
}

} // namespace
} // namespace kivaro::gtk
