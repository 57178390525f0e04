// Loads the page's second script (late-parts.js, built as
// sondrel-web-late.js) beside the page: a classic script, as a page
// opened from disk may not load modules. Its parts are handed on once it
// has run.
const SCRIPT = "sondrel-web-late.js";

let arrived;
let failed;
export const lateParts = new Promise((resolve, reject) => {
  arrived = resolve;
  failed = reject;
});

// Starts reading the script.
export function loadLateScript() {
  const script = document.createElement("script");
  script.src = SCRIPT;
  script.addEventListener("load", () => arrived(globalThis.sondrelLate));
  script.addEventListener("error", () => failed(new Error(`the page's script ${SCRIPT} did not load`)));
  document.head.append(script);
}
