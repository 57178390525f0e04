// A check's diagnostics, with their ranges in the text checked, sent to
// the page as what changed since the check before: a long file has tens
// of thousands, and copying them all to the page for every check cost
// its thread tens of milliseconds, while an edit changes a few of them.
// What lies before the edit stays as it was; what lies after it has moved
// by as many lines and characters as the edit added.

// Whether `b` is `a` moved by `lines` lines: every other field the same.
function moved(a, b, lines) {
  if (a.line + lines !== b.line) return false;
  const keys = Object.keys(b);
  if (keys.length !== Object.keys(a).length) return false;
  return keys.every((key) => key === "line" || a[key] === b[key]);
}

const sameRange = (a, b, offset) => a[0] + offset === b[0] && a[1] + offset === b[1];

// The change from `before` to `after` (each { diagnostics, ranges, lines,
// length }: lines and length of the text checked): the first `head` are
// the same, the last `tail` moved by `lineShift` lines and `offsetShift`
// characters, and `middle` with `middleRanges` lie between them.
export function diagnosticsChange(before, after) {
  const lineShift = after.lines - before.lines;
  const offsetShift = after.length - before.length;
  const [old, now] = [before.diagnostics, after.diagnostics];
  let head = 0;
  while (head < old.length && head < now.length && moved(old[head], now[head], 0) &&
         sameRange(before.ranges[head], after.ranges[head], 0)) {
    ++head;
  }
  let tail = 0;
  while (tail < old.length - head && tail < now.length - head) {
    const [i, j] = [old.length - 1 - tail, now.length - 1 - tail];
    if (!moved(old[i], now[j], lineShift) || !sameRange(before.ranges[i], after.ranges[j], offsetShift)) break;
    ++tail;
  }
  return {
    head,
    tail,
    lineShift,
    offsetShift,
    middle: now.slice(head, now.length - tail),
    middleRanges: after.ranges.slice(head, now.length - tail),
  };
}

// Applies `change` to `held` ({ diagnostics, ranges }, as the check
// before left them), in place, and returns it: a long file's tens of
// thousands of diagnostics are neither copied nor made anew for a check
// that changed a few of them.
export function applyDiagnosticsChange(held, { head, tail, lineShift, offsetShift, middle, middleRanges }) {
  const { diagnostics, ranges } = held;
  const end = diagnostics.length - tail;
  for (let i = end; i < diagnostics.length; ++i) {
    diagnostics[i].line += lineShift;
    ranges[i][0] += offsetShift;
    ranges[i][1] += offsetShift;
  }
  replaceBetween(diagnostics, head, end, middle);
  replaceBetween(ranges, head, end, middleRanges);
  return held;
}

// Puts `items` in place of list[from, to), without spreading them as
// arguments, which a long list would overflow.
function replaceBetween(list, from, to, items) {
  if (items.length === to - from) {
    for (let i = 0; i < items.length; ++i) list[from + i] = items[i];
    return;
  }
  const after = list.slice(to);
  list.length = from;
  for (const item of items) list.push(item);
  for (const item of after) list.push(item);
}
