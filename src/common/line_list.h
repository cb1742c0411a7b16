// The line list: an ordered list of text lines with indices from 0, loaded
// from and saved to text files. Lines have any length. Deleting or inserting
// many lines at or near one index costs constant time per line: the lines sit
// in a gap buffer whose gap follows the place of the last edit.
#ifndef COMMON_LINE_LIST_H_
#define COMMON_LINE_LIST_H_

#include <string>
#include <string_view>
#include <vector>

namespace navro {

class Stream;

class LineList {
 public:
  LineList() = default;

  int Count() const { return static_cast<int>(lines_.size() - GapLength()); }

  // Every index outside the list throws EListError "List index out of bounds".
  const std::string& Get(int index) const;
  void Put(int index, std::string text);
  void Delete(int index);
  // `index` from 0 to Count(); line `index` and the later lines move down.
  void Insert(int index, std::string text);
  void Add(std::string text) { Insert(Count(), std::move(text)); }
  void Clear();

  // The first line equal to `key` as a whole, letters a to z and A to Z
  // counting as equal; -1 when there is none.
  int Find(std::string_view key) const;

  // Nothing when `from` equals `to`; otherwise takes line `from` out and
  // inserts it at `to`, counted after the removal.
  void Move(int from, int to);

  // Replaces the lines with those of `text`: lines end at CR LF, a lone CR or
  // LF; a Ctrl-Z (code 26) ends the text.
  void SetText(std::string_view text);
  // Every line followed by CR LF.
  std::string Text() const;

  // Throws EFOpenError / EReadError as the file stream does.
  void LoadFromFile(const std::string& file_name);
  // Creates or replaces the file; throws EFCreateError / EWriteError.
  void SaveToFile(const std::string& file_name) const;
  void SaveToStream(Stream& stream) const;

 private:
  size_t GapLength() const { return gap_end_ - gap_start_; }
  size_t Slot(int index) const;
  void CheckIndex(int index, int limit) const;
  void MoveGapTo(size_t index);
  void GrowGap();

  // Lines [0, gap_start_) and [gap_end_, size) are the list; the rest is gap.
  std::vector<std::string> lines_;
  size_t gap_start_ = 0;
  size_t gap_end_ = 0;
};

}  // namespace navro

#endif  // COMMON_LINE_LIST_H_
