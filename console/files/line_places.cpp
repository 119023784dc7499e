#include "console/files/line_places.h"

#include <cstring>

namespace console {

namespace {

// A place packed into two numbers: the offset doubled, plus 1 when a LF is to be skipped.
struct HeldPlace {
  long long line;
  long long packedOffset;
};
constexpr int HeldCapacity = LinePlacesBudget / static_cast<int>(sizeof(HeldPlace));

struct LinePlaces {
  const TextFile* file = nullptr;  // whose places are held
  FileStamp stamp;                 // as it was opened
  bool changed = false;            // since it was opened: nothing is held or noted
  long long spacing = 1;           // the fewest lines between two held places
  int count = 0;
  HeldPlace held[HeldCapacity];  // by line
};
LinePlaces places;

TextPlace Unpacked(const HeldPlace& held) { return {held.packedOffset >> 1, (held.packedOffset & 1) != 0}; }

// The places held are those of file as it was opened, or none.
void Follow(const TextFile& file) {
  if (places.file == &file && places.stamp == file.stamp) return;
  places.file = &file;
  places.stamp = file.stamp;
  places.changed = false;
  places.spacing = 1;
  places.count = 0;
}

// Leaves out places until there is room for one more: the spacing is doubled each time,
// and every place nearer the one kept before it than that is left out.
void MakeRoom() {
  while (places.count == HeldCapacity) {
    places.spacing *= 2;
    int kept = 1;
    for (int k = 1; k < places.count; ++k)
      if (places.held[k].line - places.held[kept - 1].line >= places.spacing) places.held[kept++] = places.held[k];
    places.count = kept;
  }
}

// The first held place with more than line lines before it.
int FirstAfter(long long line) {
  int low = 0, high = places.count;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (places.held[middle].line <= line) low = middle + 1;
    else high = middle;
  }
  return low;
}

}  // namespace

void NoteLinePlace(const TextFile& file, long long line, const TextPlace& place) {
  Follow(file);
  if (places.changed || line <= 0) return;
  if (places.count == HeldCapacity) MakeRoom();
  const int at = FirstAfter(line);
  if (at > 0 && line - places.held[at - 1].line < places.spacing) return;
  if (at < places.count && places.held[at].line - line < places.spacing) return;
  std::memmove(places.held + at + 1, places.held + at, sizeof(HeldPlace) * static_cast<size_t>(places.count - at));
  places.held[at] = {line, place.offset * 2 + (place.lineFeedToSkip ? 1 : 0)};
  ++places.count;
}

LinePlace LinePlaceUpTo(const TextFile& file, long long line) {
  Follow(file);
  if (!places.changed && !UnchangedSinceOpened(file)) {
    places.changed = true;
    places.count = 0;
  }
  const int at = places.changed ? 0 : FirstAfter(line);
  if (at == 0) return {};
  return {places.held[at - 1].line, Unpacked(places.held[at - 1])};
}

}  // namespace console
