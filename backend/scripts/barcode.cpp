// The barcode-image service: GET /barcode/?bcid=code128&text=...&scale=3&PNG&parsefnc&alttext=...
// answers a Code 128 image of `text` as PNG, drawn with the zint library, with the text printed
// under the bars and a quiet zone on both sides so that an ordinary scanner reads it off a screen.
#include <png.h>
#include <zint.h>

#include <memory>

#include "backend/scripts/scripts.hpp"

namespace velmora::backend::scripts {
namespace {

struct SymbolFree {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

void append_png(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// An RGB bitmap as PNG bytes; empty on failure.
std::string encode_png(const unsigned char* rgb, int width, int height) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append_png, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(
        png, const_cast<png_bytep>(rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool printable(const std::string& text) {
  for (const unsigned char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

}  // namespace

RawRoute barcode() {
  RawRoute route;
  route.method = "GET";
  route.pattern = "/barcode/?";
  route.target = "barcode";
  route.fn = [](Context&, const httplib::Request& req, nlohmann::ordered_json& log) {
    // The query as it came, in its own order.
    const std::size_t mark = req.target.find('?');
    const std::string query = mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
    log["query"] = query;
    const std::string kind = req.get_param_value("bcid");
    const std::string text = req.get_param_value("text");
    log["text"] = text;
    if (kind != "code128") throw BadRequest("only code128 is drawn here");
    if (text.empty() || text.size() > 80 || !printable(text)) throw BadRequest("text is no printable code");
    int scale = 3;
    if (req.has_param("scale")) {
      const std::string s = req.get_param_value("scale");
      if (s.size() != 1 || s[0] < '1' || s[0] > '9') throw BadRequest("scale is not 1 to 9");
      scale = s[0] - '0';
    }
    std::unique_ptr<zint_symbol, SymbolFree> symbol(ZBarcode_Create());
    if (!symbol) return Reply::status_text(500, "Internal Server Error");
    symbol->symbology = BARCODE_CODE128;
    symbol->scale = static_cast<float>(scale) / 2.0f;  // zint's scale 0.5 is one pixel per module
    symbol->height = 50;
    symbol->whitespace_width = 10;
    symbol->show_hrt = 1;
    const int err = ZBarcode_Encode_and_Buffer(
        symbol.get(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), 0);
    if (err >= ZINT_ERROR || !symbol->bitmap) {
      log["zint"] = symbol->errtxt;
      throw BadRequest("the code cannot be drawn");
    }
    Reply reply;
    reply.body = encode_png(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height);
    if (reply.body.empty()) return Reply::status_text(500, "Internal Server Error");
    reply.content_type = "image/png";
    log["bytes"] = reply.body.size();
    return reply;
  };
  return route;
}

}  // namespace velmora::backend::scripts
