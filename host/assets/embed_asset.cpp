// Build tool: compresses one page file with Brotli and writes it as a C++ byte table.
// Usage: kivaro_embed_asset <symbol> <input file> <output source>
#include <brotli/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// Nothing comes back when the file cannot be opened; an empty file is no failure and gives an
// empty vector. Binary mode keeps line endings as they are.
std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path) {
  std::ifstream input{path, std::ios::binary};
  if (!input) {
    return std::nullopt;
  }
  return std::vector<std::uint8_t>{std::istreambuf_iterator<char>{input},
                                   std::istreambuf_iterator<char>{}};
}

std::optional<std::vector<std::uint8_t>> compress(std::span<const std::uint8_t> input) {
  std::vector<std::uint8_t> output(BrotliEncoderMaxCompressedSize(input.size()) + 16);
  // Goes in as the room in the buffer and comes back as the bytes written, which the resize below
  // cuts the buffer to.
  std::size_t output_size = output.size();
  const BROTLI_BOOL compressed =
      BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                            input.size(), input.data(), &output_size, output.data());
  if (compressed != BROTLI_TRUE) {
    return std::nullopt;
  }
  output.resize(output_size);
  return output;
}

// The symbol is pasted in as it stands, so it must be a valid C++ identifier.
std::string source_text(const std::string& symbol, const std::string& file_name,
                        std::span<const std::uint8_t> bytes) {
  std::string text = "// Made at build time from " + file_name + ", Brotli-compressed.\n";
  text += "#include <cstddef>\n\n";
  // A const at namespace scope is private to its source file unless declared extern; without it no
  // other file could link to the table.
  text += "extern const unsigned char " + symbol + "[] = {";
  constexpr std::size_t bytes_per_line = 16;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    // Indexes 0, 16, 32 start a new line: bytes 27 and 5 come out as "27, 5,", and C++ accepts the
    // comma after the last one.
    text += index % bytes_per_line == 0 ? "\n  " : " ";
    text += std::to_string(bytes[index]) + ",";
  }
  text += "\n};\n";
  text += "extern const std::size_t " + symbol + "_size = sizeof(" + symbol + ");\n";
  return text;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "kivaro_embed_asset: %s\n", message.c_str());
  return 1;
}

} // namespace

int main(int argument_count, char** arguments) {
  if (argument_count != 4) {
    return fail("usage: kivaro_embed_asset <symbol> <input file> <output source>");
  }
  const std::string symbol = arguments[1];
  const std::filesystem::path input_path = arguments[2];
  const std::filesystem::path output_path = arguments[3];

  // Reading and compressing come before the output is opened, so a failure in either leaves an
  // earlier output untouched.
  const auto input = read_file(input_path);
  if (!input) {
    return fail("cannot read " + input_path.string());
  }
  const auto compressed = compress(*input);
  if (!compressed) {
    return fail("cannot compress " + input_path.string());
  }
  std::ofstream output{output_path, std::ios::binary | std::ios::trunc};
  output << source_text(symbol, input_path.filename().string(), *compressed);
  // Closing flushes the buffered text, so the check below catches a failed last write as well as a
  // failed open.
  output.close();
  if (!output) {
    return fail("cannot write " + output_path.string());
  }
  return 0;
}
