// The page checks a short text on its own thread as it is typed, in the
// text box that stands where the editor goes as in the editor, with the
// engine the engine's script makes there: such a check takes a fraction of
// a millisecond. A longer text is left to the engine's worker, so that
// typing never waits for a check.
export const CHECK_HERE_UP_TO = 6000;

// What the page says once it shows the first check and checks what is
// typed.
export const READY_STATUS = "Ready. Type commands, or open a command file.";
