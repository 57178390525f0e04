// The diagnostics' ranges in the text they were found in, carried through
// the edits made since only where they are asked for: a long file has
// tens of thousands, and mapping every one for each result or keystroke
// cost the page's thread milliseconds where a window of them is shown.
export class CarriedRanges {
  // `ranges` ([from, to] each) are in the text before `changes` (a
  // ChangeSet; none: the current text). They come in the order of their
  // lines, each inside its line, as the diagnostics do.
  constructor(ranges = [], changes = null) {
    this.ranges = ranges;
    this.changes = changes;
  }

  get length() {
    return this.ranges.length;
  }

  // Takes in an edit of the current text.
  follow(changes) {
    this.changes = this.changes ? this.changes.compose(changes) : changes;
  }

  // The range at `index` in the current text.
  at(index) {
    const [from, to] = this.ranges[index];
    if (!this.changes) return [from, to];
    const mappedFrom = this.changes.mapPos(from, 1);
    return [mappedFrom, Math.max(mappedFrom, this.changes.mapPos(to, -1))];
  }

  // Every range in the current text.
  all() {
    if (this.changes) {
      this.ranges = this.ranges.map((_, i) => this.at(i));
      this.changes = null;
    }
    return this.ranges;
  }

  // The indices [first, end) of the ranges on the lines from the one
  // starting at `from` to the one ending at `to`, found by halving.
  between(from, to) {
    const end = this.firstFrom(to + 1);
    return [Math.min(this.firstFrom(from), end), end];
  }

  // The index of the first range that starts at or after `pos`.
  firstFrom(pos) {
    let [low, high] = [0, this.ranges.length];
    while (low < high) {
      const middle = (low + high) >> 1;
      if (this.at(middle)[0] < pos) low = middle + 1;
      else high = middle;
    }
    return low;
  }
}
