// Marks the problems and the messages shown as found in an older text or
// made with older settings, while the engine works on the current ones.
// Their downloads are taken away at once, since those files are not the
// current text's, and the parts are marked busy for screen readers at
// once. A part is dimmed, and the summary says "checking…", only when it
// stays out of date for a moment: most checks are back sooner, and
// dimming and restoring the panes for every keystroke would repaint them
// twice a key.
export const DIM_AFTER_MS = 150;

export class CheckingMarks {
  // `parts` maps "problems" and "messages" to { busy, dimmed }: the
  // element marked busy and the elements dimmed; `downloads` lists the
  // download buttons of the messages at the time.
  constructor(parts, downloads) {
    this.parts = parts;
    this.downloads = downloads;
    this.stale = { problems: false, messages: false };
    this.timers = { problems: 0, messages: 0 };
  }

  // Marks `part` as stale or up to date. Only a change is written to the
  // page: a key typed while a part is stale already changes nothing here,
  // so that it costs no style work.
  set(part, stale) {
    if (this.stale[part] === stale) return;
    this.stale[part] = stale;
    const { busy, dimmed } = this.parts[part];
    busy.setAttribute("aria-busy", String(stale));
    if (part === "messages") for (const button of this.downloads()) button.disabled = stale;
    if (stale) {
      this.timers[part] = setTimeout(() => {
        for (const element of dimmed) element.classList.add("is-checking");
      }, DIM_AFTER_MS);
    } else {
      clearTimeout(this.timers[part]);
      for (const element of dimmed) element.classList.remove("is-checking");
    }
  }
}
