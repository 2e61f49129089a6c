// mixora-icon NAME SIZE OUT.png: draws one of the program's icons to a PNG
// file (the launcher's icon is made this way at build time).
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/window/Icons.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mixora-icon NAME SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  const QImage image = mixora::qt::DrawIcon(argv[1], size);
  if (image.isNull()) {
    std::fprintf(stderr, "mixora-icon: no icon %s of size %s\n", argv[1], argv[2]);
    return 2;
  }
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "mixora-icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
