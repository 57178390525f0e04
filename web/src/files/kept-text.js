// The text being worked on, kept in the browser's storage while it holds
// changes that are not saved, so that a closed tab loses nothing: the
// next visit offers it back. A text too long for the storage is not kept.
const KEY = "sondrel.unsaved";

// What was kept ({ name, text, lineEnds, keptAt }), or null.
export function keptText() {
  try {
    const kept = JSON.parse(localStorage.getItem(KEY));
    return kept && typeof kept.name === "string" && typeof kept.text === "string" ? kept : null;
  } catch {
    return null;
  }
}

// Keeps `entry`; false when the storage refuses it (full, or turned off).
export function keepText(entry) {
  try {
    localStorage.setItem(KEY, JSON.stringify(entry));
    return true;
  } catch {
    return false;
  }
}

export function forgetText() {
  try {
    localStorage.removeItem(KEY);
  } catch {
    // Storage turned off: nothing was kept.
  }
}
