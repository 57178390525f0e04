// The parts of the page that are not needed to show the first check, in
// the page's second script: search, hover, completion, quick fixes,
// message hints and colours (see editor/language-features.js), the full
// key bindings (whose line and bracket commands bring the language support
// code along, which takes a while to set up) and the zip library. The
// page's first script loads this one once it shows its first check.
import { defaultKeymap } from "@codemirror/commands";
import { highlightSelectionMatches, searchKeymap, searchPanelOpen } from "@codemirror/search";
import { ViewPlugin, keymap } from "@codemirror/view";
import { languageFeatures } from "./editor/language-features.js";

// The search panel's close button shows "×" and is named "close" for
// screen readers; a person who speaks to the page says what they see, so
// the button shows the word it is named by.
function closeButtonSaysClose(view) {
  const button = view.dom.querySelector(".cm-search button[name=close]");
  if (!button || button.textContent === "Close") return;
  button.textContent = "Close";
  button.removeAttribute("aria-label");
}

const searchPanelWords = ViewPlugin.define(() => ({
  update(update) {
    // The panel is drawn in the same update, after this plugin has seen it.
    if (searchPanelOpen(update.state) && !searchPanelOpen(update.startState)) {
      update.view.requestMeasure({ read() {}, write: (_, view) => closeButtonSaysClose(view) });
    }
  },
}));

globalThis.sondrelLate = {
  editor: [highlightSelectionMatches(), keymap.of([...defaultKeymap, ...searchKeymap]), searchPanelWords, languageFeatures()],
  // The zip library sets up its tables when it is first used, not when
  // this script runs.
  zip: async () => (await import("./files/zip.js")).zipSync,
};
