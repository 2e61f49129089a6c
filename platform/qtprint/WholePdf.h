// A PDF file written whole or not at all. The printer writes a new, hidden
// file beside the one chosen, in the same folder; only once the writer has
// finished it, it has been read back whole and is on the disk does it take
// the chosen name (a rename, which replaces an earlier file of that name in
// one step). Until then, and whenever anything fails (a full disk, a folder
// that cannot be written), a file of that name stays as it was and the new
// one is removed.
#pragma once

#include <QString>
#include <sys/types.h>

namespace mixora {

class WholePdf {
 public:
  // `target`: the file chosen. A link to a file is followed: the new file
  // goes beside the file it leads to, and the link stays.
  explicit WholePdf(const QString& target);
  ~WholePdf();  // unfinished: the new file is removed
  WholePdf(const WholePdf&) = delete;
  WholePdf& operator=(const WholePdf&) = delete;

  // Makes the new file, empty; the path the writer is to write, or empty
  // when it cannot be made (problem() says why).
  QString Begin();
  // The writer has closed the new file: checks that it holds a whole PDF,
  // puts it on the disk and gives it the chosen name. False on any failure
  // (problem() says why); the chosen name then keeps what it had.
  bool Finish();
  // Gives up: the new file is removed.
  void Abandon();

  // The file chosen, as the player named it.
  const QString& target() const { return chosen_; }
  // Why the file was not saved, a sentence for the player's parent.
  const QString& problem() const { return problem_; }
  // Whether a file of the chosen name was there before.
  bool replacesEarlier() const { return earlier_; }

 private:
  void Fail(int error);

  QString chosen_;
  QString place_;  // where the file goes: the chosen name, or the file its link leads to
  QString partial_;
  QString problem_;
  bool earlier_ = false;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace mixora
