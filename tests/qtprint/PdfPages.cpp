/*
 * Runs the poppler tools as child processes and parses what they produce while the object is being
 * constructed, so later queries only look up stored results. Both constructors return early on a
 * failure and set ok_ last, which leaves ok() false unless the whole read succeeded. Both shift by
 * the same PrintableOrigin(), so a word's box and a pixel share one coordinate system.
 */
#include "PdfPages.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace mixora::testing {

namespace {

constexpr double kPointsPerInch = 72.0;

// One inch is 72 points or 300 device units, so 36 points become 150 units.
double ToDevice(double points) { return points * kDotsPerInch / kPointsPerInch; }

// Runs a tool; its standard output, or nothing (ok false) when it failed.
QByteArray Run(const QString& program, const QStringList& arguments, bool* ok) {
  QProcess process;
  process.start(program, arguments);
  *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  return process.readAllStandardOutput();
}

// The ampersand goes last: "&amp;lt;" must become the text "&lt;", and replacing it first would
// turn that into "<".
QString Unescape(QString text) {
  text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
  return text.replace("&amp;", "&");
}

}  // namespace

bool HaveTool(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

Origin PrintableOrigin() {
  QPrinter printer(QPrinter::HighResolution);
  // The resolution sets the unit of the DevicePixel rectangle read below, so it must match
  // kDotsPerInch.
  printer.setResolution(static_cast<int>(kDotsPerInch));
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  const QRectF area = printer.pageRect(QPrinter::DevicePixel);
  return Origin{area.left(), area.top()};
}

PdfPages::PdfPages(const QString& pdf) {
  bool ran = false;
  const QString html = QString::fromUtf8(Run("pdftotext", {"-bbox", "-enc", "UTF-8", pdf, "-"}, &ran));
  if (!ran) return;
  static const QRegularExpression kTitle(R"(<title>([^<]*)</title>)");
  title_ = Unescape(kTitle.match(html).captured(1)).toStdString();
  const Origin origin = PrintableOrigin();
  static const QRegularExpression kTag(
      R"re(<page width="([-0-9.]+)" height="([-0-9.]+)"|<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  // Matches come in document order, each page tag ahead of its words, so pages_ is the current
  // page's number when a word is stored.
  for (auto match = kTag.globalMatch(html); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    if (m.captured(0).startsWith("<page")) {
      ++pages_;
      sizes_.push_back(PageSize{ToDevice(m.captured(1).toDouble()), ToDevice(m.captured(2).toDouble())});
      continue;
    }
    // Groups 3 to 6 are the box in points from the page's corner; subtracting the origin can make
    // a word in the margin negative.
    words_.push_back(PdfWord{pages_, ToDevice(m.captured(3).toDouble()) - origin.x,
                             ToDevice(m.captured(4).toDouble()) - origin.y,
                             ToDevice(m.captured(5).toDouble()) - origin.x,
                             ToDevice(m.captured(6).toDouble()) - origin.y, Unescape(m.captured(7)).toStdString()});
  }
  ok_ = true;
}

std::vector<PdfWord> PdfPages::Row(int page, double y, double tolerance) const {
  std::vector<PdfWord> row;
  for (const PdfWord& w : words_) {
    if (w.page == page && std::fabs(w.y - y) <= tolerance) row.push_back(w);
  }
  std::sort(row.begin(), row.end(), [](const PdfWord& a, const PdfWord& b) { return a.x < b.x; });
  return row;
}

PdfRaster::PdfRaster(const QString& pdf, int page, const QString& workPrefix) {
  bool ran = false;
  const QString number = QString::number(page);
  // At 300 dpi one pixel is one device unit. With -singlefile the output is workPrefix plus
  // ".pgm", without a page number.
  Run("pdftoppm", {"-r", "300", "-gray", "-f", number, "-l", number, "-singlefile", pdf, workPrefix}, &ran);
  if (!ran) return;
  QFile file(workPrefix + ".pgm");
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  // A binary PGM: "P5", width, height, the largest value, one blank, the pixels.
  int fields[3] = {0, 0, 0};
  int at = 2;
  if (!bytes.startsWith("P5")) return;
  for (int& field : fields) {
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) field = field * 10 + (bytes[at++] - '0');
  }
  // Skips exactly one blank, since the first pixel bytes may themselves have the value of a blank.
  ++at;
  // A largest value of 255 means one byte per pixel; the size check keeps the copy below within
  // the file's bytes.
  if (fields[2] != 255 || static_cast<qsizetype>(at) + qsizetype(fields[0]) * fields[1] > bytes.size()) return;
  width_ = fields[0];
  height_ = fields[1];
  pixels_.assign(bytes.begin() + at, bytes.begin() + at + qsizetype(width_) * height_);
  const Origin origin = PrintableOrigin();
  originX_ = static_cast<int>(std::lround(origin.x));
  originY_ = static_cast<int>(std::lround(origin.y));
  ok_ = true;
}

int PdfRaster::At(int x, int y) const {
  const int px = x + originX_, py = y + originY_;
  // After a failed read width_ and height_ are 0, so every position gives 255.
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return 255;
  return pixels_[static_cast<size_t>(py) * width_ + px];
}

}  // namespace mixora::testing
