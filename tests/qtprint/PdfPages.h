// What a printed PDF holds, read back with the poppler tools: its words
// with their boxes (pdftotext -bbox), and a page rendered to grey pixels
// (pdftoppm). Positions are converted to the printer's device units, 300 to
// the inch, from the top left of the page's printable area.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace mixora::testing {

inline constexpr double kDotsPerInch = 300.0;

struct PdfWord {
  int page;          // from 1
  double x, y;       // the box's left and top, device units
  double right, bottom;
  std::string text;  // UTF-8
};

// Whether the poppler tool is on the PATH.
bool HaveTool(const char* name);

// The printable area's top left on the page, in device units: the printer
// keeps margins of 10 mm.
struct Origin {
  double x, y;
};
Origin PrintableOrigin();

// A page's size, device units.
struct PageSize {
  double width, height;
};

class PdfPages {
 public:
  // Reads `pdf`; ok() is false when it could not be read.
  explicit PdfPages(const QString& pdf);
  bool ok() const { return ok_; }
  int pages() const { return pages_; }
  // The size of `page` (from 1).
  PageSize Size(int page) const { return sizes_.at(static_cast<size_t>(page - 1)); }
  // The document's title, which is its job name.
  const std::string& title() const { return title_; }
  const std::vector<PdfWord>& words() const { return words_; }
  // The words of `page` whose top lies within `tolerance` of `y`, from left
  // to right.
  std::vector<PdfWord> Row(int page, double y, double tolerance) const;

 private:
  bool ok_ = false;
  int pages_ = 0;
  std::string title_;
  std::vector<PdfWord> words_;
  std::vector<PageSize> sizes_;
};

// A page rendered at 300 dpi in grey levels (0 black, 255 white); pixels
// are addressed in device units from the printable area's top left.
class PdfRaster {
 public:
  PdfRaster(const QString& pdf, int page, const QString& workPrefix);
  bool ok() const { return ok_; }
  // 255 outside the page.
  int At(int x, int y) const;

 private:
  bool ok_ = false;
  int width_ = 0, height_ = 0;
  int originX_ = 0, originY_ = 0;
  std::vector<unsigned char> pixels_;
};

}  // namespace mixora::testing
