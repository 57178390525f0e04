// The parts of the page that are not needed to show the first check, in
// the page's second script: search, hover, completion, quick fixes,
// message hints and colours (see editor/language-features.js), the full
// key bindings (whose line and bracket commands bring the language support
// code along, which takes a while to set up) and the zip library. The page's first script loads
// this one once it shows its first check.
import { defaultKeymap } from "@codemirror/commands";
import { highlightSelectionMatches, searchKeymap } from "@codemirror/search";
import { keymap } from "@codemirror/view";
import { languageFeatures } from "./editor/language-features.js";

globalThis.sondrelLate = {
  editor: [highlightSelectionMatches(), keymap.of([...defaultKeymap, ...searchKeymap]), languageFeatures()],
  // The zip library sets up its tables when it is first used, not when
  // this script runs.
  zip: async () => (await import("./files/zip.js")).zipSync,
};
