// The diagnostics' ranges in the text they were found in, carried through
// the edits made since only where they are asked for: a long file has
// tens of thousands, and mapping every one for each result or keystroke
// cost the page's thread milliseconds where a window of them is shown.
export class CarriedRanges {
  // `ranges` ([from, to] each) are in the text before `changes` (a
  // ChangeSet; none: the current text), each inside its line. They mostly
  // come in the order of their lines, as the diagnostics do; one about the
  // whole file may come last and lie on the first line.
  constructor(ranges = [], changes = null) {
    this.ranges = ranges;
    this.changes = changes;
    this.inOrder = ranges.every((range, i) => i === 0 || ranges[i - 1][0] <= range[0]);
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

  // The indices of the ranges on the lines from the one starting at `from`
  // to the one ending at `to`, in order: found by halving when the ranges
  // are in order, else by looking at each.
  between(from, to) {
    if (!this.inOrder) {
      const all = this.all();
      return all.flatMap(([start, end], i) => (end >= from && start <= to ? [i] : []));
    }
    const end = this.firstFrom(to + 1);
    const indices = [];
    for (let i = this.firstFrom(from); i < end; ++i) indices.push(i);
    return indices;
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
